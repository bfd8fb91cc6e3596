// Field objects: one class per type, display settings, conversions and
// display formats, setting values on live data.
#include <QByteArray>

#include "DbFixture.h"
#include "db/FieldKinds.h"
#include "db/Table.h"
#include "rtl/Convert.h"

namespace dbtest {
namespace {

class FieldTest : public DbTest {
protected:
    FieldTest() {
        demo->add(QStringLiteral("values.db"),
                  {{QStringLiteral("F"), ftFloat, 0},
                   {QStringLiteral("C"), ftCurrency, 0},
                   {QStringLiteral("I"), ftInteger, 0},
                   {QStringLiteral("D"), ftDate, 0},
                   {QStringLiteral("T"), ftTime, 0},
                   {QStringLiteral("DT"), ftDateTime, 0},
                   {QStringLiteral("B"), ftBoolean, 0},
                   {QStringLiteral("M"), ftMemo, 0},
                   {QStringLiteral("BL"), ftBlob, 0},
                   {QStringLiteral("S"), ftString, 5},
                   {QStringLiteral("SI"), ftSmallint, 0},
                   {QStringLiteral("W"), ftWord, 0},
                   {QStringLiteral("BCD"), ftBCD, 4}},
                  {{F(1234.5), F(1234.5), I(42), D(2024, 3, 5), engine::Value{QTime(13, 45, 10)},
                    engine::Value{QDateTime(QDate(2024, 3, 5), QTime(13, 45, 10))},
                    engine::Value{true}, S("Длинный текст"),
                    engine::Value{QByteArray("\x01\x02", 2)}, S("12,5"), I(-3), I(7), F(1.5)},
                   {kNull, kNull, kNull, kNull, kNull, kNull, kNull, kNull, kNull, kNull, kNull,
                    kNull, kNull}});
        table.SetDatabaseName(QStringLiteral("DEMO"));
        table.SetTableName(QStringLiteral("values.db"));
        table.Open();
    }
    TField& f(const char* name) { return table.FieldByName(QString::fromUtf8(name)); }

