// Forms built from a .ui file: designed components by name, hooks in their
// order, modal results from buttons (also when the handler raised), a form
// that stays open, close queries, Enter and Esc, and a real modal loop.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QtTest/QTest>

#include "FExample.h"
#include "vcl/Application.h"
#include "vcl/Buttons.h"
#include "support/QtPrinters.h"
#include "vcl/testing/TestScript.h"

namespace {

using vcl::testing::TestScript;

TEST(Form, BuiltFromItsUiFileWithDesignedComponentsFoundByName) {
    TFExample form(nullptr);
    EXPECT_EQ(form.Caption(), QStringLiteral("Пример окна"));
    EXPECT_EQ(form.log, QStringList{QStringLiteral("create")});  // ran inside construction
    EXPECT_EQ(form.FindComponent(QStringLiteral("okbtn")), form.OKBtn);
    EXPECT_EQ(form.FindComponent(QStringLiteral("SpeedButton1")), form.SpeedButton1);
    EXPECT_EQ(form.OKBtn->Owner(), &form);
    EXPECT_EQ(form.OKBtn->ModalResult(), mrOk);
    EXPECT_TRUE(form.OKBtn->Default());
    EXPECT_TRUE(form.CancelBtn->Cancel());
    EXPECT_EQ(form.DefaultButton(), form.OKBtn);
    EXPECT_EQ(form.CancelButton(), form.CancelBtn);
    EXPECT_EQ(form.OKBtn->Left(), 40);  // geometry holds before any show
    EXPECT_EQ(form.Width(), 320);
    EXPECT_FALSE(form.Showing());
    EXPECT_FALSE(form.Visible());  // a window's flag is whether it shows
    // A plain Qt widget has no component behind it.
    EXPECT_EQ(form.FindComponent(QStringLiteral("PlainEdit")), nullptr);
}

TEST(Form, FreedByItsOwnerRunsTheDestroyHookWhileItIsWhole) {
    QStringList outside;
    {
        TComponent owner;
        auto* form = NewComponent<TFExample>(owner, &owner);
        form->outsideLog = &outside;
        EXPECT_EQ(owner.FindComponent(QStringLiteral("fexample")), form);
    }
    EXPECT_EQ(outside, QStringList{QStringLiteral("destroy, OKBtn still there")});
}

TEST(Form, ButtonWithModalResultClosesTheFormAlthoughItsHandlerRaised) {
    TFExample form(nullptr);
    TestScript script;
    script.Modal("FExample", [](TForm& f) { static_cast<TFExample&>(f).OKBtn->Click(); })
        .Error("Не могу записать в aaaaaa.qdf");
    EXPECT_EQ(form.ShowModal(), mrOk);
    const QStringList expected = {"create", "show", "ok clicked", "close query", "close"};
    EXPECT_EQ(form.log, expected);
    EXPECT_FALSE(form.InModal());
}

TEST(Form, HandlerDecidesWhetherTheFormStaysOpen) {
    TFExample form(nullptr);
    TestScript script;
    script.Modal("Пример окна", [&](TForm&) {
        form.Button1->Click();  // not ready: a message, the form stays
        EXPECT_EQ(form.ModalResult(), mrNone);
        form.readyToFinish = true;
        form.Button1->Click();
    });
    script.Message("Ещё не всё");
    EXPECT_EQ(form.ShowModal(), mrOk);
    EXPECT_EQ(script.Shown().size(), 2u);
}

TEST(Form, CloseQueryCanRefuseAndTheScriptSaysSo) {
    TFExample form(nullptr);
    form.allowClose = false;
    {
        TestScript script;
        script.SetReporter({});  // the refusal is what this test wants to see
        script.Modal<TFExample>([](TFExample& f) { f.CancelBtn->Click(); });
        EXPECT_THROW(form.ShowModal(), vcl::EScriptFailure);
        ASSERT_EQ(script.Failures().size(), 1u);
        EXPECT_TRUE(script.Failures()[0].contains("refused to close"));
    }
    EXPECT_FALSE(form.log.contains(QStringLiteral("close")));
    EXPECT_EQ(form.ModalResult(), mrNone);
}

// Enter anywhere but on a button clicks the default button, Esc the cancel
// button; keys reach the form through the focused control.
TEST(Form, EnterAndEscapeClickTheDefaultAndCancelButtons) {
    struct Case {
        int key;
        TModalResult result;
    };
    for (const Case c : {Case{Qt::Key_Return, mrOk}, Case{Qt::Key_Escape, mrCancel}}) {
        TFExample form(nullptr);
        form.OKBtn->OnClick = {};
        TestScript script;
        script.Modal("FExample", [&](TForm&) {
            QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier);
            QApplication::sendEvent(&form, &press);
        });
        EXPECT_EQ(form.ShowModal(), c.result) << c.key;
    }
}

