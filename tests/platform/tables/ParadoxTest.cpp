// Paradox tables written and read back: every field type with and without
// values, text in two code pages, memo and BLOB data in the record and in the
// .mb file, keyed tables with their primary index, and the failures that must
// leave the old table whole.
#include <QFileInfo>
#include <QRandomGenerator>

#include "TableTestSupport.h"
#include "tables/ParadoxFormat.h"

using namespace tabletest;
using tables::ValueKind;

namespace {

TableInfo AllTypes(int codePage) {
    TableInfo info;
    info.codePage = codePage;
    info.fields = {
        Field("Name", ftString, 20),  Field("Born", ftDate),         Field("Small", ftSmallint),
        Field("Big", ftInteger),      Field("Price", ftCurrency),    Field("Ratio", ftFloat),
        Field("Ok", ftBoolean),       Field("Notes", ftMemo, 12),    Field("Data", ftBlob, 5),
        Field("Rich", ftFmtMemo, 5),  Field("Ole", ftParadoxOle, 5), Field("Pic", ftGraphic, 5),
        Field("At", ftTime),          Field("Stamp", ftDateTime),    Field("Id", ftAutoInc),
        Field("Exact", ftBCD, 32, 4), Field("Raw", ftBytes, 4)};
    return info;
}

Record FullRecord(int i) {
    const QString longMemo = QString(5000 + i, QChar(u'я'));
    return {Value::Text(QStringLiteral("Щука %1").arg(i)),
            Value::Date(EncodeDate(1999, 12, 31) + i),
            Value::Int(-32767 + i),
            Value::Int(2147483647 - i),
            Value::Currency(-12.25 * i),
            Value::Float(1.0 / (i + 3)),
            Value::Bool(i % 2 == 0),
            Value::Memo(i % 2 ? QStringLiteral("short") : longMemo),
            Value::Blob(QByteArray(i % 2 ? 3 : 9000, char(i))),
            Value::Blob(QByteArray("rtf data", 8)),
            Value::Blob(QByteArray(6000, 'o')),
            Value::Graphic(QByteArray(i % 2 ? 2 : 7000, 'g')),
            Value::Time(EncodeTime(13, 45, 7, 250)),
            Value::DateTime(CombineDateTime(EncodeDate(1812, 9, 7), EncodeTime(6, 0, 1, 0))),
            Value::Int(i + 1),
            Value::Bcd(i % 2 ? QStringLiteral("-1234.5600") : QStringLiteral("0.0001")),
            Value::Bytes(QByteArray("\x00\x01\x02\x03", 4))};
}

class ParadoxCodePage : public testing::TestWithParam<int> {};

TEST_P(ParadoxCodePage, EveryTypeRoundTripsWithNulls) {
    QTemporaryDir dir;
    const QString path = dir.filePath("all.db");
    std::vector<Record> rows = {FullRecord(0), FullRecord(1), Record(17)};
    WriteTable(path, AllTypes(GetParam()), rows);
    EXPECT_TRUE(QFile::exists(dir.filePath("all.mb")));

    auto reader = tables::OpenTable(path);
    EXPECT_EQ(reader->CodePage(), GetParam());
    EXPECT_EQ(reader->Info().version, 70);
    const std::vector<TFieldType> types = {
        ftString,  ftDate,     ftSmallint, ftInteger, ftCurrency,   ftFloat,
        ftBoolean, ftMemo,     ftBlob,     ftFmtMemo, ftParadoxOle, ftGraphic,
        ftTime,    ftDateTime, ftAutoInc,  ftBCD,     ftBytes};
    ASSERT_EQ(reader->Fields().size(), types.size());
    for (size_t i = 0; i < types.size(); ++i) EXPECT_EQ(reader->Fields()[i].type, types[i]) << i;
    EXPECT_EQ(reader->Fields()[15].decimals, 4);
    EXPECT_EQ(reader->Fields()[7].size, 12);

    const auto back = ReadAll(path);
    ASSERT_EQ(back.size(), rows.size());
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t f = 0; f < rows[r].size(); ++f)
            EXPECT_EQ(back[r][f], rows[r][f]) << "record " << r << " field " << f;
}

INSTANTIATE_TEST_SUITE_P(Pages, ParadoxCodePage, testing::Values(1251, 866));

