// Times, date-times, logical values and names of tables: literals and
// parameters of every type the caller can give meet the field's type, and
// results hand the values back typed.
#include "platform/engine/EngineFixture.h"

namespace enginetest {
namespace {

using Params = std::vector<std::pair<Value, TFieldType>>;

// Adds two tables for each test: times.db, whose third record is null in all fields but N, and
// CUST, whose name has no extension and can be written without quotes. Tests pick records by N: 1
// is 15 January 2024 at 12:30, 2 is the evening before. No expectation lists 3, since a comparison
// with null matches nothing.
class Types : public EngineTest {
protected:
    Types() {
        catalog->add(QStringLiteral("times.db"),
                     {{QStringLiteral("N"), ftSmallint, 0},
                      {QStringLiteral("T"), ftTime, 0},
                      {QStringLiteral("DT"), ftDateTime, 0},
                      {QStringLiteral("B"), ftBoolean, 0}},
                     {{I(1), Value{QTime(12, 30)},
                       Value{QDateTime(QDate(2024, 1, 15), QTime(12, 30))}, Value{true}},
                      {I(2), Value{QTime(8, 0, 5)},
                       Value{QDateTime(QDate(2024, 1, 14), QTime(23, 59))}, Value{false}},
                      {I(3), kNull, kNull, kNull}});
        catalog->add(QStringLiteral("CUST"), {{QStringLiteral("City"), ftString, 10}},
                     {{S("Omsk")}});
    }
};

struct TypeCase {
    const char* where;
    Params params;
    std::vector<const char*> expected;  // N of the matching records
};

TEST_F(Types, LiteralsAndParametersMeetTheFieldsType) {
    // A date without a time counts as midnight when it meets a date-time: >= "15.01.2024" takes
    // 12:30 that day and leaves out 23:59 the day before. A parameter's type need not be the
    // field's: the string "n" serves as false, and the float 2.0 finds the smallint 2.
    const TypeCase cases[] = {
        {R"~(t.T = "12:30")~", {}, {"1"}},
        {R"~(t.T < "12:00")~", {}, {"2"}},
        {R"~(t.T = :p)~", {{Value{QTime(8, 0, 5)}, ftTime}}, {"2"}},
        {R"~(t.T = :p)~", {{S("12:30"), ftString}}, {"1"}},
        {R"~(t.DT = "15.01.2024 12:30")~", {}, {"1"}},
        {R"~(t.DT >= "15.01.2024")~", {}, {"1"}},
        {R"~(t.DT >= :p)~", {{D(2024, 1, 15), ftDate}}, {"1"}},
        {R"~(t.DT < :p)~",
         {{Value{QDateTime(QDate(2024, 1, 15), QTime(0, 0))}, ftDateTime}},
         {"2"}},
        {R"~(t.B = :p)~", {{Value{true}, ftBoolean}}, {"1"}},
        {R"~(t.B = "FALSE")~", {}, {"2"}},
        {R"~(t.B = :p)~", {{S("True"), ftBoolean}}, {"1"}},
        {R"~(t.B = :p)~", {{S("n"), ftString}}, {"2"}},
        {R"~(t.N = :p)~", {{Value{2.0}, ftFloat}}, {"2"}},
        {R"~(t.N = :p)~", {{Value{qint64{1}}, ftCurrency}}, {"1"}},
        {R"~(t.N = :p)~", {{Value{qint64{1}}, ftBCD}}, {"1"}},
        {R"~(EXTRACT(HOUR FROM t.DT) = 23 AND EXTRACT(MINUTE FROM t.T) = 0)~", {}, {"2"}},
        {R"~(EXTRACT(SECOND FROM t.T) = 5 AND EXTRACT(YEAR FROM t.DT) = 2024)~", {}, {"2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        QStringList want;
        for (const char* n : c.expected) want << QString::fromUtf8(n);
        EXPECT_EQ(rows(QStringLiteral(R"~(SELECT t.N FROM "times.db" t WHERE %1 ORDER BY 1)~")
                           .arg(QString::fromUtf8(c.where)),
                       c.params),
                  want);
    }
}

TEST_F(Types, ResultsHandBackTypedValues) {
    const auto outcome = run(QStringLiteral(
        R"~(SELECT t.T, t.DT, t.B, CAST(t.DT AS DATE), CAST(t.DT AS TIME) FROM "times.db" t WHERE t.N = 1)~"));
    ASSERT_TRUE(outcome.result);
    const auto& r = outcome.result->record(0);
    // std::get throws if the variant holds another type, so these lines check the stored type
    // along with the value.
    EXPECT_EQ(std::get<QTime>(r[0]), QTime(12, 30));
    EXPECT_EQ(std::get<QDateTime>(r[1]), QDateTime(QDate(2024, 1, 15), QTime(12, 30)));
    EXPECT_EQ(std::get<bool>(r[2]), true);
    EXPECT_EQ(std::get<QDate>(r[3]), QDate(2024, 1, 15));
    EXPECT_EQ(std::get<QTime>(r[4]), QTime(12, 30));
    const TFieldType want[] = {ftTime, ftDateTime, ftBoolean, ftDate, ftTime};
    // The column's declared type is kept apart from the values, so it needs a check of its own.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(outcome.result->fields()[i].type, want[i]) << i;
}

// A table without a correlation name is its own qualifier: bare, quoted, or as a quoted file name
// whose dot does not split it. In the last query i.* expands to the two fields of items.db ahead
// of o.No, giving 200, 1 and 10.
TEST_F(Types, TablesNamedEveryWayAStatementCan) {
    EXPECT_EQ(rows(QStringLiteral(R"~(SELECT CUST.City FROM CUST WHERE City = "Omsk")~")),
              QStringList({"Omsk"}));
    EXPECT_EQ(rows(QStringLiteral(R"~(SELECT "CUST"."City" FROM "CUST")~")), QStringList({"Omsk"}));
    EXPECT_EQ(rows(QStringLiteral(
                  R"~(SELECT "orders.db"."No" FROM "orders.db" WHERE "orders.db"."No" = 7)~")),
              QStringList({"7"}));
    EXPECT_EQ(
        rows(QStringLiteral(
            R"~(SELECT i.*, o.No FROM "items.db" i, "orders.db" o WHERE i.OrderNo = o.OrderNo AND o.No = 10)~")),
        QStringList({"200|1|10"}));
}

TEST_F(Types, LongAndManyTextsSurviveChanges) {
    // The closing "!" marks the end, so a text that lost its tail is easy to tell.
    const QString longText = QString(400000, u'ж') + u'!';
    std::vector<Record> records;
    for (int i = 0; i < 3000; ++i)
        records.push_back({I(i), Value{QStringLiteral("memo %1").arg(i)}});
    // N = -1 keeps this record apart from 0 to 2999; with it the table has 3001 records, the count
    // the UPDATE must report.
    records.push_back({I(-1), Value{longText}});
    catalog->add(QStringLiteral("memo.db"),
                 {{QStringLiteral("N"), ftInteger, 0}, {QStringLiteral("M"), ftMemo, 0}},
                 std::move(records));
    // Every text is replaced while the table is scanned, growing its store.
    EXPECT_EQ(
        run(QStringLiteral(R"~(UPDATE "memo.db" m SET m."M" = m."M" + "-" + m."M")~")).changed,
        3001);
    // Two copies show that the record was updated once; a scan that met its own result again would
    // have left four.
    EXPECT_EQ(rows(QStringLiteral(R"~(SELECT m.M FROM "memo.db" m WHERE m.N = 2999)~")),
              QStringList({QStringLiteral("memo 2999-memo 2999")}));
    const auto outcome = run(QStringLiteral(R"~(SELECT m.M FROM "memo.db" m WHERE m.N = -1)~"));
    // 400001 characters, a dash and 400001 more: 800003 in all.
    EXPECT_EQ(std::get<QString>(outcome.result->record(0)[0]), longText + u'-' + longText);
    // Reads the catalog's table without a query, so the change is seen to have reached the stored
    // records. Index 5 is N = 5, as the records went in by N.
    EXPECT_EQ(std::get<QString>(catalog->table(QStringLiteral("memo.db"))->records()[5][1]),
              QStringLiteral("memo 5-memo 5"));
}

// The text must be exactly ten characters, four, two and two plain digits joined by dashes.
// "+024-01-15" has the right length, and a lenient number reader would take its sign; "2024-02-30"
// has the right form but no such day. A refusal is an invalid QDate.
TEST(SqlText, DatesReadBackOnlyFromTheirFixedForm) {
    const struct {
        const char* text;
        QDate expected;
    } cases[] = {
        {"2024-01-15", QDate(2024, 1, 15)},
        {"0001-12-31", QDate(1, 12, 31)},
        {"9999-12-31", QDate(9999, 12, 31)},
        {"2024-02-30", QDate()},
        {"2024-13-01", QDate()},
        {"0000-01-01", QDate()},
        {"2024-1-15", QDate()},
        {"2024-01-1x", QDate()},
        {"2024/01/15", QDate()},
        {"+024-01-15", QDate()},
        {"", QDate()},
        {"2024-01-15 ", QDate()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(engine::DateFromSql(QString::fromLatin1(c.text)), c.expected) << c.text;
        // Only valid dates have a text to return to. The year keeps four digits: year 1 must come
        // back as "0001-12-31".
        if (c.expected.isValid()) {
            EXPECT_EQ(engine::DateToSql(c.expected), QString::fromLatin1(c.text));
        }
    }
}

}  // namespace
}  // namespace enginetest
