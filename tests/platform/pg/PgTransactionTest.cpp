// Server transactions: what a commit and a rollback leave for other
// connections, the isolation level asked for, and the states in which a
// transaction cannot start, commit or roll back.
#include "PgFixture.h"

namespace pgtest {
namespace {

using engine::EPgError;

class PgTransactionTest : public PgTest {
protected:
    void SetUp() override {
        PgTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        db().exec(QStringLiteral("CREATE TABLE t (n int PRIMARY KEY); INSERT INTO t VALUES (1)"));
        other = connect();
    }
    // What another connection sees.
    QStringList seen() {
        return ResultText(other->exec(QStringLiteral("SELECT n FROM t ORDER BY n")));
    }
    std::unique_ptr<engine::PgConnection> other;
};

TEST_F(PgTransactionTest, CommitPublishesAndRollbackDiscards) {
    EXPECT_FALSE(db().inTransaction());
    db().startTransaction(tiReadCommitted);
    EXPECT_TRUE(db().inTransaction());
    db().exec(QStringLiteral("INSERT INTO t VALUES (2)"));
    EXPECT_EQ(seen(), QStringList{"1"});
    db().commit();
    EXPECT_FALSE(db().inTransaction());
    EXPECT_EQ(seen(), (QStringList{"1", "2"}));

    db().startTransaction(tiReadCommitted);
    db().exec(QStringLiteral("DELETE FROM t"));
    db().rollback();
    EXPECT_FALSE(db().inTransaction());
    EXPECT_EQ(seen(), (QStringList{"1", "2"}));
}

TEST_F(PgTransactionTest, IsolationLevelIsTheOneAskedFor) {
    const std::pair<TTransIsolation, const char*> cases[] = {
        {tiDirtyRead, "read committed"},
        {tiReadCommitted, "read committed"},
        {tiRepeatableRead, "repeatable read"},
    };
    for (const auto& [level, name] : cases) {
        SCOPED_TRACE(name);
        db().startTransaction(level);
        EXPECT_EQ(rows(QStringLiteral("SHOW transaction_isolation")), QStringList{name});
        db().rollback();
    }
    // Repeatable read keeps the snapshot that its first statement took.
    db().startTransaction(tiRepeatableRead);
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM t")), QStringList{"1"});
    other->exec(QStringLiteral("INSERT INTO t VALUES (3)"));
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM t")), QStringList{"1"});
    db().commit();
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM t")), QStringList{"2"});
}

// The server ends a failed transaction with a rollback even when asked to
// commit, and says COMMIT went well; the changes are lost, so the commit
// must fail.
TEST_F(PgTransactionTest, CommitAfterAFailedStatementFailsAndSavesNothing) {
    db().startTransaction(tiReadCommitted);
    db().exec(QStringLiteral("INSERT INTO t VALUES (2)"));
    EXPECT_FALSE(error(QStringLiteral("INSERT INTO t VALUES (1)")).isEmpty());
    EXPECT_TRUE(db().inTransaction());
    try {
        db().commit();
        ADD_FAILURE() << "the commit said it went well";
    } catch (const EPgError& e) {
        EXPECT_EQ(e.SqlState(), "25P02");
        EXPECT_TRUE(e.Message().contains(QLatin1String("rolled back"))) << e.what();
    }
    EXPECT_FALSE(db().inTransaction());
    EXPECT_EQ(seen(), QStringList{"1"});
}

TEST_F(PgTransactionTest, OperationsOutOfTurnAreRefused) {
    EXPECT_THROW(db().commit(), EPgError);
    EXPECT_THROW(db().rollback(), EPgError);
    db().startTransaction(tiReadCommitted);
    EXPECT_THROW(db().startTransaction(tiReadCommitted), EPgError);
    EXPECT_TRUE(db().inTransaction());
    db().rollback();
}

// The state is the server's: a transaction begun by typed text counts too.
TEST_F(PgTransactionTest, TypedBeginAndCommitAreSeen) {
    db().exec(QStringLiteral("BEGIN"));
    EXPECT_TRUE(db().inTransaction());
    db().exec(QStringLiteral("INSERT INTO t VALUES (5)"));
    db().commit();
    EXPECT_EQ(seen(), (QStringList{"1", "5"}));
    db().startTransaction(tiReadCommitted);
    db().exec(QStringLiteral("ROLLBACK"));
    EXPECT_FALSE(db().inTransaction());
}

}  // namespace
}  // namespace pgtest
