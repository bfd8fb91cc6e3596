// The DELETE made of a stored SELECT: cut at the SELECT's own FROM keyword,
// never at a "From" inside a name, a quoted value or a sub-query, and
// refused when the records come from several tables.
#include <gtest/gtest.h>

#include "support/QtPrinters.h"
#include "workspace/DeleteStatement.h"

namespace {

using workspace::PlanDelete;

// Runs PlanDelete over a table of SELECT texts and compares the whole plan. Each row gives the
// text that must follow the FROM keyword, and the test builds both the DELETE and the COUNT
// statement from it, so the number asked about and the records deleted are bound to the same
// condition. A null rest marks a statement that must be refused, and its table is then not looked
// at. A grouped statement is not refused here: it gets a full plan with the grouped flag set.
struct PlanCase {
    const char* what;
    const char* select;
    const char* rest;  // what follows "DELETE From"; null when refused
    const char* table;
    bool grouped;
};

// GoogleTest finds this by the argument's type and prints the case name in a failure, where it
// would otherwise dump the struct's bytes.
void PrintTo(const PlanCase& c, std::ostream* os) {
    *os << c.what;
}

class Plan : public ::testing::TestWithParam<PlanCase> {};

TEST_P(Plan, KeepsTheFromPartOfTheSelectsOwnFrom) {
    const PlanCase& c = GetParam();
    const workspace::DeletePlan plan = PlanDelete(QString::fromUtf8(c.select));
    // A refusal needs a reason and an empty statement, so a caller cannot run a leftover DELETE.
    // The return keeps the null strings of such a row from the checks below.
    if (!c.rest) {
        EXPECT_FALSE(plan.refusal.isEmpty());
        EXPECT_TRUE(plan.statement.isEmpty());
        return;
    }
    ASSERT_TRUE(plan.refusal.isEmpty()) << plan.refusal.toStdString();
    // No space is added between the two parts: the rest begins with the select's own, as in "
    // orders", so spacing after the keyword is checked too.
    EXPECT_EQ(plan.statement, QStringLiteral("DELETE From") + QString::fromUtf8(c.rest));
    EXPECT_EQ(plan.count, QStringLiteral("SELECT COUNT(*) From") + QString::fromUtf8(c.rest));
    EXPECT_EQ(plan.table, QString::fromUtf8(c.table));
    EXPECT_EQ(plan.grouped, c.grouped);
}

// In FromInsideAFunction the two FROMs in parentheses are passed over and the cut is at the
// lower-case one. ORDER BY is dropped, GROUP BY stays. A comma inside a sub-query does not make a
// second table. The lambda at the end turns each case name into part of the test's name, so names
// must be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(
    Selects, Plan,
    ::testing::Values(
        PlanCase{
            "Generated",
            R"(SELECT items_db_1."OrderNo", items_db_1."Qty"  From "items.db" items_db_1 Where (items_db_1."Qty" > 2))",
            R"( "items.db" items_db_1 Where (items_db_1."Qty" > 2))", "items.db", false},
        PlanCase{"FieldEndingInFrom", R"(SELECT t."DateFrom", DateFrom FROM "t.db" t)",
                 R"( "t.db" t)", "t.db", false},
        PlanCase{"QuotedValueHoldingFrom",
                 R"(SELECT a FROM "t.db" WHERE a = 'x from y' OR b = "z FROM w")",
                 R"( "t.db" WHERE a = 'x from y' OR b = "z FROM w")", "t.db", false},
        PlanCase{"FromInsideAFunction",
                 R"(SELECT EXTRACT(YEAR FROM d), SUBSTRING(s FROM 1 FOR 2) from orders)",
                 R"( orders)", "orders", false},
        PlanCase{"SubQueryOfAnotherTable",
                 R"(SELECT * FROM "a.db" WHERE k IN (SELECT k FROM "b.db", "c.db"))",
                 R"( "a.db" WHERE k IN (SELECT k FROM "b.db", "c.db"))", "a.db", false},
        PlanCase{"OrderDropped", R"(SELECT * FROM "a.db" WHERE k > 1 ORDER BY k DESC)",
                 R"( "a.db" WHERE k > 1)", "a.db", false},
        PlanCase{"Grouped", R"(SELECT k, COUNT(*) FROM "a.db" GROUP BY k)", R"( "a.db" GROUP BY k)",
                 "a.db", true},
        PlanCase{"QuoteInTheName", R"(SELECT * FROM "it""s.db")", R"( "it""s.db")", "it\"s.db",
                 false},
        PlanCase{"TwoTables", R"(SELECT * From "a.db" a, "b.db" b Where (a.k = b.k))", nullptr,
                 nullptr, false},
        PlanCase{"Join", R"(SELECT * FROM "a.db" a JOIN "b.db" b ON a.k = b.k)", nullptr, nullptr,
                 false},
        PlanCase{"Union", R"(SELECT k FROM "a.db" UNION SELECT k FROM "b.db")", nullptr, nullptr,
                 false},
        PlanCase{"NoFrom", R"(SELECT 1 + 1)", nullptr, nullptr, false},
        PlanCase{"EmptyFrom", R"(SELECT * FROM  )", nullptr, nullptr, false},
        PlanCase{"NoSelect", R"(UPDATE "a.db" SET k = 1)", nullptr, nullptr, false},
        PlanCase{"Empty", "", nullptr, nullptr, false}),
    [](const auto& param) { return std::string(param.param.what); });

}  // namespace
