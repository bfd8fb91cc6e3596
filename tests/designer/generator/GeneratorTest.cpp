// The statements the generator writes for what users fill in, each run on
// the demo tables: the worked example byte for byte, pages, groups and
// their connectors, general conditions, calculated fields and GROUP BY,
// links, clones, DISTINCT, sort items, UPDATE, parameters; and the runs it
// refuses, with their messages and the control that gets the focus.
#include <algorithm>

#include "GeneratorFixture.h"
#include "designer/OperatorTexts.h"
#include "designer/ParameterRefs.h"

namespace gentest {
namespace {

using namespace designer;
using Control = GenerateFocus::Control;
using Display = EGenerateError::Display;

// Numbers the pages from 1 in list order, as a filled designer would. The list is taken by value,
// so each page is moved out of the copy and the caller's PageInput stays as it was; a test that
// changes a page after this call must call In again or edit input.pages.
GeneratorInput In(std::vector<PageInput> pages) {
    GeneratorInput input;
    int number = 0;
    for (PageInput& page : pages) {
        page.number = ++number;
        input.pages.push_back(std::move(page));
    }
    return input;
}

// Gives the row number counted from 1, the form that GenerateFocus and the replace edits use,
// while groups[].rows[] counts from 0. A field that is not on the page gives 0, which is no
// field's row, so a misspelt name shows up as a failed focus comparison.
int RowOf(const PageInput& page, const char* field) {
    for (size_t i = 0; i < page.fields.size(); ++i)
        if (page.fields[i].name == QLatin1String(field)) return static_cast<int>(i) + 1;
    return 0;
}

// Runs the generator for its refusal and hands back a copy of the error, so a test can check
// message, display and focus one after another. Only EGenerateError is caught; another exception
// leaves the helper and fails the test by itself.
EGenerateError Refusal(const GeneratorInput& input) {
    try {
        Generate(input);
    } catch (const EGenerateError& e) {
        return e;
    }
    // ADD_FAILURE does not stop the test, so an empty error is returned and the caller's own
    // checks still run and fail against it.
    ADD_FAILURE() << "the run was not refused";
    return EGenerateError(QString(), Display::Message, {});
}

// For statements without ORDER BY, where the engine is free to choose the order of the records.
QStringList Sorted(QStringList rows) {
    rows.sort();
    return rows;
}

TEST_F(GeneratorTest, TheWorkedExampleReadsByteForByteAndRuns) {
    // The table is replaced first, because No and Name are fields of the replacement and the rows
    // set below are found by these names.
    UseNoNameOrders();
    PageInput page = Page(QStringLiteral("orders.db"));
    Choose(page, 0, QStringLiteral("No"));
    Set(page, 0, QStringLiteral("No"), opEqual, QStringLiteral("100"));
    // Name gets a condition but is not chosen, so it appears after Where and not in the column
    // list.
    Set(page, 0, QStringLiteral("Name"), opIsNotNull);
    const GeneratedQuery q = Generate(In({page}));
    // The brackets and double spaces are part of the expectation. The first condition of a group
    // is written as (column = value), while each later one gets a second pair of brackets and two
    // spaces before its operator.
    const QString text = QStringLiteral(
        R"(SELECT  orders_db_1."No" From  "orders.db" orders_db_1 Where ((( (orders_db_1."No" = "100") AND ((orders_db_1."Name"  IS NOT NULL))))))");
    EXPECT_EQ(q.select, text);
    // With no grouping and no sort items there is nothing to append, so the stored text and the
    // run text are equal.
    EXPECT_EQ(q.stored, text);
    EXPECT_EQ(q.groupBy, QString());
    EXPECT_EQ(q.usedParams, QStringList());
    EXPECT_EQ(q.chosenColumns, QStringList({R"(orders_db_1."No")"}));
    EXPECT_FALSE(q.update);
    EXPECT_EQ(Rows(q.statement()), QStringList({"100"}));
}

// One page without chosen columns falls back to SELECT *. With two pages the same input is
// refused, and since no single control is to blame, the focus stays at its default value.
TEST_F(GeneratorTest, NothingChosenShowsEveryColumnOfOnePageAndIsRefusedOnTwo) {
    const GeneratedQuery q = Generate(In({Page(QStringLiteral("customer.db"))}));
    EXPECT_EQ(q.select, QStringLiteral(R"(SELECT *  From  "customer.db" customer_db_1)"));
    EXPECT_EQ(Rows(q.select).size(), 6);

    const EGenerateError e =
        Refusal(In({Page(QStringLiteral("orders.db")), Page(QStringLiteral("customer.db"))}));
    EXPECT_EQ(e.Message(), QString::fromUtf8(kNoColumnsMessage));
    EXPECT_EQ(e.display(), Display::Message);
    EXPECT_EQ(e.focus(), GenerateFocus{});
}

TEST_F(GeneratorTest, GroupsJoinByTheirConnectorsAndEmptyGroupsAddNothing) {
    // The third group is never filled. It must leave neither brackets nor a connector in the text.
    PageInput page = Page(QStringLiteral("orders.db"), 3);
    Choose(page, 0, QStringLiteral("OrderNo"));
    Set(page, 0, QStringLiteral("OrderNo"), opEqual, QStringLiteral("100"));
    Set(page, 1, QStringLiteral("OrderNo"), opEqual, QStringLiteral("103"));
    // A connector belongs to the later of the two groups it joins, so the flag on group 1 decides
    // how it is tied to group 0.
    page.groups[1].orConnector = true;
    GeneratedQuery q = Generate(In({page}));
    EXPECT_EQ(
        q.select,
        QStringLiteral(
            R"(SELECT  orders_db_1."OrderNo" From  "orders.db" orders_db_1 Where (((( (orders_db_1."OrderNo" = "100")) OR ( (orders_db_1."OrderNo" = "103"))))))"));
    EXPECT_EQ(Rows(q.select), QStringList({"100", "103"}));

    // With AND the groups must both hold: group 0 allows only order 100, group 1 needs Paid above
    // 200, which 100 and 103 meet, so 100 is left. With OR the result would be both.
    page.groups[1].orConnector = false;
    Set(page, 1, QStringLiteral("OrderNo"), opIsNotNull);
    Set(page, 1, QStringLiteral("Paid"), opGreater, QStringLiteral("200"));
    EXPECT_EQ(Run(In({page})), QStringList({"100"}));

    // A first group without conditions: the second stands alone.
    Set(page, 0, QStringLiteral("OrderNo"), opAny, QStringLiteral("100"));
    q = Generate(In({page}));
    // The Where text must start with the second group's conditions, with no connector in front,
    // although the value 100 is still held by the opAny row. The raw string uses the ~ delimiter
    // because the text itself has a bracket followed by a quote.
    EXPECT_TRUE(q.select.contains(QStringLiteral(
        R"~(Where (((( (orders_db_1."OrderNo" IS NOT NULL) AND ((orders_db_1."Paid"  > "200"))))))~")))
        << q.select.toStdString();
    EXPECT_EQ(Rows(q.select), QStringList({"100", "103"}));
}

TEST_F(GeneratorTest, AGeneralConditionJoinsTheRowsOfItsOwnGroup) {
    const QString paid = QStringLiteral(R"(orders_db_1."Paid" > 300)");
    PageInput one = Page(QStringLiteral("orders.db"));
    Choose(one, 0, QStringLiteral("OrderNo"));
    Set(one, 0, QStringLiteral("OrderNo"), opNotEqual, QStringLiteral("100"));
    // The leading || marks the text as an expression and is not written to the statement, as the
    // expected text below shows.
    General(one, 0, QStringLiteral("||") + paid);
    GeneratedQuery q = Generate(In({one}));
    // In a single group the general condition is added with AND and without brackets of its own.
    // Both orders 100 and 103 have Paid above 300; the row condition removes 100.
    EXPECT_TRUE(q.select.endsWith(QStringLiteral(
        R"( Where ((( (orders_db_1."OrderNo" <> "100") AND orders_db_1."Paid" > 300))))")))
        << q.select.toStdString();
    EXPECT_EQ(Rows(q.select), QStringList({"103"}));

    // Two groups joined by ИЛИ: each general condition narrows its group.
    PageInput two = Page(QStringLiteral("orders.db"), 2);
    Choose(two, 0, QStringLiteral("OrderNo"));
    Set(two, 0, QStringLiteral("OrderNo"), opEqual, QStringLiteral("104"));
    General(two, 0, QStringLiteral(R"(orders_db_1."Paid" < 100)"));
    Set(two, 1, QStringLiteral("OrderNo"), opGreater, QStringLiteral("100"));
    General(two, 1, paid);
    two.groups[1].orConnector = true;
    q = Generate(In({two}));
    // Here each general condition stands in brackets behind its group. The text relies on AND
    // binding tighter than OR: it reads as (104 and below 100) or (above 100 and above 300), which
    // finds 104 by the first group and 103 by the second.
    EXPECT_TRUE(q.select.contains(QStringLiteral(
        R"((( (orders_db_1."OrderNo" = "104")) AND (orders_db_1."Paid" < 100) OR ( (orders_db_1."OrderNo" > "100")) AND (orders_db_1."Paid" > 300))")))
        << q.select.toStdString();
    EXPECT_EQ(Rows(q.select), QStringList({"103", "104"}));

    // A general condition alone is its group.
    Set(two, 1, QStringLiteral("OrderNo"), opAny);
    // Group 1 now has only its general condition, so order 100, which its row condition kept out
    // before, is found as well.
    EXPECT_EQ(Run(In({two})), QStringList({"100", "103", "104"}));
}

TEST_F(GeneratorTest, ARangeChainInTheFirstRowIsClosedBeforeTheNextRow) {
    PageInput page = Page(QStringLiteral("orders.db"));
    Choose(page, 0, QStringLiteral("OrderNo"));
    // Four parts make two ranges, 100 to 100 and 104 to 105, joined by OR. The chain needs a pair
    // of brackets around it: without them AND would bind to the second range alone, and order 100
    // would be found whatever its Paid value is. With them only 104 has Paid below 50.
    Set(page, 0, QStringLiteral("OrderNo"), opBetween, QStringLiteral("100/100/104/105"));
    Set(page, 0, QStringLiteral("Paid"), opLess, QStringLiteral("50"));
    const GeneratedQuery q = Generate(In({page}));
    EXPECT_TRUE(q.select.contains(QStringLiteral(
        R"( ((orders_db_1."OrderNo" BETWEEN 100 AND 100) OR (orders_db_1."OrderNo" BETWEEN 104 AND 105)) AND ((orders_db_1."Paid"  < "50")))")))
        << q.select.toStdString();
    EXPECT_EQ(Rows(q.select), QStringList({"104"}));
}

TEST_F(GeneratorTest, CalculatedFieldsWithAnAggregateGroupByTheOutputColumns) {
    PageInput page = Page(QStringLiteral("items.db"));
    Choose(page, 0, QStringLiteral("OrderNo"));
    GeneratorInput input = In({page});
    // The blanks around the name and the expression are deliberate; both are trimmed before they
    // reach the statement.
    input.calculated = {{QStringLiteral(" Total "), QStringLiteral(R"( SUM(items_db_1."Qty") )")}};
    input.sort = QStringList{QStringLiteral(R"(items_db_1."OrderNo" ASC)")};
    const GeneratedQuery q = Generate(input);
    EXPECT_EQ(
        q.stored,
        QStringLiteral(
            R"(SELECT  items_db_1."OrderNo" , SUM(items_db_1."Qty") as Total From  "items.db" items_db_1)"));
    // The aggregate is left out of the grouping; only the chosen field is listed, though
    // chosenColumns below holds both.
    EXPECT_EQ(q.groupBy, QStringLiteral(R"( items_db_1."OrderNo")"));
    EXPECT_EQ(q.orderBy, QStringLiteral(R"(items_db_1."OrderNo" ASC)"));
    // The stored text ends at the From list. Grouping and sorting are kept apart in groupBy and
    // orderBy and are appended, in that order, only for the run text.
    EXPECT_EQ(
        q.select,
        q.stored +
            QStringLiteral(R"( GROUP BY  items_db_1."OrderNo" ORDER BY items_db_1."OrderNo" ASC)"));
    EXPECT_EQ(q.chosenColumns, QStringList({R"(items_db_1."OrderNo")", "Total"}));
    EXPECT_EQ(Rows(q.select),
              QStringList({"100|12", "101|1", "102|3", "103|10", "104|1", "105|7"}));

    // Calculated fields alone are never grouped.
    input.pages[0].groups[0].rows[0].checked = false;
    // The sort item names OrderNo, which is no longer an output column.
    input.sort.clear();
    const GeneratedQuery alone = Generate(input);
    EXPECT_EQ(
        alone.select,
        QStringLiteral(R"(SELECT  SUM(items_db_1."Qty") as Total  From  "items.db" items_db_1)"));
    EXPECT_EQ(Rows(alone.select), QStringList({"34"}));
}

// ADMIN contains MIN and DISCOUNT contains COUNT, so a plain text search would group them wrongly.
// A call is recognised in any letter case and with a blank before its bracket, as in Count (*).
TEST_F(GeneratorTest, OnlyAnAggregateCallGroupsNotANameThatContainsOne) {
    const struct {
        const char* name;
        const char* expression;
        bool grouped;
    } cases[] = {
        {"ADMIN", R"(items_db_1."Qty" * 2)", false},
        {"DISCOUNT", R"(items_db_1."Discount")", false},
        {"Total", R"(sum(items_db_1."Qty"))", true},
        {"N", R"(Count (*))", true},
        {"Most", R"(MAX(items_db_1."Qty"))", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PageInput page = Page(QStringLiteral("items.db"));
        Choose(page, 0, QStringLiteral("OrderNo"));
        GeneratorInput input = In({page});
        input.calculated = {{QString::fromUtf8(c.name), QString::fromUtf8(c.expression)}};
        const GeneratedQuery q = Generate(input);
        EXPECT_EQ(!q.groupBy.isEmpty(), c.grouped);
        // The record count proves the grouping in the engine too: items.db has 8 records that
        // belong to 6 orders.
        EXPECT_EQ(Rows(q.select).size(), c.grouped ? 6 : 8);
    }
}

TEST_F(GeneratorTest, LinksJoinThePagesAfterTheirConditions) {
    PageInput orders = Page(QStringLiteral("orders.db"));
    Choose(orders, 0, QStringLiteral("OrderNo"));
    PageInput customer = Page(QStringLiteral("customer.db"));
    Choose(customer, 0, QStringLiteral("City"));
    Set(customer, 0, QStringLiteral("City"), opEqual, QStringLiteral("Москва"));
    GeneratorInput input = In({orders, customer});
    // A link is a pair of column references split by a comma; the generator writes it as an
    // equality in brackets.
    input.links = QStringList{R"(orders_db_1."CustNo",customer_db_1."CustNo")"};
    GeneratedQuery q = Generate(input);
    // The link follows the bracketed page conditions with AND, so an OR between groups could not
    // bypass the join.
    EXPECT_EQ(
        q.select,
        QStringLiteral(
            R"(SELECT  orders_db_1."OrderNo", customer_db_1."City" From  "orders.db" orders_db_1, "customer.db" customer_db_1 Where ((( (customer_db_1."City" = "Москва"))) AND (orders_db_1."CustNo"=customer_db_1."CustNo")))"));
    EXPECT_EQ(Sorted(Rows(q.select)), QStringList({"100|Москва", "102|Москва"}));

    // Links alone, two of them.
    Set(input.pages[1], 0, QStringLiteral("City"), opAny);
    PageInput items = Page(QStringLiteral("items.db"));
    Choose(items, 0, QStringLiteral("Qty"));
    input.pages.push_back(items);
    // The page is added behind In's back, so its number must be set by hand to continue the count.
    input.pages.back().number = 3;
    input.links << R"(orders_db_1."OrderNo",items_db_1."OrderNo")";
    q = Generate(input);
    EXPECT_EQ(
        q.linkText,
        QStringLiteral(
            R"((orders_db_1."CustNo"=customer_db_1."CustNo") AND (orders_db_1."OrderNo"=items_db_1."OrderNo"))"));
    EXPECT_TRUE(q.select.endsWith(QStringLiteral(" Where (") + q.linkText + u')'));
    // Each of the 8 item records meets exactly one order and one customer, so the joins neither
    // drop nor multiply records.
    EXPECT_EQ(Rows(q.select).size(), 8);
}

// The clone number gives each copy its own alias, so a condition on orders_db_2 leaves orders_db_1
// alone. No link is made up between clones: the 6 orders of the first are combined with the 1
// record of the second, giving 6.
TEST_F(GeneratorTest, TwoClonesOfATableAreTwoEntriesOfTheFromList) {
    PageInput first = Page(QStringLiteral("orders.db"));
    Choose(first, 0, QStringLiteral("OrderNo"));
    PageInput second = Page(QStringLiteral("orders.db"), 1, 2);
    Set(second, 0, QStringLiteral("OrderNo"), opEqual, QStringLiteral("100"));
    const GeneratedQuery q = Generate(In({first, second}));
    EXPECT_TRUE(q.select.contains(
        QStringLiteral(R"( From  "orders.db" orders_db_1, "orders.db" orders_db_2 Where )")));
    EXPECT_EQ(q.linkText, QString());
    EXPECT_EQ(Rows(q.select).size(), 6);
}

TEST_F(GeneratorTest, DistinctAndSortItemsShapeTheSelectButNotTheStoredText) {
    PageInput page = Page(QStringLiteral("orders.db"));
    Choose(page, 0, QStringLiteral("CustNo"));
    GeneratorInput input = In({page});
    input.distinct = true;
    input.sort = QStringList{QStringLiteral(R"(orders_db_1."CustNo" DESC)")};
    const GeneratedQuery q = Generate(input);
    // DISTINCT is part of the stored text as well; only the ORDER BY clause is kept out of it.
    EXPECT_EQ(
        q.stored,
        QStringLiteral(R"(SELECT DISTINCT  orders_db_1."CustNo" From  "orders.db" orders_db_1)"));
    EXPECT_EQ(q.select, q.stored + QStringLiteral(R"( ORDER BY orders_db_1."CustNo" DESC)"));
    EXPECT_TRUE(q.distinct);
    // Six orders come from five customers, so one repeated number is dropped.
    EXPECT_EQ(Rows(q.select), QStringList({"1006", "1004", "1003", "1002", "1001"}));
}

TEST_F(GeneratorTest, AReplaceValueMakesAnUpdateThatChangesOnlyItsOwnField) {
    PageInput page = Page(QStringLiteral("customer.db"));
    Set(page, 0, QStringLiteral("Company"), opEqual, QStringLiteral("Петров М.И."));
    // The value holds quotes and what looks like a second assignment. Its quotes are doubled in
    // the statement, so the whole text is one literal and City must keep its old value.
    const QString value = QStringLiteral(R"(1", customer_db_1."City" = "x)");
    page.replace[RowOf(page, "Company")] = value;
    // A replace edit on a row without a condition is not used.
    page.replace[RowOf(page, "Phone")] = QStringLiteral("0");
    GeneratorInput input = In({page});
    input.sort = QStringList{QStringLiteral(R"(customer_db_1."CustNo" ASC)")};
    const GeneratedQuery q = Generate(input);
    EXPECT_TRUE(q.update);
    // For an UPDATE the stored text is what runs, so the sort item set above has no effect on it.
    EXPECT_EQ(q.statement(), q.stored);
    EXPECT_EQ(
        q.stored,
        QStringLiteral(
            R"(UPDATE  "customer.db" customer_db_1 SET customer_db_1."Company" = "1"", customer_db_1.""City"" = ""x" Where ((( (customer_db_1."Company" = "Петров М.И.")))))"));
    EXPECT_EQ(Rows(q.statement()), QStringList({"changed 1"}));
    // The record is read back by CustNo, since its Company, the field of the condition, has just
    // been changed.
    EXPECT_EQ(
        Rows(QStringLiteral(
            R"(SELECT c."Company", c."City", c."Phone" FROM "customer.db" c WHERE c."CustNo" = 1003)")),
        QStringList({value + QStringLiteral("|Омск|3812-55-66")}));
}

class Parameters : public GeneratorTest {
protected:
    // Adds the parameter library to the pages. A declaration holds name, description, default
    // value and type, split by double backslashes; the strings are raw, so the two backslashes
    // seen are the two in the text.
    GeneratorInput WithLibrary(std::vector<PageInput> pages) {
        GeneratorInput input = In(std::move(pages));
        input.declaredParams = QStringList{
            R"(Par0=Num\\Номер заказа\\100\\Целое число (-+ 2147483647))",
            R"(Par1=S\\Часть имени\\ов\\Строка)",
            R"(Par2=P\\ \\300\\Любое число)",
        };
        return input;
    }
    // The form in which a user refers to a library parameter: its name between double backslashes.
    // This literal is not raw, so each backslash is written twice.
    static QString Ref(const char* name) {
        return QStringLiteral("\\\\%1\\\\").arg(QLatin1String(name));
    }
};

// Num is used in two conditions and in a calculated field, yet gives one record. That record has
// an order of its own: name, type, description, default and then a subgroup, which stays empty
// outside LIKE patterns.
TEST_F(Parameters, BecomeStatementParametersWithOneRecordEach) {
    PageInput page = Page(QStringLiteral("orders.db"));
    Choose(page, 0, QStringLiteral("OrderNo"));
    Set(page, 0, QStringLiteral("OrderNo"), opGreaterOrEqual, Ref("Num"));
    Set(page, 0, QStringLiteral("CustNo"), opNotEqual, Ref("Num"));
    GeneratorInput input = WithLibrary({page});
    input.calculated = {
        {QStringLiteral("Big"), QStringLiteral(R"(orders_db_1."OrderNo" * \\Num\\)")}};
    const GeneratedQuery q = Generate(input);
    EXPECT_TRUE(q.select.contains(
        QStringLiteral(R"((orders_db_1."OrderNo" >= :Num) AND ((orders_db_1."CustNo"  <> :Num)))")))
        << q.select.toStdString();
    EXPECT_TRUE(q.select.contains(QStringLiteral(R"(orders_db_1."OrderNo" * :Num as Big)")));
    EXPECT_EQ(q.usedParams,
              QStringList({R"(Num\\Целое число (-+ 2147483647)\\Номер заказа\\100\\)"}));
    // The value 104 goes into all three places: orders from 104 on, no customer 104, and the
    // products 104 * 104 = 10816 and 105 * 104 = 10920.
    EXPECT_EQ(Rows(q.select, {{"Num", qint64{104}}}), QStringList({"104|10816", "105|10920"}));
}

TEST_F(Parameters, InLikePatternsKeepTheirSubgroupAndAreBuiltInSql) {
    PageInput page = Page(QStringLiteral("customer.db"));
    Choose(page, 0, QStringLiteral("CustNo"));
    Set(page, 0, QStringLiteral("Company"), opContains, Ref("S"));
    Set(page, 0, QStringLiteral("City"), opNotContains, Ref("S"));
    const GeneratedQuery q = Generate(WithLibrary({page}));
    // A pattern cannot hold a parameter inside its quotes, so the percent signs are added to it in
    // SQL.
    EXPECT_TRUE(q.select.contains(QStringLiteral(R"(customer_db_1."Company" LIKE "%"+:S+"%")")));
    // Contains and its negation share one subgroup, 3, so both rows can use S and one record
    // serves them.
    EXPECT_EQ(q.usedParams, QStringList({R"(S\\Строка\\Часть имени\\ов\\3)"}));
    EXPECT_EQ(Rows(q.select, {{"S", QStringLiteral("ов")}}), QStringList({"1001", "1003"}));

    // A starts-with pattern belongs to another subgroup than the one S already has. The later use
    // is refused, so the focus goes to Phone and not to Company.
    Set(page, 0, QStringLiteral("Phone"), opStartsWith, Ref("S"));
    const EGenerateError e = Refusal(WithLibrary({page}));
    EXPECT_EQ(e.Message(), ParamSubgroupMessage(Ref("S")));
    EXPECT_EQ(e.display(), Display::Message);
    EXPECT_EQ(e.focus(), (GenerateFocus{0, 0, RowOf(page, "Phone"), Control::Value}));
}

TEST_F(Parameters, AreRefusedWhenUsedWithAnotherType) {
    PageInput first = Page(QStringLiteral("customer.db"));
    Set(first, 0, QStringLiteral("CustNo"), opEqual, Ref("Num"));
    // The first use fixes the type of Num by the CustNo field; the second compares it with Paid,
    // in the second group of the second page. No column is chosen on either page, yet the type
    // error is what is reported, so conditions are checked before the column list.
    PageInput second = Page(QStringLiteral("orders.db"), 2);
    Set(second, 1, QStringLiteral("Paid"), opGreater,
        QStringLiteral("||") + Ref("Num") + QStringLiteral(" + 1"));
    EGenerateError e = Refusal(WithLibrary({first, second}));
    // The message quotes the expression without its leading || mark.
    EXPECT_EQ(e.Message(), ParamTypeMessage(Ref("Num") + QStringLiteral(" + 1")));
    // Page and group count from 0 and the row from 1.
    EXPECT_EQ(e.focus(), (GenerateFocus{1, 1, RowOf(second, "Paid"), Control::Value}));

    // A general condition compares with the library's type.
    PageInput general = Page(QStringLiteral("orders.db"));
    Set(general, 0, QStringLiteral("Paid"), opGreater, Ref("P"));
    General(general, 0, QStringLiteral(R"(orders_db_1."Paid" < \\P\\ * 2)"));
    e = Refusal(WithLibrary({general}));
    EXPECT_EQ(e.Message(), ParamTypeMessage(QStringLiteral(R"(orders_db_1."Paid" < \\P\\ * 2)")));
    // The general condition has no field, so its focus row is the one after the last field, Notes.
    EXPECT_EQ(e.focus(), (GenerateFocus{0, 0, RowOf(general, "Notes") + 1, Control::Value}));

    // In its own right a general condition makes the record with that type.
    Set(general, 0, QStringLiteral("Paid"), opAny);
    Choose(general, 0, QStringLiteral("OrderNo"));
    const GeneratedQuery q = Generate(WithLibrary({general}));
    EXPECT_EQ(q.usedParams, QStringList({R"(P\\Любое число\\ \\300\\)"}));
    // The limit is 300 * 2 = 600, computed by the engine, as the expression is passed on with only
    // the reference replaced.
    EXPECT_EQ(Rows(q.select, {{"P", 300.0}}), QStringList({"101", "102", "103", "104"}));
}

// Zed is not declared, so the text is an ordinary value: quoted with its backslashes, no parameter
// record, and no city of that name to find.
TEST_F(Parameters, OutsideTheLibraryStayAsTyped) {
    PageInput page = Page(QStringLiteral("customer.db"));
    Choose(page, 0, QStringLiteral("CustNo"));
    Set(page, 0, QStringLiteral("City"), opEqual, Ref("Zed"));
    const GeneratedQuery q = Generate(WithLibrary({page}));
    EXPECT_TRUE(q.select.contains(QStringLiteral(R"(customer_db_1."City" = "\\Zed\\")")));
    EXPECT_EQ(q.usedParams, QStringList());
    EXPECT_EQ(Rows(q.select), QStringList());
}

TEST_F(GeneratorTest, RefusedRunsSayWhereToPutTheFocus) {
    PageInput orders = Page(QStringLiteral("orders.db"));
    Choose(orders, 0, QStringLiteral("OrderNo"));
    PageInput items = Page(QStringLiteral("items.db"), 2);
    // The bad part is not the last of the list, which decides between the two number messages.
    Set(items, 1, QStringLiteral("Qty"), opBetween, QStringLiteral("x/5"));
    EGenerateError e = Refusal(In({orders, items}));
    EXPECT_EQ(e.Message(), QString::fromUtf8(kNumbersBeforeLastMessage));
    EXPECT_EQ(e.display(), Display::Error);
    EXPECT_EQ(e.focus(), (GenerateFocus{1, 1, RowOf(items, "Qty"), Control::Value}));

    GeneratorInput calc = In({orders});
    calc.calculated = {{QStringLiteral("A"), QStringLiteral("1")},
                       {QStringLiteral("  "), QStringLiteral("2")}};
    e = Refusal(calc);
    EXPECT_EQ(e.Message(), CalcNameMissingMessage(2));
    // The helper's result is compared with the full text as well, so a change of wording inside
    // the helper is noticed.
    EXPECT_EQ(e.Message(), QStringLiteral("Не задано имя Вычисляемого поля 2."));
    // Page -1 says that the control is not on a page; the row is then the number of the calculated
    // field, counted from 1.
    EXPECT_EQ(e.focus(), (GenerateFocus{-1, 0, 2, Control::CalcName}));
    calc.calculated[1] = {QStringLiteral("B"), QStringLiteral(" ")};
    e = Refusal(calc);
    EXPECT_EQ(e.Message(), QStringLiteral("Не задано Выражение Вычисляемого поля 2."));
    EXPECT_EQ(e.display(), Display::Error);
}

// One wrong character is placed in turn in a condition value, a replace edit and a calculated
// expression. The message names the character; the focus tells the three places apart.
TEST_F(GeneratorTest, TextTheWorkingFileCannotHoldIsRefusedWhereItWasTyped) {
    const QString message = UnstorableMessage(QStringLiteral("ü"));
    PageInput page = Page(QStringLiteral("customer.db"));
    Set(page, 0, QStringLiteral("Company"), opEqual, QStringLiteral("Müller"));
    EGenerateError e = Refusal(In({page}));
    EXPECT_EQ(e.Message(), message);
    EXPECT_EQ(e.focus(), (GenerateFocus{0, 0, RowOf(page, "Company"), Control::Value}));

    // The condition gets a storable value first, otherwise it would be refused before the replace
    // edit is reached.
    Set(page, 0, QStringLiteral("Company"), opEqual, QStringLiteral("Москва"));
    page.replace[RowOf(page, "Company")] = QStringLiteral("Zürich");
    e = Refusal(In({page}));
    EXPECT_EQ(e.focus(), (GenerateFocus{0, 0, RowOf(page, "Company"), Control::Replace}));

    // The replace edit has to go, or its text would be refused again instead of the expression.
    page.replace.clear();
    GeneratorInput input = In({page});
    input.calculated = {{QStringLiteral("X"), QStringLiteral(R"("ü")")}};
    e = Refusal(input);
    EXPECT_EQ(e.focus(), (GenerateFocus{-1, 0, 1, Control::CalcExpression}));
    // Cyrillic, «» and № are in the code page.
    input.calculated = {{QStringLiteral("X"), QStringLiteral(R"("№ «Ёж»")")}};
    EXPECT_NO_THROW(Generate(input));
}

}  // namespace
}  // namespace gentest
