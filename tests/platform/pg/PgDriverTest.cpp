// The POSTGRESQL driver through the engine's connection interface: opened
// from an alias, its tables and columns, results with exact counts and
// random access, live results by primary key, server transactions and
// the trace.
#include <QRegularExpression>

#include "PgDriverFixture.h"
#include "engine/Drivers.h"
#include "engine/PreparedQuery.h"
#include "pg/PgDriver.h"
#include "rtl/StringList.h"

namespace pgtest {
namespace {

using engine::Record;
using engine::TraceCategory;
using engine::Value;

using PgDriverConnectionTest = PgDriverTest;

TEST_F(PgDriverConnectionTest, AliasOpensTheServerDriverWithItsTables) {
    EXPECT_EQ(conn->driverName(), "POSTGRESQL");
    EXPECT_TRUE(conn->isSqlBased());
    EXPECT_EQ(conn->tableNames(false), QStringList({"CUST", "EMP", "ITEMS", "ORDERS"}));
    const QStringList all = conn->tableNames(true);
    EXPECT_TRUE(all.contains(QStringLiteral("pg_class")));
    EXPECT_TRUE(all.contains(QStringLiteral("information_schema.tables")));
    EXPECT_TRUE(all.contains(QStringLiteral("CUST")));

    const auto columns = conn->tableColumns(QStringLiteral("CUST"));
    ASSERT_EQ(columns.size(), 6u);
    const std::tuple<const char*, TFieldType, int> want[] = {
        {"Id", ftInteger, 0},     {"Name", ftString, 30}, {"City", ftString, 20},
        {"Status", ftString, 10}, {"Joined", ftDate, 0},  {"Balance", ftBCD, 2}};
    for (size_t i = 0; i < columns.size(); ++i) {
        EXPECT_EQ(columns[i].name, std::get<0>(want[i]));
        EXPECT_EQ(columns[i].type, std::get<1>(want[i])) << i;
        EXPECT_EQ(columns[i].size, std::get<2>(want[i])) << i;
    }
    EXPECT_THROW(conn->tableColumns(QStringLiteral("NOWHERE")), EDBEngineError);
}

TEST_F(PgDriverConnectionTest, UnknownServerAndWrongPasswordRaiseTheServersMessage) {
    TStringList params;
    aliases->params(QStringLiteral("PG"), params);
    params.SetValue(QStringLiteral("SERVER NAME"), folder.Path());  // no server listens there
    aliases->add(QStringLiteral("NOSERVER"), QStringLiteral("POSTGRESQL"), params);
    try {
        engine::OpenOptions options;
        options.servers = std::span(&engine::kPgServerDriver, 1);
        engine::OpenDatabase(QStringLiteral("NOSERVER"), aliases, options);
        FAIL() << "connected";
    } catch (const EDBEngineError& e) {
        EXPECT_TRUE(e.Message().contains(folder.Path())) << e.Message().toStdString();
    }
}

TEST_F(PgDriverConnectionTest, ResultsHaveExactCountsAndAnyRecordAtOnce) {
    db().exec(QStringLiteral(
        R"(INSERT INTO "ITEMS" SELECT n, n % 7 FROM generate_series(1000, 5999) AS n)"));
    const auto q = conn->prepare(QStringLiteral(
        R"(SELECT i."OrderNo", i."Qty" * 2 AS Twice FROM "ITEMS" i WHERE i."OrderNo" >= 1000 ORDER BY i."OrderNo")"));
    EXPECT_TRUE(q->hasResultSet());
    const engine::Result r = q->open();
    EXPECT_EQ(r.recordCount(), 5000);
    EXPECT_EQ(RecordText(r.record(4999)), "5999|0");
    EXPECT_EQ(RecordText(r.record(0)), "1000|12");
    ASSERT_EQ(r.fields().size(), 2u);
    EXPECT_EQ(r.fields()[0].name, "OrderNo");
    EXPECT_EQ(r.fields()[0].type, ftInteger);
    EXPECT_EQ(r.fields()[1].name, "Twice");
    EXPECT_FALSE(r.isLive());
    EXPECT_THROW(r.record(5000), EDBEngineError);
}

TEST_F(PgDriverConnectionTest, LiveResultsChangeTheirRecordsByKey) {
    const auto q = conn->prepare(
        QStringLiteral(
            R"(SELECT c."Name", c."Id", c."City" + "!" AS Shout FROM "CUST" c ORDER BY c."Id")"),
        true);
    engine::Result r = q->open();
    ASSERT_TRUE(r.isLive());
    ASSERT_EQ(r.fields().size(), 3u);  // the key rides along unseen
    EXPECT_TRUE(r.canModify(0));
    EXPECT_FALSE(r.canModify(2));

    // An edit of the key itself: the record is still found by its new key.
    r.edit(1, {Value{QStringLiteral("Petrov")}, Value{qint64{20}}, Value{QStringLiteral("x")}});
    EXPECT_EQ(RecordText(r.record(1)), "Petrov|20|Omsk!");
    r.edit(1, {Value{QStringLiteral("Petrova")}, Value{qint64{20}}, Value{}});
    const qint64 added =
        r.insert({Value{QStringLiteral("New")}, Value{QStringLiteral("77")}, Value{}});
    EXPECT_EQ(RecordText(r.record(added)), "New|77|<null>");
    r.remove(0);
    EXPECT_EQ(r.recordCount(), 4);
    EXPECT_EQ(rows(QStringLiteral(R"(SELECT "Id", "Name" FROM "CUST" ORDER BY "Id")")),
              QStringList({"3|Smith", "20|Petrova", "77|New", "1001|Name"}));

    // A record another connection deleted: the edit says so and changes nothing.
    db().exec(QStringLiteral(R"(DELETE FROM "CUST" WHERE "Id" = 3)"));
    try {
        r.edit(1, {Value{QStringLiteral("Ghost")}, Value{qint64{3}}, Value{}});
        FAIL() << "no error";
    } catch (const EDBEngineError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("no longer"))) << e.Message().toStdString();
    }
    EXPECT_EQ(RecordText(r.record(1)), "Smith|3|Kazan!");
    EXPECT_THROW(r.remove(1), EDBEngineError);
    EXPECT_EQ(rows(QStringLiteral(R"(SELECT "Id", "Name" FROM "CUST" ORDER BY "Id")")),
              QStringList({"20|Petrova", "77|New", "1001|Name"}));
}

