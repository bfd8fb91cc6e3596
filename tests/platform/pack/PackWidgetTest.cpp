// The pack's windows and widgets: the login dialog through the scripted
// user, placement storage round trips with its events, the form helpers,
// the scrolling panel's children and timer, and the toolbar's toggles.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QtTest/QTest>

#include "pack/FormUtil.h"
#include "pack/LoginDialog.h"
#include "pack/Placement.h"
#include "pack/SecretPanel.h"
#include "pack/SpeedBar.h"
#include "vcl/Memo.h"
#include "vcl/testing/TestScript.h"

namespace {

using vcl::testing::TestScript;

TEST(Login, OkFillsUserNameAndPasswordCancelLeavesThem) {
    TStringList params;
    params.SetValue("USER NAME", "SYSDBA");
    {
        TestScript script;
        script.Modal<TLoginDialog>([](TLoginDialog& d) {
            EXPECT_EQ(d.DatabaseLabel->Caption(), QStringLiteral("База данных: DEMO"));
            EXPECT_EQ(d.UserName->Text(), QStringLiteral("SYSDBA"));
            EXPECT_EQ(d.Password->echoMode(), QLineEdit::Password);
            d.UserName->SetText("admin");
            d.Password->SetText("secret");
            d.OKBtn->Click();
        });
        EXPECT_TRUE(pack::LoginDialog("DEMO", params));
    }
    EXPECT_EQ(params.Values("USER NAME"), QStringLiteral("admin"));
    EXPECT_EQ(params.Values("PASSWORD"), QStringLiteral("secret"));

    TestScript script;
    script.Modal("LoginDialog", [](TForm& d) { static_cast<TLoginDialog&>(d).CancelBtn->Click(); });
    EXPECT_FALSE(pack::LoginDialog("DEMO", params));
    EXPECT_EQ(params.Values("PASSWORD"), QStringLiteral("secret"));
}

TEST(Login, AsksAgainUntilTheAttemptsRunOut) {
    TStringList params;
    int tries = 0;
    TestScript script;
    for (int i = 0; i < 3; ++i)
        script.Modal<TLoginDialog>([](TLoginDialog& d) { d.OKBtn->Click(); });
    EXPECT_FALSE(
        pack::LoginDialog("DEMO", params, 3, [&](const TStrings&) { return ++tries > 5; }));
    EXPECT_EQ(tries, 3);
}

// A plain form of the tests, built in code.
class TProbe : public TForm {
public:
    explicit TProbe(TComponent* owner) : TForm(owner) {
        SetName("Probe");
        SetBounds(10, 20, 300, 200);
        Loaded();
    }
};

class Placement : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        qputenv("QUERYGEN_WINDIR", dir.path().toUtf8());
    }
    void TearDown() override { qunsetenv("QUERYGEN_WINDIR"); }
    QTemporaryDir dir;
};

TEST_F(Placement, GeometryAndStoredValuesSurviveAndTheEventsSeeTheOpenFile) {
    QString option = "7";
    {
        TProbe form(nullptr);
        auto* storage = NewComponent<TFormStorage>(form, &form);
        storage->AddStoredValue(
            "ViewPanel.Height", [&] { return option; }, [&](const QString& v) { option = v; });
        storage->OnSavePlacement = [&](TComponent*) {
            storage->IniFile()->WriteString("Options", "Trace", "1");
        };
        form.SetBounds(30, 40, 350, 250);
        form.Close();  // not shown: the close saves all the same
        storage->SaveFormPlacement();
    }
    EXPECT_TRUE(QFileInfo::exists(QDir(dir.path()).filePath("test_pack.ini")));
    option.clear();
    TProbe form(nullptr);
    auto* storage = NewComponent<TFormStorage>(form, &form);
    QString trace;
    storage->AddStoredValue(
        "ViewPanel.Height", [&] { return option; }, [&](const QString& v) { option = v; });
    storage->OnRestorePlacement = [&](TComponent*) {
        trace = storage->IniFile()->ReadString("Options", "Trace", "");
    };
    EXPECT_EQ(storage->IniFile(), nullptr);
    storage->RestoreFormPlacement();
    EXPECT_EQ(form.Width(), 350);
    EXPECT_EQ(form.Height(), 250);
    EXPECT_EQ(option, QStringLiteral("7"));
    EXPECT_EQ(trace, QStringLiteral("1"));
}

TEST(FormUtil, ShowDialogFreesTheFormAndFindShowFormReusesTheWindow) {
    const int before = Application->ComponentCount();
    {
        TestScript script;
        script.Modal("Probe", mrOk);
        EXPECT_EQ(pack::ShowDialog<TProbe>(), mrOk);
    }
    EXPECT_EQ(Application->ComponentCount(), before);
    TProbe* first = pack::FindShowForm<TProbe>();
    EXPECT_TRUE(first->Showing());
    first->hide();
    EXPECT_EQ(pack::FindShowForm<TProbe>(), first);
    EXPECT_TRUE(first->Showing());
    first->Free();
}

TEST(SecretPanel, HidesItsVisibleChildrenWhileActiveAndScrollsOnItsTimer) {
    TSecretPanel panel;
    panel.SetBounds(0, 0, 200, 100);
    panel.Lines().Add("Генератор запросов");
    TMemo memo, dbMemo;
    memo.SetParent(&panel);
    dbMemo.SetParent(&panel);
    dbMemo.Hide();
    panel.show();
    EXPECT_EQ(panel.Interval(), 40);

    panel.SetActive(true);
    EXPECT_FALSE(memo.Visible());
    QTest::qWait(150);
    EXPECT_GT(panel.ScrollOffset(), 0);
    panel.SetActive(false);
    EXPECT_TRUE(memo.Visible());
    EXPECT_FALSE(dbMemo.Visible());  // it was hidden before and stays so
}

TEST(SpeedBar, SectionsHoldTheirItemsAndToggleGroupsMayAllBeUp) {
    TSpeedBar bar;
    bar.SetBounds(0, 0, 600, 30);
    const int tools = (bar.AddSection("Главная"), bar.AddSection("Инструменты"));
    TSpeedItem viewSql, viewMemo, run;
    run.SetSection(bar, 0);
    viewSql.SetSection(bar, tools);
    viewMemo.SetSection(bar, tools);
    for (TSpeedItem* item : {&viewSql, &viewMemo}) {
        item->SetGroupIndex(1);
        item->SetAllowAllUp(true);
    }
    viewSql.SetCaption("Режим просмотра SQL");
    viewMemo.SetCaption("Режим мемо поля");
    run.SetCaption("Выполнить запрос");
    bar.Realign();
    bar.show();
    EXPECT_EQ(bar.Items(tools), (std::vector<TSpeedItem*>{&viewSql, &viewMemo}));
    EXPECT_LT(run.Left(), viewSql.Left());
    EXPECT_LT(viewSql.Left(), viewMemo.Left());

    QTest::mouseClick(&viewSql, Qt::LeftButton);
    EXPECT_TRUE(viewSql.Down());
    QTest::mouseClick(&viewMemo, Qt::LeftButton);
    EXPECT_TRUE(viewMemo.Down());
    EXPECT_FALSE(viewSql.Down());
    QTest::mouseClick(&viewMemo, Qt::LeftButton);  // all up is allowed
    EXPECT_FALSE(viewMemo.Down());

    int runs = 0;
    run.OnClick = [&](TComponent*) { ++runs; };
    run.SetEnabled(false);
    QTest::mouseClick(&run, Qt::LeftButton);
    run.Click();
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(run.focusPolicy(), Qt::NoFocus);
}

}  // namespace
