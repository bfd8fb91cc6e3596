// The server alias as the program uses it, through TDatabase and TQuery:
// the login event, a login reused, a refused login, the designer's
// statements, a rolled-back transaction and the session's trace.
#include "PgDriverFixture.h"
#include "db/Aliases.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/Session.h"
#include "engine/PreparedQuery.h"
#include "rtl/FormatSettings.h"

namespace pgtest {
namespace {

const QString kUser = QStringLiteral("USER NAME");
const QString kPassword = QStringLiteral("PASSWORD");

rtl::FormatSettings ShortDates() {
    rtl::FormatSettings fs;
    fs.ShortDateFormat = QStringLiteral("dd.mm.yyyy");
    fs.DateSeparator = u'.';
    return fs;
}

// The values of one field over all records of the dataset.
QStringList Column(TDataSet& dataSet, const QString& field) {
    QStringList values;
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next())
        values << dataSet.FieldByName(field).AsString();
    return values;
}

class PgDatabaseTest : public PgDriverTest {
protected:
    void SetUp() override {
        PgDriverTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Session().SetAliasProvider(std::make_shared<db::EngineAliases>(aliases));
        Session().SetKeepConnections(true);
        password = server->password();
        database = std::make_unique<TDatabase>();
        database->SetDatabaseName(QStringLiteral("PG"));
        // As the program's login handler does: the login is kept for the
        // later connections of the same database.
        database->OnLogin = [this](TDatabase& who, TStrings& login) {
            asked << login.Text();
            login.SetValue(kUser, server->user());
            login.SetValue(kPassword, password);
            who.Params().SetValue(kUser, login.Values(kUser));
            who.Params().SetValue(kPassword, login.Values(kPassword));
        };
    }
    void TearDown() override {
        query.reset();
        database.reset();
        Session().DropConnections();
        Session().SetAliasProvider(nullptr);
        Session().SetTraceSink({});
        PgDriverTest::TearDown();
    }
    // A query on the alias, prepared.
    TQuery& sql(const QString& text) {
        query = std::make_unique<TQuery>();
        query->SetDatabaseName(QStringLiteral("PG"));
        query->SQL().SetText(text);
        query->Prepare();
        return *query;
    }

    rtl::ScopedFormatSettings settings{ShortDates()};
    std::unique_ptr<TDatabase> database;
    std::unique_ptr<TQuery> query;
    QStringList asked;
    QString password;  // what the login answers
};

TEST_F(PgDatabaseTest, LoginEventConnectsAndALaterConnectionReusesTheLogin) {
    database->Params().SetValue(kUser, QStringLiteral("somebody"));
    database->Open();
    EXPECT_TRUE(database->Connected());
    EXPECT_TRUE(database->IsSQLBased());
    EXPECT_EQ(asked, QStringList{"USER NAME=somebody\n"});
    EXPECT_EQ(database->TableNames(false), QStringList({"CUST", "EMP", "ITEMS", "ORDERS"}));

    database->Close();
    database->SetLoginPrompt(false);
    database->Open();  // with what the login left in Params, no question
    EXPECT_TRUE(database->Connected());
    EXPECT_EQ(asked.size(), 1);
}

TEST_F(PgDatabaseTest, RefusedLoginRaisesTheServersMessageWithoutThePassword) {
    password = QStringLiteral("Wrong-Secret-42");
    QStringList traced;
    Session().SetTraceSink(
        {[&traced](engine::TraceCategory, const QString& text) { traced << text; },
         engine::kAllTraceCategories});
    try {
        database->Open();
        FAIL() << "connected";
    } catch (const EDBEngineError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("password authentication failed")))
            << e.Message().toStdString();
        EXPECT_FALSE(e.Message().contains(password));
    }
    EXPECT_FALSE(database->Connected());
    EXPECT_TRUE(traced.filter(password).isEmpty());
}

