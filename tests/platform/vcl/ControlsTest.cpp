// The rest of the controls' semantics: list boxes that stay sorted, multi
// selection and the horizontal extent; the Visible flag as the control's
// own; hints; menus with shortcuts that follow the enabled state, check
// marks the program owns, and the hook before a popup opens.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QScrollBar>
#include <QtTest/QTest>

#include <QClipboard>
#include <QMenuBar>
#include "FExample.h"
#include "vcl/Clipbrd.h"
#include "vcl/ComCtrls.h"
#include "vcl/CustomControl.h"
#include "vcl/ExtCtrls.h"
#include "vcl/ListControls.h"
#include "vcl/Memo.h"
#include "vcl/Menus.h"

namespace {

// Items equal but for case keep the order they were added in, so "items" stays ahead of "Items".
// Cyrillic ignores case too: by code point the capital of "Банк" would come before "архив", yet it
// is expected last.
TEST(ListBox, SortedListKeepsItselfSortedWithoutRegardToCase) {
    TListBox list;
    list.SetSorted(true);
    for (const char* item : {"Orders", "items", "Банк", "alpha", "Items", "архив"})
        list.Items().Add(item);
    EXPECT_EQ(list.Items().ToStringList(),
              QStringList({"alpha", "items", "Items", "Orders", "архив", "Банк"}));
    // Six items fill indexes 0 to 5, so 6 is the first one past the end.
    EXPECT_THROW(list.Items()[6], EListError);
}

TEST(ListBox, MultiSelectionByIndex) {
    TListBox list;
    list.SetMultiSelect(true);
    for (const char* item : {"a", "b", "c", "d"}) list.Items().Add(item);
    list.SetSelected(1, true);
    list.SetSelected(3, true);
    EXPECT_EQ(list.SelCount(), 2);
    EXPECT_TRUE(list.Selected(3));
    EXPECT_FALSE(list.Selected(0));
    // With multi selection the item index is only the focused row: it becomes 2 although row 2 is
    // not selected, and rows 1 and 3 still count.
    list.SetItemIndex(2);  // moves the focus, keeps the selection
    EXPECT_EQ(list.SelCount(), 2);
    EXPECT_EQ(list.ItemIndex(), 2);
}

TEST(ListBox, HorizontalExtentSetsTheScrollRangeAndShrinksAgain) {
    TListBox list;
    list.resize(100, 80);
    list.Items().Add("short");
    list.show();
    list.SetHorizontalExtent(400);
    // Qt does part of its layout work in posted events, so the scroll range is read only after
    // they have run.
    QApplication::processEvents();
    const int wide = list.horizontalScrollBar()->maximum();
    // An extent of 400 in a list 100 wide leaves roughly 300 to scroll. The looser bound keeps the
    // test independent of exact style metrics.
    EXPECT_GT(wide, 250);
    list.SetHorizontalExtent(0);
    QApplication::processEvents();
    EXPECT_EQ(list.horizontalScrollBar()->maximum(), 0);
    EXPECT_GT(list.TextWidth("WWWW"), list.TextWidth("ii"));
}

TEST(Control, VisibleIsTheControlsOwnFlagAndHintsSplitAtTheBar) {
    TPanel parent;  // never shown
    // Declared after the parent so that it is destroyed first. A Qt parent deletes the children it
    // still has, which must not happen to an object on the stack.
    TPanel child;
    child.SetParent(&parent);
    // Qt's isVisible() also needs every ancestor to be shown, so it is false here while the
    // control's own flag is true.
    EXPECT_TRUE(child.Visible());
    EXPECT_FALSE(child.isVisible());
    child.Hide();
    EXPECT_FALSE(child.Visible());
    // Qt itself hides a widget whose parent changes, so the flag has to be kept apart from Qt's
    // state to survive the move.
    child.SetParent(nullptr);
    child.SetParent(&parent);  // a new parent keeps the flag
    EXPECT_FALSE(child.Visible());

    child.SetHint("Выполнить запрос|Запустить на выполнение SQL или QBE");
    EXPECT_EQ(child.toolTip(), QStringLiteral("Выполнить запрос"));
    EXPECT_EQ(child.statusTip(), QStringLiteral("Запустить на выполнение SQL или QBE"));
    // Without a bar the whole hint becomes the tool tip, with double and trailing blanks
    // untouched.
    child.SetHint("клоном  таблицы.  ");
    EXPECT_EQ(child.toolTip(), QStringLiteral("клоном  таблицы.  "));
    // Switching hints off empties only Qt's tool tip; the hint text itself is kept.
    child.SetShowHint(false);
    EXPECT_TRUE(child.toolTip().isEmpty());
    EXPECT_EQ(child.Hint(), QStringLiteral("клоном  таблицы.  "));
}

// A shown, active form whose focused memo has a popup menu with one F9 item; runs counts that
// item's clicks. The form owns the memo and the menu, so the raw pointers need no deleting.
class PopupMenus : public testing::Test {
protected:
    void SetUp() override {
        memo = NewComponent<TMemo>(form);
        memo->SetParent(&form);
        memo->SetBounds(0, 0, 200, 100);
        menu = NewComponent<TPopupMenu>(form, &form);
        run = menu->Items().AddNew("Runquery1", "Выполнить SQL");
        run->SetShortCut(QKeySequence(Qt::Key_F9));
        run->OnClick = [this](TComponent*) { ++runs; };
        memo->SetPopupMenu(menu);
        form.Show();
        // Shortcuts act in the active window only.
        QApplication::setActiveWindow(&form);
        // A fatal failure in SetUp keeps the test body from running, so no test sends keys to an
        // inactive window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        memo->SetFocus();
    }

