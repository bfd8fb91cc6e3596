// Which changes fire events: the program's own ItemIndex, TabIndex and
// ActivePage fire nothing, its Text and Checked do, and the user's changes
// always do.
#include <gtest/gtest.h>

#include <QtTest/QTest>

#include "vcl/ComCtrls.h"
#include "vcl/ListControls.h"
#include "vcl/Memo.h"
#include "vcl/StdCtrls.h"
#include "support/QtPrinters.h"
#include "vcl/testing/UserInput.h"

namespace {

// Counts the events a control fires while a step runs.
struct Counter {
    // A running total that is not reset between steps, so a step is judged by the difference
    // before and after it.
    int fired = 0;
    // The handler keeps a pointer to this very counter: a copy of the counter would not see the
    // events, and the counter must be alive whenever the handler runs.
    TNotifyEvent Event() {
        return [this](TComponent*) { ++fired; };
    }
};

TEST(ChangeEvents, ProgramChangesFireOnlyWhereTheOldPlatformFired) {
    TComboBox combo;
    TListBox list;
    TTabControl tabs;
    TEdit edit;
    TCheckBox check;
    Counter comboC, listC, tabsC, editC, checkC;
    combo.OnChange = comboC.Event();
    list.OnClick = listC.Event();
    tabs.OnChange = tabsC.Event();
    edit.OnChange = editC.Event();
    check.OnClick = checkC.Event();
    // Filling the lists leaves them without a selection, so the first rows of the table start from
    // index -1.
    for (const char* item : {"a", "b", "c"}) {
        combo.Items().Add(item);
        list.Items().Add(item);
        tabs.Tabs().Add(item);
    }
    struct Case {
        const char* what;
        std::function<void()> change;
        Counter* counter;
        int fired;
    };
    // The rows run in this order on the same controls, and later rows build on earlier ones. "edit
    // same Text" expects 0 only because the row before it has already set "x". The Up key needs
    // the combo on "b", and the Down key needs the list on index 1 so that there is a row below to
    // move to.
    const Case cases[] = {
        {"combo ItemIndex", [&] { combo.SetItemIndex(2); }, &comboC, 0},
        {"combo Text", [&] { combo.SetText("b"); }, &comboC, 0},
        {"list ItemIndex", [&] { list.SetItemIndex(1); }, &listC, 0},
        {"tab TabIndex", [&] { tabs.SetTabIndex(2); }, &tabsC, 0},
        {"edit Text", [&] { edit.SetText("x"); }, &editC, 1},
        {"edit same Text", [&] { edit.SetText("x"); }, &editC, 0},
        {"check Checked", [&] { check.SetChecked(true); }, &checkC, 1},
        // The user's own changes.
        {"user combo", [&] { QTest::keyClick(&combo, Qt::Key_Up); }, &comboC, 1},
        {"user list", [&] { QTest::keyClick(list.viewport(), Qt::Key_Down); }, &listC, 1},
    };
    for (const Case& c : cases) {
        // For the edit the total is 1 before the "same Text" row and 1 after it, so that row
        // counts 0 although the counter is not zero.
        const int before = c.counter->fired;
        c.change();
        EXPECT_EQ(c.counter->fired - before, c.fired) << c.what;
    }
    // The combo went from 2 to 1 with the text "b", then to 0 with the Up key.
    EXPECT_EQ(combo.ItemIndex(), 0);
    EXPECT_EQ(tabs.TabIndex(), 2);
}

TEST(ChangeEvents, EditableComboReportsNoItemWhenItsTextMatchesNone) {
    TComboBox combo;
    // This style gives the combo the line edit that the typing below goes to.
    combo.SetStyle(csDropDown);
    Counter changes;
    combo.OnChange = changes.Event();
    for (const char* item : {"=", "<>", "LIKE"}) combo.Items().Add(item);
    combo.SetItemIndex(1);
    EXPECT_EQ(combo.ItemIndex(), 1);
    EXPECT_EQ(combo.Text(), QStringLiteral("<>"));
    // The character lands after the selected item's text, giving "<>x". No item equals that, so
    // the index drops to -1, and this one user change fires the one event.
    QTest::keyClicks(combo.lineEdit(), "x");  // the user types
    EXPECT_EQ(combo.Text(), QStringLiteral("<>x"));
    EXPECT_EQ(combo.ItemIndex(), -1);
    EXPECT_EQ(changes.fired, 1);
    combo.SetText("LIKE");  // a text equal to an item selects it
    EXPECT_EQ(combo.ItemIndex(), 2);
    // Index -1 empties the text as well. Neither this nor the SetText above adds to the count,
    // which stays at 1 from the typing.
    combo.SetItemIndex(-1);
    EXPECT_EQ(combo.Text(), QString());
    EXPECT_EQ(changes.fired, 1);
}

TEST(ChangeEvents, DropDownHookRebuildsTheItemsBeforeTheListShows) {
    TComboBox combo;
    combo.Items().Add("old");
    int drops = 0;
    // The hook changes the list it is called for, so the popup must take its rows after the hook
    // has returned. The index set here has to survive the opening and closing too.
    combo.OnDropDown = [&](TComponent*) {
        ++drops;
        combo.Items().Clear();
        combo.Items().Add("new 1");
        combo.Items().Add("new 2");
        combo.SetItemIndex(0);
    };
    combo.showPopup();
    combo.hidePopup();
    EXPECT_EQ(drops, 1);
    EXPECT_EQ(combo.Items().ToStringList(), QStringList({"new 1", "new 2"}));
    EXPECT_EQ(combo.ItemIndex(), 0);
}

TEST(ChangeEvents, KeyPressHandlerCanSwallowOrChangeATypedCharacter) {
    TEdit edit;
    // The key comes by reference: a null character drops it, any other value is inserted in its
    // place. Typing "x ya" keeps x, drops the blank, keeps y and turns a into b, which gives
    // "xyb".
    edit.OnKeyPress = [](TComponent*, QChar& key) {
        if (key == u' ') key = QChar();
        if (key == u'a') key = u'b';
    };
    QTest::keyClicks(&edit, "x ya");
    EXPECT_EQ(edit.Text(), QStringLiteral("xyb"));
    edit.insert(" ");  // pasted or inserted text does not pass the handler
    EXPECT_EQ(edit.Text(), QStringLiteral("xyb "));
}

}  // namespace

