// Statements of the local dialect run end to end on in-memory tables: the
// designer's worked statements byte for byte, the dialect's rules, and
// typed SQL.
#include <QDate>

#include "platform/engine/EngineFixture.h"

namespace enginetest {
namespace {

using Params = std::vector<std::pair<Value, TFieldType>>;

// One query and the records it must give. Each entry of params pairs a value with the type it is
// passed as. An expected record is its fields joined by "|", so "150|Иванов|5" is one record of
// three fields. The rows of kSelects reach the TEST_P below through ValuesIn; it runs the query
// with the fixture's rows() and compares two lists of such texts.
struct SelectCase {
    const char* name;
    const char* sql;
    Params params;
    std::vector<const char*> expected;
    // Set in the rows whose statement has an ORDER BY. SQL promises no order without one, so
    // comparing it would tie the test to the way records are scanned.
    bool ordered = false;  // otherwise the records are compared sorted
};

// Sorts its own copy. Which order it gives does not matter as long as both lists get the same one.
// Duplicates stay, so a UNION ALL that lost one of its two "150" would still fail.
QStringList Sorted(QStringList list) {
    list.sort();
    return list;
}

// Decodes the UTF-8 literals, so Cyrillic texts compare as characters. An empty vector gives an
// empty list.
QStringList Expected(const std::vector<const char*>& texts) {
    QStringList out;
    for (const char* t : texts) out << QString::fromUtf8(t);
    return out;
}

// Some rows need tracing. AND binds before OR, so record 7 (иванов) passes by NOT BETWEEN 1 AND 5
// although NOT LIKE "%ов" is false for it; were OR taken first, the result would be empty.
// SUM(DISTINCT Qty) is 1+2+3+4+5 = 15. CAST of 100 to CHAR(2) keeps "10". From 2024-01-15, plus 10
// days is 25 January, minus 15 is 31 December, and the distance to 1 January is 14. A sort after
// UNION covers both parts, which puts 180 from the second part between 200 and 150.
const SelectCase kSelects[] = {
    {"designer: one output column, doubled blanks, \"100\" against a number",
     R"~(SELECT  orders_db_1."No" From  "orders.db" orders_db_1 Where ((( (orders_db_1."No" = "100") AND ((orders_db_1."Name"  IS NOT NULL))))))~",
     {},
     {"100"}},
    {"designer: link, BETWEEN, LIKE :p+\"%\", aggregate with GROUP BY, sort by AS name",
     R"~(SELECT  orders_db_1."OrderNo", orders_db_1."CustName" , SUM(items_db_1."Qty") as Total From  "orders.db" orders_db_1, "items.db" items_db_1 Where (((( (orders_db_1."OrderNo" BETWEEN 100 AND 200) AND ((orders_db_1."CustName"  LIKE :pName+"%"))))) AND (orders_db_1."OrderNo"=items_db_1."OrderNo")) GROUP BY  orders_db_1."OrderNo", orders_db_1."CustName" ORDER BY Total DESC,orders_db_1."CustName" ASC)~",
     {{S("Ив%"), ftString}},
     {"150|Иванов|5", "120|Ивлев|5"},
     true},
    {"designer: self-join, DISTINCT, BETWEEN pairs, NOT LIKE, EXTRACT with a parameter",
     R"~(SELECT DISTINCT  emp_db_1."Name", emp_db_2."Name" From  "emp.db" emp_db_1, "emp.db" emp_db_2 Where (((( (emp_db_1."EmpNo" BETWEEN 1 AND 10) OR (emp_db_1."EmpNo" BETWEEN 20 AND 30) AND ((emp_db_1."Name"  NOT LIKE "%abc%")))) AND ( (emp_db_2."Boss" <> emp_db_1."EmpNo") AND EXTRACT(YEAR FROM emp_db_2."Hired") > :pYear)) AND (emp_db_1."Boss"=emp_db_2."EmpNo")))~",
     {{I(2000), ftInteger}},
     {"Bob|Ann", "Dan|Ann"}},
    {"designer: calculated field only",
     R"~(SELECT  COUNT(*) as Cnt  From  "orders.db" orders_db_1)~",
     {},
     {"5"}},
    {"designer: NOT BETWEEN pairs, NOT LIKE \"%\"+:suf, single-value IN",
     R"~(SELECT  orders_db_1."No", orders_db_1."Name" From  "orders.db" orders_db_1 Where (((( (orders_db_1."No" NOT BETWEEN 1 AND 5) OR (orders_db_1."No" BETWEEN 9 AND 12) AND ((orders_db_1."Name"  NOT LIKE "%"+:suf))) AND ( (orders_db_1."No" IN (7)))))) ORDER BY orders_db_1."No" ASC)~",
     {{S("ов"), ftString}},
     {"7|иванов"},
     true},
    {"nothing marked on one clone page",
     R"~(SELECT * From  "items.db" items_db_1 Where ( (items_db_1."Qty" > "3")))~",
     {},
     {"120|5", "300|4"}},
    {"a value equal to a column name stays a value",
     R"~(SELECT  o."No" From  "orders.db" o Where ( (o."Name" = "Name")))~",
     {},
     {"101"}},
    {"a quoted date in the short date format against a date column",
     R"~(SELECT  o."No" From  "orders.db" o Where ( (o."SaleDate" = "15.01.2024")))~",
     {},
     {"10", "100"}},
    {"quoted dates as BETWEEN bounds",
     R"~(SELECT o."No" FROM "orders.db" o WHERE o."SaleDate" BETWEEN "01.01.2024" AND "31.01.2024")~",
     {},
     {"10", "100"}},
    {"a quoted number against a money column",
     R"~(SELECT o."No" FROM "orders.db" o WHERE o."Amount" >= "12.5")~",
     {},
     {"10", "100"}},
    {"colons inside quotes are no parameters",
     R"~(SELECT  o."No" From  "orders.db" o Where ( (o."Name" <> "12:30") AND ((o."CustName"  <> "C:\x"))))~",
     {},
     {"10", "100", "101", "7"}},
    {"LIKE minds case, Cyrillic included",
     R"~(SELECT o."No" FROM "orders.db" o WHERE o."Name" LIKE "Ив%")~",
     {},
     {"100"}},
    {"LIKE with _ and a parameter inside \"%\"+:p+\"%\"",
     R"~(SELECT o."No" FROM "orders.db" o WHERE o."CustName" LIKE "%"+:p+"%" AND o."Name" LIKE "_ванов")~",
     {{S("ва"), ftString}},
     {"100", "7"}},
    {"UPPER and LOWER on Cyrillic",
     R"~(SELECT UPPER(o."Name"), LOWER(o."CustName") FROM "orders.db" o WHERE o."No" = 100)~",
     {},
     {"ИВАНОВ|иванов"}},
    {"UPPER in a condition",
     R"~(SELECT o."No" FROM "orders.db" o WHERE UPPER(o."Name") = "ИВАНОВ")~",
     {},
     {"100", "7"}},
    {"+ joins strings and adds numbers",
     R"~(SELECT o."Name" + "!", o."No" + 1, o."Name" || o."No" FROM "orders.db" o WHERE o."No" = 10)~",
     {},
     {"Smith!|11|Smith10"}},
    {"TRIM, SUBSTRING and EXTRACT",
     R"~(SELECT TRIM(LEADING "И" FROM o."Name"), SUBSTRING(o."Name" FROM 2 FOR 3), EXTRACT(MONTH FROM o."SaleDate"), EXTRACT(DAY FROM o."SaleDate") FROM "orders.db" o WHERE o."No" = 100)~",
     {},
     {"ванов|ван|1|15"}},
    {"CAST",
     R"~(SELECT CAST(o."No" AS CHAR(2)), CAST("5" AS INTEGER) + 1, CAST("01.02.2024" AS DATE) FROM "orders.db" o WHERE o."No" = 100)~",
     {},
     {"10|6|2024-02-01"}},
    {"CAST to a sized string of a text that holds \"%1\"",
     R"~(SELECT CAST(o."Name" + "%1" AS CHAR(7)) FROM "orders.db" o WHERE o."No" = 10)~",
     {},
     {"Smith%1"}},
    {"bare names, a column named by a quoted text outside a value position",
     R"~(SELECT "Name", No FROM "orders.db" WHERE No < 100 AND "Name" IS NOT NULL)~",
     {},
     {"Smith|10", "иванов|7"}},
    {"JOIN ... ON and LEFT OUTER JOIN",
     R"~(SELECT o.No, i.Qty FROM "orders.db" o LEFT OUTER JOIN "items.db" i ON i.OrderNo = o.OrderNo WHERE o.No >= 100)~",
     {},
     {"100|2", "100|3", "101|5", "102|4"}},
    {"INNER JOIN with GROUP BY and HAVING",
     R"~(SELECT o.OrderNo, COUNT(*) AS n FROM "orders.db" o INNER JOIN "items.db" i ON o.OrderNo = i.OrderNo GROUP BY o.OrderNo HAVING COUNT(*) > 1)~",
     {},
     {"150|2"}},
    {"aggregates with DISTINCT",
     R"~(SELECT COUNT(DISTINCT i.OrderNo), SUM(DISTINCT i.Qty), MAX(i.Qty), MIN(i.Qty) FROM "items.db" i)~",
     {},
     {"4|15|5|1"}},
    {"UNION and UNION ALL with ORDER BY position",
     R"~(SELECT i.OrderNo FROM "items.db" i UNION SELECT o.OrderNo FROM "orders.db" o WHERE o.No = 7 ORDER BY 1 DESC)~",
     {},
     {"300", "200", "180", "150", "120"},
     true},
    {"a compound statement sorted by a field of its first part",
     R"~(SELECT i.OrderNo, i.Qty FROM "items.db" i WHERE i.Qty > 3 UNION SELECT o.OrderNo, o.No FROM "orders.db" o WHERE o.No = 7 ORDER BY i.Qty DESC)~",
     {},
     {"180|7", "120|5", "300|4"},
     true},
    {"UNION ALL keeps duplicates",
     R"~(SELECT i.OrderNo FROM "items.db" i WHERE i.Qty < 3 UNION ALL SELECT i.OrderNo FROM "items.db" i WHERE i.Qty < 3)~",
     {},
     {"150", "150", "200", "200"}},
    {"IN and EXISTS sub-queries",
     R"~(SELECT o.No FROM "orders.db" o WHERE o.OrderNo IN (SELECT i.OrderNo FROM "items.db" i WHERE i.Qty > 3) OR EXISTS (SELECT * FROM "emp.db" e WHERE e.EmpNo * 4 = o.No))~",
     {},
     {"100", "101", "102"}},
    {"correlation names in Cyrillic",
     R"~(SELECT з."No" FROM "orders.db" з WHERE з."Name" = "Smith")~",
     {},
     {"10"}},
    {"ORDER BY an AS name and a plain name",
     R"~(SELECT o.No AS Номер, o.Name FROM "orders.db" o WHERE o.No < 102 ORDER BY Name DESC, Номер)~",
     {},
     {"100|Иванов", "7|иванов", "10|Smith", "101|Name"},
     true},
    {"IS NULL finds blank values",
     R"~(SELECT c."Id" FROM "C:\DATA\cust.db" c WHERE c."Status" IS NULL)~",
     {},
     {"1", "1001", "3"}},
    {"a string parameter against a date column reads in the short date format",
     R"~(SELECT o."No" FROM "orders.db" o WHERE o."SaleDate" < :d)~",
     {{S("01.01.2024"), ftString}},
     {"102"}},
    {"a string parameter against a date column may be in the stored form",
     R"~(SELECT o."No" FROM "orders.db" o WHERE o."SaleDate" = :d)~",
     {{S("2024-02-01"), ftString}},
     {"101"}},
    {"a date parameter",
     R"~(SELECT o."No" FROM "orders.db" o WHERE o."SaleDate" = :d)~",
     {{D(2024, 2, 1), ftDate}},
     {"101"}},
    {"a parameter in the select list takes its value's type",
     R"~(SELECT :x FROM "items.db" i WHERE i.Qty = 1)~",
     {{I(42), ftInteger}},
     {"42"}},
    {"a parameter after * in the select list",
     R"~(SELECT *, :x FROM "items.db" i WHERE i.Qty = 1)~",
     {{S("z"), ftString}},
     {"200|1|z"}},
    {"days added to and taken from dates, and days between dates",
     R"~(SELECT o.SaleDate + 10, o.SaleDate - 15, o.SaleDate - CAST("01.01.2024" AS DATE) FROM "orders.db" o WHERE o.No = 100)~",
     {},
     {"2024-01-25|2023-12-31|14"}},
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// SelectCase. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const SelectCase& c, std::ostream* os) {
    *os << c.name;
}

// Adds a parameter source to the database fixture. EngineTest itself takes no parameter, so the
// TEST_F tests below can use it directly.
class Statements : public EngineTest, public ::testing::WithParamInterface<SelectCase> {};

TEST_P(Statements, GiveTheExpectedRecords) {
    const SelectCase& c = GetParam();
    const QStringList got = rows(QString::fromUtf8(c.sql), c.params);
    const QStringList want = Expected(c.expected);
    // The plain comparison checks the order as well; the sorted one checks only which records came
    // and how often.
    if (c.ordered) {
        EXPECT_EQ(got, want);
    } else {
        EXPECT_EQ(Sorted(got), Sorted(want));
    }
}

// Test names may hold only letters, digits and underscores, which the descriptive names above do
// not keep to, so the index is used: the first row is case0. Inserting a row renumbers those after
// it.
INSTANTIATE_TEST_SUITE_P(Dialect, Statements, ::testing::ValuesIn(kSelects),
                         [](const auto& param) { return "case" + std::to_string(param.index); });

// A column takes its AS name if it has one, else the field's bare name without the correlation,
// else the text of the expression with its quotes. SUM of a currency field stays currency, while
// AVG of integers is a float, COUNT an integer and a comparison a boolean.
TEST_F(EngineTest, ResultColumnsCarryNamesAndTypes) {
    const auto outcome = run(QStringLiteral(
        R"~(SELECT  o."No", o."Name" , SUM(o."Amount") as Total, o."SaleDate", AVG(o."No"), COUNT(*), o."No" > 5 From  "orders.db" o GROUP BY o."No", o."Name", o."SaleDate")~"));
    ASSERT_TRUE(outcome.result);
    const auto& f = outcome.result->fields();
    // The loop below indexes the expected columns by the size of this list, so the count has to be
    // right first.
    ASSERT_EQ(f.size(), 7U);
    const std::pair<const char*, TFieldType> want[] = {
        {"No", ftInteger},          {"Name", ftString},         {"Total", ftCurrency},
        {"SaleDate", ftDate},       {"AVG(o.\"No\")", ftFloat}, {"COUNT(*)", ftInteger},
        {"o.\"No\" > 5", ftBoolean}};
    for (size_t i = 0; i < f.size(); ++i) {
        EXPECT_EQ(f[i].name, QString::fromUtf8(want[i].first)) << i;
        EXPECT_EQ(f[i].type, want[i].second) << i;
    }
    EXPECT_EQ(f[1].size, 20);
    // The grouping includes No, which differs in all five orders, so each order stays a group of
    // its own.
    EXPECT_EQ(outcome.result->recordCount(), 5);
}

TEST_F(EngineTest, ShortDateFormatComesFromTheRules) {
    // Month first from here on: "1/15/2024" is 15 January and finds records 10 and 100, the ones
    // the day-first "15.01.2024" finds in kSelects.
    db->setFormatRules(std::make_shared<engine::PatternFormatRules>(QStringLiteral("m/d/yyyy")));
    EXPECT_EQ(Sorted(rows(QStringLiteral(
                  R"~(SELECT o.No FROM "orders.db" o WHERE o.SaleDate = "1/15/2024")~"))),
              Sorted({QStringLiteral("10"), QStringLiteral("100")}));
    // The day-first text must now fail, which shows that the new rules replace the earlier ones
    // instead of adding to them.
    EXPECT_TRUE(
        error(QStringLiteral(R"~(SELECT o.No FROM "orders.db" o WHERE o.SaleDate = "15.01.2024")~"))
            .contains(QStringLiteral("is no valid date")));
}

TEST_F(EngineTest, ParameterValuesAreBoundNeverPasted) {
    // Pasted between double quotes, this value would close the literal early and leave OR "1"="1",
    // which holds for every record. Bound as a value it is just a name that no order has, hence
    // the empty list.
    const Value hostile = S(R"~(x' OR '1'='1" OR "1"="1)~");
    EXPECT_EQ(rows(QStringLiteral(R"~(SELECT o.No FROM "orders.db" o WHERE o.Name = :n)~"),
                   {{hostile, ftString}}),
              QStringList());
    auto q = db->prepare(QStringLiteral(R"~(SELECT o.No FROM "orders.db" o WHERE o.Name = :n)~"));
    // The statement is prepared here without a value, so none can be in its text; the dialect's
    // own :n must not remain in it either.
    EXPECT_FALSE(q->nativeText().contains(QStringLiteral(":n")));
}

struct ErrorCase {
    const char* sql;
    Params params;
    const char* message;  // part of the error's message
};

// The GROUP BY rule is tried in the select list, ORDER BY and HAVING, since a field outside the
// groups has no single value in any of them. Qty is unknown because only orders.db is in scope,
// whereas OrderNo is in both tables and so ambiguous. Position 8 is where o."Nope" starts, right
// after "SELECT ". ORDER BY 3 exceeds the single output column. Empty params leave :who without a
// value, while "many" is a value that does not convert to a number; the two have separate
// messages.
const ErrorCase kErrors[] = {
    {R"~(SELECT o."Nope" FROM "orders.db" o)~", {}, "Field not found: o.Nope at position 8"},
    {R"~(SELECT x."No" FROM "orders.db" o)~", {}, "Unknown table or correlation name x"},
    {R"~(SELECT * FROM "missing.db")~", {}, "Table does not exist: missing.db"},
    {R"~(SELECT o."No", o."Name", SUM(o."Amount") FROM "orders.db" o GROUP BY o."No")~",
     {},
     "Field o.\"Name\" must be in GROUP BY or inside an aggregate"},
    {R"~(SELECT o."Name", COUNT(*) FROM "orders.db" o)~", {}, "must be in GROUP BY"},
    {R"~(SELECT o.No, COUNT(*) FROM "orders.db" o GROUP BY o.No ORDER BY o.Name)~",
     {},
     "Field o.Name must be in GROUP BY"},
    {R"~(SELECT o.No FROM "orders.db" o GROUP BY o.No HAVING o.Amount > 1)~",
     {},
     "Field o.Amount must be in GROUP BY"},
    {R"~(SELECT o.No FROM "orders.db" o WHERE o.No = "abc")~",
     {},
     "Type mismatch in expression: \"abc\" is no valid number"},
    {R"~(SELECT o.No FROM "orders.db" o WHERE o.SaleDate > "2024/99/99")~", {}, "is no valid date"},
    {R"~(UPDATE  "emp.db" a, "emp.db" b SET a."Name" = "x")~",
     {},
     "UPDATE of more than one table is not supported"},
    {R"~(DELETE From  "emp.db" a, "emp.db" b Where a.EmpNo = b.Boss)~",
     {},
     "DELETE of more than one table is not supported"},
    {R"~(SELECT WHATEVER(o.No) FROM "orders.db" o)~", {}, "Unknown function WHATEVER"},
    {R"~(SELECT Qty FROM "orders.db" a)~", {}, "Field not found: Qty"},
    {R"~(SELECT OrderNo FROM "orders.db" a, "items.db" b)~", {}, "Ambiguous field name OrderNo"},
    {R"~(SELECT a.No FROM "orders.db" a, "items.db" a)~", {}, "Duplicate correlation name a"},
    {R"~(SELECT o.No FROM "orders.db" o WHERE o.Name = :who)~", {}, "No value for parameter who"},
    {R"~(SELECT o.No FROM "orders.db" o WHERE o.No = :n)~",
     {{S("many"), ftString}},
     "Parameter n: the value is no valid number"},
    {R"~(SELECT o.No FROM "orders.db" o ORDER BY 3)~", {}, "ORDER BY position 3 is out of range"},
    {R"~(INSERT INTO "items.db" VALUES (1))~", {}, "1 values for 2 fields"},
};

// These rows have no name, so the statement itself identifies a failing one.
void PrintTo(const ErrorCase& c, std::ostream* os) {
    *os << c.sql;
}

// A fixture of its own, because WithParamInterface ties a class to one parameter type, here
// ErrorCase.
class Errors : public EngineTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(Errors, FailWithAMessageSayingWhat) {
    const ErrorCase& c = GetParam();
    const QString message = error(QString::fromUtf8(c.sql), c.params);
    // Only a fragment is compared, so the whole message is printed on a mismatch to show what was
    // said instead.
    EXPECT_TRUE(message.contains(QString::fromUtf8(c.message))) << message.toStdString();
}

// The prefix Dialect can be used again because the fixture is part of the full name:
// Dialect/Errors stands beside Dialect/Statements.
INSTANTIATE_TEST_SUITE_P(Dialect, Errors, ::testing::ValuesIn(kErrors),
                         [](const auto& param) { return "case" + std::to_string(param.index); });

}  // namespace
}  // namespace enginetest