    TFExample form{nullptr};
    TMemo* memo = nullptr;
    TPopupMenu* menu = nullptr;
    TMenuItem* run = nullptr;
    int runs = 0;
};

TEST_F(PopupMenus, ShortcutActsWhileTheControlHasFocusUnlessTheItemIsDisabled) {
    QTest::keyClick(memo, Qt::Key_F9);
    EXPECT_EQ(runs, 1);  // before the menu was ever opened
    run->SetEnabled(false);
    QTest::keyClick(memo, Qt::Key_F9);
    EXPECT_EQ(runs, 1);
    // Enabled again first, so that the focus alone explains why the count stays at 1.
    run->SetEnabled(true);
    form.OKBtn->SetFocus();  // elsewhere on the form it does nothing
    QTest::keyClick(form.OKBtn, Qt::Key_F9);
    EXPECT_EQ(runs, 1);
}

TEST_F(PopupMenus, HookRunsBeforeEveryOpeningAndTheFocusStays) {
    int hooks = 0;
    // The memo is empty, so SelLength() is 0 and the hook disables the item. The check after
    // Popup() sees that result.
    menu->OnPopup = [&](TComponent*) {
        ++hooks;
        run->SetEnabled(memo->SelLength() > 0);
    };
    menu->Popup(10, 10);
    EXPECT_EQ(hooks, 1);
    EXPECT_FALSE(run->Enabled());
    ASSERT_NE(menu->Menu(), nullptr);
    // Popup() returns without waiting for a choice, so the test has to close the menu itself.
    menu->Menu()->hide();
    EXPECT_EQ(form.ActiveControl(), memo);
}

TEST(MenuItem, CheckMarkBelongsToTheProgramAndTagsAndCaptionsStay) {
    TComponent owner;
    // Declared after its owner so that it goes first; an owner frees the components it still
    // holds, and this one is on the stack.
    TMainMenu mainMenu(&owner);
    TMenuItem* settings = mainMenu.Items().AddNew("N22", "Установки");
    TMenuItem* date = settings->AddNew("N23", "Дату");
    date->SetChecked(true);
    date->SetTag(3);
    int clicks = 0;
    date->OnClick = [&](TComponent*) { ++clicks; };
    // Triggering a checkable QAction normally flips its mark. Here the item was checked before and
    // must still be checked after, both in the component and in the action.
    date->Action().trigger();  // the user picks it
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(date->Checked());
    EXPECT_TRUE(date->Action().isChecked());
    EXPECT_EQ(mainMenu.Find("n23"), date);
    // The item belongs to the menu's owner, while its Parent() is the item it hangs under. Freeing
    // it must remove it from both.
    EXPECT_EQ(owner.FindComponent("N23"), date);
    EXPECT_EQ(date->Parent(), settings);
    TMenuItem* line = settings->AddNew("N99", "-");
    EXPECT_TRUE(line->IsLine());
    EXPECT_TRUE(line->Action().text().isEmpty());  // no "-" drawn beside the line
    date->Free();
    EXPECT_EQ(settings->Count(), 1);
    EXPECT_EQ(owner.FindComponent("N23"), nullptr);
}

}  // namespace

