// "Новый запрос." on a POSTGRESQL alias of the catalogue, on the throwaway
// server of the driver's tests: the login asked once while the tables are
// listed serves the main window's connection too, and the tables open.
#include <QFile>

#include "PgDriverFixture.h"
#include "db/Aliases.h"
#include "db/Session.h"
#include "pack/LoginDialog.h"
#include "vcl/testing/TestScript.h"
#include "workspace/Alias.h"
#include "workspace/Glv.h"
#include "workspace/TableForm.h"
#include "workspace/WorkFile.h"

namespace pgtest {
namespace {

class NewQueryOnServer : public PgDriverTest {
protected:
    void SetUp() override {
        PgDriverTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        qputenv("QUERYGEN_WINDIR", windir.Path().toLocal8Bit());
        Session().SetAliasProvider(std::make_shared<db::EngineAliases>(aliases));
        form = MakeComponent<TForm1>(nullptr);
    }
    void TearDown() override {
        form.reset();
        script.Finish();
        Session().DropConnections();
        Session().SetAliasProvider(nullptr);
        PgDriverTest::TearDown();
    }

    TempFolder windir;
    EnvGuard windirGuard{"QUERYGEN_WINDIR"};
    vcl::testing::TestScript script;
    ComponentPtr<TForm1> form;
};

TEST_F(NewQueryOnServer, TheLoginGivenForTheListIsReusedAndTheTablesOpen) {
    TForm1& f = *form;
    script.Modal<TAliasForm>([](TAliasForm& a) {
        a.ListBox1->SetItemIndex(a.ListBox1->Items().IndexOf(QStringLiteral("PG")));
        a.SpeedButton1->Click();
    });
    script.Modal<TLoginDialog>([this](TLoginDialog& d) {
        d.UserName->SetText(server->user());
        d.Password->SetText(server->password());
        d.OKBtn->Click();
    });
    script.Modal<TTableForm>([](TTableForm& t) {
        EXPECT_TRUE(t.SrcList->Items().ToStringList().contains(QStringLiteral("pg_class")));
        for (const char* table : {"CUST", "ORDERS"}) {
            t.SrcList->clearSelection();
            t.SrcList->SetSelected(
                t.SrcList->Items().ToStringList().indexOf(QString::fromLatin1(table)), true);
            t.IncludeBtn->Click();
        }
        t.OKBtn->Click();
    });
    f.SpeedItem1->Click();  // a second login box would fail the script

    EXPECT_EQ(f.Label5->Caption(), QStringLiteral("Полная загрузка"));
    EXPECT_EQ(f.RxLabel2->Caption(), QStringLiteral("PG"));
    ASSERT_TRUE(f.Table1->Active());
    ASSERT_TRUE(f.Table2->Active());
    EXPECT_EQ(f.Table1->RecordCount(), 4);
    EXPECT_EQ(f.WorkFile->ReadString(QStringLiteral("Links Info"), QStringLiteral("Link0"), {}),
              QStringLiteral("CUST__1.\"Name\",ORDERS__1.\"Name\""));
    // The password stays in memory: neither the working file nor the
    // catalogue holds it.
    QFile work(workspace::WorkFilePath());
    ASSERT_TRUE(work.open(QIODevice::ReadOnly));
    EXPECT_FALSE(work.readAll().contains(server->password().toUtf8()));
    QFile catalogue(aliases->path());
    ASSERT_TRUE(catalogue.open(QIODevice::ReadOnly));
    EXPECT_FALSE(catalogue.readAll().contains(server->password().toUtf8()));
}

}  // namespace
}  // namespace pgtest
