// Transactions on local tables: changes reach the tables only at commit,
// rollback leaves them untouched, only dirty reads are accepted, and a
// commit that cannot write keeps the transaction open.
#include "platform/engine/EngineFixture.h"
#include "rtl/Exceptions.h"

namespace enginetest {
namespace {

// Changes are made through db, and what the connection reads is compared with what tableRows finds
// in the table itself. Inside a transaction the two differ: changes are held by the connection
// until commit writes them or rollback drops them. A commit that fails leaves the transaction
// open, so it must be retried or rolled back before another can start.
const QString kItems = QStringLiteral("items.db");

TEST_F(EngineTest, ChangesReachTheTablesOnlyAtCommit) {
    const QStringList before = tableRows(kItems);
    db->startTransaction(tiDirtyRead);
    EXPECT_TRUE(db->inTransaction());
    run(QStringLiteral(R"~(UPDATE "items.db" i SET i.Qty = 0 WHERE i.OrderNo = 150)~"));
    run(QStringLiteral(R"~(DELETE FROM "items.db" i WHERE i.OrderNo = 300)~"));
    auto live =
        db->prepare(QStringLiteral(R"~(SELECT i.Qty FROM "items.db" i WHERE i.OrderNo = 200)~"),
                    true)
            ->open();
    // An edit through a live result joins the same pending changes as the statements. The sum
    // becomes 0 + 0 + 5 + 9 = 14, with order 300 deleted.
    live.edit(0, {I(9)});
    // The connection reads its own changes; the table has none yet.
    EXPECT_EQ(rows(QStringLiteral(R"~(SELECT SUM(i.Qty) FROM "items.db" i)~")),
              QStringList({"14"}));
    EXPECT_EQ(tableRows(kItems), before);
    db->commit();
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(tableRows(kItems), QStringList({"150|0", "150|0", "120|5", "200|9"}));
}

TEST_F(EngineTest, RollbackLeavesTheTablesUntouched) {
    const QStringList before = tableRows(kItems);
    db->startTransaction(tiDirtyRead);
    run(QStringLiteral(R"~(INSERT INTO "items.db" VALUES (1, 1))~"));
    run(QStringLiteral(R"~(UPDATE "items.db" i SET i.Qty = 0)~"));
    db->rollback();
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(tableRows(kItems), before);
    EXPECT_EQ(rows(QStringLiteral(R"~(SELECT SUM(i.Qty) FROM "items.db" i)~")),
              QStringList({"15"}));
}

TEST_F(EngineTest, LiveResultReadBeforeARollbackRefusesChanges) {
    db->startTransaction(tiDirtyRead);
    run(QStringLiteral(R"~(DELETE FROM "items.db" i WHERE i.OrderNo = 150)~"));
    // Opened after the delete, so it does not contain the rows of order 150 that the rollback
    // brings back.
    auto live = db->prepare(QStringLiteral(R"~(SELECT i.Qty FROM "items.db" i)~"), true)->open();
    db->rollback();
    // Its record numbers point into the records the rollback dropped.
    const QStringList before = tableRows(kItems);
    EXPECT_THROW(live.edit(0, {I(77)}), EDBEngineError);
    EXPECT_THROW(live.remove(0), EDBEngineError);
    EXPECT_EQ(tableRows(kItems), before);
}

TEST_F(EngineTest, TransactionCallsOutOfOrderAndOtherLevelsFail) {
    EXPECT_THROW(db->commit(), EDBEngineError);
    EXPECT_THROW(db->rollback(), EDBEngineError);
    for (const TTransIsolation level : {tiReadCommitted, tiRepeatableRead}) {
        // A refused level must leave no transaction half open.
        EXPECT_THROW(db->startTransaction(level), EDBEngineError);
        EXPECT_FALSE(db->inTransaction());
    }
    db->startTransaction(tiDirtyRead);
    // The second start fails without ending the first.
    EXPECT_THROW(db->startTransaction(tiDirtyRead), EDBEngineError);
    EXPECT_TRUE(db->inTransaction());
}

TEST_F(EngineTest, CommitThatCannotWriteKeepsTheTransaction) {
    db->startTransaction(tiDirtyRead);
    run(QStringLiteral(R"~(UPDATE "items.db" i SET i.Qty = 0)~"));
    // Makes one write fail; the second commit below goes through.
    catalog->table(kItems)->failNextWrite();
    EXPECT_THROW(db->commit(), EDBEngineError);
    EXPECT_TRUE(db->inTransaction());
    // The pending zeros survive the failed commit, which is what makes a retry possible.
    EXPECT_EQ(rows(QStringLiteral(R"~(SELECT SUM(i.Qty) FROM "items.db" i)~")), QStringList({"0"}));
    db->commit();
    EXPECT_EQ(tableRows(kItems).first(), QStringLiteral("150|0"));
}

TEST_F(EngineTest, CommitThatCannotWriteOneTableWritesNone) {
    const QString cust = QStringLiteral("C:\\DATA\\cust.db");
    // Taken once for both rounds, since neither round commits anything.
    const QStringList items = tableRows(kItems), customers = tableRows(cust);
    // Whichever of the two the commit takes first.
    for (const QString& failing : {kItems, cust}) {
        db->startTransaction(tiDirtyRead);
        run(QStringLiteral(R"~(UPDATE "items.db" i SET i.Qty = 0)~"));
        run(QStringLiteral(R"~(UPDATE "C:\DATA\cust.db" c SET c."City" = "Gone")~"));
        catalog->table(failing)->failNextWrite();
        EXPECT_THROW(db->commit(), EDBEngineError);
        // Both tables must be unchanged, even when the commit reached the other one before the
        // failing one.
        EXPECT_EQ(tableRows(kItems), items);
        EXPECT_EQ(tableRows(cust), customers);
        // The failed commit left the transaction open, and the next round could not start one over
        // it.
        db->rollback();
    }
}

TEST_F(EngineTest, FailedStatementInsideATransactionUndoesOnlyItself) {
    // The first T reads as a date and the second does not, so assigning T to D can fail after one
    // row has been converted.
    catalog->add(QStringLiteral("mixed.db"),
                 {{QStringLiteral("D"), ftDate, 0}, {QStringLiteral("T"), ftString, 10}},
                 {{kNull, S("2024-03-01")}, {kNull, S("junk")}});
    db->startTransaction(tiDirtyRead);
    run(QStringLiteral(R"~(UPDATE "mixed.db" m SET m."T" = "x" WHERE m."T" = "junk")~"));
    EXPECT_THROW(run(QStringLiteral(R"~(UPDATE "mixed.db" m SET m."D" = m."T")~")), EDBEngineError);
    db->commit();
    // D is empty in both rows, while the x set by the earlier statement is kept.
    EXPECT_EQ(tableRows(QStringLiteral("mixed.db")), QStringList({"|2024-03-01", "|x"}));
}

}  // namespace
}  // namespace enginetest