TEST(Paradox, CyrillicTextIsStoredInTheTablesCodePage) {
    QTemporaryDir dir;
    TableInfo info;
    info.codePage = 866;
    info.fields = {Field("Имя", ftString, 10)};
    WriteTable(dir.filePath("t.db"), info, {{Value::Text("Ёж")}});
    const QByteArray bytes = FileBytes(dir.filePath("t.db"));
    EXPECT_TRUE(bytes.contains(QByteArray("\x88\xAC\xEF\0", 4)));  // the field name
    EXPECT_TRUE(bytes.contains(QByteArray("\xF0\xA6", 2)));
    EXPECT_EQ(tables::OpenTable(dir.filePath("t.db"))->Fields()[0].name, QStringLiteral("Имя"));
}

TEST(Paradox, ManyRecordsSpanBlocksAndKeepOrder) {
    QTemporaryDir dir;
    TableInfo info;
    info.fields = {Field("N", ftInteger), Field("S", ftString, 40)};
    std::vector<Record> rows;
    for (int i = 0; i < 5000; ++i)
        rows.push_back({Value::Int(i), Value::Text(QString::number(i * 7))});
    WriteTable(dir.filePath("many.db"), info, rows);
    EXPECT_EQ(ReadAll(dir.filePath("many.db")), rows);
    EXPECT_EQ(tables::OpenTable(dir.filePath("many.db"))->Info().recordCount, 5000);
}

TEST(Paradox, SmallBlobsShareSuballocatedBlocks) {
    QTemporaryDir dir;
    TableInfo info;
    info.fields = {Field("Memo", ftMemo, 1), Field("Pic", ftGraphic, 1), Field("Data", ftBlob, 1)};
    std::vector<Record> rows;
    qint64 bytes = 0;
    for (int i = 0; i < 300; ++i) {
        const int n = 2 + (i * 37) % 2030;  // up to the 2 KB threshold and a little over
        rows.push_back({Value::Memo(QString(n, QChar(u'a' + i % 26))),
                        Value::Graphic(QByteArray(n / 2 + 2, char(i))),
                        Value::Blob(QByteArray(n + 20, char(255 - i)))});
        bytes += n + n / 2 + 2 + n + 20;
    }
    WriteTable(dir.filePath("s.db"), info, rows);
    EXPECT_EQ(ReadAll(dir.filePath("s.db")), rows);
    // Shared blocks keep the file near the size of its data.
    EXPECT_LT(QFileInfo(dir.filePath("s.mb")).size(), bytes * 2);
    EXPECT_EQ(QFileInfo(dir.filePath("s.mb")).size() % 4096, 0);
}

TEST(Paradox, BlockSizeIsKeptByRewrite) {
    QTemporaryDir dir;
    const QString path = dir.filePath("b.db");
    TableInfo info;
    info.blockSize = 16384;
    info.fields = {Field("N", ftInteger), Field("S", ftString, 100)};
    std::vector<Record> rows;
    for (int i = 0; i < 1000; ++i)
        rows.push_back({Value::Int(i), Value::Text(QString(i % 100 + 1, 'x'))});
    WriteTable(path, info, rows);
    EXPECT_EQ(tables::OpenTable(path)->Info().blockSize, 16384);
    {
        auto w = tables::RewriteTable(path);
        for (const Record& r : rows) w->Append(r);
        w->Commit();
    }
    EXPECT_EQ(tables::OpenTable(path)->Info().blockSize, 16384);
    EXPECT_EQ(ReadAll(path), rows);
    // 2048 + 1000 records of 104 bytes in blocks of 157 records.
    EXPECT_EQ(QFileInfo(path).size(), 2048 + 7 * 16384);
    info.blockSize = 1000;
    EXPECT_TRUE(EngineError([&] { tables::CreateTable(path, info); }).contains("block size"));
    // Ten million records of 104 bytes need blocks of 16 KB to stay within
    // 65535 blocks.
    info.blockSize = 0;
    info.recordCount = 10000000;
    WriteTable(path, info, {});
    EXPECT_EQ(tables::OpenTable(path)->Info().blockSize, 16384);
}

TEST(Paradox, EmptyTableReadsNoRecords) {
    QTemporaryDir dir;
    TableInfo info;
    info.fields = {Field("N", ftInteger)};
    WriteTable(dir.filePath("e.db"), info, {});
    EXPECT_TRUE(ReadAll(dir.filePath("e.db")).empty());
}