TEST_F(PgDriverConnectionTest, OnlySingleTableSelectsOnKeyedTablesAreLive) {
    const char* readOnly[] = {
        R"(SELECT * FROM "ITEMS")",  // no primary key
        R"(SELECT DISTINCT c."City" FROM "CUST" c)",
        R"(SELECT c."City", COUNT(*) FROM "CUST" c GROUP BY c."City")",
        R"(SELECT c."Id" FROM "CUST" c, "ORDERS" o WHERE c."Name" = o."CustName")",
        "SELECT g FROM generate_series(1, 2) AS g",
    };
    for (const char* sql : readOnly) {
        SCOPED_TRACE(sql);
        engine::Result r = conn->prepare(QString::fromUtf8(sql), true)->open();
        EXPECT_FALSE(r.isLive());
        EXPECT_THROW(r.remove(0), EDBEngineError);
    }
}

TEST_F(PgDriverConnectionTest, TransactionsRollBackAndKeepTheirIsolation) {
    const QString level = QStringLiteral("SELECT current_setting('transaction_isolation') AS l");
    const std::pair<TTransIsolation, const char*> levels[] = {
        {tiDirtyRead, "read committed"},
        {tiReadCommitted, "read committed"},
        {tiRepeatableRead, "repeatable read"},
    };
    for (const auto& [isolation, want] : levels) {
        conn->startTransaction(isolation);
        EXPECT_TRUE(conn->inTransaction());
        EXPECT_EQ(Run(*conn, level), QStringList{want});
        conn->rollback();
        EXPECT_FALSE(conn->inTransaction());
    }

    const QString update =
        QStringLiteral(R"(UPDATE "CUST" c SET c."City" = "Ufa" WHERE c."Id" = 1)");
    conn->startTransaction(tiDirtyRead);
    conn->prepare(update)->run();
    EXPECT_EQ(rows(QStringLiteral(R"(SELECT "City" FROM "CUST" WHERE "Id" = 1)")),
              QStringList{"Moscow"});  // not seen outside before the commit
    conn->rollback();
    EXPECT_EQ(Run(*conn, QStringLiteral(R"(SELECT c."City" FROM "CUST" c WHERE c."Id" = 1)")),
              QStringList{"Moscow"});

    // A statement that fails inside the transaction takes only itself back.
    conn->startTransaction(tiReadCommitted);
    conn->prepare(update)->run();
    EXPECT_THROW(conn->prepare(QStringLiteral(R"(INSERT INTO "CUST" ("Id") VALUES (1))"))->run(),
                 EDBEngineError);
    EXPECT_THROW(conn->prepare(QStringLiteral("SELECT 1/0 AS x"))->run(), EDBEngineError);
    EXPECT_TRUE(conn->inTransaction());
    conn->commit();
    EXPECT_EQ(rows(QStringLiteral(R"(SELECT "City" FROM "CUST" WHERE "Id" = 1)")),
              QStringList{"Ufa"});
}