TEST(Form, RealModalLoopEndsWhenAButtonSetsTheResult) {
    TFExample form(nullptr);
    form.OKBtn->OnClick = {};
    QTimer::singleShot(0, &form, [&] {
        EXPECT_TRUE(form.isVisible());
        form.CancelBtn->click();  // as Qt delivers a user's click
    });
    EXPECT_EQ(form.ShowModal(), mrCancel);
    EXPECT_FALSE(form.isVisible());
}

TEST(Form, CloseBoxOfAModalFormGivesCancel) {
    TFExample form(nullptr);
    QTimer::singleShot(0, &form, [&] { form.close(); });
    EXPECT_EQ(form.ShowModal(), mrCancel);
}

TEST(Form, SpeedButtonClickLeavesTheFocusWhereItWas) {
    TFExample form(nullptr);
    form.Show();
    int clicks = 0;
    form.SpeedButton1->OnClick = [&](TComponent*) { ++clicks; };
    form.OKBtn->SetFocus();
    ASSERT_EQ(form.ActiveControl(), form.OKBtn);
    QTest::mouseClick(form.SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(form.ActiveControl(), form.OKBtn);
    EXPECT_TRUE(form.OKBtn->Focused());
    EXPECT_EQ(form.SpeedButton1->focusPolicy(), Qt::NoFocus);
    form.hide();
}

}  // namespace

namespace {

TEST(FormWindow, BorderIconsReleaseAndApplicationOwnedDialogsStayAboveTheMainForm) {
    TFExample form(nullptr);
    form.SetBorderIcons(false);
    EXPECT_FALSE(form.windowFlags() & Qt::WindowCloseButtonHint);
    form.SetBorderStyle(bsDialog);
    EXPECT_EQ(form.minimumSize(), form.maximumSize());

    bool gone = false;
    auto* released = new TFExample(nullptr);  // freed by Release below
    QObject::connect(released, &QObject::destroyed, [&] { gone = true; });
    released->Release();
    EXPECT_FALSE(gone);  // not inside the handler that asked
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(gone);

    TFExample* main = nullptr;
    Application->CreateForm(main);
    ASSERT_EQ(Application->MainForm(), main);
    auto* dialog = NewComponent<TFExample>(*Application, Application);
    EXPECT_EQ(dialog->parentWidget(), main);
    EXPECT_TRUE(dialog->isWindow());
    EXPECT_EQ(dialog->Name(), QStringLiteral("FExample_1"));
    Application->FreeForms();
    EXPECT_EQ(Application->MainForm(), nullptr);
}

}  // namespace

namespace {

// Scripted runs never show the form; the focus the program gives must
// still be the form's active control.
TEST(FormWindow, FocusGivenInAFormNeverShownIsItsActiveControl) {
    TFExample form(nullptr);
    EXPECT_EQ(form.ActiveControl(), nullptr);
    form.CancelBtn->SetFocus();
    EXPECT_EQ(form.ActiveControl(), form.CancelBtn);
    EXPECT_TRUE(form.CancelBtn->Focused());
    form.SetActiveControl(form.OKBtn);
    EXPECT_EQ(form.ActiveControl(), form.OKBtn);
    EXPECT_FALSE(form.CancelBtn->Focused());
    form.SpeedButton1->SetFocus();  // takes no focus, from code neither
    EXPECT_EQ(form.ActiveControl(), form.OKBtn);
}

}  // namespace

namespace {

TEST(Form, DesignedPagesJoinTheirPageControlAndDesignedCombosKeepTheRules) {
    TFExample form(nullptr);
    ASSERT_EQ(form.PageControl1->PageCount(), 2);
    EXPECT_EQ(form.PageControl1->Pages(1), form.TabSheet2);
    EXPECT_EQ(form.TabSheet1->Caption(), QStringLiteral("Выбор"));
    EXPECT_EQ(form.PageControl1->ActivePage(), form.TabSheet1);
    EXPECT_EQ(form.FindComponent("combobox1"), form.ComboBox1);
    EXPECT_EQ(form.ComboBox1->Items().ToStringList(), QStringList({"=", "LIKE"}));
    int changes = 0;
    form.ComboBox1->OnChange = [&](TComponent*) { ++changes; };
    QTest::keyClicks(form.ComboBox1->lineEdit(), "x");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(form.ComboBox1->ItemIndex(), -1);
    // The page lies on the page control, filling its client area at once.
    EXPECT_EQ(form.TabSheet1->Width(), form.PageControl1->ClientWidth());
}

}  // namespace
