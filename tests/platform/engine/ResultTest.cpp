// Results: the packed store gives back every kind of value and any record
// by number; live results change their table and are written back; other
// results are read-only; opening a statement without a result set says so.
#include "platform/engine/EngineFixture.h"
#include "rtl/Exceptions.h"

namespace enginetest {
namespace {

TEST(EngineResultStore, KeepsEveryKindOfValueAndReadsAnyRecord) {
    const Record kinds = {kNull,
                          Value{true},
                          Value{false},
                          I(0),
                          I(-1),
                          I(std::numeric_limits<qint64>::min()),
                          I(std::numeric_limits<qint64>::max()),
                          Value{-0.125},
                          S(""),
                          S("Ёлка, ёж"),
                          Value{QByteArray("\0\x01\xff", 3)},
                          D(1, 1, 1),
                          D(9999, 12, 31),
                          Value{QTime(23, 59, 59, 999)},
                          Value{QDateTime(QDate(1899, 12, 30), QTime(0, 0))}};
    std::vector<engine::ResultField> fields(kinds.size());
    engine::Result result(fields);
    for (int i = 0; i < 1000; ++i) result.store().append(kinds);
    // A record longer than a block's quarter lives on its own.
    Record big = kinds;
    big[8] = Value{QString(400000, u'ж')};
    result.store().append(big);
    result.store().append(kinds);
    ASSERT_EQ(result.recordCount(), 1002);
    EXPECT_EQ(result.record(0), kinds);
    EXPECT_EQ(result.record(999), kinds);
    EXPECT_EQ(result.record(1000), big);
    EXPECT_EQ(result.record(1001), kinds);
    EXPECT_EQ(result.value(500, 9), S("Ёлка, ёж"));
    EXPECT_THROW(result.record(1002), EDBEngineError);
    EXPECT_THROW(result.value(0, static_cast<int>(kinds.size())), EDBEngineError);
}

TEST(EngineResultStore, MemoryStaysCloseToTheData) {
    engine::Result result(std::vector<engine::ResultField>(3));
    for (int i = 0; i < 200000; ++i)
        result.store().append({I(i), S("customer name"), Value{i * 0.5}});
    // 3 tags, a varint, 13 text bytes with their length, 8 bytes of a real
    // and the record's place: about 35 bytes a record.
    const double perRecord = static_cast<double>(result.memoryUsed()) / result.recordCount();
    EXPECT_LT(perRecord, 45.0);
    EXPECT_EQ(result.record(123456), Record({I(123456), S("customer name"), Value{61728.0}}));
}

TEST(EngineResultStore, TakesSqliteDateTextsAsDatesAndNothingElse) {
    struct Case {
        const char* text;
        QDate date;  // invalid: refused
    };
    const Case kCases[] = {{"2024-02-29", QDate(2024, 2, 29)},
                           {"0001-01-01", QDate(1, 1, 1)},
                           {"9999-12-31", QDate(9999, 12, 31)},
                           {"2000-02-29", QDate(2000, 2, 29)},
                           {"1600-03-01", QDate(1600, 3, 1)},
                           {"1970-01-01", QDate(1970, 1, 1)},
                           {"1900-02-29", {}},
                           {"2024-04-31", {}},
                           {"2024-00-10", {}},
                           {"2024-12-00", {}},
                           {"2023-02-29", {}},
                           {"2024-13-01", {}},
                           {"2024-1-015", {}},
                           {"2024-01-1", {}},
                           {"2024/01/15", {}},
                           {"20x4-01-15", {}},
                           {"0000-01-01", {}}};
    for (const Case& c : kCases) {
        engine::RecordStore store;
        store.begin();
        const bool taken = store.addSqlDate(c.text, qstrlen(c.text));
        EXPECT_EQ(taken, c.date.isValid()) << c.text;
        if (!taken) store.addNull();
        store.finish();
        EXPECT_EQ(store.value(0, 0), c.date.isValid() ? Value{c.date} : kNull) << c.text;
    }
}

class EngineLive : public EngineTest {
protected:
    engine::Result open(const QString& sql) {
        auto q = db->prepare(sql, true);
        return q->open();
    }
};

TEST_F(EngineLive, EditInsertAndDeleteReachTheTable) {
    auto r = open(QStringLiteral(
        R"~(SELECT c.City, c.Id, c.Status FROM "C:\DATA\cust.db" c WHERE c.Id < 100 ORDER BY c.Id)~"));
    ASSERT_TRUE(r.isLive());
    EXPECT_TRUE(r.canModify(0));
    EXPECT_FALSE(r.canModify(1));  // autoincrement
    ASSERT_EQ(r.recordCount(), 3);
    r.edit(1, {S("Perm"), I(2), S("NEW")});
    EXPECT_EQ(RecordText(r.record(1)), QStringLiteral("Perm|2|NEW"));
    const qint64 added = r.insert({S("Ufa"), kNull, kNull});
    EXPECT_EQ(RecordText(r.record(added)), QStringLiteral("Ufa|1003|"));
    r.remove(0);
    EXPECT_EQ(r.recordCount(), 3);
    EXPECT_EQ(tableRows(QStringLiteral("C:\\DATA\\cust.db")),
              QStringList({"2|Perm|NEW", "1001|Kazan|", "1002|Tver|OLD", "3|Omsk|", "1003|Ufa|"}));
}

TEST_F(EngineLive, FieldsOfExpressionsKeepTheirValue) {
    auto r = open(QStringLiteral(
        R"~(SELECT i.Qty * 2 AS Twice, i.Qty FROM "items.db" i WHERE i.OrderNo = 120)~"));
    ASSERT_TRUE(r.isLive());
    EXPECT_FALSE(r.canModify(0));
    r.edit(0, {I(99), I(7)});
    EXPECT_EQ(RecordText(r.record(0)), QStringLiteral("10|7"));
    EXPECT_TRUE(tableRows(QStringLiteral("items.db")).contains(QStringLiteral("120|7")));
}

TEST_F(EngineLive, OnlySingleTableSelectsAreLive) {
    for (const char* sql : {
             R"~(SELECT DISTINCT i.Qty FROM "items.db" i)~",
             R"~(SELECT i.OrderNo, SUM(i.Qty) FROM "items.db" i GROUP BY i.OrderNo)~",
             R"~(SELECT COUNT(*) FROM "items.db" i)~",
             R"~(SELECT o.No FROM "orders.db" o, "items.db" i WHERE o.OrderNo = i.OrderNo)~",
             R"~(SELECT i.Qty FROM "items.db" i UNION SELECT o.No FROM "orders.db" o)~",
         }) {
        auto r = open(QString::fromUtf8(sql));
        EXPECT_FALSE(r.isLive()) << sql;
        EXPECT_THROW(r.remove(0), EDBEngineError) << sql;
    }
    auto plain = db->prepare(QStringLiteral(R"~(SELECT * FROM "items.db")~"))->open();
    EXPECT_FALSE(plain.isLive());
}

TEST_F(EngineLive, ValueThatDoesNotFitChangesNothing) {
    auto r = open(QStringLiteral(R"~(SELECT o.No, o.SaleDate FROM "orders.db" o ORDER BY o.No)~"));
    const QStringList before = tableRows(QStringLiteral("orders.db"));
    EXPECT_THROW(r.edit(0, {I(7), S("not a date")}), EDBEngineError);
    EXPECT_EQ(tableRows(QStringLiteral("orders.db")), before);
    EXPECT_EQ(RecordText(r.record(0)), QStringLiteral("7|"));
    // A date given as text in the short date format is read as one.
    r.edit(0, {I(7), S("02.03.2024")});
    EXPECT_EQ(RecordText(r.record(0)), QStringLiteral("7|2024-03-02"));
}

TEST_F(EngineLive, FailedWriteLeavesTableAndResultAsTheyWere) {
    auto r = open(QStringLiteral(R"~(SELECT i.Qty FROM "items.db" i)~"));
    catalog->table(QStringLiteral("items.db"))->failNextWrite();
    EXPECT_THROW(r.edit(0, {I(50)}), EDBEngineError);
    EXPECT_EQ(RecordText(r.record(0)), QStringLiteral("2"));
    EXPECT_EQ(tableRows(QStringLiteral("items.db")).first(), QStringLiteral("150|2"));
}

TEST_F(EngineLive, ResultOutlivingItsConnectionRefusesChanges) {
    auto r = open(QStringLiteral(R"~(SELECT i.Qty FROM "items.db" i)~"));
    db.reset();
    EXPECT_EQ(RecordText(r.record(0)), QStringLiteral("2"));
    EXPECT_THROW(r.edit(0, {I(50)}), EDBEngineError);
}

TEST_F(EngineTest, OpeningAStatementWithoutResultRunsItAndSaysSo) {
    auto q = db->prepare(QStringLiteral(R"~(DELETE FROM "items.db" i WHERE i.Qty > 3)~"));
    try {
        q->open();
        FAIL() << "no error";
    } catch (const engine::ENoResultSet& e) {
        EXPECT_EQ(e.changed(), 2);
        EXPECT_TRUE(e.Message().contains(QStringLiteral("no result set")));
    }
    EXPECT_EQ(tableRows(QStringLiteral("items.db")).size(), 3);
}

}  // namespace
}  // namespace enginetest
