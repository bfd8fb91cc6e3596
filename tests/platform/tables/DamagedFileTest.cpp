// Damaged, truncated and foreign files: the readers raise the engine error
// naming the file and never read outside it. Truncations at every length,
// deterministic byte mutations, and a replay of the fuzz seed corpus (the
// same inputs the libFuzzer targets start from).
#include <QDirIterator>
#include <QRandomGenerator>

#include "FuzzTarget.h"
#include "TableTestSupport.h"
#include "tables/ParadoxFormat.h"
#include "tables/RecordBatch.h"

using namespace tabletest;
using tables::TableFormat;

namespace {

// A small valid table of the format with memos, packed as a fuzz input.
QByteArray SeedInput(TableFormat format) {
    QTemporaryDir dir;
    TableInfo info;
    info.format = format;
    info.codePage = 866;
    info.keyFieldCount = format == TableFormat::Paradox ? 1 : 0;
    info.fields = {Field("ID", ftInteger), Field("NAME", ftString, 8), Field("DAY", ftDate)};
    if (format != TableFormat::Text) info.fields.push_back(Field("NOTE", ftMemo, 5));
    if (format == TableFormat::Paradox) {
        info.fields.push_back(Field("PIC", ftGraphic, 5));
        info.fields.push_back(Field("X", ftBCD, 32, 2));
        info.fields.push_back(Field("TS", ftDateTime));
    }
    std::vector<Record> rows;
    for (int i = 0; i < 3; ++i) {
        Record r = {Value::Int(3 - i), Value::Text(QStringLiteral("Имя%1").arg(i)),
                    Value::Date(EncodeDate(2000, 1, 1 + i))};
        if (format != TableFormat::Text) r.push_back(Value::Memo(QString(i * 40, u'м')));
        if (format == TableFormat::Paradox) {
            r.push_back(Value::Graphic(QByteArray(i * 9, 'g')));
            r.push_back(Value::Bcd("-1.25"));
            r.push_back(Value::DateTime(EncodeDate(1990, 5, 5)));
        }
        rows.push_back(r);
    }
    const QString path = dir.filePath(QStringLiteral("t") + tablefuzz::Extension(format, false));
    WriteTable(path, info, rows);
    return tablefuzz::Pack(
        FileBytes(path),
        FileBytes(dir.filePath(QStringLiteral("t") + tablefuzz::Extension(format, true))));
}

class Damaged : public testing::TestWithParam<TableFormat> {};

TEST_P(Damaged, SeedReadsWholeAndEveryTruncationIsCaught) {
    const QByteArray seed = SeedInput(GetParam());
    const auto* data = reinterpret_cast<const std::uint8_t*>(seed.constData());
    ASSERT_EQ(tablefuzz::RunOne(GetParam(), data, seed.size()), 3);
    const std::uint32_t tableLength = tables::Le32(seed.constData());
    // Cut the table file at many lengths; the memo file stays whole.
    for (std::uint32_t cut = 0; cut < tableLength; cut += (cut < 200 ? 1 : 37)) {
        QByteArray input = tablefuzz::Pack(seed.mid(4, cut), seed.mid(4 + tableLength));
        const long n = tablefuzz::RunOne(
            GetParam(), reinterpret_cast<const std::uint8_t*>(input.constData()), input.size());
        EXPECT_LE(n, 3) << cut;
    }
    // Cut the side file.
    for (qsizetype cut = 0; cut + 4 + tableLength < std::uint32_t(seed.size()); cut += 61) {
        const QByteArray input = seed.left(4 + tableLength + cut);
        tablefuzz::RunOne(GetParam(), reinterpret_cast<const std::uint8_t*>(input.constData()),
                          input.size());
    }
}

TEST_P(Damaged, MutatedBytesRaiseOnlyTheEngineError) {
    const QByteArray seed = SeedInput(GetParam());
    QRandomGenerator random(20240229u + static_cast<unsigned>(GetParam()));
    for (int round = 0; round < 1500; ++round) {
        QByteArray input = seed;
        const int flips = 1 + random.bounded(4);
        for (int f = 0; f < flips; ++f) {
            // Mostly the headers and the first blocks, where the lengths are.
            const int span = random.bounded(4) == 0 ? int(input.size()) - 4
                                                    : std::min<int>(600, input.size() - 4);
            const int at = 4 + random.bounded(span);
            input[at] = static_cast<char>(random.bounded(4) == 0 ? 0xFF : random.bounded(256));
        }
        tablefuzz::RunOne(GetParam(), reinterpret_cast<const std::uint8_t*>(input.constData()),
                          input.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, Damaged,
                         testing::Values(TableFormat::Paradox, TableFormat::DBase,
                                         TableFormat::Text),
                         [](const testing::TestParamInfo<TableFormat>& p) {
                             return std::string(p.param == TableFormat::Paradox ? "Paradox"
                                                : p.param == TableFormat::DBase ? "Dbase"
                                                                                : "Text");
                         });

TEST(Damaged, SeedCorpusReplays) {
    int files = 0;
    const std::pair<const char*, TableFormat> dirs[] = {{"paradox", TableFormat::Paradox},
                                                        {"dbase", TableFormat::DBase},
                                                        {"text", TableFormat::Text}};
    for (const auto& [name, format] : dirs) {
        QDirIterator it(QStringLiteral(QG_TEST_DATA "/corpus/") + name, QDir::Files);
        while (it.hasNext()) {
            const QByteArray input = FileBytes(it.next());
            tablefuzz::RunOne(format, reinterpret_cast<const std::uint8_t*>(input.constData()),
                              input.size());
            ++files;
        }
    }
    EXPECT_GT(files, 0);
}

// Writes fresh seeds when QG_WRITE_SEEDS names a folder (the corpus in
// data/corpus was made so).
TEST(Damaged, WriteSeedsOnRequest) {
    const QByteArray target = qgetenv("QG_WRITE_SEEDS");
    if (target.isEmpty()) GTEST_SKIP() << "QG_WRITE_SEEDS not set";
    const std::pair<const char*, TableFormat> dirs[] = {{"paradox", TableFormat::Paradox},
                                                        {"dbase", TableFormat::DBase},
                                                        {"text", TableFormat::Text}};
    for (const auto& [name, format] : dirs) {
        QDir().mkpath(QString::fromLocal8Bit(target) + u'/' + name);
        PutFile(QString::fromLocal8Bit(target) + u'/' + name + QStringLiteral("/seed"),
                SeedInput(format));
    }
}

TEST(Damaged, MessagesNameTheFileAndTheFault) {
    QTemporaryDir dir;
    const QString db = dir.filePath("foreign.db");
    PutFile(db, QByteArray(200, 'x'));
    QString error = EngineError([&] { ReadAll(db); });
    EXPECT_TRUE(error.contains(db)) << error.toStdString();

    // A Paradox table whose file ends inside the record of its last block.
    TableInfo info;
    info.fields = {Field("N", ftInteger)};
    const QString cut = dir.filePath("cut.db");
    WriteTable(cut, info, {{Value::Int(1)}});
    PutFile(cut, FileBytes(cut).left(2048 + 8));
    error = EngineError([&] { ReadAll(cut); });
    EXPECT_TRUE(error.contains(cut) && error.contains("ends inside data block 1"))
        << error.toStdString();

    // A memo pointer past the end of the .mb file.
    info.fields = {Field("M", ftMemo, 1)};
    const QString memo = dir.filePath("memo.db");
    WriteTable(memo, info, {{Value::Memo(QString(5000, 'm'))}});
    PutFile(dir.filePath("memo.mb"), FileBytes(dir.filePath("memo.mb")).left(4096));
    error = EngineError([&] { ReadAll(memo); });
    EXPECT_TRUE(error.contains(dir.filePath("memo.mb")) && error.contains("outside"))
        << error.toStdString();

    // A dBASE table with fewer records than its header counts.
    info.fields = {Field("N", ftString, 10)};
    const QString dbf = dir.filePath("short.dbf");
    WriteTable(dbf, info, {{Value::Text("a")}, {Value::Text("b")}});
    PutFile(dbf, FileBytes(dbf).chopped(8));
    error = EngineError([&] { ReadAll(dbf); });
    EXPECT_TRUE(error.contains(dbf) && error.contains("ends before its last record"))
        << error.toStdString();

    // A Paradox block chain that loops back on itself.
    info.fields = {Field("N", ftInteger)};
    const QString loop = dir.filePath("loop.db");
    std::vector<Record> rows;
    for (int i = 0; i < 2000; ++i) rows.push_back({Value::Int(i)});
    WriteTable(loop, info, rows);
    QByteArray bytes = FileBytes(loop);
    tables::PutLe16(bytes.data() + 2048 + 4096, 1);  // block 2 points back at block 1
    PutFile(loop, bytes);
    error = EngineError([&] { ReadAll(loop); });
    EXPECT_TRUE(error.contains("chain of data blocks")) << error.toStdString();
}

// A Paradox header counting more records than the data blocks hold (500
// over 20) has lost records: every way of reading it says so, naming the
// file and both counts, after the records that are there.
TEST(Damaged, ParadoxHeaderCountingMoreRecordsThanItsBlocksIsRefused) {
    QTemporaryDir dir;
    TableInfo info;
    info.fields = {Field("N", ftInteger), Field("S", ftString, 8)};
    std::vector<Record> rows;
    for (int i = 0; i < 20; ++i) rows.push_back({Value::Int(i), Value::Text("x")});
    const QString path = dir.filePath("lost.db");
    WriteTable(path, info, rows);
    QByteArray bytes = FileBytes(path);
    tables::PutLe32(bytes.data() + tables::paradox::kHdrNumRecords, 500);
    PutFile(path, bytes);

    const QString expected = QStringLiteral(
                                 "Table file %1 is damaged or not a table: the header counts 500 "
                                 "records but the data blocks hold 20.")
                                 .arg(path);
    for (const int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        auto reader = tables::OpenTable(path);
        reader->SetThreads(threads);
        std::vector<Record> got;
        Record r;
        EXPECT_EQ(EngineError([&] {
                      while (reader->Next(r)) got.push_back(r);
                  }),
                  expected);
        EXPECT_EQ(got, rows);

        reader = tables::OpenTable(path);
        reader->SetThreads(threads);
        EXPECT_EQ(EngineError([&] { reader->Scan([](qint64, const Record*, size_t) {}); }),
                  expected);
        reader = tables::OpenTable(path);
        reader->SetThreads(threads);
        EXPECT_EQ(EngineError([&] { reader->ScanBatches([](const tables::RecordBatch&) {}); }),
                  expected);
    }
}

}  // namespace
