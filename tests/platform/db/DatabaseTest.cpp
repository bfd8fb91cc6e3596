// The session's databases, logins and transactions.
#include "DbFixture.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/Session.h"
#include "db/Table.h"
#include "rtl/StringList.h"

namespace dbtest {
namespace {

class DatabaseTest : public DbTest {
protected:
    QString firstNo() const {
        return TableRows(QStringLiteral("orders.db"))[0].section(u'|', 0, 0);
    }
};

TEST_F(DatabaseTest, AliasAndTableNames) {
    TStringList list;
    Session().GetAliasNames(list);
    EXPECT_EQ(list.ToStringList(), QStringList({"DEMO", "SRV"}));
    Session().GetTableNames(QStringLiteral("DEMO"), QString(), true, true, list);
    EXPECT_EQ(list.ToStringList(), QStringList({"items.db", "orders.db"}));
    aliases->setTableNames(
        QStringLiteral("DEMO"),
        {QStringLiteral("orders.db"), QStringLiteral("items.db"), QStringLiteral("sys.db")});
    Session().GetTableNames(QStringLiteral("DEMO"), QString(), true, true, list);
    EXPECT_EQ(list.ToStringList(), QStringList({"orders.db", "items.db", "sys.db"}));
    Session().GetTableNames(QStringLiteral("demo"), QStringLiteral("o*"), false, true, list);
    EXPECT_EQ(list.ToStringList(), QStringList({"orders"}));
    EXPECT_THROW(Session().GetTableNames(QStringLiteral("NOPE"), QString(), true, true, list),
                 EDBEngineError);
    EXPECT_EQ(Session().FindDatabase(QStringLiteral("NOPE")), nullptr);
}

TEST_F(DatabaseTest, TemporaryDatabasesLiveWhileHeld) {
    Session().SetKeepConnections(false);
    {
        TQuery q;
        q.SetDatabaseName(QStringLiteral("DEMO"));
        q.SQL().Add(QStringLiteral(R"(SELECT * FROM "items.db")"));
        q.Open();
        TDatabase* db = Session().FindDatabase(QStringLiteral("demo"));
        ASSERT_NE(db, nullptr);
        EXPECT_TRUE(db->Temporary());
        EXPECT_EQ(q.Database(), db);
        EXPECT_EQ(db->DataSetCount(), 1);
        Session().DropConnections();  // in use: it stays
        EXPECT_EQ(Session().FindDatabase(QStringLiteral("DEMO")), db);
        EXPECT_EQ(q.RecordCount(), 2);
        q.Close();
        EXPECT_EQ(Session().FindDatabase(QStringLiteral("DEMO")), nullptr);
    }
    Session().SetKeepConnections(true);
    TDatabase* held = Session().OpenDatabase(QStringLiteral("DEMO"));
    EXPECT_TRUE(held->Connected());
    Session().CloseDatabase(held);
    EXPECT_EQ(Session().FindDatabase(QStringLiteral("DEMO")), held);  // the session keeps it
    EXPECT_TRUE(held->Connected());
    Session().DropConnections();
    EXPECT_EQ(Session().FindDatabase(QStringLiteral("DEMO")), nullptr);
}

TEST_F(DatabaseTest, ADatabaseOfTheProgramServesItsDatasetsByName) {
    TDatabase db;
    db.SetDatabaseName(QStringLiteral("Main"));
    db.SetAliasName(QStringLiteral("DEMO"));
    db.SetKeepConnection(false);
    TTable t;
    t.SetDatabaseName(QStringLiteral("MAIN"));
    t.SetTableName(QStringLiteral("orders.db"));
    t.Open();  // connects it
    EXPECT_EQ(t.Database(), &db);
    EXPECT_TRUE(db.Connected());
    EXPECT_FALSE(db.IsSQLBased());
    EXPECT_THROW(db.SetAliasName(QStringLiteral("SRV")), EDatabaseError);
    t.Close();
    EXPECT_FALSE(db.Connected());  // keeps no connection when idle

    t.Open();
    db.Close();  // its datasets close first
    EXPECT_FALSE(t.Active());
    EXPECT_EQ(t.Database(), nullptr);
    EXPECT_EQ(aliases->connectCount(QStringLiteral("DEMO")), 2);
}

TEST_F(DatabaseTest, ANameThatIsNoAliasOrFolderFailsToConnect) {
    TDatabase db;
    db.SetDatabaseName(QStringLiteral("/data/tables"));
    EXPECT_THROW(db.Open(), EDBEngineError);
    EXPECT_FALSE(db.Connected());
}

TEST_F(DatabaseTest, LoginAsksWithTheUserNameAndKeepsNoPassword) {
    TDatabase db;
    db.SetDatabaseName(QStringLiteral("SRV"));
    db.Params().SetValue(QStringLiteral("USER NAME"), QStringLiteral("anna"));
    QStringList asked;
    db.OnLogin = [&](TDatabase& who, TStrings& login) {
        EXPECT_EQ(&who, &db);
        asked << login.Text();
        login.SetValue(QStringLiteral("PASSWORD"), QStringLiteral("secret"));
    };
    db.Open();
    EXPECT_TRUE(db.Connected());
    EXPECT_TRUE(db.IsSQLBased());
    EXPECT_EQ(asked, QStringList({"USER NAME=anna\n"}));
    EXPECT_EQ(db.Params().Values(QStringLiteral("PASSWORD")), QString());
    db.Close();

    db.SetLoginPrompt(false);  // the parameters as they stand
    EXPECT_THROW(db.Open(), EDBEngineError);
    db.Params().SetValue(QStringLiteral("PASSWORD"), QStringLiteral("secret"));
    db.Open();
    EXPECT_EQ(asked.size(), 1);
    db.Close();

    db.SetLoginPrompt(true);
    db.OnLogin = [](TDatabase&, TStrings&) { Abort(); };  // the user cancels
    EXPECT_THROW(db.Open(), EAbort);
    EXPECT_FALSE(db.Connected());

    TDatabase local;
    local.SetDatabaseName(QStringLiteral("DEMO"));
    local.OnLogin = [](TDatabase&, TStrings&) { ADD_FAILURE() << "local tables ask no login"; };
    local.Open();
}

TEST_F(DatabaseTest, OfTwoDatabasesOfOneNameTheConnectedOneIsFound) {
    TDatabase program;
    program.SetDatabaseName(QStringLiteral("SRV"));
    EXPECT_EQ(Session().FindDatabase(QStringLiteral("srv")), &program);
    TDatabase* listing = nullptr;
    {
        TDatabase temp;  // as the table dialog's connection, asked for its login
        temp.SetDatabaseName(QStringLiteral("SRV"));
        temp.OnLogin = [](TDatabase& db, TStrings& login) {
            login.SetValue(QStringLiteral("USER NAME"), QStringLiteral("anna"));
            login.SetValue(QStringLiteral("PASSWORD"), QStringLiteral("secret"));
            db.Params().Assign(login);
        };
        temp.Open();
        listing = Session().FindDatabase(QStringLiteral("SRV"));
        EXPECT_EQ(listing, &temp);
        program.SetLoginPrompt(false);
        program.Params().Assign(listing->Params());  // the login carried over
        program.Open();
    }
    EXPECT_EQ(Session().FindDatabase(QStringLiteral("SRV")), &program);
    EXPECT_EQ(aliases->connectCount(QStringLiteral("SRV")), 2);
}

TEST_F(DatabaseTest, TheSessionsTraceSinkHearsItsConnectionsAndNoPassword) {
    QStringList seen;
    unsigned categories = 0;
    TDatabase early;  // connected before the sink is set
    early.SetDatabaseName(QStringLiteral("DEMO"));
    early.Open();
    Session().SetTraceSink({[&](engine::TraceCategory c, const QString& text) {
                                categories |= static_cast<unsigned>(c);
                                seen << text;
                            },
                            engine::kAllTraceCategories});
    TQuery q;
    q.SetDatabaseName(QStringLiteral("DEMO"));
    q.SQL().Add(QStringLiteral(R"(SELECT * FROM "items.db")"));
    q.Open();
    EXPECT_NE(categories & static_cast<unsigned>(engine::TraceCategory::Prepare), 0u);

    TDatabase srv;
    srv.SetDatabaseName(QStringLiteral("SRV"));
    srv.OnLogin = [](TDatabase&, TStrings& login) {
        login.SetValue(QStringLiteral("PASSWORD"), QStringLiteral("secret"));
    };
    srv.Params().SetValue(QStringLiteral("USER NAME"), QStringLiteral("anna"));
    srv.Open();
    TQuery s;
    s.SetDatabaseName(QStringLiteral("SRV"));
    s.SQL().Add(QStringLiteral(R"(SELECT * FROM "CUST")"));
    s.Open();
    EXPECT_FALSE(seen.filter(QStringLiteral("CUST")).isEmpty());
    EXPECT_TRUE(seen.filter(QStringLiteral("secret")).isEmpty());
    Session().SetTraceSink({});
}

class TransactionTest : public DatabaseTest {
protected:
    TransactionTest() {
        db.SetDatabaseName(QStringLiteral("DEMO"));
        db.Open();
        table.SetDatabaseName(QStringLiteral("DEMO"));
        table.SetTableName(QStringLiteral("orders.db"));
        table.Open();
    }
    void editFirstNo(qint64 no) {
        table.First();
        table.Edit();
        table.FieldByName(QStringLiteral("No")).SetAsInteger(no);
        table.Post();
    }
    TDatabase db;
    TTable table;
};

TEST_F(TransactionTest, LocalTablesTakeOnlyDirtyRead) {
    EXPECT_EQ(db.TransIsolation(), tiReadCommitted);
    EXPECT_THROW(db.StartTransaction(), EDatabaseError);
    EXPECT_FALSE(db.InTransaction());
    db.SetTransIsolation(tiDirtyRead);
    db.StartTransaction();
    EXPECT_TRUE(db.InTransaction());
    EXPECT_THROW(db.StartTransaction(), EDatabaseError);
    db.Rollback();
    EXPECT_FALSE(db.InTransaction());
    EXPECT_THROW(db.Commit(), EDatabaseError);
    EXPECT_THROW(db.Rollback(), EDatabaseError);
}

TEST_F(TransactionTest, RollbackLeavesTheTablesAndShowsThemAgain) {
    db.SetTransIsolation(tiDirtyRead);
    db.StartTransaction();
    editFirstNo(70);
    TQuery q;
    q.SetDatabaseName(QStringLiteral("DEMO"));
    q.SQL().Add(QStringLiteral(R"(DELETE FROM "orders.db" WHERE No = 2)"));
    q.ExecSQL();
    EXPECT_EQ(firstNo(), QStringLiteral("1"));
    EXPECT_EQ(TableRows(QStringLiteral("orders.db")).size(), 5);
    table.Last();
    db.Rollback();
    EXPECT_EQ(TableRows(QStringLiteral("orders.db")).size(), 5);
    EXPECT_EQ(Column(table, QStringLiteral("No")), QStringList({"1", "2", "3", "4", "5"}));
    EXPECT_EQ(table.RecNo(), 5);
    editFirstNo(71);  // outside a transaction it goes straight in
    EXPECT_EQ(firstNo(), QStringLiteral("71"));
}

TEST_F(TransactionTest, CommitWritesEverythingIncludingAnOpenEdit) {
    db.SetTransIsolation(tiDirtyRead);
    db.StartTransaction();
    editFirstNo(80);
    table.Next();
    table.Edit();
    table.FieldByName(QStringLiteral("No")).SetAsInteger(81);
    EXPECT_EQ(firstNo(), QStringLiteral("1"));
    db.Commit();
    EXPECT_FALSE(db.InTransaction());
    const QStringList rows = TableRows(QStringLiteral("orders.db"));
    EXPECT_EQ(rows[0].section(u'|', 0, 0), QStringLiteral("80"));
    EXPECT_EQ(rows[1].section(u'|', 0, 0), QStringLiteral("81"));
    EXPECT_EQ(table.State(), dsBrowse);
    editFirstNo(82);  // the dataset knows the committed table
    EXPECT_EQ(firstNo(), QStringLiteral("82"));
}

TEST_F(TransactionTest, ClosingTheDatabaseDropsWhatWasNotCommitted) {
    db.SetTransIsolation(tiDirtyRead);
    db.StartTransaction();
    editFirstNo(90);
    db.Close();
    EXPECT_FALSE(table.Active());
    EXPECT_EQ(firstNo(), QStringLiteral("1"));
}

TEST_F(TransactionTest, AServerDatabaseKeepsItsIsolation) {
    TDatabase srv;
    srv.SetDatabaseName(QStringLiteral("SRV"));
    srv.SetLoginPrompt(false);
    srv.Params().SetValue(QStringLiteral("USER NAME"), QStringLiteral("anna"));
    srv.Params().SetValue(QStringLiteral("PASSWORD"), QStringLiteral("secret"));
    srv.Open();
    srv.StartTransaction();
    EXPECT_TRUE(srv.InTransaction());
    EXPECT_EQ(srv.TransIsolation(), tiReadCommitted);
    srv.Commit();
}

}  // namespace
}  // namespace dbtest