TEST_F(PgDatabaseTest, TheDesignersSelectAndUpdateRunThroughTQuery) {
    database->Open();
    TQuery& select = sql(QString::fromUtf8(
        R"~(SELECT  orders_1."No", orders_1."CustName" , SUM(items_1."Qty") as Total From  "ORDERS" orders_1, "ITEMS" items_1 Where (((( (orders_1."No" BETWEEN 100 AND 200) AND ((orders_1."CustName"  LIKE :pName+"%"))))) AND (orders_1."No"=items_1."OrderNo")) GROUP BY  orders_1."No", orders_1."CustName" ORDER BY Total DESC,orders_1."CustName" ASC)~"));
    ASSERT_EQ(select.ParamCount(), 1);
    EXPECT_EQ(select.Params()[0].Name(), "pName");
    select.Params()[0].SetAsString(QString::fromUtf8("Ив%"));
    select.Open();
    EXPECT_EQ(select.RecordCount(), 2);
    EXPECT_EQ(Column(select, QStringLiteral("Total")), QStringList({"5", "4"}));
    EXPECT_EQ(Column(select, QStringLiteral("CustName")),
              QStringList({QString::fromUtf8("Иванов"), QString::fromUtf8("Ивашов")}));

    TQuery& update = sql(QString::fromUtf8(
        R"~(UPDATE  "CUST" cust_1 SET cust_1."Status" = "NEW", cust_1."Joined" = "09.10.2024" Where (( (cust_1."City" IN ("Moscow","Omsk")) AND ((cust_1."Status"  IS NULL)))))~"));
    update.ExecSQL();
    EXPECT_EQ(update.RowsAffected(), 1);
    EXPECT_EQ(rows(QStringLiteral(
                  R"(SELECT "Id", "Status", "Joined" FROM "CUST" WHERE "Status" = 'NEW')")),
              QStringList{"1|NEW|2024-10-09"});

    TQuery& server = sql(QStringLiteral("SELECT n::text || '!' AS x FROM generate_series(1, 2) n"));
    server.Open();
    EXPECT_EQ(Column(server, QStringLiteral("x")), QStringList({"1!", "2!"}));
}

TEST_F(PgDatabaseTest, RollbackUndoesStatementsAndGridEdits) {
    database->Open();
    database->SetTransIsolation(tiDirtyRead);  // a server takes it as read committed
    database->StartTransaction();
    EXPECT_TRUE(database->InTransaction());
    sql(QStringLiteral(R"(UPDATE "CUST" c SET c."City" = "Ufa" WHERE c."Id" = 1)")).ExecSQL();

    TQuery& live = sql(QStringLiteral(R"(SELECT * FROM "CUST" c WHERE c."Id" = 2)"));
    live.UnPrepare();
    live.SetRequestLive(true);
    live.Open();
    live.Edit();
    live.FieldByName(QStringLiteral("Name")).SetAsString(QStringLiteral("Changed"));
    live.Post();
    EXPECT_EQ(Column(live, QStringLiteral("Name")), QStringList{"Changed"});

    database->Rollback();
    EXPECT_FALSE(database->InTransaction());
    EXPECT_EQ(Column(live, QStringLiteral("Name")), QStringList{QString::fromUtf8("Петров")});
    EXPECT_EQ(rows(QStringLiteral(
                  R"(SELECT "City", "Name" FROM "CUST" WHERE "Id" IN (1, 2) ORDER BY "Id")")),
              QStringList({QString::fromUtf8("Moscow|Иванов"), QString::fromUtf8("Omsk|Петров")}));
}

TEST_F(PgDatabaseTest, TheSessionsTraceHearsEveryCategoryAndNoPassword) {
    unsigned categories = 0;
    QStringList seen;
    Session().SetTraceSink({[&](engine::TraceCategory c, const QString& text) {
                                categories |= static_cast<unsigned>(c);
                                seen << text;
                            },
                            engine::kAllTraceCategories});
    database->Open();
    database->StartTransaction();
    sql(QStringLiteral(R"(SELECT c."Name" FROM "CUST" c WHERE c."Id" = :id)"));
    query->Params()[0].SetAsInteger(1);
    query->Open();
    database->Commit();
    EXPECT_THROW(sql(QStringLiteral("SELECT nothing FROM nowhere")), EDBEngineError);
    database->Close();
    using engine::TraceCategory;
    for (const TraceCategory c :
         {TraceCategory::Prepare, TraceCategory::Execute, TraceCategory::Error,
          TraceCategory::Statement, TraceCategory::Connect, TraceCategory::Transaction,
          TraceCategory::Vendor}) {
        EXPECT_NE(categories & static_cast<unsigned>(c), 0u) << static_cast<unsigned>(c);
    }
    EXPECT_FALSE(seen.filter(QStringLiteral("Prepare: SELECT c.\"Name\"")).isEmpty());
    EXPECT_TRUE(seen.filter(server->password()).isEmpty());
}

}  // namespace
}  // namespace pgtest