// Reads the index entries of a .px file: key bytes, target block, count.
struct IndexEntry {
    QByteArray key;
    int block;
    int count;
};
std::vector<IndexEntry> IndexEntries(const QByteArray& px, int keyBytes) {
    using namespace tables;
    const int headerSize = Le16(px.constData() + 2);
    const int blockSize = static_cast<unsigned char>(px[5]) * 1024;
    const int recordSize = Le16(px.constData());
    std::vector<IndexEntry> out;
    int block = Le16(px.constData() + paradox::kHdrFirstBlock);
    auto s16 = [](const char* p) {
        return static_cast<std::int16_t>(
            ((static_cast<unsigned char>(p[0]) << 8) | static_cast<unsigned char>(p[1])) ^ 0x8000);
    };
    while (block != 0) {
        const char* b = px.constData() + headerSize + (block - 1) * blockSize;
        const int n = static_cast<std::int16_t>(Le16(b + 4)) / recordSize + 1;
        for (int i = 0; i < n; ++i) {
            const char* e = b + 6 + i * recordSize;
            out.push_back({QByteArray(e, keyBytes), s16(e + keyBytes), s16(e + keyBytes + 2)});
        }
        block = Le16(b);
    }
    return out;
}

TEST(Paradox, KeyedTableIsWrittenInKeyOrderWithPrimaryIndex) {
    QTemporaryDir dir;
    const QString path = dir.filePath("keyed.db");
    TableInfo info;
    info.keyFieldCount = 1;
    info.fields = {Field("Key", ftInteger), Field("Pad", ftString, 200)};
    std::vector<int> keys(3000);
    for (int i = 0; i < 3000; ++i) keys[i] = (i * 7919) % 3000 - 1500;
    std::vector<Record> rows;
    for (int k : keys) rows.push_back({Value::Int(k), Value::Text(QString::number(k))});
    WriteTable(path, info, rows);

    const auto back = ReadAll(path);
    ASSERT_EQ(back.size(), 3000u);
    for (size_t i = 0; i < back.size(); ++i) EXPECT_EQ(back[i][0].AsInt(), -1500 + int(i));
    EXPECT_EQ(tables::OpenTable(path)->Info().keyFieldCount, 1);

    // One level: an entry per data block with its first key and its count.
    const QByteArray px = FileBytes(dir.filePath("keyed.px"));
    ASSERT_FALSE(px.isEmpty());
    EXPECT_EQ(px[4], char(tables::paradox::kPrimaryIndex));
    const auto entries = IndexEntries(px, 4);
    const int perBlock = (4096 - 6) / 204;
    ASSERT_EQ(entries.size(), size_t((3000 + perBlock - 1) / perBlock));
    int total = 0;
    for (size_t b = 0; b < entries.size(); ++b) {
        EXPECT_EQ(entries[b].block, int(b) + 1);
        EXPECT_EQ(tables::paradox::DecodeLong(tables::Be32(entries[b].key.constData())),
                  -1500 + int(b) * perBlock);
        total += entries[b].count;
    }
    EXPECT_EQ(total, 3000);
}

TEST(Paradox, LargeKeyedTableGetsASecondIndexLevel) {
    QTemporaryDir dir;
    const QString path = dir.filePath("big.db");
    TableInfo info;
    info.keyFieldCount = 2;
    info.fields = {Field("A", ftString, 30), Field("B", ftSmallint), Field("Pad", ftString, 150)};
    std::vector<Record> rows;
    for (int i = 0; i < 12000; ++i)
        rows.push_back({Value::Text(QStringLiteral("k%1").arg(11999 - i, 6, 10, QChar('0'))),
                        Value::Int(i % 3), Value()});
    for (Record& r : rows) r[2] = Value();
    WriteTable(path, info, rows);
    const auto back = ReadAll(path);
    ASSERT_EQ(back.size(), 12000u);
    EXPECT_EQ(back.front()[0].AsText(), QStringLiteral("k000000"));
    EXPECT_EQ(back.back()[0].AsText(), QStringLiteral("k011999"));
    const QByteArray px = FileBytes(dir.filePath("big.px"));
    EXPECT_EQ(px[tables::paradox::kHdrIndexLevels], 2);
    // The root's entries point at the level-1 blocks that follow it and
    // count all records.
    const auto entries = IndexEntries(px, 32);
    int rootTotal = 0, leafTotal = 0;
    const int rootEntries = static_cast<std::int16_t>(tables::Le16(
                                px.constData() + tables::Le16(px.constData() + 2) + 4)) /
                                38 +
                            1;
    for (int i = 0; i < int(entries.size()); ++i)
        (i < rootEntries ? rootTotal : leafTotal) += entries[i].count;
    EXPECT_EQ(rootTotal, 12000);
    EXPECT_EQ(leafTotal, 12000);
    EXPECT_EQ(entries[0].block, 2);
}

