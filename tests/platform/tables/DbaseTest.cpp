// dBASE tables written and read back, and files laid out by hand the way
// other programs write them: language-driver code pages, deleted records,
// the dBASE III memo with one terminator, the dBASE IV block memo, FoxPro
// fields with .fpt memos, and the production-index refusal.
#include <charconv>
#include <cmath>
#include "TableTestSupport.h"
#include "tables/DbaseFormat.h"
#include "tables/FileSupport.h"
#include "tables/RecordBatch.h"

using namespace tabletest;

namespace {

constexpr int kUtf8 = tables::kUtf8CodePage;

// A dBASE file from its field descriptors and records (without the deletion
// flag, which each record string carries itself).
struct HandField {
    const char* name;
    char type;
    int length;
    int decimals;
    int flags = 0;
};
QByteArray HandTable(int version, int driver, const std::vector<HandField>& fields,
                     const std::vector<QByteArray>& records, int mdx = 0) {
    int recordLength = 1;
    for (const HandField& f : fields) recordLength += f.length;
    const int headerLength = 32 + 32 * int(fields.size()) + 1 + (version == 0x30 ? 263 : 0);
    QByteArray h(32, '\0');
    h[0] = char(version);
    h[1] = 99;
    h[2] = 1;
    h[3] = 1;
    tables::PutLe32(h.data() + 4, records.size());
    tables::PutLe16(h.data() + 8, headerLength);
    tables::PutLe16(h.data() + 10, recordLength);
    h[28] = char(mdx);
    h[29] = char(driver);
    for (const HandField& f : fields) {
        QByteArray d(32, '\0');
        std::memcpy(d.data(), f.name, std::strlen(f.name));
        d[11] = f.type;
        d[16] = char(f.length);
        d[17] = char(f.decimals);
        d[18] = char(f.flags);
        h += d;
    }
    h += '\x0D';
    h.resize(headerLength, '\0');
    for (const QByteArray& r : records) h += r;
    h += '\x1A';
    return h;
}

TEST(Dbase, DriverBytesGiveCodePages) {
    const std::pair<int, int> cases[] = {{0x65, 866}, {0x26, 866},  {0xC9, 1251}, {0x01, 437},
                                         {0x02, 850}, {0x03, 1252}, {0x57, 1252}, {0xC8, 1250},
                                         {0x64, 852}, {0x4D, 0},    {0x00, 0}};
    for (const auto& [driver, page] : cases)
        EXPECT_EQ(tables::dbase::CodePageOfDriver(driver), page);
    for (int page : {437, 850, 1252, 852, 866, 1250, 1251})
        EXPECT_EQ(tables::dbase::CodePageOfDriver(tables::dbase::DriverOfCodePage(page)), page);
}

TEST(Dbase, HandMadeFileDecodesEveryBasicTypeAndSkipsDeleted) {
    QTemporaryDir dir;
    const QString path = dir.filePath("h.dbf");
    const std::vector<HandField> fields = {
        {"NAME", 'C', 6, 0}, {"S", 'N', 4, 0},  {"I", 'N', 9, 0},  {"BIG", 'N', 12, 0},
        {"AMT", 'N', 8, 2},  {"F", 'F', 10, 3}, {"OK", 'L', 1, 0}, {"D", 'D', 8, 0}};
    // "Щука" in 866, then a deleted record, then blanks everywhere.
    const QByteArray live = QByteArray(" \x99\xE3\xAA\xA0  ") + "  -5" + "123456789" +
                            "123456789012" + "  -12.50" + "     1.125" + "T" + "20240229";
    const QByteArray gone = "*" + QByteArray(live).mid(1);
    const QByteArray blank = " " + QByteArray(live.size() - 1, ' ');
    PutFile(path, HandTable(0x03, 0x65, fields, {live, gone, blank}));
    auto reader = tables::OpenTable(path);
    EXPECT_EQ(reader->CodePage(), 866);
    const std::vector<TFieldType> types = {ftString, ftSmallint, ftInteger, ftFloat,
                                           ftFloat,  ftFloat,    ftBoolean, ftDate};
    for (size_t i = 0; i < types.size(); ++i) EXPECT_EQ(reader->Fields()[i].type, types[i]) << i;
    const auto rows = ReadAll(path);
    ASSERT_EQ(rows.size(), 2u);
    const Record expected = {Value::Text("Щука"),   Value::Int(-5),
                             Value::Int(123456789), Value::Float(123456789012.0),
                             Value::Float(-12.5),   Value::Float(1.125),
                             Value::Bool(true),     Value::Date(EncodeDate(2024, 2, 29))};
    EXPECT_EQ(rows[0], expected);
    EXPECT_EQ(rows[1], Record(8));
}

// Numbers as writers lay them out and as they should not: each text in an
// N(10,2), an N(7,0) and an F(20,4) field. Those laid out regularly take the
// short way, the others the general one; both must agree.
TEST(Dbase, NumberTextsOfEveryShape) {
    struct Case {
        const char* text;
        Value amount;   // N(10,2)
        Value integer;  // N(7,0)
    };
    const Case cases[] = {
        {"12.50", Value::Float(12.5), Value()},
        {"-12.50", Value::Float(-12.5), Value()},
        {"+3.05", Value::Float(3.05), Value()},
        {"0.07", Value::Float(0.07), Value()},
        {".25", Value::Float(0.25), Value()},
        {"-.25", Value::Float(-0.25), Value()},
        {"12.5", Value::Float(12.5), Value()},   // fewer decimals than the field
        {"12,50", Value::Float(12.5), Value()},  // a comma for the point
        {"1234567", Value::Float(1234567), Value::Int(1234567)},
        {"-987654", Value::Float(-987654), Value::Int(-987654)},
        {"+42", Value::Float(42), Value::Int(42)},
        {"0000042", Value::Float(42), Value::Int(42)},
        {"-", Value(), Value()},
        {".", Value(), Value()},
        {"1.2.3", Value(), Value()},
        {"12a", Value(), Value()},
        {"1 2", Value(), Value()},
        {"- 5", Value(), Value()},
        {"5-", Value(), Value()},
        {"*******", Value(), Value()},
        {"1:3", Value(), Value()},
        {"1/3", Value(), Value()},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("n.dbf");
    std::vector<QByteArray> records;
    for (const Case& c : cases) {
        const QByteArray t(c.text);
        records.push_back(" " + t.rightJustified(10, ' ') + t.rightJustified(7, ' ') +
                          t.leftJustified(20, ' '));
    }
    PutFile(path, HandTable(0x03, 0x65, {{"A", 'N', 10, 2}, {"I", 'N', 7, 0}, {"F", 'F', 20, 4}},
                            records));
    const auto rows = ReadAll(path);
    ASSERT_EQ(rows.size(), std::size(cases));
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(cases[i].text);
        EXPECT_EQ(rows[i][0], cases[i].amount);
        if (cases[i].integer.IsNull() && !cases[i].amount.IsNull() &&
            QByteArray(cases[i].text).size() <= 7 && QByteArray(cases[i].text).contains('.'))
            EXPECT_TRUE(rows[i][1].IsNull());
        else
            EXPECT_EQ(rows[i][1], cases[i].integer);
        // Left-aligned in a wider field: the general way, the same number.
        EXPECT_EQ(rows[i][2], cases[i].amount);
    }
    // Fifteen digits and more: exact as far as a double goes.
    PutFile(path, HandTable(0x03, 0x65, {{"A", 'N', 20, 2}},
                            {" " + QByteArray("1234567890123.45").rightJustified(20, ' '),
                             " " + QByteArray("123456789012345.67").rightJustified(20, ' ')}));
    const auto big = ReadAll(path);
    ASSERT_EQ(big.size(), 2u);
    EXPECT_EQ(big[0][0], Value::Float(1234567890123.45));
    EXPECT_EQ(big[1][0], Value::Float(123456789012345.67));
}

TEST(Dbase, ZeroDriverByteUsesTheDefaultCodePage) {
    QTemporaryDir dir;
    PutFile(dir.filePath("z.dbf"), HandTable(0x03, 0, {{"N", 'C', 2, 0}}, {" \xD9\xF3"}));
    EXPECT_EQ(ReadAll(dir.filePath("z.dbf"))[0][0], Value::Text("Щу"));
    auto oem = tables::OpenTable(dir.filePath("z.dbf"), 866);
    EXPECT_EQ(oem->CodePage(), 866);
}

// A dBASE II table: version 2, a 16-bit record count, 16-byte field
// descriptors from offset 8, a header of 521 bytes.
QByteArray DbaseTwoTable() {
    QByteArray h(521, '\0');
    h[0] = 0x02;
    tables::PutLe16(h.data() + 1, 1);
    h[3] = 1;
    h[4] = 2;
    h[5] = 85;
    tables::PutLe16(h.data() + 6, 6);
    std::memcpy(h.data() + 8, "NAME", 4);
    h[8 + 11] = 'C';
    h[8 + 12] = 5;
    h[8 + 16] = 0x0D;
    return h + " abcde\x1A";
}

// Tables of formats the program does not read are refused saying what they are.
TEST(Dbase, ForeignFormatsAreNamed) {
    QTemporaryDir dir;
    const QString path = dir.filePath("f.dbf");
    const std::pair<QByteArray, QString> cases[] = {
        {DbaseTwoTable(), QStringLiteral("Table %1 is a dBASE II table, which is not supported.")},
        {HandTable(0x04, 0x57, {{"N", 'C', 2, 0}}, {" ab"}),
         QStringLiteral("Table %1 is a dBASE 7 table, which is not supported.")},
        {HandTable(0x30, 0x03, {{"V", 'V', 10, 0}}, {" abcdefghij"}),
         QStringLiteral("Table %1: field V has type V, which is not supported.")},
    };
    for (const auto& [bytes, message] : cases) {
        PutFile(path, bytes);
        EXPECT_EQ(EngineError([&] { ReadAll(path); }), message.arg(path));
    }
}

// Tables whose code-page byte names no code page: UTF-8 when every name and
// character field decodes as UTF-8 and something is past ASCII, else the
// default code page as before.
struct Utf8Case {
    const char* what;
    int driver;
    QByteArray second;  // the second record's text, 12 bytes
    const char* name;   // the field's name in the file
    int codePage;
    QStringList texts;  // both records as read
    const char* field;  // the field's name as read
};

void PrintTo(const Utf8Case& c, std::ostream* os) {
    *os << c.what;
}

class DbaseUtf8 : public testing::TestWithParam<Utf8Case> {};

TEST_P(DbaseUtf8, IsReadWhenTheTableNamesNoCodePage) {
    const Utf8Case& c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath("u.dbf");
    const QByteArray first = QByteArray("Номер").leftJustified(12, ' ');  // 10 bytes of UTF-8
    PutFile(path, HandTable(0x03, c.driver, {{c.name, 'C', 12, 0}}, {" " + first, " " + c.second}));
    auto reader = tables::OpenTable(path);
    EXPECT_EQ(reader->CodePage(), c.codePage);
    EXPECT_EQ(reader->Fields()[0].name, QString::fromUtf8(c.field));
    const auto rows = ReadAll(path);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(QStringList({rows[0][0].AsText(), rows[1][0].AsText()}), c.texts);
    // The column decoders read the same.
    QStringList columns;
    tables::OpenTable(path)->ScanBatches([&](const tables::RecordBatch& batch) {
        std::string text;
        std::vector<std::uint32_t> ends(batch.Count());
        std::vector<std::uint8_t> nulls(batch.Count());
        batch.Texts(0, text, ends.data(), nulls.data());
        for (size_t i = 0; i < batch.Count(); ++i) {
            const std::uint32_t start = i ? ends[i - 1] : 0;
            columns << QString::fromUtf8(text.data() + start, ends[i] - start);
        }
    });
    EXPECT_EQ(columns, c.texts);
}

INSTANTIATE_TEST_SUITE_P(Cases, DbaseUtf8,
                         testing::Values(Utf8Case{"UnknownByteAndUtf8TextReadAsUtf8",
                                                  0x4D,
                                                  QByteArray("Ёж №5").leftJustified(12),
                                                  "Имя",
                                                  kUtf8,
                                                  {"Номер", "Ёж №5"},
                                                  "Имя"},
                                         Utf8Case{"ZeroByteAndUtf8TextReadAsUtf8",
                                                  0x00,
                                                  QByteArray("abc").leftJustified(12),
                                                  "N",
                                                  kUtf8,
                                                  {"Номер", "abc"},
                                                  "N"},
                                         Utf8Case{"OneTextThatIsNoUtf8KeepsTheDefault",
                                                  0x4D,
                                                  QByteArray("\xD9\xF3\xEA\xE0").leftJustified(12),
                                                  "N",
                                                  1251,
                                                  {"РќРѕРјРµСЂ", "Щука"},
                                                  "N"},
                                         Utf8Case{"ACodePageByteIsBelieved",
                                                  0x65,
                                                  QByteArray("abc").leftJustified(12),
                                                  "N",
                                                  866,
                                                  {"╨Э╨╛╨╝╨╡╤А", "abc"},
                                                  "N"}),
                         [](const testing::TestParamInfo<Utf8Case>& p) {
                             return std::string(p.param.what);
                         });

TEST(Dbase, Utf8CheckRefusesWhatIsNoUtf8) {
    const std::pair<QByteArray, bool> cases[] = {
        {"plain ascii text", true},  {"Ёж € 𝄞", true},
        {"\xC0\x80", false},         {"\xE0\x9F\xBF", false},      // overlong
        {"\xED\xA0\x80", false},     {"\xF4\x90\x80\x80", false},  // surrogate, past U+10FFFF
        {"\xF5\x80\x80\x80", false}, {"\x80", false},
        {"abc\xE2\x82", false},      {"\xD0\xD0", false},  // cut, lead after lead
    };
    for (const auto& [bytes, valid] : cases)
        EXPECT_EQ(tables::IsUtf8(bytes.constData(), bytes.size()), valid) << bytes.toHex().data();
}

TEST(Dbase, Utf8TableStaysUtf8WhenRewritten) {
    QTemporaryDir dir;
    const QString path = dir.filePath("u.dbf");
    PutFile(path, HandTable(0x03, 0x4D, {{"N", 'C', 8, 0}}, {" Ёжик"}));  // eight bytes
    ASSERT_EQ(tables::OpenTable(path)->CodePage(), kUtf8);
    {
        auto w = tables::RewriteTable(path);
        w->Append({Value::Text("Щука")});
        w->Append({Value::Text("ёлка")});
        w->Commit();
    }
    const QByteArray bytes = FileBytes(path);
    EXPECT_EQ(bytes[29], '\0');  // the byte names no code page
    EXPECT_TRUE(bytes.contains(QByteArray("Щука")));
    EXPECT_EQ(ReadAll(path), std::vector<Record>({{Value::Text("Щука")}, {Value::Text("ёлка")}}));
    const QString error = EngineError([&] {
        auto w = tables::RewriteTable(path);
        w->Append({Value::Text("Ёжики")});  // five letters, ten bytes
        w->Commit();
    });
    EXPECT_TRUE(error.contains("takes more than 8 bytes")) << error.toStdString();
}

TEST(Dbase, DbaseThreeMemoEndsAtTheFirstTerminator) {
    QTemporaryDir dir;
    PutFile(dir.filePath("m.dbf"),
            HandTable(0x83, 0xC9, {{"MEMO", 'M', 10, 0}},
                      {" " + QByteArray("         1"), " " + QByteArray("         2"),
                       " " + QByteArray(10, ' ')}));
    QByteArray dbt(512, '\0');
    tables::PutLe32(dbt.data(), 3);
    dbt += QByteArray("first memo\x1A", 11).leftJustified(512, '\0');  // one terminator only
    dbt += QByteArray(600, 'x') + "\x1A\x1A";                          // spans two blocks
    PutFile(dir.filePath("M.DBT"), dbt);
    const auto rows = ReadAll(dir.filePath("m.dbf"));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][0], Value::Memo("first memo"));
    EXPECT_EQ(rows[1][0], Value::Memo(QString(600, 'x')));
    EXPECT_TRUE(rows[2][0].IsNull());
}

