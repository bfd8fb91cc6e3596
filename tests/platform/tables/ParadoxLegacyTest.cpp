// Paradox tables as Paradox itself writes them, rebuilt byte for byte: BCD
// values converted from doubles with nibbles past their digits, BLOB fields
// that keep none of the value in the record, and a last data block the file
// ends inside. Each is read record by record and through the column
// decoders, which must agree.
#include <bit>

#include "TableTestSupport.h"
#include "tables/ParadoxFormat.h"
#include "tables/ParadoxTable.h"
#include "tables/RecordBatch.h"

using namespace tabletest;
using namespace tables::paradox;

namespace {

// What a table reads as, one way or the other.
struct Read {
    std::vector<Record> rows;
    QString error;
};

Read ByRecords(const QString& path) {
    Read out;
    out.error = EngineError([&] {
        auto reader = tables::OpenTable(path);
        Record r;
        while (reader->Next(r)) out.rows.push_back(r);
    });
    return out;
}

// The column decoders' texts, and the count of rows they were given.
struct Columns {
    qint64 rows = 0;
    std::vector<QStringList> texts;  // per field
    QString error;
};

Columns ByColumns(const QString& path) {
    Columns out;
    out.error = EngineError([&] {
        auto reader = tables::OpenTable(path);
        out.texts.resize(reader->Fields().size());
        reader->ScanBatches([&](const tables::RecordBatch& batch) {
            std::vector<std::uint32_t> ends(batch.Count());
            std::vector<std::uint8_t> nulls(batch.Count());
            std::string text;
            for (size_t f = 0; f < out.texts.size(); ++f) {
                batch.Texts(f, text, ends.data(), nulls.data());
                std::uint32_t start = 0;
                for (size_t i = 0; i < batch.Count(); ++i) {
                    out.texts[f] << (nulls[i]
                                         ? QStringLiteral("<null>")
                                         : QString::fromUtf8(text.data() + start, ends[i] - start));
                    start = ends[i];
                }
            }
            out.rows += static_cast<qint64>(batch.Count());
        });
    });
    return out;
}

QByteArray Hex(const char* hex) {
    return QByteArray::fromHex(hex);
}

// Where record i of a table of one data block starts in the file.
qsizetype RecordAt(const QString& path, int i) {
    const Header h = ReadHeader(path, 1251);
    return h.headerSize + static_cast<qsizetype>(h.firstBlock - 1) * h.blockSize + kBlockHeader +
           static_cast<qsizetype>(i) * h.recordSize;
}

// Three BCD fields of 2, 0 and 32 decimals, 17 bytes each, as Paradox filled
// them from doubles: (1.23, 1, 0.123), (-1.23, -1, -0.123), (0, null, 0.9999).
TEST(ParadoxLegacy, BcdDigitsPastWhatTheDoubleHeldAreLeftOut) {
    QTemporaryDir dir;
    const QString path = dir.filePath("bcd.db");
    TableInfo info;
    info.fields = {Field("A", ftBCD, 32, 2), Field("B", ftBCD, 32, 0), Field("C", ftBCD, 32, 32)};
    WriteTable(path, info,
               {{Value::Bcd("1.23"), Value::Bcd("1"), Value::Bcd("0")},
                {Value::Bcd("-1.23"), Value::Bcd("-1"), Value::Bcd("0")},
                {Value::Bcd("0"), Value(), Value::Bcd("0")}});
    QByteArray bytes = FileBytes(path);
    // Our encoding of the exact values is Paradox's.
    EXPECT_EQ(bytes.mid(RecordAt(path, 0), 17), Hex("c200000000000000000000000000000123"));
    EXPECT_EQ(bytes.mid(RecordAt(path, 0) + 17, 17), Hex("c000000000000000000000000000000001"));
    EXPECT_EQ(bytes.mid(RecordAt(path, 2) + 17, 17), QByteArray(17, '\0'));
    const char* fromDoubles[] = {"e01229999999999999980b00e00000bf4a",
                                 "60edd666666666666667f4ff1fffff40b5",
                                 "e09999000000000000118a00e00000ef4a"};
    for (int i = 0; i < 3; ++i) bytes.replace(RecordAt(path, i) + 34, 17, Hex(fromDoubles[i]));
    PutFile(path, bytes);

    const QString zeros29(29, u'0');
    const std::vector<Record> expected = {
        {Value::Bcd("1.23"), Value::Bcd("1"), Value::Bcd("0.123" + zeros29)},
        {Value::Bcd("-1.23"), Value::Bcd("-1"), Value::Bcd("-0.123" + zeros29)},
        {Value::Bcd("0.00"), Value(), Value::Bcd("0.9999" + zeros29.chopped(1))}};
    const Read read = ByRecords(path);
    EXPECT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    EXPECT_EQ(read.rows, expected);
    const Columns columns = ByColumns(path);
    EXPECT_TRUE(columns.error.isEmpty()) << columns.error.toStdString();
    ASSERT_EQ(columns.texts.size(), 3u);
    EXPECT_EQ(columns.texts[2],
              QStringList({"0.123" + zeros29, "-0.123" + zeros29, "0.9999" + zeros29.chopped(1)}));
}

// The digits of a BCD field, sign and scale from the head byte; the
// nibbles are given as text, "x" for one that is no digit.
QByteArray Bcd(bool negative, int decimals, const char* nibbles) {
    QByteArray field(kBcdBytes, '\0');
    field[0] = static_cast<char>((negative ? 0x40 : 0xC0) + decimals);
    for (int i = 0; i < kBcdDigits; ++i) {
        const char c = nibbles[i];
        int d = c == 'x' ? 0xB : c - '0';
        if (negative) d ^= 0x0F;
        auto& byte = reinterpret_cast<unsigned char&>(field[1 + i / 2]);
        byte = static_cast<unsigned char>(i % 2 ? (byte & 0xF0) | d : (byte & 0x0F) | (d << 4));
    }
    return field;
}

struct BcdCase {
    const char* what;
    bool negative;
    int decimals;
    const char* nibbles;  // 32
    const char* text;     // nullptr: malformed
};

void PrintTo(const BcdCase& c, std::ostream* os) {
    *os << c.what;
}

class BcdDigits : public testing::TestWithParam<BcdCase> {};

TEST_P(BcdDigits, AreTheTrustedOnesRoundedOrMalformed) {
    const BcdCase& c = GetParam();
    ASSERT_EQ(std::strlen(c.nibbles), size_t{kBcdDigits});
    QString text;
    const bool ok = DecodeBcd(Bcd(c.negative, c.decimals, c.nibbles).constData(), c.decimals, text);
    EXPECT_EQ(ok, c.text != nullptr);
    if (c.text) {
        EXPECT_EQ(text, QString::fromLatin1(c.text));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BcdDigits,
    testing::Values(BcdCase{"AllDigitsReadExactly", false, 4, "12345678901234567890123456789012",
                            "1234567890123456789012345678.9012"},
                    BcdCase{"JunkPastTheTrustedDigitsRoundsDown", false, 8,
                            "000000000000001234567890123442x0", "1234567890.12344000"},
                    BcdCase{"TheDigitAfterTheTrustedOnesRoundsUp", true, 6,
                            "00000000001234567890123456x00000", "-1234567890123460.000000"},
                    BcdCase{"RoundingUpCarriesIntoTheWholePart", false, 4,
                            "00000000000009999999999999999x00", "1000000000000000.0000"},
                    BcdCase{"CarryPastTheFirstDigitGivesOneMore", false, 0,
                            "9999999999999999x000000000000000",
                            "100000000000000000000000000000000"},
                    BcdCase{"NegativeRoundedKeepsItsSign", true, 20,
                            "000000000000122999999999999998x0", "-0.12300000000000000000"},
                    BcdCase{"JunkRightAfterTheTrustedDigits", false, 0,
                            "123456789012345x0000000000000000", "12345678901234500000000000000000"},
                    BcdCase{"JunkAmongTheTrustedDigitsIsMalformed", false, 2,
                            "0000000000000000123456789x000000", nullptr},
                    BcdCase{"JunkBeforeAnyDigitIsMalformed", false, 2,
                            "000000000000000000000000000000x0", nullptr}),
    [](const testing::TestParamInfo<BcdCase>& p) { return std::string(p.param.what); });

// The number of a BCD field read from its nibbles is the double its text
// reads as, to the bit (a negative zero is zero); fields it cannot tell
// exactly are left to the text.
TEST(ParadoxLegacy, BcdNumbersAreWhatTheirTextsRead) {
    struct Case {
        bool negative;
        int decimals;
        const char* nibbles;
        bool fromNibbles;  // false: left to the text
    };
    const Case cases[] = {
        {false, 2, "00000000000000000000000000990012", true},
        {true, 2, "00000000000000000000000000990012", true},
        {true, 4, "00000000000000000000000000000000", true},
        {false, 0, "00000000000000000000000000000000", true},
        {false, 4, "00000000000000000000000000000001", true},
        {true, 22, "00000000000000001234567890123456", true},
        {false, 1, "00000000000000000000000000000009", true},
        {false, 4, "00000000000000009007199254740992", true},  // 2^53
        {false, 4, "00000000000000009007199254740993", false},
        {false, 4, "00000000000000009999999999999999", false},
        {false, 4, "00000000000000010000000000000000", false},
        {false, 23, "00000000000000000000000000000001", false},
        {false, 32, "10000000000000000000000000000000", false},
        {false, 8, "000000000000001234567890123442x0", false},
        {true, 2, "0000000000000000000000000000x000", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nibbles);
        SCOPED_TRACE(c.decimals);
        const QByteArray field = Bcd(c.negative, c.decimals, c.nibbles);
        double number = 0;
        EXPECT_EQ(DecodeBcdNumber(field.constData(), c.decimals, number), c.fromNibbles);
        if (!c.fromNibbles) continue;
        QString text;
        ASSERT_TRUE(DecodeBcd(field.constData(), c.decimals, text));
        const double read = text.toDouble();
        EXPECT_EQ(std::bit_cast<std::uint64_t>(number), std::bit_cast<std::uint64_t>(read))
            << text.toStdString();
    }
    // A head byte whose count of decimals is not the field's is malformed.
    double number = 0;
    EXPECT_FALSE(DecodeBcdNumber(Bcd(false, 2, "00000000000000000000000000000012").constData(),
                                 3, number));
}

// Memo, formatted memo, graphic and OLE fields of size 10: the BLOB
// reference alone in the record, all of every value in the .mb file.
TEST(ParadoxLegacy, BlobFieldsWithNothingOfTheValueInTheRecord) {
    QTemporaryDir dir;
    const QString path = dir.filePath("blobs.db");
    TableInfo info;
    info.fields = {Field("N", ftInteger), Field("M", ftMemo, 0, 0, kMemo),
                   Field("F", ftFmtMemo, 0, 0, kFmtMemo), Field("G", ftGraphic, 0, 0, kGraphic),
                   Field("O", ftParadoxOle, 0, 0, kOle)};
    const std::vector<Record> rows = {
        {Value::Int(1), Value::Memo("м"), Value::Blob("{\\rtf1 x}"), Value::Graphic("BM"),
         Value::Blob(QByteArray(3000, 'o'))},
        {Value::Int(2), Value::Memo(QString(5000, u'я')), Value::Blob(QByteArray(70, 'f')),
         Value::Graphic(QByteArray(9000, 'g')), Value::Blob("o")},
        {Value::Int(3), Value(), Value(), Value(), Value()}};
    WriteTable(path, info, rows);
    const QByteArray bytes = FileBytes(path);
    // The field list as Paradox writes it: (type, size) pairs from 0x78.
    EXPECT_EQ(bytes.mid(kDataHeaderEnd, 10), Hex("04040c0a0e0a100a0f0a"));
    EXPECT_EQ(ReadHeader(path, 1251).recordSize, 44);

    const Read read = ByRecords(path);
    EXPECT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    EXPECT_EQ(read.rows, rows);
    const Columns columns = ByColumns(path);
    EXPECT_TRUE(columns.error.isEmpty()) << columns.error.toStdString();
    EXPECT_EQ(columns.rows, 3);
    EXPECT_EQ(columns.texts[1], QStringList({"м", QString(5000, u'я'), "<null>"}));
    EXPECT_EQ(tables::OpenTable(path)->Fields()[1].size, 0);

    // A rewrite keeps the fields as they are.
    {
        auto w = tables::RewriteTable(path);
        for (const Record& r : rows) w->Append(r);
        w->Commit();
    }
    EXPECT_EQ(FileBytes(path).mid(kDataHeaderEnd, 10), Hex("04040c0a0e0a100a0f0a"));
    EXPECT_EQ(ByRecords(path).rows, rows);
}

// A table of 32-byte records in 2 KB blocks (63 records a block) whose file
// ends inside its second block.
struct ShortBlockCase {
    const char* what;
    int records;
    int cut;       // bytes of the second block the file keeps
    int rows;      // records read
    bool refused;  // with "the file ends inside data block 2"
};

void PrintTo(const ShortBlockCase& c, std::ostream* os) {
    *os << c.what;
}

class ShortLastBlock : public testing::TestWithParam<ShortBlockCase> {};

TEST_P(ShortLastBlock, IsReadWhenItsRecordsAreAllInTheFile) {
    const ShortBlockCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath("short.db");
    TableInfo info;
    info.blockSize = 2048;
    info.fields = {Field("N", ftInteger), Field("S", ftString, 28)};
    std::vector<Record> rows;
    for (int i = 0; i < c.records; ++i)
        rows.push_back({Value::Int(i), Value::Text(QStringLiteral("запись %1").arg(i))});
    WriteTable(path, info, rows);
    const Header h = ReadHeader(path, 1251);
    ASSERT_EQ(h.recordSize, 32);
    ASSERT_EQ(h.fileBlocks, 2);
    const QByteArray bytes = FileBytes(path);
    ASSERT_EQ(tables::Le16(bytes.constData() + h.headerSize), 2);  // block 1 leads to block 2
    PutFile(path, bytes.left(h.headerSize + h.blockSize + c.cut));

    const Read read = ByRecords(path);
    EXPECT_EQ(read.rows, std::vector<Record>(rows.begin(), rows.begin() + c.rows));
    const QString expected =
        c.refused ? QStringLiteral(
                        "Table file %1 is damaged or not a table: the file ends inside "
                        "data block 2.")
                        .arg(path)
                  : QString();
    EXPECT_EQ(read.error, expected);
    const Columns columns = ByColumns(path);
    EXPECT_EQ(columns.error, expected);
    if (!c.refused) {
        EXPECT_EQ(columns.rows, c.rows);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShortLastBlock,
    testing::Values(ShortBlockCase{"EndsAfterItsRecords", 94, 1024, 94, false},
                    ShortBlockCase{"EndsRightAtItsLastRecord", 94, 6 + 31 * 32, 94, false},
                    ShortBlockCase{"EndsInsideItsLastRecord", 95, 1024, 63, true},
                    ShortBlockCase{"EndsInsideItsHeader", 94, 3, 63, true}),
    [](const testing::TestParamInfo<ShortBlockCase>& p) { return std::string(p.param.what); });

}  // namespace
