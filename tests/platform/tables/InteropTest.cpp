// Tables we write are read by the independent readers with the same values,
// and tables they write are read by us: pxlib for Paradox (through the
// pxlib_probe helper) and python3-dbf for dBASE. pxlib cannot open .mb files,
// crashes on text longer than its field and reads BCD as null, so its tables
// have no memo, BLOB or BCD fields; python3-dbf reads dBASE III memos only.
#include <QProcess>

#include "TableTestSupport.h"
#include "rtl/CodePage.h"
#include "support/ToolRunner.h"
#include "tables/ParadoxFormat.h"

using namespace tabletest;
using testsupport::ReaderLines;

namespace {

QString Hex(const QByteArray& bytes) {
    return bytes.isEmpty() ? QStringLiteral("null") : QString::fromLatin1(bytes.toHex());
}

#ifdef QG_PXLIB_PROBE
const QString kProbe = QStringLiteral(QG_PXLIB_PROBE);

class PxlibCodePage : public testing::TestWithParam<int> {};

TEST_P(PxlibCodePage, ReadsWhatWeWrite) {
    const int page = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath("ours.db");
    TableInfo info;
    info.codePage = page;
    info.keyFieldCount = 1;
    info.fields = {
        Field("Id", ftInteger),   Field("Name", ftString, 20), Field("Small", ftSmallint),
        Field("Ratio", ftFloat),  Field("Price", ftCurrency),  Field("Ok", ftBoolean),
        Field("Born", ftDate),    Field("At", ftTime),         Field("Stamp", ftDateTime),
        Field("Raw", ftBytes, 3), Field("Auto", ftAutoInc)};
    const QString name = QStringLiteral("Щука и ёж");
    const TDateTime born = EncodeDate(1961, 4, 12);
    std::vector<Record> rows;
    for (int i = 0; i < 600; ++i)
        rows.push_back({Value::Int(600 - i), Value::Text(name), Value::Int(-i),
                        Value::Float(i / 8.0), Value::Currency(19.99), Value::Bool(i % 2),
                        Value::Date(born + i), Value::Time(EncodeTime(13, 14, 15, 0)),
                        Value::DateTime(CombineDateTime(born, EncodeTime(9, 0, 0, 0))),
                        Value::Bytes("\x01\x02\x03"), Value::Int(i + 1)});
    Record blank(info.fields.size());
    blank[0] = Value::Int(1000);
    rows.push_back(blank);
    WriteTable(path, info, rows);

    const QStringList out = ReaderLines(kProbe, {"dump", path});
    ASSERT_GE(out.size(), 2 + 11);
    EXPECT_EQ(out[0], QStringLiteral("codepage %1 records %2").arg(page).arg(rows.size()));
    EXPECT_EQ(out[2], QStringLiteral("field Name 1 20"));
    const QStringList lines = out.mid(12);
    ASSERT_EQ(lines.size(), qsizetype(rows.size()));
    const QString nameHex = Hex(rtl::EncodeCodePage(name, page));
    for (int i = 0; i < 600; ++i) {
        // Records come back in key order.
        const int k = 599 - i;
        const QStringList f = lines[i].split(u'|');
        ASSERT_EQ(f.size(), 11);
        EXPECT_EQ(f[0], QString::number(600 - k));
        EXPECT_EQ(f[1], nameHex);
        EXPECT_EQ(f[2], QString::number(-k));
        EXPECT_EQ(f[3].toDouble(), k / 8.0);
        EXPECT_EQ(f[4], QStringLiteral("19.989999999999998"));
        EXPECT_EQ(f[5], k % 2 ? u"1" : u"0");
        EXPECT_EQ(f[6], QString::number(qint64(born) + k + tables::paradox::kDayOffset));
        EXPECT_EQ(f[7], QString::number((13 * 3600 + 14 * 60 + 15) * 1000));
        EXPECT_EQ(f[8].toDouble(),
                  (qint64(born) + tables::paradox::kDayOffset) * 86400000.0 + 9 * 3600000.0);
        EXPECT_EQ(f[9], QStringLiteral("010203"));
        EXPECT_EQ(f[10], QString::number(k + 1));
    }
    // pxlib reads blank 4-byte fields as -2147483648 on 64-bit systems.
    const QStringList last = lines.last().split(u'|');
    for (int i = 1; i < 11; ++i)
        EXPECT_TRUE(last[i] == u"null" || last[i] == u"-2147483648" || last[i] == u"000000")
            << i << last[i].toStdString();
}

TEST_P(PxlibCodePage, WeReadWhatItWrites) {
    const int page = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath("theirs.db");
    const QString name = QStringLiteral("Ёлка");
    ReaderLines(kProbe,
                {"write", path, QString::number(page), Hex(rtl::EncodeCodePage(name, page))});
    auto reader = tables::OpenTable(path);
    EXPECT_EQ(reader->CodePage(), page);
    const auto rows = ReadAll(path);
    ASSERT_EQ(rows.size(), 2u);
    const Record expected = {
        Value::Text(name),
        Value::Int(-1234),
        Value::Int(2000000000),
        Value::Float(-0.125),
        Value::Currency(1999.99),
        Value::Bool(true),
        Value::Date(EncodeDate(2004, 2, 29)),
        Value::Time(EncodeTime(13, 14, 15, 0)),
        Value::DateTime(CombineDateTime(EncodeDate(1961, 4, 12), EncodeTime(9, 0, 0, 0)))};
    EXPECT_EQ(rows[0], expected);
    EXPECT_EQ(rows[1], Record(9));
}

INSTANTIATE_TEST_SUITE_P(Pages, PxlibCodePage, testing::Values(1251, 866));

// pxlib checks our primary index against the table and reads the records
// through it, with one index level and with two.
TEST(Pxlib, UsesOurPrimaryIndex) {
    for (int count : {3000, 60000}) {
        QTemporaryDir dir;
        const QString path = dir.filePath("keyed.db");
        TableInfo info;
        info.keyFieldCount = 1;
        info.fields = {Field("Key", ftInteger), Field("Pad", ftString, 60)};
        std::vector<Record> rows;
        for (int i = 0; i < count; ++i)
            rows.push_back({Value::Int((i * 7919) % count), Value::Text(QString::number(i))});
        WriteTable(path, info, rows);
        const QStringList out = ReaderLines(kProbe, {"dumpkeyed", path, dir.filePath("keyed.px")});
        const int perBlock = (4096 - 6) / 64;
        const int blocks = (count + perBlock - 1) / perBlock;
        int level1 = 0, level2 = 0, records = 0, expectKey = 0;
        for (const QString& line : out) {
            const QStringList w = line.split(u' ');
            if (w[0] == u"index") {
                (w[1] == u"1" ? level1 : level2) += 1;
            } else if (!w[0].startsWith(u"codepage") && w[0] != u"field") {
                EXPECT_EQ(line.section(u'|', 0, 0), QString::number(expectKey++));
                ++records;
            }
        }
        EXPECT_EQ(level1, blocks) << count;
        EXPECT_EQ(level2 > 0, blocks > (4096 - 6) / 10) << count;
        EXPECT_EQ(records, count);
    }
}
#endif

const QString kPython = QStringLiteral("/usr/bin/python3");
const QString kScript = QStringLiteral(QG_DBF_SCRIPT);

bool HavePythonDbf() {
    QProcess p;
    p.start(kPython, {"-c", "import dbf"});
    return p.waitForFinished(30000) && p.exitCode() == 0;
}

class DbfCodePage : public testing::TestWithParam<int> {};

TEST_P(DbfCodePage, WeReadWhatItWrites) {
    if (!HavePythonDbf()) GTEST_SKIP() << "python3-dbf is not installed";
    QTemporaryDir dir;
    const QString path = dir.filePath("theirs.dbf");
    ReaderLines(kPython, {kScript, "write", path, QString::number(GetParam())});
    auto reader = tables::OpenTable(path);
    EXPECT_EQ(reader->CodePage(), GetParam());
    EXPECT_EQ(reader->Fields()[0].name, QStringLiteral("NAME"));
    const auto rows = ReadAll(path);
    ASSERT_EQ(rows.size(), 2u);  // the deleted record is skipped
    QString note;
    for (int i = 0; i < 40; ++i) note += QStringLiteral("Длинная заметка ");
    const Record expected = {Value::Text("Щука и ёж"),
                             Value::Int(-1234),
                             Value::Float(99.95),
                             Value::Bool(true),
                             Value::Date(EncodeDate(1961, 4, 12)),
                             Value::Memo(note)};
    EXPECT_EQ(rows[0], expected);
    EXPECT_EQ(rows[1], Record(6));
}

TEST_P(DbfCodePage, ReadsWhatWeWrite) {
    if (!HavePythonDbf()) GTEST_SKIP() << "python3-dbf is not installed";
    QTemporaryDir dir;
    const QString path = dir.filePath("ours.dbf");
    TableInfo info;
    info.codePage = GetParam();
    info.fields = {Field("NAME", ftString, 20),   Field("QTY", ftInteger),
                   Field("PRICE", ftFloat, 0, 2), Field("OK", ftBoolean),
                   Field("BORN", ftDate),         Field("NOTE", ftMemo)};
    const QString note = QString(900, u'ж') + QStringLiteral(" конец");
    WriteTable(path, info,
               {{Value::Text("Щука и ёж"), Value::Int(-1234), Value::Float(99.95),
                 Value::Bool(false), Value::Date(EncodeDate(1961, 4, 12)), Value::Memo(note)},
                Record(6)});
    const QStringList out = ReaderLines(kPython, {kScript, "dump", path});
    ASSERT_EQ(out.size(), 1 + 6 + 2);
    EXPECT_EQ(out[0], QStringLiteral("codepage cp%1").arg(GetParam()));
    EXPECT_EQ(out[7], QStringLiteral("%1|-1234|99.95|0|1961-04-12|%2")
                          .arg(Hex(QStringLiteral("Щука и ёж").toUtf8()), Hex(note.toUtf8())));
    EXPECT_EQ(out[8], QStringLiteral("null|null|null|null|null|null"));
}

// A Visual FoxPro table of theirs with I, Y, T and B fields, a nullable
// field and a memo, rewritten by us with a changed and an added record:
// the types stay, and they read our changes. (Their currency reader goes
// through a double, so the amounts are ones a double holds exactly.)
TEST_P(DbfCodePage, VisualFoxProTableRewrittenKeepsItsTypes) {
    if (!HavePythonDbf()) GTEST_SKIP() << "python3-dbf is not installed";
    QTemporaryDir dir;
    const QString path = dir.filePath("fox.dbf");
    ReaderLines(kPython, {kScript, "vfp", path, QString::number(GetParam())});
    const std::vector<FieldDef> fields = tables::OpenTable(path)->Fields();
    const std::vector<TFieldType> types = {ftInteger, ftCurrency, ftDateTime,
                                           ftFloat,   ftString,   ftMemo};
    ASSERT_EQ(fields.size(), types.size());
    for (size_t i = 0; i < types.size(); ++i) EXPECT_EQ(fields[i].type, types[i]) << i;
    EXPECT_TRUE(fields[4].nullable);
    std::vector<Record> rows = ReadAll(path);
    ASSERT_EQ(rows.size(), 2u);
    const TDateTime at = CombineDateTime(EncodeDate(2001, 2, 3), EncodeTime(4, 5, 6, 0));
    EXPECT_EQ(rows[0], (Record{Value::Int(7), Value::Currency(12.5), Value::DateTime(at),
                               Value::Float(2.5), Value::Text("Щука"), Value::Memo("заметка")}));
    rows[1][4] = Value();  // null through the null flag
    rows[1][5] = Value::Memo("новая заметка");
    rows.push_back({Value::Int(2147483647), Value::Currency(-922337203685.875),
                    Value::DateTime(CombineDateTime(EncodeDate(1899, 12, 30), 0.5)),
                    Value::Float(1e300), Value::Text("Ёлка"), Value()});
    auto writer = tables::RewriteTable(path);
    for (const Record& r : rows) writer->Append(r);
    writer->Commit();
    auto reader = tables::OpenTable(path);
    EXPECT_EQ(reader->Info().version, 0x30);
    EXPECT_EQ(reader->Fields(), fields);
    EXPECT_EQ(ReadAll(path), rows);
    const QStringList out = ReaderLines(kPython, {kScript, "dump", path});
    ASSERT_EQ(out.size(), 1 + 6 + 3);
    EXPECT_EQ(out[7], QStringLiteral("7|12.5000|2001-02-03 04:05:06|2.5|%1|%2")
                          .arg(Hex(QStringLiteral("Щука").toUtf8()),
                               Hex(QStringLiteral("заметка").toUtf8())));
    EXPECT_EQ(out[8], QStringLiteral("-8|-1.0000|null|-0.25|null|%1")
                          .arg(Hex(QStringLiteral("новая заметка").toUtf8())));
    EXPECT_EQ(out[9],
              QStringLiteral("2147483647|-922337203685.8750|1899-12-30 12:00:00|1e+300|%1|null")
                  .arg(Hex(QStringLiteral("Ёлка").toUtf8())));
}

INSTANTIATE_TEST_SUITE_P(Pages, DbfCodePage, testing::Values(866, 1251));

}  // namespace