TEST_F(PgDriverConnectionTest, TraceShowsEachStepByCategoryAndNeverThePassword) {
    TraceLog trace;
    {
        auto traced = open(trace.sink());
        traced->startTransaction(tiDirtyRead);
        const auto q =
            traced->prepare(QStringLiteral(R"(SELECT c."Id" FROM "CUST" c WHERE c."Id" = :id)"));
        q->params()[0].set(Value{qint64{1}}, ftInteger);
        q->open();
        traced->commit();
        EXPECT_THROW(traced->prepare(QStringLiteral("SELECT * FROM nowhere")), EDBEngineError);
    }
    const QString ms = QStringLiteral("\\d+\\.\\d{3} ms");
    const std::pair<TraceCategory, QString> expected[] = {
        {TraceCategory::Connect, "Connect: host=.* user=" + server->user()},
        {TraceCategory::Transaction, "Start transaction, isolation level READ COMMITTED"},
        {TraceCategory::Prepare,
         QRegularExpression::escape(R"(Prepare: SELECT c."Id" FROM "CUST" c WHERE c."Id" = :id)")},
        {TraceCategory::Vendor,
         QRegularExpression::escape(
             R"(PQprepare: SELECT "c"."Id" AS "Id" FROM "public"."CUST" AS "c" WHERE ("c"."Id" = $1))")},
        {TraceCategory::Execute, "Execute qg_s1 with 1 parameters in " + ms + ": SELECT 1"},
        {TraceCategory::Statement, "Fetched 1 records in " + ms},
        {TraceCategory::Transaction, "Commit"},
        {TraceCategory::Error, ".*nowhere.*"},
        {TraceCategory::Connect, "Disconnect: .*"},
    };
    size_t at = 0;
    for (const auto& [category, pattern] : expected) {
        const QRegularExpression re(QStringLiteral("^(?:%1)$").arg(pattern));
        while (at < trace.entries.size() && !(trace.entries[at].first == category &&
                                              re.match(trace.entries[at].second).hasMatch()))
            ++at;
        EXPECT_LT(at, trace.entries.size()) << "missing: " << pattern.toStdString() << "\n"
                                            << trace.all().toStdString();
    }
    EXPECT_FALSE(trace.all().contains(server->password()));

    TraceLog only;
    auto filtered = open(only.sink(static_cast<unsigned>(TraceCategory::Transaction)));
    filtered->startTransaction(tiDirtyRead);
    Run(*filtered, QStringLiteral(R"(SELECT COUNT(*) FROM "CUST")"));
    filtered->rollback();
    EXPECT_EQ(only.texts(TraceCategory::Transaction),
              QStringList({"Start transaction, isolation level READ COMMITTED", "Rollback"}));
    EXPECT_EQ(only.entries.size(), 2u);
}

}  // namespace
}  // namespace pgtest
