// Statements on the server: text sent as written, parameters bound apart
// from the text, prepared statements run again and again, exact counts and
// random access to results, and the server's errors.
#include <libpq-fe.h>

#include "PgFixture.h"
#include "pg/PgStatement.h"

namespace pgtest {
namespace {

using engine::EPgError;
using engine::PgResult;
using PgStatementTest = PgTest;

TEST_F(PgStatementTest, ServerSqlRunsAsWritten) {
    EXPECT_EQ(rows(QStringLiteral("SELECT string_agg(x::text, ',' ORDER BY x DESC) "
                                  "FROM generate_series(1, 4) AS x")),
              QStringList{"4,3,2,1"});
    // Several statements in one text: the last one's result comes back.
    EXPECT_EQ(rows(QStringLiteral("CREATE TABLE t (n int); INSERT INTO t VALUES (7), (8); "
                                  "SELECT sum(n) FROM t")),
              QStringList{"15"});
}

TEST_F(PgStatementTest, CountsAreExactAndRecordsReadInAnyOrder) {
    db().exec(QStringLiteral("CREATE TABLE t (n int PRIMARY KEY, s text)"));
    const PgResult insert = db().exec(
        QStringLiteral("INSERT INTO t SELECT x, 'r' || x FROM generate_series(1, 250) AS x"));
    EXPECT_EQ(insert.changed(), 250);
    EXPECT_FALSE(insert.hasRows());
    EXPECT_EQ(db().exec(QStringLiteral("UPDATE t SET s = 'even' WHERE n % 2 = 0")).changed(), 125);
    EXPECT_EQ(db().exec(QStringLiteral("DELETE FROM t WHERE n > 200")).changed(), 50);

    const PgResult select = db().exec(QStringLiteral("SELECT n, s FROM t ORDER BY n"));
    ASSERT_TRUE(select.hasRows());
    EXPECT_EQ(select.changed(), 0);
    ASSERT_EQ(select.recordCount(), 200);
    EXPECT_EQ(RecordText(select.record(199)), "200|even");
    EXPECT_EQ(RecordText(select.record(0)), "1|r1");
    EXPECT_EQ(RecordText(select.record(100)), "101|r101");
    EXPECT_THROW(select.record(200), EDBEngineError);
    EXPECT_THROW(select.value(0, 2), EDBEngineError);

    const engine::Result copy = select.toResult();
    EXPECT_EQ(copy.recordCount(), 200);
    EXPECT_EQ(copy.fieldIndex(QStringLiteral("S")), 1);
    EXPECT_EQ(RecordText(copy.record(57)), "58|even");
}

// A value that would end the statement if it were pasted in stays one
// value, whether bound to a one-off statement or a prepared one.
TEST_F(PgStatementTest, ParametersNeverBecomeStatementText) {
    db().exec(QStringLiteral("CREATE TABLE t (s text)"));
    const QString evil = QStringLiteral("x'); DROP TABLE t; --");
    db().exec(QStringLiteral("INSERT INTO t VALUES ($1)"), {Value{evil}});
    const auto insert = db().prepare(QStringLiteral("INSERT INTO t VALUES ($1)"));
    insert->execute({Value{QStringLiteral("$1 ' \" \\")}});
    EXPECT_EQ(rows(QStringLiteral("SELECT s FROM t ORDER BY s")),
              (QStringList{"$1 ' \" \\", evil}));
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM t WHERE s = $1"), {Value{evil}}),
              QStringList{"1"});
}

TEST_F(PgStatementTest, PreparedStatementKnowsItsPlacesAndRunsAgain) {
    db().exec(QStringLiteral("CREATE TABLE t (n int, d date, s varchar(12))"));
    const auto insert = db().prepare(QStringLiteral("INSERT INTO t VALUES ($1, $2, $3)"));
    EXPECT_EQ(insert->paramCount(), 3);
    EXPECT_EQ(insert->paramTypes(), (std::vector<unsigned>{23, 1082, 1043}));
    EXPECT_TRUE(insert->fields().empty());
    for (qint64 i = 1; i <= 3; ++i)
        EXPECT_EQ(insert
                      ->execute({Value{i}, Value{QDate(2024, 2, 26 + static_cast<int>(i))},
                                 Value{QStringLiteral("Ёлка %1").arg(i)}})
                      .changed(),
                  1);
    insert->execute({Value{qint64{4}}, Value{}, Value{}});

    const auto select = db().prepare(QStringLiteral("SELECT s, d FROM t WHERE n >= $1 ORDER BY n"));
    ASSERT_EQ(select->fields().size(), 2u);
    EXPECT_EQ(select->fields()[0].name, "s");
    EXPECT_EQ(select->fields()[0].type, ftString);
    EXPECT_EQ(select->fields()[0].size, 12);
    EXPECT_EQ(select->fields()[1].type, ftDate);
    EXPECT_EQ(ResultText(select->execute({Value{qint64{2}}})),
              (QStringList{"Ёлка 2|2024-02-28", "Ёлка 3|2024-02-29", "<null>|<null>"}));
    EXPECT_EQ(ResultText(select->execute({Value{qint64{4}}})), QStringList{"<null>|<null>"});

    try {
        select->execute({});
        ADD_FAILURE() << "ran without its value";
    } catch (const EDBEngineError& e) {
        EXPECT_EQ(e.Message(), "The statement has 1 parameters, 0 values were given");
    }
}

TEST_F(PgStatementTest, ServerErrorsCarryTheMessageAndState) {
    db().exec(QStringLiteral("CREATE TABLE t (n int PRIMARY KEY)"));
    db().exec(QStringLiteral("INSERT INTO t VALUES (1)"));
    struct Case {
        const char* sql;
        const char* state;
        const char* text;
    };
    const Case cases[] = {
        {"SELEKT 1", "42601", "syntax error at or near \"SELEKT\""},
        {"SELECT * FROM nowhere", "42P01", "relation \"nowhere\" does not exist"},
        {"INSERT INTO t VALUES (1)", "23505", "duplicate key value"},
        {"SELECT 1/0", "22012", "division by zero"},
        {"", "", "Empty statement"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        try {
            db().exec(QString::fromUtf8(c.sql));
            ADD_FAILURE() << "ran";
        } catch (const EPgError& e) {
            EXPECT_EQ(e.SqlState(), QLatin1String(c.state));
            EXPECT_TRUE(e.Message().contains(QLatin1String(c.text))) << e.what();
        }
        // The connection is still good after every failure.
        EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM t")), QStringList{"1"});
    }
    EXPECT_THROW(db().prepare(QStringLiteral("SELECT * FROM nowhere WHERE n = $1")), EPgError);
}

// COPY to or from the client would leave the connection waiting for data
// that never comes.
TEST_F(PgStatementTest, CopyThroughTheClientFailsAndTheConnectionStaysUsable) {
    db().exec(QStringLiteral("CREATE TABLE t (n int); INSERT INTO t VALUES (5)"));
    for (const char* sql : {"COPY t FROM STDIN", "COPY t TO STDOUT"}) {
        SCOPED_TRACE(sql);
        EXPECT_TRUE(error(QString::fromUtf8(sql)).startsWith(QLatin1String("COPY")));
        EXPECT_EQ(rows(QStringLiteral("SELECT n FROM t")), QStringList{"5"});
    }
}

// The client library would end a text at a NUL: the statement would lose
// its tail (here its WHERE clause) and a value would be stored cut short.
TEST_F(PgStatementTest, NulCharactersAreRefusedNotCut) {
    db().exec(
        QStringLiteral("CREATE TABLE t (n int, s text, b bytea); "
                       "INSERT INTO t VALUES (1, 'a', NULL), (2, 'b', NULL)"));
    const QString cut = QStringLiteral("DELETE FROM t") + QChar(0) + QStringLiteral(" WHERE n = 1");
    EXPECT_THROW(db().exec(cut), EPgError);
    EXPECT_THROW(db().exec(cut, {}), EPgError);
    EXPECT_THROW(db().prepare(cut), EPgError);
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM t")), QStringList{"2"});

    const QString text = QStringLiteral("ab") + QChar(0) + QStringLiteral("cd");
    const auto update = db().prepare(QStringLiteral("UPDATE t SET s = $1 WHERE n = 2"));
    try {
        update->execute({Value{text}});
        ADD_FAILURE() << "stored";
    } catch (const EPgError& e) {
        EXPECT_EQ(e.Message(),
                  "The value of parameter 1 contains a NUL character, which a text cannot hold");
    }
    EXPECT_THROW(db().exec(QStringLiteral("UPDATE t SET s = $1"), {Value{text}}), EPgError);
    // Bytes are bytes: a NUL among them is stored with the rest.
    const QByteArray bytes("ab\0cd", 5);
    db().exec(QStringLiteral("UPDATE t SET b = $1 WHERE n = 2"), {Value{bytes}});
    EXPECT_EQ(rows(QStringLiteral("SELECT s, length(b), b FROM t ORDER BY n")),
              (QStringList{"a|<null>|<null>", "b|5|6162006364"}));
}

// A connection the server ends fails its next statement with the reason,
// and is no longer in a transaction.
TEST_F(PgStatementTest, LostConnectionFailsCleanly) {
    db().startTransaction(tiReadCommitted);
    const int pid = PQbackendPID(db().handle());
    engine::PgConnection admin(server->admin());
    admin.exec(QStringLiteral("SELECT pg_terminate_backend($1)"), {Value{qint64{pid}}});
    try {
        db().exec(QStringLiteral("SELECT 1"));
        ADD_FAILURE() << "ran";
    } catch (const EPgError& e) {
        EXPECT_FALSE(e.Message().isEmpty());
    }
    EXPECT_FALSE(db().inTransaction());
    EXPECT_THROW(db().commit(), EPgError);
    EXPECT_THROW(db().exec(QStringLiteral("SELECT 1")), EPgError);
}

}  // namespace
}  // namespace pgtest
