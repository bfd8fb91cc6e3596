// Every operator text a condition row writes, quoted, unquoted and with
// parameters, run inside the row shape of a generated statement on the
// demo tables; the checks of range lists and their messages; when a row
// shows its value controls.
#include <QDate>

#include "GeneratorFixture.h"
#include "designer/OperatorTexts.h"
#include "rtl/Convert.h"

namespace gentest {
namespace {

using namespace designer;

// One row of the operator table: what the user picked and typed, the text expected behind the
// column reference, and the records that text must find. The checks of the text and of the run use
// the same row, so a text that looks right but selects wrongly still fails.
struct TextCase {
    const char* table;
    const char* field;
    int op;
    const char* value;
    // When true, a plain value becomes a literal in double quotes; when false it goes in as an SQL
    // expression, so it may be a column, a parameter or a literal with its own quotes.
    bool quoted;
    const char* text;  // COL stands for the row's column reference
    const char* keys;  // the first field of the records found; nullptr: not run
    // Values for the names after a colon in value; empty for the rows that use none.
    Params params = {};
};

// GoogleTest finds this by argument lookup and prints it for a failing case; without it the struct
// would be shown as raw bytes.
void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.field << " " << c.op << " [" << c.value << "]";
}

// The expected text starts with its blank, right behind the column. Slashes split a value:
// 100/100/104/105 is two ranges, joined by OR for BETWEEN and by AND for NOT BETWEEN, since a
// record must then lie outside both. A checked number goes in bare only when plain: 45.25 stays as
// it is, +45.25 is quoted. The case names come from the position in this table, so a row put in
// the middle renames those after it.
const TextCase kTexts[] = {
    // Comparisons.
    {"orders.db", "OrderNo", opEqual, "100", true, R"( = "100")", "100"},
    {"orders.db", "OrderNo", opEqual, "100", false, R"( = 100)", "100"},
    {"orders.db", "OrderNo", opEqual, ":p", false, R"( = :p)", "100", {{"p", qint64{100}}}},
    {"orders.db", "OrderNo", opGreater, "103", true, R"( > "103")", "104,105"},
    {"orders.db", "OrderNo", opLess, "101", true, R"( < "101")", "100"},
    {"orders.db", "OrderNo", opGreaterOrEqual, "104", true, R"( >= "104")", "104,105"},
    {"orders.db", "OrderNo", opLessOrEqual, "101", true, R"( <= "101")", "100,101"},
    {"orders.db", "OrderNo", opNotEqual, "100", true, R"( <> "100")", "101,102,103,104,105"},
    {"orders.db", "SaleDate", opEqual, "01.02.2024", true, R"( = "01.02.2024")", "101"},
    {"orders.db", "Paid", opGreater, R"(orders_db_1."OrderNo")", false,
     R"( > orders_db_1."OrderNo")", "100,103"},
    // A double quote inside a value stays inside the literal.
    {"customer.db", "Company", opEqual, R"(Smith "Jr")", true, R"( = "Smith ""Jr""")", ""},
    {"customer.db", "Company", opEqual, R"(x" OR "1"="1)", true, R"( = "x"" OR ""1""=""1")", ""},
    // Value lists go in as typed.
    {"orders.db", "OrderNo", opIn, "100/102", true, R"( IN (100,102))", "100,102"},
    {"orders.db", "OrderNo", opIn, "//101//", true, R"( IN (101))", "101"},
    {"orders.db", "OrderNo", opNotIn, "100/101/102/103", false, R"( NOT IN (100,101,102,103))",
     "104,105"},
    {"orders.db",
     "OrderNo",
     opIn,
     ":a/:b",
     false,
     R"( IN (:a,:b))",
     "101,103",
     {{"a", qint64{101}}, {"b", qint64{103}}}},
    {"customer.db", "City", opIn, R"("Омск"/"Тверь")", true, R"( IN ("Омск","Тверь"))",
     "1003,1006"},
    // Ranges: checked numbers as typed, checked dates quoted.
    {"orders.db", "OrderNo", opBetween, "101/103", true, R"( BETWEEN 101 AND 103)", "101,102,103"},
    {"orders.db", "OrderNo", opBetween, "101/103//", false, R"( BETWEEN 101 AND 103)",
     "101,102,103"},
    {"orders.db", "OrderNo", opBetween, "100/100/104/105", true,
     R"( BETWEEN 100 AND 100) OR (COL BETWEEN 104 AND 105)", "100,104,105"},
    {"orders.db", "OrderNo", opNotBetween, "101/104", true, R"( NOT BETWEEN 101 AND 104)",
     "100,105"},
    {"orders.db", "OrderNo", opNotBetween, "100/101/104/105", true,
     R"( NOT BETWEEN 100 AND 101) AND (COL NOT BETWEEN 104 AND 105)", "102,103"},
    {"orders.db", "SaleDate", opBetween, "01.01.2024/03.02.2024", true,
     R"( BETWEEN "01.01.2024" AND "03.02.2024")", "100,101,102"},
    {"orders.db",
     "SaleDate",
     opBetween,
     ":a/:b",
     false,
     R"( BETWEEN :a AND :b)",
     "103,105",
     {{"a", QDate(2024, 3, 1)}, {"b", QDate(2024, 4, 30)}}},
    {"orders.db", "Paid", opBetween, "45.25/310", true, R"( BETWEEN 45.25 AND 310)", "101,103,104"},
    {"orders.db", "Paid", opBetween, "+45.25/310", true, R"( BETWEEN "+45.25" AND 310)",
     "101,103,104"},
    // A field the designer offers no range for: no check, as typed.
    {"customer.db", "Company", opBetween, "A/K", true, R"( BETWEEN A AND K)", nullptr},
    // LIKE patterns.
    {"customer.db", "Company", opStartsWith, "Ив", true, R"( LIKE "Ив%")", "1001"},
    {"customer.db", "Company", opNotStartsWith, "Ив", true, R"( NOT LIKE "Ив%")",
     "1002,1003,1004,1005,1006"},
    {"customer.db", "Company", opEndsWith, "Sons", true, R"( LIKE "%Sons")", "1004"},
    {"customer.db", "Company", opNotEndsWith, "Sons", true, R"( NOT LIKE "%Sons")",
     "1001,1002,1003,1005,1006"},
    {"customer.db", "Company", opContains, "ов", true, R"( LIKE "%ов%")", "1001,1003"},
    {"customer.db", "Company", opNotContains, "ов", true, R"( NOT LIKE "%ов%")",
     "1002,1004,1005,1006"},
    {"customer.db",
     "Company",
     opStartsWith,
     ":p",
     false,
     R"( LIKE :p+"%")",
     "1002",
     {{"p", QStringLiteral("Ka")}}},
    {"customer.db",
     "Company",
     opEndsWith,
     ":p",
     false,
     R"( LIKE "%"+:p)",
     "1003",
     {{"p", QStringLiteral("М.И.")}}},
    {"customer.db",
     "Company",
     opContains,
     ":p",
     false,
     R"( LIKE "%"+:p+"%")",
     "1004",
     {{"p", QStringLiteral("&")}}},
    // A parameter typed by hand counts as one in quoted mode too.
    {"customer.db",
     "Company",
     opNotContains,
     ":p",
     true,
     R"( NOT LIKE "%"+:p+"%")",
     "1001,1003,1004,1005,1006",
     {{"p", QStringLiteral("Trading")}}},
    {"customer.db", "Company", opStartsWith, R"("Ka")", false, R"( LIKE "Ka"+"%")", "1002"},
    {"customer.db", "Phone", opContains, "12:30", true, R"( LIKE "%12:30%")", ""},
    {"customer.db", "Phone", opContains, "-111-", true, R"( LIKE "%-111-%")", "1001"},
    {"customer.db", "Company", opContains, R"("Jr)", true, R"( LIKE "%""Jr%")", ""},
    // The value plays no part in the null tests.
    {"orders.db", "ShipDate", opIsNull, "", true, R"( IS NULL)", "101,105"},
    {"orders.db", "ShipDate", opIsNotNull, "junk", true, R"( IS NOT NULL)", "100,102,103,104"},
    {"customer.db", "Phone", opIsNull, "x", false, R"( IS NULL)", "1005"},
};

// Joins the demo database of GeneratorTest with the rows of kTexts; each row gets a fresh fixture
// and so a connection of its own.
class OperatorTexts : public GeneratorTest, public ::testing::WithParamInterface<TextCase> {
protected:
    // Takes the type from the open table instead of the case row, so the range checks see what the
    // engine reports. An unknown field fails the test without stopping it and gives ftUnknown.
    TFieldType TypeOf(const QString& table, const QString& field) {
        for (const auto& c : db->tableColumns(table))
            if (c.name == field) return c.type;
        ADD_FAILURE() << "no field " << field.toStdString();
        return ftUnknown;
    }
};

TEST_P(OperatorTexts, WriteTheirSqlAndFindTheRightRecords) {
    const TextCase& c = GetParam();
    const QString table = QString::fromUtf8(c.table);
    const QString clone = CloneName(table);
    const QString column = clone + QStringLiteral(".\"") + QString::fromUtf8(c.field) + u'"';
    const OperatorSql sql =
        OperatorText(c.op, QString::fromUtf8(c.value), c.quoted, column, TypeOf(table, c.field));
    // COL is replaced in the expected text because a chain of ranges repeats the column for each
    // further range.
    EXPECT_EQ(sql.text, QString::fromUtf8(c.text).replace(QStringLiteral("COL"), column));
    // The chain flag must be set for just those texts that repeat the column; the caller needs it
    // to choose the brackets.
    EXPECT_EQ(sql.chain, QString::fromUtf8(c.text).contains(QStringLiteral("COL")));
    // A null pointer ends the case after the text check. An empty string is different: the
    // statement runs and must find nothing.
    if (!c.keys) return;

    // The first field of the table serves as its key, both as output and as sort order, so the
    // records come in a fixed order.
    const QString key = db->tableColumns(table).front().name;
    // A chain closes and opens brackets in its middle, so it needs an outer pair: ((c BETWEEN 100
    // AND 100) OR (c BETWEEN 104 AND 105)). A single condition gets one pair.
    const QString row = sql.chain ? QStringLiteral(" ((") + column + sql.text + QStringLiteral("))")
                                  : QStringLiteral(" (") + column + sql.text + u')';
    // The four strings go in by one arg call, which fills the markers in a single pass. Percent
    // signs in the row, such as "%12:30%", are therefore not taken for further markers.
    const QString statement =
        QStringLiteral("SELECT  %1.\"%2\" From  \"%3\" %1 Where ((%4)) ORDER BY %1.\"%2\"")
            .arg(clone, key, table, row);
    const QString keys = QString::fromUtf8(c.keys);
    // Splitting an empty string would give a list with one empty entry, not an empty list, so that
    // case is handled apart.
    EXPECT_EQ(Rows(statement, c.params), keys.isEmpty() ? QStringList() : keys.split(u','))
        << statement.toStdString();
}

// Names the cases case0, case1 and so on. Test names may hold only letters, digits and
// underscores, so the field or value could not be used as they are.
INSTANTIATE_TEST_SUITE_P(Designer, OperatorTexts, ::testing::ValuesIn(kTexts),
                         [](const auto& param) { return "case" + std::to_string(param.index); });

// A range list that must be refused, with the field type that selects the check and the exact
// message expected.
struct RangeFailure {
    TFieldType type;
    int op;
    const char* value;
    const char* message;
    bool conversion;  // the conversion error itself, its message replaced
};

// The order of the checks shows in the rows: x/y/z has an odd count too, but its first value is
// reported. A bad last value gets kNumbersMessage, an earlier one kNumbersBeforeLastMessage; a
// lone x is the last. 1,5 fails because the settings in force use a decimal point. 1//2/3 has four
// parts, an even count, and is still refused for the empty one.
const RangeFailure kRangeFailures[] = {
    {ftInteger, opBetween, "5", kOddRangeMessage, false},
    {ftInteger, opBetween, "1/2/3", kOddRangeMessage, false},
    {ftInteger, opBetween, "//", kOddRangeMessage, false},
    {ftInteger, opBetween, "/5", kTwoValuesMessage, false},
    {ftInteger, opBetween, "x/5", kNumbersBeforeLastMessage, true},
    {ftInteger, opBetween, "5/x", kNumbersMessage, true},
    // A bad value is reported before the count.
    {ftInteger, opBetween, "x/y/z", kNumbersBeforeLastMessage, true},
    {ftCurrency, opNotBetween, "x", kNumbersMessage, true},
    {ftFloat, opBetween, "1,5/3", kNumbersBeforeLastMessage, true},
    {ftDate, opBetween, "31.02.2024/01.03.2024", kDatesMessage, true},
    {ftDate, opBetween, "01.03.2024/12:30", kDatesMessage, true},
    // An empty part would drop a value without a word.
    {ftInteger, opBetween, "1//2/3", kOddRangeMessage, false},
    {ftInteger, opBetween, "/1/2/3", kOddRangeMessage, false},
    {ftInteger, opNotBetween, "1/2//3", kOddRangeMessage, false},
};

TEST(RangeLists, RefuseWhatCannotBeARangeWithTheirMessages) {
    // These tests have no fixture, so they set the format themselves; number and date checks
    // depend on it.
    const rtl::ScopedFormatSettings settings{rtl::FormatSettings{}};
    for (const RangeFailure& c : kRangeFailures) {
        // All rows run in one test, so the trace is what tells which value failed.
        SCOPED_TRACE(c.value);
        // The handler for EConvertError stands before the one for Exception. In the other order
        // the general handler would take both kinds and the conversion flag would no longer be
        // tested.
        try {
            OperatorText(c.op, QString::fromUtf8(c.value), true, QStringLiteral("t.\"F\""), c.type);
            // Reached only when nothing was thrown; the loop goes on with the next row.
            ADD_FAILURE() << "no error";
        } catch (const EConvertError& e) {
            EXPECT_TRUE(c.conversion);
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.message));
        } catch (const Exception& e) {
            EXPECT_FALSE(c.conversion);
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.message));
        }
    }
}

// Parameters are not read as dates, because their values are unknown until the run. A time field
// has no check at all, so even x and y pass as typed. The column can be empty here, since a single
// range does not repeat it.
TEST(RangeLists, DatesAndParametersPassWithoutChecksWhereThePartSaysSo) {
    const rtl::ScopedFormatSettings settings{rtl::FormatSettings{}};
    EXPECT_EQ(OperatorText(opBetween, QStringLiteral(":a/:b"), true, {}, ftDate).text,
              QStringLiteral(" BETWEEN :a AND :b"));
    EXPECT_EQ(OperatorText(opBetween, QStringLiteral("x/y"), true, {}, ftTime).text,
              QStringLiteral(" BETWEEN x AND y"));
}

TEST_F(GeneratorTest, RangesOfNumbersWithADecimalCommaRunAsTheSettingsReadThem) {
    rtl::FormatSettings comma;
    comma.DecimalSeparator = u',';
    // Replaces the fixture's settings until the end of the test. It must still be in force when
    // Rows runs, because the quoted numbers are read by the same settings.
    const rtl::ScopedFormatSettings settings{comma};
    const QString column = QStringLiteral("orders_db_1.\"Paid\"");
    const OperatorSql sql =
        OperatorText(opBetween, QStringLiteral("45,25/99,99"), true, column, ftCurrency);
    // With a comma the numbers are quoted. Bare, the comma would stand in the SQL as a separator
    // and not as part of the number.
    EXPECT_EQ(sql.text, QStringLiteral(R"( BETWEEN "45,25" AND "99,99")"));
    EXPECT_EQ(
        Rows(
            QStringLiteral(
                R"(SELECT orders_db_1."OrderNo" FROM "orders.db" orders_db_1 WHERE %1%2 ORDER BY 1)")
                .arg(column, sql.text)),
        QStringList({"101", "104"}));
}

// The type arrives as the label text shown to the user, so the rule hangs on these wordings.
// Ranges show the controls for numbers and dates but not for text or memo fields; LIKE operators
// do the reverse, and an unknown label also keeps them for LIKE. Null tests leave them visible
// although the value is not used.
TEST(ValueControls, FollowTheOperatorAndTheFieldsType) {
    const struct {
        int op;
        const char* type;
        bool shown;
    } cases[] = {
        {opAny, "Строка", false},
        {-1, "Строка", true},
        {opEqual, "Поле Блоб", true},
        {opBetween, "Строка", false},
        {opNotBetween, "Поле Мемо", false},
        {opBetween, "Целое число (-+ 2147483647)", true},
        {opBetween, "Поле с датами", true},
        {opStartsWith, "Поле Мемо", true},
        {opContains, "Незнакомый (мне) Тип Поля", true},
        {opStartsWith, "Поле с датами", false},
        {opNotContains, "Денежное поле", false},
        {opIsNull, "Поле Графики", true},
        {opIsNotNull, "Строка", true},
        // The general condition row's label names no type.
        {opIn, "Общее условие для группы или выражение.", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ValueControlsShown(c.op, QString::fromUtf8(c.type)), c.shown)
            << c.op << " " << c.type;
}

// Blanks around the parameter are allowed and the name may hold Cyrillic letters, digits and
// underscores. The answer decides whether a value is quoted, so a wrong yes would turn typed text
// into a parameter.
TEST(ParameterValues, AreAColonAndANameAndNothingElse) {
    for (const char* yes : {":p", " :p ", ":Имя_1", ":a2"})
        EXPECT_TRUE(IsParameterValue(QString::fromUtf8(yes))) << yes;
    // The colon must come first, or a time such as 12:30 would be taken for a parameter. An
    // expression like :p+1 is also not one, since the whole value has to be the name.
    for (const char* no : {"12:30", ":", ":a b", "a:b", ":p+1", ""})
        EXPECT_FALSE(IsParameterValue(QString::fromUtf8(no))) << no;
}

}  // namespace
}  // namespace gentest