    TTable table;
};

TEST_F(FieldTest, EveryTypeHasItsClassAndTheBlobKindsShareOne) {
    struct Case {
        TFieldType type;
        const char* className;
        bool blob;
    };
    const Case cases[] = {
        {ftUnknown, "TStringField", false},    {ftString, "TStringField", false},
        {ftSmallint, "TSmallintField", false}, {ftInteger, "TIntegerField", false},
        {ftWord, "TWordField", false},         {ftBoolean, "TBooleanField", false},
        {ftFloat, "TFloatField", false},       {ftCurrency, "TCurrencyField", false},
        {ftBCD, "TBCDField", false},           {ftDate, "TDateField", false},
        {ftTime, "TTimeField", false},         {ftDateTime, "TDateTimeField", false},
        {ftBytes, "TBytesField", false},       {ftVarBytes, "TVarBytesField", false},
        {ftAutoInc, "TAutoIncField", false},   {ftBlob, "TBlobField", true},
        {ftMemo, "TMemoField", true},          {ftGraphic, "TGraphicField", true},
        {ftFmtMemo, "TBlobField", true},       {ftParadoxOle, "TBlobField", true},
        {ftDBaseOle, "TBlobField", true},      {ftTypedBinary, "TBlobField", true},
    };
    std::vector<engine::ColumnDef> columns;
    for (const Case& c : cases)
        columns.push_back({QStringLiteral("F%1").arg(int(c.type)), c.type, 0});
    demo->add(QStringLiteral("types.db"), columns);
    TTable types;
    types.SetDatabaseName(QStringLiteral("DEMO"));
    types.SetTableName(QStringLiteral("types.db"));
    types.Open();
    ASSERT_EQ(types.FieldCount(), int(std::size(cases)));
    for (int i = 0; i < types.FieldCount(); ++i) {
        const TField* field = types.Fields(i);
        SCOPED_TRACE(field->FieldName().toStdString());
        EXPECT_EQ(field->ClassName(), QString::fromUtf8(cases[i].className));
        EXPECT_EQ(field->DataType(), cases[i].type);
        EXPECT_EQ(dynamic_cast<const TBlobField*>(field) != nullptr, cases[i].blob);
        EXPECT_EQ(field->FieldNo(), i + 1);
    }
}

TEST_F(FieldTest, LabelAlignmentAndSize) {
    TField& s = f("S");
    EXPECT_EQ(s.DisplayLabel(), QStringLiteral("S"));
    s.SetDisplayLabel(U("Строка"));
    EXPECT_EQ(s.DisplayLabel(), U("Строка"));
    EXPECT_EQ(s.Size(), 5);
    EXPECT_EQ(s.Alignment(), taLeftJustify);
    EXPECT_EQ(f("I").Alignment(), taRightJustify);
    EXPECT_EQ(f("C").Alignment(), taRightJustify);
    EXPECT_EQ(f("D").Alignment(), taLeftJustify);
}

TEST_F(FieldTest, OwnTextDisplayTextAndEditText) {
    struct Case {
        const char* field;
        const char* displayFormat;
        const char* editFormat;
        const char* asString;
        const char* displayText;
        const char* text;
    };
    const Case cases[] = {
        {"F", "", "", "1234,5", "1234,5", "1234,5"},
        {"F", ",0.00", "#.##", "1234,5", "1 234,50", "1234,5"},
        {"F", ",0.00", "", "1234,5", "1 234,50", "1 234,50"},
        {"C", "", "", "1234,5", "1 234,50", "1234,50"},
        {"C", "0.0", "", "1234,5", "1234,5", "1234,5"},
        {"I", "000", "", "42", "042", "042"},
        {"BCD", "0.00", "", "1,5", "1,50", "1,50"},
        {"D", "", "", "05.03.2024", "05.03.2024", "05.03.2024"},
        {"D", "mm/yyyy", "", "05.03.2024", "03.2024", "05.03.2024"},
        {"T", "hh:nn", "", "13:45:10", "13:45", "13:45:10"},
        {"DT", "", "", "05.03.2024 13:45:10", "05.03.2024 13:45:10", "05.03.2024 13:45:10"},
        {"DT", "yyyy hh", "", "05.03.2024 13:45:10", "2024 13", "05.03.2024 13:45:10"},
        {"B", "", "", "True", "True", "True"},
        {"M", "", "", "Длинный текст", "(Memo)", "Длинный текст"},
        {"S", "0.00", "", "12,5", "12,5", "12,5"},
    };
    for (const Case& c : cases) {
        TField& field = f(c.field);
        SCOPED_TRACE(std::string(c.field) + " " + c.displayFormat);
        field.SetDisplayFormat(QString::fromUtf8(c.displayFormat));
        field.SetEditFormat(QString::fromUtf8(c.editFormat));
        EXPECT_EQ(field.AsString(), QString::fromUtf8(c.asString));
        EXPECT_EQ(field.DisplayText(), QString::fromUtf8(c.displayText));
        EXPECT_EQ(field.Text(), QString::fromUtf8(c.text));
    }
    EXPECT_EQ(f("BL").DisplayText(), QStringLiteral("(Blob)"));
    EXPECT_EQ(f("BL").AsBytes(), QByteArray("\x01\x02", 2));
}

TEST_F(FieldTest, NumbersDatesAsDayCountsAndKindsThatAreNoNumber) {
    EXPECT_DOUBLE_EQ(f("F").AsFloat(), 1234.5);
    EXPECT_EQ(f("F").AsInteger(), 1234);  // to the even neighbour
    EXPECT_EQ(f("I").AsInteger(), 42);
    EXPECT_DOUBLE_EQ(f("D").AsFloat(), EncodeDate(2024, 3, 5));
    EXPECT_DOUBLE_EQ(f("T").AsFloat(), EncodeTime(13, 45, 10, 0));
    EXPECT_DOUBLE_EQ(f("DT").AsDateTime(), EncodeDate(2024, 3, 5) + EncodeTime(13, 45, 10, 0));
    EXPECT_DOUBLE_EQ(f("S").AsFloat(), 12.5);
    EXPECT_TRUE(f("B").AsBoolean());
    EXPECT_THROW(f("B").AsFloat(), EDatabaseError);
    EXPECT_THROW(f("BL").AsFloat(), EDatabaseError);
    EXPECT_THROW(f("D").AsInteger(), EDatabaseError);
    EXPECT_THROW(f("M").AsFloat(), EConvertError);

    table.Next();  // the record of blanks
    for (const char* name : {"F", "C", "I", "D", "T", "DT", "B", "M", "S"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(f(name).IsNull());
        EXPECT_EQ(f(name).AsString(), QString());
        EXPECT_EQ(f(name).DisplayText(), QString());
        EXPECT_EQ(f(name).AsFloat(), 0.0);
        EXPECT_EQ(f(name).AsInteger(), 0);
        EXPECT_FALSE(f(name).AsBoolean());
    }
}

TEST_F(FieldTest, SettingValuesConvertsToTheKindAndReachesTheTable) {
    table.Edit();
    f("F").SetAsString(QStringLiteral("2,25"));
    f("I").SetAsFloat(7.4);
    f("D").SetAsString(QStringLiteral("31.12.1999"));
    f("T").SetAsString(QStringLiteral("08:30"));
    f("B").SetAsString(QStringLiteral("f"));
    f("S").SetAsInteger(12345);
    f("M").SetAsString(U("Новый"));
    f("BCD").SetAsFloat(1.23456);
    f("C").Clear();
    EXPECT_DOUBLE_EQ(f("F").AsFloat(), 2.25);
    table.Post();

    const auto& stored = demo->table(QStringLiteral("values.db"))->records()[0];
    EXPECT_EQ(stored[0], F(2.25));
    EXPECT_EQ(stored[1], kNull);
    EXPECT_EQ(stored[2], I(7));
    EXPECT_EQ(stored[3], D(1999, 12, 31));
    EXPECT_EQ(stored[4], engine::Value{QTime(8, 30)});
    EXPECT_EQ(stored[6], engine::Value{false});
    EXPECT_EQ(stored[7], S("Новый"));
    EXPECT_EQ(stored[9], S("12345"));
    EXPECT_EQ(stored[12], F(1.2346));
}

TEST_F(FieldTest, ValuesAFieldCannotHoldAreRefused) {
    EXPECT_THROW(f("I").SetAsInteger(1), EDatabaseError);  // not editing
    table.Edit();
    struct Case {
        const char* field;
        const char* text;
    };
    const Case bad[] = {{"SI", "40000"}, {"W", "-1"}, {"S", "123456"}, {"B", "maybe"}};
    for (const Case& c : bad) {
        SCOPED_TRACE(c.field);
        EXPECT_THROW(f(c.field).SetAsString(QString::fromUtf8(c.text)), EDatabaseError);
    }
    EXPECT_THROW(f("I").SetAsString(QStringLiteral("abc")), EConvertError);
    EXPECT_THROW(f("D").SetAsString(QStringLiteral("31.02.1999")), EConvertError);
    EXPECT_THROW(f("D").SetAsBoolean(true), EDatabaseError);
    table.Cancel();
    EXPECT_EQ(f("SI").AsInteger(), -3);
}

TEST_F(FieldTest, AssignTakesAnotherFieldsValue) {
    TTable orders;
    orders.SetDatabaseName(QStringLiteral("DEMO"));
    orders.SetTableName(QStringLiteral("orders.db"));
    orders.Open();
    table.Edit();
    f("S").Assign(orders.FieldByName(U("Кол")));
    f("D").Assign(orders.FieldByName(U("Дата")));
    EXPECT_EQ(f("S").AsString(), QStringLiteral("10"));
    EXPECT_EQ(f("D").AsString(), QStringLiteral("15.01.2024"));
    table.Cancel();
}

}  // namespace
}  // namespace dbtest