namespace {

// A plain QComboBox selects its first item as soon as an empty list is filled. These controls must
// stay at -1 with an empty text, in both combo styles.
TEST(ChangeEvents, FilledListsSelectNothingUntilToldTo) {
    TComboBox list;
    TComboBox editable;
    editable.SetStyle(csDropDown);
    TListBox box;
    for (const char* item : {"ИЛИ", "И"}) {
        list.Items().Add(item);
        editable.Items().Add(item);
        box.Items().Add(item);
    }
    EXPECT_EQ(list.ItemIndex(), -1);
    EXPECT_EQ(list.Text(), QString());
    EXPECT_EQ(editable.ItemIndex(), -1);
    EXPECT_EQ(editable.Text(), QString());
    EXPECT_EQ(box.ItemIndex(), -1);
    list.Items().Clear();
    EXPECT_EQ(list.ItemIndex(), -1);
}

}  // namespace

namespace {

TEST(ChangeEvents, CyrillicTypingReachesEditsMemosAndTheKeyHandler) {
    TEdit edit;
    QString seen;
    // The handler only records the key and leaves it unchanged, so the edit's text and the
    // recorded string must come out equal.
    edit.OnKeyPress = [&](TComponent*, QChar& key) { seen += key; };
    int changes = 0;
    edit.OnChange = [&](TComponent*) { ++changes; };
    vcl::testing::TypeText(edit, "Щука ёж");
    EXPECT_EQ(edit.Text(), QStringLiteral("Щука ёж"));
    EXPECT_EQ(seen, QStringLiteral("Щука ёж"));
    // One change for each character, the blank included: 4 + 1 + 2.
    EXPECT_EQ(changes, 7);
    EXPECT_TRUE(edit.Modified());

    TMemo memo;
    vcl::testing::TypeText(memo, "Выборка");
    EXPECT_EQ(memo.Lines().Count(), 1);
    EXPECT_EQ(memo.Lines()[0], QStringLiteral("Выборка"));
    EXPECT_TRUE(memo.Modified());
}

}  // namespace