TEST(Paradox, DuplicateKeyFailsAndKeepsTheOldTable) {
    QTemporaryDir dir;
    const QString path = dir.filePath("k.db");
    TableInfo info;
    info.keyFieldCount = 1;
    info.fields = {Field("K", ftString, 5), Field("V", ftInteger)};
    WriteTable(path, info, {{Value::Text("a"), Value::Int(1)}});
    const QByteArray before = FileBytes(path);
    const QString error = EngineError([&] {
        auto w = tables::RewriteTable(path);
        w->Append({Value::Text("b"), Value::Int(1)});
        w->Append({Value::Text("c"), Value::Int(2)});
        w->Append({Value::Text("b"), Value::Int(3)});
        w->Commit();
    });
    EXPECT_TRUE(error.contains("record 3")) << error.toStdString();
    EXPECT_TRUE(error.contains("key violation")) << error.toStdString();
    EXPECT_EQ(FileBytes(path), before);
    EXPECT_EQ(FilesIn(dir.path()), QStringList({"k.db", "k.px"}));
}

TEST(Paradox, RewriteKeepsStructureAndReplacesRecords) {
    QTemporaryDir dir;
    const QString path = dir.filePath("r.db");
    TableInfo info = AllTypes(1251);
    WriteTable(path, info, {FullRecord(0), FullRecord(1)});
    {
        auto w = tables::RewriteTable(path);
        w->Append(FullRecord(5));
        w->Commit();
    }
    const auto back = ReadAll(path);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0], FullRecord(5));
}

TEST(Paradox, RewriteIsRefusedWhenSecondaryIndexesExist) {
    for (const char* index : {"r.X02", "R.y02", "r.xg0"}) {
        QTemporaryDir dir;
        const QString path = dir.filePath("r.db");
        TableInfo info;
        info.fields = {Field("N", ftInteger)};
        WriteTable(path, info, {{Value::Int(1)}});
        PutFile(dir.filePath(index), "index");
        const QByteArray before = FileBytes(path);
        const QString error = EngineError([&] { tables::RewriteTable(path); });
        EXPECT_TRUE(error.contains("secondary indexes")) << index;
        EXPECT_TRUE(error.contains(index)) << error.toStdString();
        EXPECT_EQ(FileBytes(path), before);
    }
}

TEST(Paradox, WriterWithoutCommitLeavesOldFilesAndNoTemporaries) {
    QTemporaryDir dir;
    const QString path = dir.filePath("t.db");
    TableInfo info = AllTypes(1251);
    WriteTable(path, info, {FullRecord(0)});
    const QByteArray db = FileBytes(path);
    const QByteArray mb = FileBytes(dir.filePath("t.mb"));
    {
        auto w = tables::RewriteTable(path);
        w->Append(FullRecord(1));
    }
    EXPECT_EQ(FileBytes(path), db);
    EXPECT_EQ(FileBytes(dir.filePath("t.mb")), mb);
    EXPECT_EQ(FilesIn(dir.path()), QStringList({"t.db", "t.mb"}));
}

struct BadValue {
    const char* what;
    FieldDef field;
    Value value;
    const char* expected;
};

class ParadoxBadValue : public testing::TestWithParam<BadValue> {};