namespace {

// The controls' lists are string lists: the program's list code works on
// them as it does on TStringList.
TEST(ControlStrings, ItemsTabsAndLinesBehaveAsStringLists) {
    TComboBox hidden;  // a scratch list, as the program uses hidden combos
    hidden.Items().SetText(u"Alias=DEMO\nTable1=orders.db\n");
    EXPECT_EQ(hidden.Items().Values("table1"), QStringLiteral("orders.db"));
    // IndexOf compares the whole "name=value" string, whereas Values looks up only the part before
    // the equals sign. Both ignore case.
    EXPECT_EQ(hidden.Items().IndexOf("ALIAS=demo"), 0);

    TListBox list;
    TComponent tag;
    list.Items().AddObject("Сумма", &tag);
    list.Items().Add("Среднее");
    EXPECT_EQ(list.Items().Objects(0), &tag);
    EXPECT_EQ(list.Items().IndexOfObject(&tag), 0);
    // The attached object travels with its string: "Сумма" goes from 0 to 1 and the tag is then
    // found at 1.
    list.Items().Move(0, 1);
    EXPECT_EQ(list.Items().ToStringList(), QStringList({"Среднее", "Сумма"}));
    EXPECT_EQ(list.Items().Objects(1), &tag);
    EXPECT_THROW(list.Items().Delete(2), EListError);

    TTabControl tabs;
    tabs.Tabs().Add("ИЛИ 1");
    tabs.Tabs().Add("ИЛИ 2");
    tabs.SetTabIndex(0);
    int changes = 0;
    // Hooked up only after the tab was selected, so the count covers the deletions alone. Even
    // losing the selected tab, which sets the index to -1, must not raise OnChange.
    tabs.OnChange = [&](TComponent*) { ++changes; };
    tabs.Tabs().Delete(tabs.Tabs().Count() - 1);  // the last while another is selected
    EXPECT_EQ(tabs.TabIndex(), 0);
    tabs.Tabs().Delete(0);
    EXPECT_EQ(tabs.TabIndex(), -1);
    EXPECT_EQ(changes, 0);

    TMemo memo;
    memo.Lines().Assign(hidden.Items());
    // The memo's text has no line break at the end, while the string list's text ends every line
    // with one.
    EXPECT_EQ(memo.Text(), QStringLiteral("Alias=DEMO\nTable1=orders.db"));
    EXPECT_EQ(memo.Lines().Text(), QStringLiteral("Alias=DEMO\nTable1=orders.db\n"));
}

TEST(ControlStrings, RadioGroupItemsAreItsButtons) {
    TRadioGroup group;
    group.SetBounds(0, 0, 120, 60);
    int clicks = 0;
    group.OnClick = [&](TComponent*) { ++clicks; };
    group.Items().Add("ИЛИ");
    group.Items().Add("И");
    EXPECT_EQ(group.ItemIndex(), -1);
    // Selecting a button from code raises OnClick once, unlike the tab deletions above, which stay
    // silent.
    group.SetItemIndex(1);
    EXPECT_EQ(group.ItemIndex(), 1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(group.findChildren<QRadioButton*>().size(), 2);
}

}  // namespace

namespace {

TEST(Control, LabelAcceleratorMovesTheFocusToItsControl) {
    TFExample form(nullptr);
    auto* label = NewComponent<TLabel>(form);
    label->SetParent(&form);
    label->SetCaption("  &Find  ");  // blanks kept as given
    auto* edit = NewComponent<TEdit>(form);
    edit->SetParent(&form);
    label->SetFocusControl(edit);
    EXPECT_EQ(label->Caption(), QStringLiteral("  &Find  "));
    form.Show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.OKBtn->SetFocus();
    // The "F" after the ampersand makes Alt+F the accelerator. The key goes to the button, yet the
    // focus must land in the edit.
    QTest::keyClick(form.OKBtn, Qt::Key_F, Qt::AltModifier);
    EXPECT_EQ(form.ActiveControl(), edit);
}

TEST(Control, DoubleClickOnAnEditRunsItsHandlerWithoutSelectingAWord) {
    TEdit edit;
    edit.SetText("SB1 ED2");
    int clicks = 0;
    edit.OnDblClick = [&](TComponent*) { ++clicks; };
    // A Qt line edit normally selects the word under a double click; with two words in the text,
    // any selection would show up in SelText().
    QTest::mouseDClick(&edit, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(edit.SelText().isEmpty());
}

TEST(MenuItem, TopLevelItemOfTheMainMenuActsAtOnce) {
    TFExample form(nullptr);
    auto* menu = NewComponent<TMainMenu>(form, &form);
    TMenuItem* file = menu->Items().AddNew("N25", "Файл");
    file->AddNew("N26", "Создать");
    // An item without children gets no submenu on the bar, so triggering it runs OnClick directly.
    // "Файл" has a child and therefore opens a menu.
    TMenuItem* exit = menu->Items().AddNew("N15Exit", "Выход");
    int exits = 0;
    exit->OnClick = [&](TComponent*) { ++exits; };
    form.SetMenu(menu);
    const QList<QAction*> bar = form.findChild<QMenuBar*>()->actions();
    ASSERT_EQ(bar.size(), 2);
    EXPECT_NE(bar[0]->menu(), nullptr);
    EXPECT_EQ(bar[1]->menu(), nullptr);
    bar[1]->trigger();
    EXPECT_EQ(exits, 1);
    EXPECT_GT(form.ClientRect().top(), 0);  // the client area starts below the bar
}

TEST(Control, ClipboardTextTest) {
    // The clipboard may hold text from elsewhere, so it is emptied to give a known start.
    QApplication::clipboard()->clear();
    EXPECT_FALSE(vcl::ClipboardHasText());
    QApplication::clipboard()->setText("SELECT 1");
    EXPECT_TRUE(vcl::ClipboardHasText());
}

}  // namespace

namespace {

// A control of the program's own kind, as the hex dump is.
class TProbeControl : public TCustomControl {
public:
    int paints = 0, fontChanges = 0, enters = 0, exits = 0;

protected:
    void Paint(QPainter&) override { ++paints; }
    void FontChanged() override { ++fontChanges; }
    void Enter() override { ++enters; }
    void Exit() override { ++exits; }
};

TEST(Control, CustomControlPaintsAndHearsOfFontAndFocus) {
    TFExample form(nullptr);
    auto* probe = NewComponent<TProbeControl>(form);
    probe->SetParent(&form);
    probe->SetBounds(0, 40, 200, 100);
    QFont courier("Courier");
    courier.setPointSize(12);
    probe->SetFont(courier);
    // Only a lower bound, since other steps of the setup may report a font change as well.
    EXPECT_GE(probe->fontChanges, 1);
    EXPECT_GT(probe->TextWidth("DDDD"), probe->TextWidth("D"));
    form.Show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // One move in and one move out must give exactly one Enter and one Exit.
    probe->SetFocus();
    form.OKBtn->SetFocus();
    EXPECT_EQ(probe->enters, 1);
    EXPECT_EQ(probe->exits, 1);
    (void)probe->grab();
    // grab() renders the control at once, so at least one paint is certain; showing the form may
    // have added more.
    EXPECT_GE(probe->paints, 1);
}

}  // namespace
