// The trace of a connection: what reaches each category, with timings,
// what the category flags let through, and that the password never
// appears, even where the server echoes it back.
#include <QRegularExpression>

#include "PgFixture.h"
#include "pg/PgStatement.h"

namespace pgtest {
namespace {

using engine::TraceCategory;
using PgTraceTest = PgTest;

TEST_F(PgTraceTest, EveryStepReachesItsCategory) {
    TraceLog trace;
    {
        auto c = connect(trace.sink());
        c->exec(QStringLiteral("CREATE TABLE t (n int)"));
        {
            const auto insert = c->prepare(QStringLiteral("INSERT INTO t VALUES ($1)"));
            insert->execute({Value{qint64{7}}});
        }
        c->startTransaction(tiRepeatableRead);
        c->exec(QStringLiteral("DO $$ BEGIN RAISE NOTICE 'counted %', 42; END $$"));
        c->commit();
        EXPECT_THROW(c->exec(QStringLiteral("SELECT * FROM nowhere")), EDBEngineError);
    }
    const QString ms = QStringLiteral(" in \\d+\\.\\d{3} ms");
    const std::pair<TraceCategory, QString> expected[] = {
        {TraceCategory::Connect,
         QRegularExpression::escape(
             QStringLiteral("Connect: host=%1 port=%2 dbname=%3 user=%4")
                 .arg(server->socketDir(), server->port(), database, server->user()))},
        {TraceCategory::Connect, "Connected" + ms + ", server version \\d+"},
        {TraceCategory::Statement, "CREATE TABLE t \\(n int\\)"},
        {TraceCategory::Execute, "Executed" + ms + ": CREATE TABLE"},
        {TraceCategory::Prepare, "Prepare qg_s1: INSERT INTO t VALUES \\(\\$1\\)"},
        {TraceCategory::Prepare, "Prepared qg_s1" + ms + " with 1 parameters"},
        {TraceCategory::Execute, "Execute qg_s1 with 1 parameters" + ms + ": INSERT 0 1"},
        {TraceCategory::Statement, "Free qg_s1"},
        {TraceCategory::Execute, "Executed" + ms + ": DEALLOCATE"},
        {TraceCategory::Transaction, "Start transaction, isolation level REPEATABLE READ"},
        {TraceCategory::Execute, "Executed" + ms + ": BEGIN"},
        {TraceCategory::Statement, "DO .*"},
        {TraceCategory::Vendor, "NOTICE:  counted 42"},
        {TraceCategory::Execute, "Executed" + ms + ": DO"},
        {TraceCategory::Transaction, "Commit"},
        {TraceCategory::Execute, "Executed" + ms + ": COMMIT"},
        {TraceCategory::Statement, "SELECT \\* FROM nowhere"},
        {TraceCategory::Error, "ERROR:  relation \"nowhere\" does not exist\\n.*"},
        {TraceCategory::Connect, "Disconnect: host=.*"},
    };
    ASSERT_EQ(trace.entries.size(), std::size(expected)) << trace.all().toStdString();
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(trace.entries[i].second.toStdString());
        EXPECT_EQ(trace.entries[i].first, expected[i].first);
        const QRegularExpression re(QRegularExpression::anchoredPattern(expected[i].second),
                                    QRegularExpression::DotMatchesEverythingOption);
        EXPECT_TRUE(re.match(trace.entries[i].second).hasMatch())
            << expected[i].second.toStdString();
    }
}

TEST_F(PgTraceTest, FlagsChooseTheCategories) {
    TraceLog trace;
    auto c = connect(trace.sink(static_cast<unsigned>(TraceCategory::Execute) |
                                static_cast<unsigned>(TraceCategory::Transaction)));
    c->startTransaction(tiReadCommitted);
    c->exec(QStringLiteral("SELECT 1"));
    EXPECT_THROW(c->exec(QStringLiteral("SELEKT")), EDBEngineError);
    c->rollback();
    QStringList got;
    for (const auto& [category, text] : trace.entries)
        got << QStringLiteral("%1 %2").arg(static_cast<unsigned>(category)).arg(text.left(8));
    EXPECT_EQ(
        got, (QStringList{"32 Start tr", "2 Executed", "2 Executed", "32 Rollback", "2 Executed"}));

    // A connection without a callback reports nothing and still works.
    auto quiet = connect();
    EXPECT_EQ(ResultText(quiet->exec(QStringLiteral("SELECT 2"))), QStringList{"2"});
}

// The server repeats values in its messages and the user may type the
// password into a statement; neither may carry it into the trace or an
// error message.
TEST_F(PgTraceTest, ThePasswordNeverAppears) {
    const QString password = server->password();
    TraceLog trace;
    QStringList messages;
    {
        auto c = connect(trace.sink());
        const auto expectError = [&](auto&& run) {
            try {
                run();
                ADD_FAILURE() << "ran";
            } catch (const EDBEngineError& e) {
                messages << e.Message();
            }
        };
        expectError([&] { c->exec(QStringLiteral("SELECT $1::int"), {Value{password}}); });
        expectError(
            [&] { c->exec(QStringLiteral("SELECT %1::int").arg(c->quoteLiteral(password))); });
        expectError(
            [&] { c->prepare(QStringLiteral("SELECT $1::int"))->execute({Value{password}}); });
        c->exec(QStringLiteral("SELECT 1 -- ") + password);
        c->exec(QStringLiteral("DO $$ BEGIN RAISE NOTICE '%', %1; END $$")
                    .arg(c->quoteLiteral(password)));
    }
    ASSERT_EQ(messages.size(), 3);
    for (const QString& m : messages) {
        EXPECT_FALSE(m.contains(password)) << m.toStdString();
        EXPECT_TRUE(m.contains(QLatin1String("********"))) << m.toStdString();
    }
    EXPECT_FALSE(trace.all().contains(password)) << trace.all().toStdString();
    EXPECT_EQ(trace.texts(TraceCategory::Vendor), QStringList{"NOTICE:  ********"});
}

}  // namespace
}  // namespace pgtest
