// INSERT, UPDATE and DELETE: the records change, reach the table when the
// statement ends, and a failure on the way or at the write leaves the
// table as it was. Also tables created and dropped, and lookups that stay
// right across changes.
#include "platform/engine/EngineFixture.h"
#include "rtl/Exceptions.h"

namespace enginetest {
namespace {

// Runs SQL statements through the engine and then checks two views: the records held by the
// catalogue's table (tableRows, in table order) and the answer of a following query (rows). The
// failure tests look at both, because a change undone in one could still show in the other.
// Expected rows are fields joined by bars, with a blank for null, and rest on the fixture's
// starting records, which every test gets afresh. The last test builds its own catalogue and
// connection instead.
const QString kCust = QStringLiteral("C:\\DATA\\cust.db");

// All five customers match, but by different branches: 2 already has a status, so only City <>
// "Kazan" lets it in, and 1001 is in Kazan, so only its Id does.
TEST_F(EngineTest, DesignersUpdateChangesTheTable) {
    const auto outcome = run(QStringLiteral(
        R"~(UPDATE  "C:\DATA\cust.db" cust_db_1 SET cust_db_1."Status" = "NEW" Where (((( (cust_db_1."City" IN ("Moscow","Omsk")) AND ((cust_db_1."Status"  IS NULL))) OR ( (cust_db_1."Id" > "1000")) OR (cust_db_1."City" <> "Kazan")))))~"));
    EXPECT_FALSE(outcome.result);
    EXPECT_EQ(outcome.changed, 5);
    EXPECT_EQ(tableRows(kCust), QStringList({"1|Moscow|NEW", "2|Omsk|NEW", "1001|Kazan|NEW",
                                             "1002|Tver|NEW", "3|Omsk|NEW"}));
}

// A field named twice is no error. The quoted "1000" is compared as a number: as text, "2" and "3"
// would also sort after it, and four records would change instead of two.
TEST_F(EngineTest, FieldSetTwiceTakesTheLastValue) {
    const auto outcome = run(QStringLiteral(
        R"~(UPDATE  "C:\DATA\cust.db" c SET c."Status" = "NEW", c."City" = "X", c."Status" = "LAST" Where ( (c."Id" > "1000")))~"));
    EXPECT_EQ(outcome.changed, 2);
    EXPECT_EQ(tableRows(kCust),
              QStringList({"1|Moscow|", "2|Omsk|OLD", "1001|X|LAST", "1002|X|LAST", "3|Omsk|"}));
}

TEST_F(EngineTest, ProgramsDeleteRemovesTheRecords) {
    const auto outcome = run(QStringLiteral(
        R"~(DELETE From  "orders.db" orders_db_1 Where ((( (orders_db_1."No" = "100") OR (orders_db_1."Name" IS NULL)))))~"));
    EXPECT_EQ(outcome.changed, 2);
    EXPECT_EQ(catalog->table(QStringLiteral("orders.db"))->recordCount(), 3);
    // The order shows that No sorts as a number; as text, 10 and 101 would come before 7.
    EXPECT_EQ(rows(QStringLiteral(R"~(SELECT o.No FROM "orders.db" o ORDER BY o.No)~")),
              QStringList({"7", "10", "101"}));
}

TEST_F(EngineTest, InsertConvertsValuesAndNumbersAutoIncrements) {
    EXPECT_EQ(
        run(QStringLiteral(
                R"~(INSERT INTO "C:\DATA\cust.db" (City, "Status") VALUES ("Perm", "NEW"), ('Ufa', NULL))~"))
            .changed,
        2);
    // The omitted Id continues from the highest one, 1002, not from the last record, whose Id is
    // 3. mid(5) skips the records that were there before.
    EXPECT_EQ(tableRows(kCust).mid(5), QStringList({"1003|Perm|NEW", "1004|Ufa|"}));
    run(QStringLiteral(
            R"~(INSERT INTO "orders.db" (No, SaleDate, Amount) VALUES ("1", "05.03.2024", :a))~"),
        {{S("2.5"), ftString}});
    // Text is converted to the type of its field: the date is read day first, and the string
    // parameter becomes the number 2.5. The three fields not named stay null.
    EXPECT_EQ(tableRows(QStringLiteral("orders.db")).last(), QStringLiteral("1||||2024-03-05|2.5"));
    EXPECT_EQ(
        run(QStringLiteral(
                R"~(INSERT INTO "items.db" SELECT o.OrderNo, o.No FROM "orders.db" o WHERE o.No < 10)~"))
            .changed,
        2);
    // Without a field list the selected values go in by position. The second row is the order
    // inserted just above, whose OrderNo was never set, so the blank is carried over as null.
    EXPECT_EQ(tableRows(QStringLiteral("items.db")).mid(5), QStringList({"180|7", "|1"}));
}

TEST_F(EngineTest, FailedWriteLeavesTheTableAsItWas) {
    const QStringList before = tableRows(kCust);
    catalog->table(kCust)->failNextWrite();
    EXPECT_THROW(run(QStringLiteral(R"~(UPDATE "C:\DATA\cust.db" c SET c."City" = "Gone")~")),
                 EDBEngineError);
    EXPECT_EQ(tableRows(kCust), before);
    // The count asks the engine itself, which must not go on answering from the records it failed
    // to write.
    EXPECT_EQ(
        rows(QStringLiteral(R"~(SELECT COUNT(*) FROM "C:\DATA\cust.db" c WHERE c.City = "Gone")~")),
        QStringList({"0"}));
}

// The first record's text is a date and the second's is not, so in table order the statement fails
// with one value already converted. That value must not stay behind: COUNT(m.D) skips nulls, so 0
// means that both dates are still blank.
TEST_F(EngineTest, StatementFailingHalfWayChangesNothing) {
    catalog->add(QStringLiteral("mixed.db"),
                 {{QStringLiteral("D"), ftDate, 0}, {QStringLiteral("T"), ftString, 10}},
                 {{kNull, S("2024-03-01")}, {kNull, S("junk")}});
    const QString message = error(QStringLiteral(R"~(UPDATE "mixed.db" m SET m."D" = m."T")~"));
    EXPECT_TRUE(message.contains(QStringLiteral("Type mismatch"))) << message.toStdString();
    EXPECT_EQ(tableRows(QStringLiteral("mixed.db")), QStringList({"|2024-03-01", "|junk"}));
    EXPECT_EQ(rows(QStringLiteral(R"~(SELECT COUNT(m.D) FROM "mixed.db" m)~")), QStringList({"0"}));
}

TEST_F(EngineTest, ChangesMadeOutsideAreReadAgain) {
    EXPECT_EQ(rows(QStringLiteral(R"~(SELECT SUM(i.Qty) FROM "items.db" i)~")),
              QStringList({"15"}));
    // This goes past the engine and replaces all the records. The query before it matters: it
    // makes the engine load the table once, so that 40 can only come from loading it again.
    catalog->table(QStringLiteral("items.db"))->writeRecords({{I(1), I(40)}});
    EXPECT_EQ(rows(QStringLiteral(R"~(SELECT SUM(i.Qty) FROM "items.db" i)~")),
              QStringList({"40"}));
}

TEST_F(EngineTest, CreateAndDropTables) {
    run(QStringLiteral(
        R"~(CREATE TABLE "new.db" (Id AUTOINC, Name CHAR(10), Born DATE, PRIMARY KEY (Id)))~"));
    const auto columns = catalog->table(QStringLiteral("new.db"))->columns();
    // Stops the test here on a wrong count, since the lines below index into the columns.
    ASSERT_EQ(columns.size(), 3U);
    EXPECT_EQ(columns[1].type, ftString);
    EXPECT_EQ(columns[1].size, 10);
    EXPECT_EQ(columns[2].type, ftDate);
    EXPECT_EQ(catalog->table(QStringLiteral("new.db"))->primaryKey(),
              std::vector<QString>({QStringLiteral("Id")}));
    run(QStringLiteral(R"~(INSERT INTO "new.db" (Name, Born) VALUES ("Аня", "01.02.2003"))~"));
    // Id was left out of the insert, and numbering in an empty table starts at 1.
    EXPECT_EQ(rows(QStringLiteral(R"~(SELECT * FROM "new.db")~")),
              QStringList({"1|Аня|2003-02-01"}));
    run(QStringLiteral(R"~(DROP TABLE "new.db")~"));
    EXPECT_TRUE(error(QStringLiteral(R"~(SELECT * FROM "new.db")~"))
                    .contains(QStringLiteral("Table does not exist")));
}

// Moves a record from key 2 to key 5000, then deletes it. A lookup kept from before a change would
// miss the new key, still find the old one, or return the deleted record. An empty list means no
// rows at all, unlike the "0" that a COUNT gives.
TEST_F(EngineTest, LookupsFollowChangedKeys) {
    run(QStringLiteral(R"~(UPDATE "C:\DATA\cust.db" c SET c."Id" = 5000 WHERE c."Id" = 2)~"));
    EXPECT_EQ(rows(QStringLiteral(R"~(SELECT c.City FROM "C:\DATA\cust.db" c WHERE c.Id = 5000)~")),
              QStringList({"Omsk"}));
    EXPECT_EQ(rows(QStringLiteral(R"~(SELECT c.City FROM "C:\DATA\cust.db" c WHERE c.Id = 2)~")),
              QStringList());
    run(QStringLiteral(R"~(DELETE FROM "C:\DATA\cust.db" c WHERE c.Id = 5000)~"));
    EXPECT_EQ(rows(QStringLiteral(R"~(SELECT c.City FROM "C:\DATA\cust.db" c WHERE c.Id = 5000)~")),
              QStringList());
}

TEST(EngineLookup, EqualityJoinsMatchAcrossNumberKindsAndSkipNulls) {
    auto catalog = std::make_shared<engine::MemoryCatalog>();
    std::vector<Record> left, right;
    for (int i = 0; i < 3000; ++i) {
        left.push_back({I(i), S(i % 2 ? "odd" : "even")});
        // Whole reals equal whole numbers; every tenth key is blank.
        right.push_back({i % 10 == 0 ? kNull : Value{static_cast<double>(i)}, I(i)});
    }
    catalog->add(QStringLiteral("l.db"),
                 {{QStringLiteral("K"), ftInteger, 0}, {QStringLiteral("S"), ftString, 4}},
                 std::move(left));
    catalog->add(QStringLiteral("r.db"),
                 {{QStringLiteral("K"), ftFloat, 0}, {QStringLiteral("V"), ftInteger, 0}},
                 std::move(right));
    engine::Connection db(catalog);
    // Gives the result's rows as text, whatever the query selects. It dereferences the result, so
    // it suits only statements that return one.
    const auto count = [&](const char* sql) {
        auto q = db.prepare(QString::fromUtf8(sql));
        return ResultText(*q->run().result);
    };
    // 3000 keys less the 300 blank ones leave 2700 pairs; blanks pair with nothing.
    EXPECT_EQ(count(R"~(SELECT COUNT(*) FROM "l.db" a, "r.db" b WHERE a.K = b.K)~"),
              QStringList({"2700"}));
    // Every blank key is a multiple of ten and so even, which leaves all 1500 odd keys matched.
    // The tables are also named in the opposite order here.
    EXPECT_EQ(count(R"~(SELECT COUNT(*) FROM "r.db" b, "l.db" a WHERE b.K = a.K AND a.S = "odd")~"),
              QStringList({"1500"}));
    // A column filtered by a known value is scanned once, then looked up.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(count(R"~(SELECT b.V FROM "r.db" b WHERE b.K = "2999")~"), QStringList({"2999"}));
    // The record with V = 10 exists, but its key is blank. Comparing with NULL, on the next line,
    // matches nothing either, not even the blank keys.
    EXPECT_EQ(count(R"~(SELECT b.V FROM "r.db" b WHERE b.K = 10)~"), QStringList());
    EXPECT_EQ(count(R"~(SELECT COUNT(*) FROM "r.db" b WHERE b.K = NULL)~"), QStringList({"0"}));
}

}  // namespace
}  // namespace enginetest
