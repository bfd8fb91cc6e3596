// Text tables with their schema files: delimited and fixed layouts written
// and read back, the schema's content, and names and values it cannot hold.
#include "TableTestSupport.h"

using namespace tabletest;

namespace {

TableInfo Sample(bool fixed) {
    TableInfo info;
    info.format = tables::TableFormat::Text;
    info.codePage = 866;
    info.fixedWidth = fixed;
    info.fields = {Field("NAME", ftString, 12), Field("QTY", ftInteger),
                   Field("PRICE", ftFloat),     Field("OK", ftBoolean),
                   Field("DAY", ftDate),        Field("AT", ftTime),
                   Field("STAMP", ftDateTime),  Field("EXACT", ftBCD, 20, 2)};
    return info;
}

Record SampleRecord(const QString& name) {
    return {Value::Text(name),
            Value::Int(-42),
            Value::Float(0.1),
            Value::Bool(true),
            Value::Date(EncodeDate(2023, 1, 9)),
            Value::Time(EncodeTime(7, 5, 3, 120)),
            Value::DateTime(CombineDateTime(EncodeDate(1950, 6, 1), EncodeTime(23, 59, 59, 0))),
            Value::Bcd("-10.05")};
}

class TextLayout : public testing::TestWithParam<bool> {};

TEST_P(TextLayout, RoundTripsWithNullsAndCyrillic) {
    QTemporaryDir dir;
    const QString path = dir.filePath("out.txt");
    // The delimited layout keeps separators, delimiters and line breaks
    // inside values.
    const std::vector<Record> rows = {SampleRecord(QStringLiteral("Ёж, \"да\"")), Record(8),
                                      SampleRecord(GetParam() ? "a" : "a,\r\nb")};
    WriteTable(path, Sample(GetParam()), rows);
    auto reader = tables::OpenTable(path);
    EXPECT_EQ(reader->CodePage(), 866);
    EXPECT_EQ(reader->Info().fixedWidth, GetParam());
    ASSERT_EQ(reader->Fields().size(), 8u);
    EXPECT_EQ(reader->Fields()[7].type, ftBCD);
    EXPECT_EQ(ReadAll(path), rows);
    EXPECT_TRUE(FileBytes(path).contains(QByteArray("\xF0\xA6", 2)));  // "Ёж" in 866
}

INSTANTIATE_TEST_SUITE_P(Layouts, TextLayout, testing::Values(false, true));

TEST(TextTable, SchemaNamesTableLayoutAndFields) {
    QTemporaryDir dir;
    TableInfo info = Sample(false);
    info.fields.resize(3);
    info.separator = u';';
    WriteTable(dir.filePath("orders.txt"), info, {});
    EXPECT_EQ(FileBytes(dir.filePath("orders.sch")),
              QByteArray("[ORDERS]\r\nFILETYPE = VARYING\r\nDELIMITER = \"\r\nSEPARATOR = ;\r\n"
                         "CHARSET = cyrr\r\nField1 = NAME,CHAR,12,00,00\r\n"
                         "Field2 = QTY,LONGINT,11,00,12\r\nField3 = PRICE,FLOAT,20,00,23\r\n"));
}

TEST(TextTable, HandWrittenFixedFileIsRead) {
    QTemporaryDir dir;
    PutFile(dir.filePath("f.sch"),
            "[F]\nFILETYPE=FIXED\nCHARSET=ancyrr\nField2=B,LONGINT,4,00,3\n"
            "Field1=A,CHAR,3,00,0\n");
    PutFile(dir.filePath("f.txt"), "\xC0\xC1 12\r\nxyz   \r\n\r\n");
    const auto rows = ReadAll(dir.filePath("f.txt"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (Record{Value::Text("АБ"), Value::Int(12)}));
    EXPECT_EQ(rows[1], (Record{Value::Text("xyz"), Value()}));
}

TEST(TextTable, NamesTheSchemaCannotHoldAreRefused) {
    QTemporaryDir dir;
    for (const QString& name :
         {QStringLiteral("Имя"), QStringLiteral("a,b"), QStringLiteral("two words"), QString()}) {
        TableInfo info = Sample(false);
        info.fields[0].name = name;
        const QString error =
            EngineError([&] { tables::CreateTable(dir.filePath("t.txt"), info); });
        EXPECT_TRUE(error.contains("field name") || error.contains("no name"))
            << error.toStdString();
    }
    TableInfo info = Sample(false);
    info.fields.push_back(Field("M", ftMemo));
    EXPECT_TRUE(EngineError([&] {
                    tables::CreateTable(dir.filePath("t.txt"), info);
                }).contains("do not hold"));
    EXPECT_TRUE(FilesIn(dir.path()).isEmpty());
}

TEST(TextTable, BadValuesFailAndBadFilesAreReported) {
    QTemporaryDir dir;
    const QString path = dir.filePath("t.txt");
    TableInfo info = Sample(true);
    WriteTable(path, info, {SampleRecord("ok")});
    const QByteArray before = FileBytes(path);
    const QString error =
        EngineError([&] { WriteTable(path, info, {SampleRecord("much too long name")}); });
    EXPECT_TRUE(error.contains("NAME") && error.contains("record 1")) << error.toStdString();
    EXPECT_EQ(FileBytes(path), before);

    PutFile(dir.filePath("b.sch"),
            "[B]\nFILETYPE=VARYING\nSEPARATOR=,\nDELIMITER=\"\nField1=N,LONGINT,5,00,0\n");
    PutFile(dir.filePath("b.txt"), "12\r\nabc\r\n");
    EXPECT_TRUE(EngineError([&] { ReadAll(dir.filePath("b.txt")); }).contains("line 2"));
    EXPECT_TRUE(EngineError([&] { ReadAll(dir.filePath("none.txt")); }).contains("schema"));
}

}  // namespace
