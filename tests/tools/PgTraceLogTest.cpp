// End to end: a user logs in to a server alias of the throwaway PostgreSQL
// server with tracing on, runs statements (one of them failing), opens the
// monitor and saves the log; the password is nowhere: not in the buffer,
// not in the monitor's panel, not in the log's bytes.
#include <QFile>

#include "PgServer.h"
#include "TraceFixture.h"
#include "db/Session.h"
#include "pg/PgConnection.h"
#include "pack/LoginDialog.h"
#include "rtl/CodePage.h"
#include "tools/SqlMon.h"
#include "tools/ToolsCommands.h"
#include "workspace/RunFixture.h"
#include "workspace/WorkFile.h"

namespace {

using tracetest::TraceTexts;

// Follows a password through a real login and looks for it everywhere the trace can be read. SetUp
// creates a database with one small table, then an alias and a work file that lead the form to it.
// The test switches tracing on before it logs in, and searches the buffer, the monitor's panel and
// the saved log in turn. TearDown closes the window and the connections, since the session
// outlives the test.
class PgTraceLog : public runtest::RunTest {
protected:
    void SetUp() override {
        QString reason;
        server = pgtest::PgServer::Shared(reason);
        if (!server) {
            // On CI a missing server is a failure, so this check cannot drop out unnoticed;
            // elsewhere the test is skipped.
            if (qEnvironmentVariable("CI") == QLatin1String("true"))
                GTEST_FAIL() << "No PostgreSQL server for the tests: " << reason.toStdString();
            GTEST_SKIP() << "No PostgreSQL server for the tests: " << reason.toStdString();
        }
        engine::PgConnection admin(server->admin());
        // FORCE ends sessions still connected to a database left by an earlier run, which would
        // otherwise block the drop.
        admin.exec(QStringLiteral("DROP DATABASE IF EXISTS qgtrace WITH (FORCE)"));
        admin.exec(QStringLiteral("CREATE DATABASE qgtrace OWNER %1")
                       .arg(admin.quoteIdentifier(server->user())));
        // A PostgreSQL connection belongs to one database, so the table needs a second one, opened
        // as the owner.
        engine::PgConnection db(server->login(QStringLiteral("qgtrace")));
        db.exec(QStringLiteral("CREATE TABLE cust (id int PRIMARY KEY, name text)"));
        db.exec(QStringLiteral("INSERT INTO cust VALUES (1, 'Анна'), (2, 'Борис')"));

        TIniFile aliases(QStringLiteral("aliases.ini"));
        aliases.WriteString("PGTRACE", "DRIVER", "POSTGRESQL");
        aliases.WriteString("PGTRACE", "SERVER NAME", server->socketDir());
        aliases.WriteString("PGTRACE", "PORT", server->port());
        aliases.WriteString("PGTRACE", "DATABASE NAME", "qgtrace");
        // The alias names the user but holds no password, so the login dialog has to ask for it.
        aliases.WriteString("PGTRACE", "USER NAME", server->user());
        TIniFile work(workspace::WorkFilePath());
        work.WriteString("Data Base", "Alias", ":PGTRACE:");
        work.WriteString("Table Count", "Count", "1");
        work.WriteString("Table Info", "Table1", "cust");
        tools::BindCommands(*form);
    }
    void TearDown() override {
        // The monitor goes first, and the posted events are delivered before the database is
        // closed.
        if (TTraceSQL* w = tools::TraceWindow()) w->Close();
        QCoreApplication::sendPostedEvents();
        form->Database1->Close();
        Session().DropConnections();
    }

    // Stays null when SetUp skips or fails. TearDown still runs then, so it must not use this
    // pointer.
    pgtest::PgServer* server = nullptr;
    tracetest::TraceGuard trace;
    TempFolder logs;
};

TEST_F(PgTraceLog, ThePasswordReachesNeitherTheBufferNorTheMonitorNorTheLog) {
    const QString password = server->password();
    // Has to come before the login, or the connect message would not be traced at all.
    form->TraceSQLItem->Click();
    script.Modal<TLoginDialog>([&](TLoginDialog& d) {
        d.Password->SetText(password);
        d.OKBtn->Click();
    });
    form->LastBtn->Click();
    ASSERT_TRUE(form->Table1->Active());
    Type(QStringLiteral("SELECT id, name FROM cust ORDER BY id"));
    Run();
    ASSERT_TRUE(form->Query1->Active());
    EXPECT_EQ(form->Query1->RecordCount(), 2);
    // Any error text will do; what counts is that the failing statement passes through the trace
    // as well.
    script.Error(vcl::Script::Any);
    Type(QStringLiteral("SELECT nothing FROM nowhere"));
    Run();
    const QStringList texts = TraceTexts();
    // Without these two checks an empty trace would pass the whole search.
    ASSERT_FALSE(texts.filter(QStringLiteral("Connect")).isEmpty()) << texts.join('\n').toStdString();
    ASSERT_FALSE(texts.filter(QStringLiteral("cust")).isEmpty());
    // The password's random part alone is enough to give it away.
    const QString secretPart = password.section(u' ', 1, 1);
    // A password without a blank would give an empty part here, and every text contains the empty
    // string.
    ASSERT_GE(secretPart.size(), 8);
    for (const QString& text : texts) {
        EXPECT_FALSE(text.contains(password)) << text.toStdString();
        EXPECT_FALSE(text.contains(secretPart)) << text.toStdString();
    }

    form->SQLMonitorItem->Click();
    TTraceSQL& m = *tools::TraceWindow();
    // Row 0 is the header, so the messages are rows 1 to n.
    for (int row = 1; row <= static_cast<int>(texts.size()); ++row) {
        m.TraceBox->SetRow(row);
        m.TraceBoxClick(m.TraceBox);
        EXPECT_FALSE(m.ViewPanel->Text().contains(secretPart)) << row;
    }
    const QString target = logs.PathOf(QStringLiteral("server.txt"));
    script.File(target);
    m.miSaveLog->Click();
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray log = file.readAll();
    // One line end per entry plus those inside the texts: three entries, one with a break inside,
    // make four. This also shows that the file searched below is complete.
    EXPECT_EQ(log.count("\r\n"), texts.join(QString()).count(QStringLiteral("\r\n")) + texts.size());
    // Searched in both encodings, so the result does not depend on which one the log was written
    // in.
    EXPECT_FALSE(log.contains(rtl::ToAnsi(secretPart)));
    EXPECT_FALSE(log.contains(secretPart.toUtf8()));
}

}  // namespace