TEST_P(ParadoxBadValue, FailsNamingFieldAndRecordAndKeepsOldTable) {
    const BadValue& c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath("v.db");
    TableInfo info;
    info.codePage = 866;
    info.fields = {Field("First", ftInteger), c.field};
    WriteTable(path, info, {{Value::Int(1), Value()}});
    const QByteArray before = FileBytes(path);
    const QString error = EngineError([&] {
        auto w = tables::RewriteTable(path);
        w->Append({Value::Int(1), Value()});
        w->Append({Value::Int(2), c.value});
        w->Commit();
    });
    EXPECT_TRUE(error.contains(c.field.name)) << error.toStdString();
    EXPECT_TRUE(error.contains("record 2")) << error.toStdString();
    EXPECT_TRUE(error.contains(c.expected)) << error.toStdString();
    EXPECT_EQ(FileBytes(path), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParadoxBadValue,
    testing::Values(
        BadValue{"long text", Field("Name", ftString, 3), Value::Text("abcd"), "longer than 3"},
        BadValue{"missing char", Field("Name", ftString, 9), Value::Text("«x»"), "code page 866"},
        BadValue{"short range", Field("Small", ftSmallint), Value::Int(40000), "out of range"},
        BadValue{"long range", Field("Big", ftInteger), Value::Int(1ll << 40), "out of range"},
        BadValue{"fraction", Field("Big", ftInteger), Value::Float(1.5), "does not go"},
        BadValue{"bcd digits", Field("Exact", ftBCD, 32, 2), Value::Bcd("1.234"), "digits after"},
        BadValue{"bcd junk", Field("Exact", ftBCD, 32, 2), Value::Bcd("1x"), "not a number"},
        BadValue{"bytes", Field("Raw", ftBytes, 2), Value::Bytes("abc"), "longer than 2"},
        BadValue{"kind", Field("When", ftDate), Value::Text("today"), "does not go"},
        BadValue{"memo char", Field("Memo", ftMemo, 10), Value::Memo("中"), "code page 866"}),
    [](const testing::TestParamInfo<BadValue>& p) {
        return QString::fromLatin1(p.param.what).replace(' ', '_').toStdString();
    });

TEST(Paradox, BadFieldListsAreRefused) {
    QTemporaryDir dir;
    const std::vector<std::pair<std::vector<FieldDef>, const char*>> cases = {
        {{Field("A", ftString, 0)}, "size of 1 to 255"},
        {{Field("A", ftInteger), Field("a", ftInteger)}, "used twice"},
        {{Field("", ftInteger)}, "not allowed"},
        {{Field(QString(26, 'n'), ftInteger)}, "not allowed"},
        {{Field("A", ftUnknown)}, "type Paradox tables do not have"},
        {{}, "1 to 255 fields"},
    };
    for (const auto& [fields, expected] : cases) {
        TableInfo info;
        info.fields = fields;
        const QString error = EngineError([&] { tables::CreateTable(dir.filePath("x.db"), info); });
        EXPECT_TRUE(error.contains(expected)) << expected << ": " << error.toStdString();
    }
    EXPECT_TRUE(FilesIn(dir.path()).isEmpty());
}

TEST(Paradox, OlderVersionsAreWrittenWhenAskedAndRefusedForNewerTypes) {
    QTemporaryDir dir;
    for (int version : {30, 35, 40, 50}) {
        TableInfo info;
        info.version = version;
        info.codePage = 866;
        info.fields = {Field("A", ftString, 10), Field("D", ftDate)};
        if (version >= 40) info.fields.push_back(Field("M", ftMemo, 10));
        const QString path = dir.filePath(QStringLiteral("v%1.db").arg(version));
        Record r = {Value::Text("abc"), Value::Date(EncodeDate(2001, 2, 3))};
        if (version >= 40) r.push_back(Value::Memo(QString(300, 'm')));
        WriteTable(path, info, {r});
        auto reader = tables::OpenTable(path, 852);
        EXPECT_EQ(reader->Info().version, version);
        // Versions before 4.0 have no code page in the header: the caller's
        // default applies.
        EXPECT_EQ(reader->CodePage(), version >= 40 ? 866 : 852);
        EXPECT_EQ(ReadAll(path), std::vector<Record>{r});
    }
    TableInfo info;
    info.version = 40;
    info.fields = {Field("L", ftBoolean)};
    EXPECT_TRUE(EngineError([&] {
                    tables::CreateTable(dir.filePath("old.db"), info);
                }).contains("version 5.0"));
}

TEST(Paradox, ValueEncodingsOrderLikeValues) {
    using namespace tables::paradox;
    const double doubles[] = {-1e300, -2.5, -0.0, 0.0, 1e-300, 3.0, 1e300};
    for (size_t i = 1; i < std::size(doubles); ++i)
        EXPECT_LE(EncodeDouble(doubles[i - 1]), EncodeDouble(doubles[i])) << i;
    for (double d : doubles) EXPECT_EQ(DecodeDouble(EncodeDouble(d)), d);
    EXPECT_LT(EncodeLong(-5), EncodeLong(3));
    char bcd[kBcdBytes];
    const std::pair<const char*, const char*> cases[] = {
        {"12.5", "12.50"}, {"-0.01", "-0.01"}, {"-0", "0.00"}, {"+7", "7.00"}, {"007.10", "7.10"}};
    for (const auto& [in, out] : cases) {
        ASSERT_FALSE(EncodeBcd(in, 2, bcd)) << in;
        QString text;
        ASSERT_TRUE(DecodeBcd(bcd, 2, text));
        EXPECT_EQ(text, out);
    }
    EXPECT_TRUE(EncodeBcd(QString(31, '9'), 2, bcd));  // 31 whole digits do not fit 30
    EXPECT_FALSE(EncodeBcd(QString(30, '9'), 2, bcd));
}

}  // namespace
