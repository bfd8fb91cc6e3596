// One post of an edited record in a live result over a 1,000,000-record
// table, Paradox and dBASE: the time from the post to the record being in
// the file; and for comparison an UPDATE statement of one record, which
// writes the table anew. Each alone, and with a second process reading the
// table over and over, as another program on the folder would, taking the
// table's file lock each time.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>

#include "engine/Drivers.h"
#include "engine/FormatRules.h"
#include "tables/TableFile.h"

namespace {

constexpr int kRecords = 1000000;

QTemporaryDir* g_dir = nullptr;

void WriteTable(const QString& name) {
    const QString path = QDir(g_dir->path()).filePath(name);
    if (QFileInfo::exists(path)) return;
    const auto field = [](const char* n, TFieldType type, int size = 0) {
        tables::FieldDef f;
        f.name = QString::fromLatin1(n);
        f.type = type;
        f.size = size;
        return f;
    };
    tables::TableInfo info;
    info.format = tables::FormatOfPath(path);
    info.fields = {field("OrderNo", ftInteger), field("CustNo", ftInteger),
                   field("Amount", ftFloat), field("Status", ftString, 10)};
    info.recordCount = kRecords;
    auto writer = tables::CreateTable(path, info);
    tables::Record r(4);
    for (int i = 0; i < kRecords; ++i) {
        r[0] = tables::Value::Int(i + 1);
        r[1] = tables::Value::Int(i % 100000);
        r[2] = tables::Value::Float(i * 0.25);
        r[3] = tables::Value::Text(QStringLiteral("open"));
        writer->Append(r);
    }
    writer->Commit();
}

// A child that reads the whole table again and again until it is ended.
class Reader {
public:
    Reader(const char* table, bool wanted) {
        if (!wanted) return;
        pid_ = ::fork();
        if (pid_ != 0) return;
        engine::OpenOptions options;
        options.rules = std::make_shared<engine::PatternFormatRules>();
        for (;;) {
            try {
                auto db = engine::OpenDatabase(g_dir->path(), nullptr, options);
                db->prepare(QStringLiteral(R"(SELECT SUM(Amount) FROM "%1")")
                                .arg(QLatin1String(table)))
                    ->open();
            } catch (...) {
            }
        }
    }
    ~Reader() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

private:
    pid_t pid_ = -1;
};

void BM_LivePost(benchmark::State& state, const char* table, bool reading) {
    WriteTable(QString::fromLatin1(table));
    const Reader reader(table, reading);
    engine::OpenOptions options;
    options.rules = std::make_shared<engine::PatternFormatRules>();
    auto db = engine::OpenDatabase(g_dir->path(), nullptr, options);
    auto result =
        db->prepare(QStringLiteral(R"(SELECT * FROM "%1")").arg(QLatin1String(table)), true)
            ->open();
    qint64 row = 0;
    // Across repetitions too, every post changes the value.
    static double amount = 1;
    for (auto _ : state) {
        engine::Record values = result.record(row);
        values[2] = engine::Value{amount += 1};
        result.edit(row, values);
        row = (row + 99991) % kRecords;
    }
}

void BM_UpdateStatement(benchmark::State& state, const char* table, bool reading) {
    WriteTable(QString::fromLatin1(table));
    const Reader reader(table, reading);
    engine::OpenOptions options;
    options.rules = std::make_shared<engine::PatternFormatRules>();
    auto db = engine::OpenDatabase(g_dir->path(), nullptr, options);
    auto update = db->prepare(
        QStringLiteral(R"(UPDATE "%1" o SET o.Amount = o.Amount + 1 WHERE o.OrderNo = 500000)")
            .arg(QLatin1String(table)));
    update->run();  // the table decoded
    for (auto _ : state) update->run();
}

}  // namespace

BENCHMARK_CAPTURE(BM_LivePost, paradox, "orders.db", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LivePost, dbase, "orders.dbf", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_UpdateStatement, paradox, "orders.db", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_UpdateStatement, dbase, "orders.dbf", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LivePost, paradox_reader, "orders.db", true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LivePost, dbase_reader, "orders.dbf", true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_UpdateStatement, paradox_reader, "orders.db", true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_UpdateStatement, dbase_reader, "orders.dbf", true)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    g_dir = &dir;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
