// Every operator text the designer writes for a field row, quoted and with
// parameters, inside the row shape of a generated statement.
#include "platform/engine/EngineFixture.h"

namespace enginetest {
namespace {

using Params = std::vector<std::pair<Value, TFieldType>>;

struct OperatorCase {
    const char* field;
    const char* optext;  // as the designer writes it after the column
    // The values carry no marker names, so they stand in the order in which the markers appear in
    // optext.
    Params params;
    std::vector<int> expected;  // the No of the matching orders
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// OperatorCase; without it a failure would show the raw bytes of the struct.
void PrintTo(const OperatorCase& c, std::ostream* os) {
    *os << c.field << c.optext;
}

// Quoted literals take the field's type: compared as text, "7" would sort after "100" and land in
// the wrong result. A null field satisfies neither a test nor its negation, so order 102, whose
// Name is null, is missing from both LIKE and NOT LIKE. The row with two BETWEENs closes the
// statement's inner bracket itself and leaves its second one open for the statement to close. The
// "а" sought by the last NOT LIKE is Cyrillic, which is why 101 with its Latin "a" stays in.
const OperatorCase kOperators[] = {
    {"No", R"~( = "100")~", {}, {100}},
    {"No", R"~( = 100)~", {}, {100}},
    {"No", R"~( = :p)~", {{I(100), ftInteger}}, {100}},
    {"No", R"~( > "100")~", {}, {101, 102}},
    {"No", R"~( < "100")~", {}, {7, 10}},
    {"No", R"~( >= "101")~", {}, {101, 102}},
    {"No", R"~( <= "10")~", {}, {7, 10}},
    {"No", R"~( <> "100")~", {}, {7, 10, 101, 102}},
    {"No", R"~( IN (100,7))~", {}, {7, 100}},
    {"No", R"~( NOT IN (100,7))~", {}, {10, 101, 102}},
    {"No", R"~( IN (:a,:b))~", {{I(10), ftInteger}, {S("101"), ftString}}, {10, 101}},
    {"Name", R"~( IN ("Smith","Name"))~", {}, {10, 101}},
    {"No", R"~( BETWEEN 7 AND 10)~", {}, {7, 10}},
    {"No", R"~( NOT BETWEEN 7 AND 100)~", {}, {101, 102}},
    {"No", R"~( BETWEEN 1 AND 8) OR (o."No" BETWEEN 101 AND 101)~", {}, {7, 101}},
    {"SaleDate",
     R"~( BETWEEN :a AND :b)~",
     {{D(2024, 1, 1), ftDate}, {D(2024, 1, 31), ftDate}},
     {10, 100}},
    {"SaleDate", R"~( BETWEEN "01.01.2024" AND "31.01.2024")~", {}, {10, 100}},
    {"Name", R"~( LIKE "Ив%")~", {}, {100}},
    {"Name", R"~( NOT LIKE "Ив%")~", {}, {7, 10, 101}},
    {"Name", R"~( LIKE "%ов")~", {}, {7, 100}},
    {"Name", R"~( NOT LIKE "%ов")~", {}, {10, 101}},
    {"Name", R"~( LIKE "%ва%")~", {}, {7, 100}},
    {"Name", R"~( NOT LIKE "%ва%")~", {}, {10, 101}},
    {"Name", R"~( LIKE :p+"%")~", {{S("Sm"), ftString}}, {10}},
    {"Name", R"~( LIKE "%"+:p)~", {{S("ов"), ftString}}, {7, 100}},
    {"Name", R"~( LIKE "%"+:p+"%")~", {{S("am"), ftString}}, {101}},
    {"Name", R"~( NOT LIKE "%"+:p+"%")~", {{S("а"), ftString}}, {10, 101}},
    {"Name", R"~( LIKE o."CustName"+"%")~", {}, {10, 100}},
    {"Name", R"~( IS NULL)~", {}, {102}},
    {"Name", R"~(  IS NOT NULL)~", {}, {7, 10, 100, 101}},
    {"SaleDate", R"~( = "15.01.2024")~", {}, {10, 100}},
    {"SaleDate", R"~( > "31.12.2023")~", {}, {10, 100, 101}},
    {"SaleDate", R"~( IS NULL)~", {}, {7}},
    {"Amount", R"~( > "3")~", {}, {10, 100}},
    {"Amount", R"~( = "12.5")~", {}, {100}},
};

// The parameter comes in through WithParamInterface, so EngineTest itself stays free of it and can
// still serve the plain TEST_F below.
class Operators : public EngineTest, public ::testing::WithParamInterface<OperatorCase> {};

TEST_P(Operators, SelectTheRightRecords) {
    const OperatorCase& c = GetParam();
    // The two-argument arg() fills both places in one pass and does not scan the inserted text
    // again, which matters because LIKE patterns bring their own "%". ORDER BY fixes the row
    // order, so expected must list its numbers ascending.
    const QString sql =
        QStringLiteral(
            R"~(SELECT  o."No" From  "orders.db" o Where ( (o."%1"%2)) ORDER BY o."No" ASC)~")
            .arg(QString::fromUtf8(c.field), QString::fromUtf8(c.optext));
    QStringList want;
    for (const int no : c.expected) want << QString::number(no);
    EXPECT_EQ(rows(sql, c.params), want) << sql.toStdString();
}

// Test names may hold only letters, digits and underscores, so the operator text cannot serve as
// one. The index counts from 0: case3 is the > "100" row, and a row put in the middle renumbers
// those after it.
INSTANTIATE_TEST_SUITE_P(Designer, Operators, ::testing::ValuesIn(kOperators),
                         [](const auto& param) { return "case" + std::to_string(param.index); });

TEST_F(EngineTest, DesignersUpdateConvertsSetValuesToTheFieldsType) {
    run(QStringLiteral(
        R"~(UPDATE  "orders.db" o SET o."OrderNo" = "5", o."SaleDate" = "01.02.2025", o."Amount" = "0.5" Where ( (o."No" = "7")))~"));
    // The 3 is a position counted from 0, not an order number. The date was read day first, so
    // 01.02.2025 is stored as 1 February.
    EXPECT_EQ(tableRows(QStringLiteral("orders.db"))[3],
              QStringLiteral("7|иванов|5|ивашов|2025-02-01|0.5"));
    // Text that cannot become the field's type must fail the statement with a message, not quietly
    // store a null.
    EXPECT_TRUE(error(QStringLiteral(R"~(UPDATE  "orders.db" o SET o."SaleDate" = "soon")~"))
                    .contains(QStringLiteral("is no valid date")));
}

}  // namespace
}  // namespace enginetest