TEST(Dbase, FoxProFieldsAndFptMemos) {
    QTemporaryDir dir;
    QByteArray rec = " ";
    char buf[8];
    tables::PutLe32(buf, static_cast<std::uint32_t>(-42));
    rec += QByteArray(buf, 4);
    tables::PutLe64(buf, 123456789);  // 12345.6789
    rec += QByteArray(buf, 8);
    tables::PutLe32(buf, 2451545);  // 1 January 2000
    tables::PutLe32(buf + 4, 3600000);
    rec += QByteArray(buf, 8);
    tables::PutLe64(buf, std::bit_cast<std::uint64_t>(2.5));
    rec += QByteArray(buf, 8);
    tables::PutLe32(buf, 1);
    rec += QByteArray(buf, 4);
    rec += '\0';  // null flags: nothing null
    QByteArray nulls = rec;
    nulls[nulls.size() - 1] = 0x01;  // the first nullable field is null
    PutFile(dir.filePath("f.dbf"), HandTable(0x30, 0x03,
                                             {{"I", 'I', 4, 0, 0x02},
                                              {"Y", 'Y', 8, 0},
                                              {"T", 'T', 8, 0},
                                              {"B", 'B', 8, 0},
                                              {"M", 'M', 4, 0},
                                              {"_NullFlags", '0', 1, 0, 0x05}},
                                             {rec, nulls}));
    QByteArray fpt(64, '\0');
    fpt[6] = 0;
    fpt[7] = 64;  // block size 64, big-endian
    QByteArray block(8, '\0');
    tables::PutBe32(block.data(), 1);
    tables::PutBe32(block.data() + 4, 4);
    fpt += block + "fox!";
    PutFile(dir.filePath("f.fpt"), fpt);
    auto reader = tables::OpenTable(dir.filePath("f.dbf"));
    ASSERT_EQ(reader->Fields().size(), 5u);
    const std::vector<TFieldType> types = {ftInteger, ftCurrency, ftDateTime, ftFloat, ftMemo};
    for (size_t i = 0; i < types.size(); ++i) EXPECT_EQ(reader->Fields()[i].type, types[i]) << i;
    const auto rows = ReadAll(dir.filePath("f.dbf"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(
        rows[0],
        (Record{Value::Int(-42), Value::Currency(12345.6789),
                Value::DateTime(CombineDateTime(EncodeDate(2000, 1, 1), EncodeTime(1, 0, 0, 0))),
                Value::Float(2.5), Value::Memo("fox!")}));
    EXPECT_TRUE(rows[1][0].IsNull());
    EXPECT_EQ(rows[1][4], Value::Memo("fox!"));
    // Rewritten, it keeps its fields, null flags and memo file kind.
    WriteTable(dir.filePath("f.dbf"), reader->Info(), rows);
    EXPECT_EQ(tables::OpenTable(dir.filePath("f.dbf"))->Fields(), reader->Fields());
    EXPECT_EQ(ReadAll(dir.filePath("f.dbf")), rows);
    EXPECT_EQ(FilesIn(dir.path()), QStringList({"f.dbf", "f.fpt"}));
}

// A new table asked for as Visual FoxPro takes the FoxPro types for
// integers, currency, date-times and floats, and an autoincrement field
// that goes on after the highest value written.
TEST(Dbase, NewVisualFoxProTableHoldsItsOwnTypes) {
    QTemporaryDir dir;
    const QString path = dir.filePath("v.dbf");
    TableInfo info;
    info.version = 0x30;
    info.fields = {Field("ID", ftAutoInc),  Field("N", ftInteger), Field("AMOUNT", ftCurrency),
                   Field("AT", ftDateTime), Field("X", ftFloat),   Field("NAME", ftString, 5)};
    info.fields[1].nullable = true;
    const std::vector<Record> rows = {
        {Value::Int(41), Value::Int(-5), Value::Currency(1.25),
         Value::DateTime(CombineDateTime(EncodeDate(2024, 2, 29), EncodeTime(23, 59, 59, 999))),
         Value::Float(-0.5), Value::Text("ab")},
        {Value::Int(42), Value(), Value::Currency(0), Value(), Value::Float(0), Value()}};
    WriteTable(path, info, rows);
    auto reader = tables::OpenTable(path);
    EXPECT_EQ(reader->Info().version, 0x31);
    std::string natives;
    for (const FieldDef& f : reader->Fields()) natives += char(f.nativeType);
    EXPECT_EQ(natives, "IIYTBC");
    EXPECT_EQ(reader->Fields()[0].type, ftAutoInc);
    EXPECT_TRUE(reader->Fields()[1].nullable);
    EXPECT_EQ(ReadAll(path), rows);
    const QByteArray bytes = FileBytes(path);
    EXPECT_EQ(bytes.mid(32 + 19, 4), QByteArray("\x2B\0\0\0", 4));  // the next autoincrement: 43
    // A rewrite without the highest value keeps the counter where it was.
    auto writer = tables::RewriteTable(path);
    writer->Append(rows[0]);
    writer->Commit();
    EXPECT_EQ(FileBytes(path).mid(32 + 19, 4), QByteArray("\x2B\0\0\0", 4));
}

// FoxPro tables keep their memos in .fpt, FoxPro 2 with block numbers as
// text in the record, Visual FoxPro as four binary bytes; a dBASE memo file
// of the same name goes.
TEST(Dbase, FoxProMemosGoToTheFptFile) {
    for (const int version : {0xF5, 0x30}) {
        QTemporaryDir dir;
        const QString path = dir.filePath("m.dbf");
        PutFile(dir.filePath("m.dbt"), "old memo file");
        TableInfo info;
        info.version = version;
        info.codePage = 866;
        info.fields = {Field("NOTE", ftMemo), Field("PIC", ftGraphic)};
        const std::vector<Record> rows = {
            {Value::Memo(QString(700, u'ж')), Value::Graphic(QByteArray(100, '\x89'))},
            {Value(), Value()},
            {Value::Memo("x"), Value()}};
        WriteTable(path, info, rows);
        EXPECT_EQ(tables::OpenTable(path)->Info().version, version);
        EXPECT_EQ(ReadAll(path), rows) << version;
        EXPECT_EQ(FilesIn(dir.path()), QStringList({"m.dbf", "m.fpt"})) << version;
    }
}

struct FoxBadValue {
    const char* what;
    FieldDef field;
    Value value;
    const char* expected;
};

class DbaseFoxBadValue : public testing::TestWithParam<FoxBadValue> {};

TEST_P(DbaseFoxBadValue, FailsNamingFieldAndRecord) {
    QTemporaryDir dir;
    TableInfo info;
    info.version = 0x30;
    info.fields = {GetParam().field};
    auto writer = tables::CreateTable(dir.filePath("b.dbf"), info);
    const QString error = EngineError([&] { writer->Append({GetParam().value}); });
    EXPECT_TRUE(error.contains(GetParam().expected)) << error.toStdString();
    EXPECT_TRUE(error.contains("record 1")) << error.toStdString();
    EXPECT_TRUE(error.contains(GetParam().field.name)) << error.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DbaseFoxBadValue,
    testing::Values(FoxBadValue{"NullInNonNullableInteger", Field("I", ftInteger), Value(),
                                "cannot be left empty"},
                    FoxBadValue{"IntegerOutOfRange", Field("I", ftInteger), Value::Int(1ll << 31),
                                "out of range"},
                    FoxBadValue{"FiveDecimalsOfCurrency", Field("Y", ftCurrency),
                                Value::Float(0.00001), "more than 4 digits"},
                    FoxBadValue{"TextIntoDateTime", Field("T", ftDateTime), Value::Text("x"),
                                "does not go into"}),
    [](const testing::TestParamInfo<FoxBadValue>& p) { return std::string(p.param.what); });

TEST(Dbase, WrittenTablesRoundTripInBothLayouts) {
    QTemporaryDir dir;
    struct Case {
        const char* file;
        std::vector<FieldDef> fields;
        Record values;
        int version;
        // Integers wider than 9 digits come back as floats.
        std::vector<std::pair<int, Value>> changed = {};
    };
    const std::vector<Case> cases = {
        {"three.dbf",
         {Field("NAME", ftString, 12), Field("QTY", ftInteger), Field("PRICE", ftFloat, 0, 2),
          Field("OK", ftBoolean), Field("WHEN", ftDate), Field("NOTE", ftMemo)},
         {Value::Text("Ёлка"), Value::Int(-123), Value::Float(99.95), Value::Bool(false),
          Value::Date(EncodeDate(1901, 3, 4)), Value::Memo(QString(1500, u'ж'))},
         0x83,
         {{1, Value::Float(-123)}}},
        {"four.dbf",
         {Field("NAME", ftString, 5), Field("F", ftFloat, 20, 4, 'F'), Field("BIN", ftBlob),
          Field("PIC", ftGraphic), Field("NOTE", ftMemo), Field("S", ftSmallint)},
         {Value::Text("abc"), Value::Float(-0.5), Value::Blob(QByteArray("\x00\x1A\x1A\xFF", 4)),
          Value::Graphic(QByteArray(700, 'p')),
          Value::Memo("a\x1A"
                      "b"),
          Value::Int(32767)},
         0x8B},
        {"plain.dbf", {Field("N", ftInteger)}, {Value::Int(7)}, 0x03, {{0, Value::Float(7)}}},
    };
    for (int page : {866, 1251}) {
        for (const Case& c : cases) {
            TableInfo info;
            info.format = tables::TableFormat::DBase;
            info.codePage = page;
            info.fields = c.fields;
            const QString path = dir.filePath(c.file);
            WriteTable(path, info, {c.values, Record(c.fields.size())});
            auto reader = tables::OpenTable(path);
            EXPECT_EQ(reader->Info().version, c.version) << c.file;
            EXPECT_EQ(reader->CodePage(), page);
            const auto rows = ReadAll(path);
            ASSERT_EQ(rows.size(), 2u) << c.file;
            Record expected = c.values;
            for (const auto& [i, v] : c.changed) expected[i] = v;
            EXPECT_EQ(rows[0], expected) << c.file;
            EXPECT_EQ(rows[1], Record(c.fields.size())) << c.file;
        }
    }
}

TEST(Dbase, NumberWidthsChooseFieldTypes) {
    QTemporaryDir dir;
    PutFile(dir.filePath("w.dbf"), HandTable(0x03, 0x65,
                                             {{"A", 'N', 4, 0},
                                              {"B", 'N', 5, 0},
                                              {"C", 'N', 9, 0},
                                              {"D", 'N', 10, 0},
                                              {"E", 'N', 3, 1}},
                                             {}));
    const auto fields = tables::OpenTable(dir.filePath("w.dbf"))->Fields();
    const std::vector<TFieldType> types = {ftSmallint, ftInteger, ftInteger, ftFloat, ftFloat};
    for (size_t i = 0; i < types.size(); ++i) EXPECT_EQ(fields[i].type, types[i]) << i;
}

TEST(Dbase, ProductionIndexFlagRefusesRewriteAndCreate) {
    QTemporaryDir dir;
    const QString path = dir.filePath("x.dbf");
    PutFile(path, HandTable(0x03, 0x65, {{"A", 'C', 3, 0}}, {" abc"}, 1));
    const QByteArray before = FileBytes(path);
    EXPECT_TRUE(EngineError([&] { tables::RewriteTable(path); }).contains("production index"));
    TableInfo info;
    info.fields = {Field("A", ftString, 3)};
    EXPECT_TRUE(EngineError([&] { tables::CreateTable(path, info); }).contains("production index"));
    EXPECT_EQ(FileBytes(path), before);
    EXPECT_EQ(ReadAll(path).size(), 1u);
}

TEST(Dbase, ValuesThatDoNotFitFailNamingFieldAndRecord) {
    QTemporaryDir dir;
    const std::vector<std::tuple<FieldDef, Value, const char*>> cases = {
        {Field("TXT", ftString, 2), Value::Text("abc"), "longer than 2"},
        {Field("TXT", ftString, 9), Value::Text("中"), "code page"},
        {Field("NUM", ftFloat, 0, 2), Value::Float(1.234), "digits after the point"},
        {Field("NUM", ftInteger), Value::Float(1.5), "no fraction"},
        {Field("NUM", ftSmallint), Value::Int(12345678), "does not fit"},
        {Field("DAT", ftDate), Value::Int(3), "does not go"},
    };
    for (const auto& [field, value, expected] : cases) {
        const QString path = dir.filePath("v.dbf");
        TableInfo info;
        info.codePage = 866;
        info.fields = {field};
        WriteTable(path, info, {Record(1)});
        const QByteArray before = FileBytes(path);
        const QString error = EngineError([&] {
            auto w = tables::RewriteTable(path);
            w->Append(Record(1));
            w->Append({value});
            w->Commit();
        });
        EXPECT_TRUE(error.contains(field.name) && error.contains("record 2") &&
                    error.contains(expected))
            << expected << ": " << error.toStdString();
        EXPECT_EQ(FileBytes(path), before);
    }
    TableInfo info;
    info.fields = {Field("WHEN", ftDateTime)};
    EXPECT_TRUE(EngineError([&] {
                    tables::CreateTable(dir.filePath("t.dbf"), info);
                }).contains("no field for its type"));
    info.fields = {Field("ELEVENCHARS", ftInteger)};
    EXPECT_TRUE(EngineError([&] {
                    tables::CreateTable(dir.filePath("t.dbf"), info);
                }).contains("not allowed"));
}

TEST(Dbase, RecreatingWithoutMemosRemovesTheOldMemoFile) {
    QTemporaryDir dir;
    TableInfo info;
    info.fields = {Field("M", ftMemo)};
    WriteTable(dir.filePath("a.dbf"), info, {{Value::Memo("x")}});
    EXPECT_TRUE(QFile::exists(dir.filePath("a.dbt")));
    info.fields = {Field("N", ftInteger)};
    WriteTable(dir.filePath("a.dbf"), info, {{Value::Int(1)}});
    EXPECT_EQ(FilesIn(dir.path()), QStringList{"a.dbf"});
}

}  // namespace

namespace {

TEST(Dbase, DatesAndNumbersOfEveryRangeRoundTrip) {
    QTemporaryDir dir;
    const QString path = dir.filePath("range.dbf");
    TableInfo info;
    info.fields = {Field("D", ftDate), Field("F", ftFloat, 20, 6, 'N'),
                   Field("G", ftFloat, 20, 0, 'N')};
    std::vector<Record> rows;
    const TDateTime first = EncodeDate(1, 1, 1);
    const TDateTime last = EncodeDate(9999, 12, 31);
    int i = 0;
    for (TDateTime d = first; d <= last; d += 97, ++i) {
        const double f = (i % 2 ? -1 : 1) * (i * 1234.567891 + 0.000001);
        rows.push_back({Value::Date(d), Value::Float(std::round(f * 1e6) / 1e6),
                        Value::Float(i * 1e9 * (i % 3 ? 1 : -1))});
    }
    rows.push_back({Value::Date(last), Value::Float(0.5), Value::Float(12345678901234567.0)});
    WriteTable(path, info, rows);
    EXPECT_EQ(ReadAll(path), rows);
}

// Numbers with decimals are written as the decimal printing of the double
// gives them, right-justified, whichever way the writer takes to its digits.
TEST(Dbase, DecimalNumbersAreWrittenAsTheirExactDecimals) {
    QTemporaryDir dir;
    const QString path = dir.filePath("n.dbf");
    TableInfo info;
    info.fields = {Field("A", ftFloat, 20, 4, 'N'), Field("B", ftFloat, 12, 2, 'N')};
    std::vector<double> values = {0.0, -0.0, -1e-20, 1e-20, 0.5, -0.5, 0.0001, -0.0001,
                                  99999999.99, -99999999.99, 1234.5, 1e10 / 3.0};
    for (int k = -3000; k <= 3000; k += 7) values.push_back(k / 100.0);
    for (qint64 k = 1; k < 100000000000LL; k = k * 13 + 7) {
        values.push_back(static_cast<double>(k) / 100.0);
        values.push_back(-static_cast<double>(k) / 10000.0);
    }
    std::vector<Record> rows;
    std::vector<double> kept;
    for (const double v : values) {
        // Only what both fields take: two decimals at most, ten digits before the point.
        if (std::fabs(v) >= 1e9 || std::round(v * 100) / 100 != v) continue;
        rows.push_back({Value::Float(v), Value::Float(v)});
        kept.push_back(v);
    }
    WriteTable(path, info, rows);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const int header = 32 + 32 * 2 + 1;
    const int record = 1 + 20 + 12;
    ASSERT_GE(bytes.size(), header + record * static_cast<int>(kept.size()));
    const auto expected = [](double v, int decimals, int width) {
        char digits[64];
        const char* end = std::to_chars(digits, digits + sizeof digits, v + 0.0,
                                        std::chars_format::fixed, decimals)
                              .ptr;
        const std::string text(digits, static_cast<size_t>(end - digits));
        return std::string(static_cast<size_t>(width) - text.size(), ' ') + text;
    };
    int faults = 0;
    for (size_t r = 0; r < kept.size(); ++r) {
        const char* at = bytes.constData() + header + record * static_cast<int>(r) + 1;
        const std::string a(at, 20), b(at + 20, 12);
        if ((a != expected(kept[r], 4, 20) || b != expected(kept[r], 2, 12)) && ++faults < 5)
            ADD_FAILURE() << kept[r] << ": '" << a << "' '" << b << "'";
    }
    EXPECT_EQ(faults, 0);
}

}  // namespace
