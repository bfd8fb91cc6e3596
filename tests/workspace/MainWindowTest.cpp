// The main window's own commands: exit and the close question with a
// running query or an open transaction, the login of its connections, help,
// the scrolling panel and the list-box extent.
#include <QTest>
#include <QTextBrowser>

#include "MainWindowFixture.h"
#include "pack/LoginDialog.h"
#include "vcl/Application.h"

namespace mainwin {
namespace {

const QString kOpenTransaction =
    QStringLiteral("У Вас незавершенная транзакция . Внести изменения в таблицу ?");

class MainWindowCommands : public MainWindowTest {
protected:
    // The demo query loaded and shown, its orders open as the result.
    TForm1& ShowDemoResult() {
        PutDemoWorkFile();
        TForm1& f = Start();
        f.LastBtn->Click();
        f.Query1->SQL().SetText(QStringLiteral("SELECT * FROM \"orders.db\""));
        f.Query1->Open();
        f.Show();
        return f;
    }
    QString FirstNote() const {
        return std::get<QString>(demo->table(QStringLiteral("orders.db"))->records()[0][2]);
    }
};

TEST_F(MainWindowCommands, EveryExitCommandClosesTheWindowAndReleasesTheWorkingFile) {
    TForm1& f = Start();
    for (const auto& exit : std::vector<std::function<void()>>{[&] { f.ExitBtn->Click(); },
                                                               [&] { f.N35Exit->Click(); },
                                                               [&] { f.N15Exit->Click(); }}) {
        f.Show();
        ASSERT_TRUE(f.Showing());
        exit();
        EXPECT_FALSE(f.Showing());
        EXPECT_EQ(f.WorkFile, nullptr);
    }
}

TEST_F(MainWindowCommands, WindowStaysOpenWhileAQueryRuns) {
    TForm1& f = Start();
    f.Show();
    f.QueryRunning = true;
    script.Dialog(mtWarning, {mbOK},
                  QStringLiteral("Нельзя закрывать программу пока выполняется запрос."), mrOk);
    f.ExitBtn->Click();
    EXPECT_TRUE(f.Showing());
    EXPECT_NE(f.WorkFile, nullptr);
    f.QueryRunning = false;
}

// The close question's three answers on a change made inside a transaction.
struct TransactionCase {
    const char* what;
    TModalResult answer;
    bool staysOpen;
    bool stillInTransaction;
    bool changeKept;
};

void PrintTo(const TransactionCase& c, std::ostream* os) {
    *os << c.what;
}

class CloseWithTransaction : public MainWindowCommands,
                             public ::testing::WithParamInterface<TransactionCase> {};

TEST_P(CloseWithTransaction, AsksAndDoesWhatTheAnswerSays) {
    const TransactionCase& c = GetParam();
    TForm1& f = ShowDemoResult();
    TDatabase* database = f.DatabaseOf();
    ASSERT_NE(database, nullptr);
    database->StartTransaction();
    f.Query10->SetDatabaseName(f.Database1->DatabaseName());
    f.Query10->SQL().SetText(
        QStringLiteral("UPDATE \"orders.db\" SET Notes = 'Звонить' WHERE OrderNo = 100"));
    f.Query10->ExecSQL();

    script.Dialog(mtWarning, {mbYes, mbNo, mbCancel}, kOpenTransaction, c.answer);
    if (c.answer == mrYes)
        script.Dialog(mtInformation, {mbOK},
                      QStringLiteral("Изменения успешно занесены в базу данных."), mrOk);
    f.Close();

    EXPECT_EQ(f.Showing(), c.staysOpen);
    EXPECT_EQ(database->InTransaction(), c.stillInTransaction);
    if (c.stillInTransaction) {
        database->Rollback();
    } else {
        EXPECT_EQ(FirstNote(),
                  c.changeKept ? QStringLiteral("Звонить") : QStringLiteral("Доставка"));
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, CloseWithTransaction,
                         ::testing::Values(TransactionCase{"Cancel", mrCancel, true, true, false},
                                           TransactionCase{"Yes", mrYes, false, false, true},
                                           TransactionCase{"No", mrNo, false, false, false}),
                         [](const auto& param) { return std::string(param.param.what); });

TEST_F(MainWindowCommands, WithoutATransactionTheWindowClosesWithoutAsking) {
    TForm1& f = ShowDemoResult();
    EXPECT_FALSE(f.CanTrans(1));
    EXPECT_TRUE(f.CanTrans(0));
    f.Close();
    EXPECT_FALSE(f.Showing());
}

TEST_F(MainWindowCommands, ServerLoginAsksOnceAndKeepsTheUserForLaterConnections) {
    PutDemoWorkFile();
    {
        const auto ini = WorkFileOnDisk();
        ini->WriteString("Data Base", "Alias", ":SRV:");
        ini->WriteString("Table Count", "Count", "1");
        ini->WriteString("Table Info", "Table1", "CUST");
    }
    TForm1& f = Start();
    f.Database1->Params().SetValue(QStringLiteral("USER NAME"), QStringLiteral("anna"));
    script.Modal<TLoginDialog>([](TLoginDialog& d) {
        EXPECT_EQ(d.UserName->Text(), QStringLiteral("anna"));
        EXPECT_TRUE(d.DatabaseLabel->Caption().contains(QStringLiteral("SRV")));
        d.Password->SetText(QStringLiteral("secret"));
        d.OKBtn->Click();
    });
    f.LastBtn->Click();
    EXPECT_TRUE(f.Table1->Active());
    EXPECT_EQ(f.Label5->Caption(), QStringLiteral("Полная загрузка"));
    EXPECT_EQ(f.Database1->Params().Values(QStringLiteral("PASSWORD")), QStringLiteral("secret"));
}

TEST_F(MainWindowCommands, SecondConnectionToAConnectedNameReusesItsLoginWithoutAsking) {
    TDatabase twin;
    twin.SetDatabaseName(QStringLiteral("SRV"));
    twin.SetLoginPrompt(false);
    twin.Params().SetValue(QStringLiteral("USER NAME"), QStringLiteral("anna"));
    twin.Params().SetValue(QStringLiteral("PASSWORD"), QStringLiteral("secret"));
    twin.Open();
    TForm1& f = Start();

    TDatabase second;
    second.SetDatabaseName(QStringLiteral("SRV"));
    second.OnLogin = [&f](TDatabase& d, TStrings& params) { f.DatabaseLogin(d, params); };
    second.Open();  // no login dialog: the script expects none
    EXPECT_TRUE(second.Connected());
    EXPECT_EQ(second.Params().Values(QStringLiteral("USER NAME")), QStringLiteral("anna"));
    EXPECT_EQ(second.Params().Values(QStringLiteral("PASSWORD")), QStringLiteral("secret"));
    second.Close();
    twin.Close();
}

TEST_F(MainWindowCommands, LoginWithAnEmptyPasswordDropsTheStoredOne) {
    TForm1& f = Start();
    TDatabase database;
    database.SetDatabaseName(QStringLiteral("SRV"));
    database.Params().SetValue(QStringLiteral("PASSWORD"), QStringLiteral("old"));
    TStringList login;
    script.Modal<TLoginDialog>([](TLoginDialog& d) {
        d.UserName->SetText(QStringLiteral("anna"));
        d.OKBtn->Click();
    });
    f.DatabaseLogin(database, login);
    EXPECT_EQ(database.Params().IndexOfName(QStringLiteral("PASSWORD")), -1);
    EXPECT_EQ(database.Params().Values(QStringLiteral("USER NAME")), QStringLiteral("anna"));
}

TEST_F(MainWindowCommands, DoubleClicksOnThePanelStopAndStartTheTextAndTheEditorFollows) {
    TForm1& f = Start();
    f.Show();
    ASSERT_TRUE(f.SecretPanel1->Active());
    QTest::mouseDClick(f.SecretPanel1, Qt::LeftButton);
    EXPECT_FALSE(f.SecretPanel1->Active());

    // A run shows the editor, then starts the text again, which hides it.
    f.Memo1->Show();
    f.SecretPanel1->SetActive(true);
    EXPECT_FALSE(f.Memo1->isVisible());
    QTest::mouseDClick(f.SecretPanel1, Qt::LeftButton);
    EXPECT_FALSE(f.SecretPanel1->Active());
    EXPECT_TRUE(f.Memo1->isVisible());
    QTest::mouseDClick(f.SecretPanel1, Qt::LeftButton);
    EXPECT_TRUE(f.SecretPanel1->Active());
    EXPECT_FALSE(f.Memo1->isVisible());
}

TEST_F(MainWindowCommands, HelpOpensTheHelpWindow) {
    TForm1& f = Start();
    f.SpeedItem5->Click();
    ASSERT_NE(Application->HelpWindow(), nullptr);
    EXPECT_TRUE(Application->HelpWindow()->isVisible());
    Application->HelpWindow()->hide();
}

TEST_F(MainWindowCommands, ResizeBoxFollowsTheWidestItemAndShrinks) {
    TForm1& f = Start();
    TListBox box;
    f.ResizeBox(box);
    EXPECT_EQ(box.HorizontalExtent(), 0);
    const QString wide = QStringLiteral("orders_db_1.\"OrderNo\",items_db_1.\"OrderNo\"");
    box.Items().Add(QStringLiteral("a"));
    box.Items().Add(wide);
    f.ResizeBox(box);
    EXPECT_EQ(box.HorizontalExtent(), box.TextWidth(wide) + 2);
    box.Items().Delete(1);
    f.ResizeBox(box);
    EXPECT_EQ(box.HorizontalExtent(), box.TextWidth(QStringLiteral("a")) + 2);
    box.Items().Clear();
    f.ResizeBox(box);
    EXPECT_EQ(box.HorizontalExtent(), 0);
}

}  // namespace
}  // namespace mainwin
