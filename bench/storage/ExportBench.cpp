// The exports of the save dialog on a result of 1,000,000 records of five
// columns (two integers, a date, money, a text), against the sqlite3
// program on the same rows in the same run: the text export against
// `sqlite3 -csv` writing them to a file, the Paradox and dBASE exports (the
// batch move) against sqlite3 copying them into a new database file with
// CREATE TABLE ... AS SELECT. The result is open before the clock starts,
// as it is in the grid when the user exports it; sqlite3's times are whole
// processes. Besides the times, the growth of the resident memory while an
// export runs, sampled as it reports its progress.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <cstdio>
#include <map>

#include "db/BatchMove.h"
#include "db/Query.h"
#include "db/Table.h"
#include "engine/local/Sqlite.h"
#include "rtl/DateTime.h"
#include "storage/TextExport.h"
#include "tables/TableFile.h"

#include "OrdersTable.h"

namespace {

constexpr int kRecords = 1000000;

QString g_folder;
QString g_sqlite;
std::map<std::string, std::vector<double>> g_times;  // seconds, by "what"
std::map<std::string, double> g_memory;              // MB of growth, the most seen

void WriteData() {
    QDir().mkpath(g_folder);
    if (QFileInfo::exists(g_sqlite)) return;
    std::fprintf(stderr, "writing the benchmark data to %s ...\n", qPrintable(g_folder));
    engine::SqliteDatabase db(g_sqlite + QStringLiteral(".part"));
    db.exec(QStringLiteral(
        "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN;"
        "CREATE TABLE orders (OrderNo INTEGER, CustNo INTEGER, SaleDate DATE, Amount MONEY, "
        "Status VARCHAR(10));"));
    WriteOrders(db, g_folder, kRecords, 100000);
    db.exec(QStringLiteral("COMMIT;"));
    QFile::rename(g_sqlite + QStringLiteral(".part"), g_sqlite);
}

// The result as the grid holds it: open, every record read.
TQuery& Result() {
    static TQuery* query = [] {
        auto* q = new TQuery();
        q->SetDatabaseName(g_folder);
        q->SQL().SetText(QStringLiteral(R"(SELECT * FROM "orders.db")"));
        q->Open();
        q->Last();
        q->First();
        return q;
    }();
    return *query;
}

double ResidentMb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ')[0].toDouble() / 1024;
    return 0;
}

void Record(const std::string& key, double seconds) {
    g_times[key].push_back(seconds);
}

double Median(const std::string& key) {
    auto t = g_times[key];
    if (t.empty()) return 0.0;
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

// Times one run of Work as the benchmark's iteration.
template <class Work>
void Timed(benchmark::State& state, const std::string& key, Work work) {
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        work();
        const double s = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(s);
        Record(key, s);
    }
}

bool RunSqlite(benchmark::State& state, const QStringList& args, const QString& output) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (program.isEmpty()) {
        state.SkipWithError("the sqlite3 program is not installed");
        return false;
    }
    QProcess p;
    p.setStandardOutputFile(output.isEmpty() ? QProcess::nullDevice() : output);
    p.start(program, args);
    p.waitForFinished(-1);
    if (p.exitCode() != 0) state.SkipWithError("sqlite3 failed");
    return true;
}

QString Out(const char* name) {
    return QDir(g_folder).filePath(QString::fromLatin1(name));
}

void BM_SqliteCsv(benchmark::State& state) {
    Timed(state, "sqlite3 -csv", [&] {
        RunSqlite(state,
                  {QStringLiteral("-csv"), g_sqlite, QStringLiteral("SELECT * FROM orders;")},
                  Out("sqlite.csv"));
    });
}

void BM_SqliteCopy(benchmark::State& state) {
    Timed(state, "sqlite3 copy", [&] {
        QFile::remove(Out("copy.sqlite"));
        RunSqlite(state,
                  {Out("copy.sqlite"),
                   QStringLiteral("ATTACH '%1' AS src; CREATE TABLE orders AS SELECT * FROM "
                                  "src.orders;")
                       .arg(g_sqlite)},
                  {});
    });
}

// Notes the growth of the resident memory above Base while a run reports.
struct MemoryWatch {
    explicit MemoryWatch(std::string key) : key_(std::move(key)), base_(ResidentMb()) {}
    void Sample() {
        if (++calls_ % 16 == 0) g_memory[key_] = std::max(g_memory[key_], ResidentMb() - base_);
    }
    std::string key_;
    double base_;
    int calls_ = 0;
};

void BM_TextExport(benchmark::State& state) {
    TQuery& q = Result();
    const QStringList columns = {"OrderNo", "CustNo", "SaleDate", "Amount", "Status"};
    Timed(state, "text export", [&] {
        MemoryWatch watch("text export");
        storage::ExportText(q, columns, Out("export.txt"), storage::TextLayout{},
                            [&](qint64) { watch.Sample(); });
    });
}

void BM_TableExport(benchmark::State& state, const char* key, const char* file) {
    TQuery& q = Result();
    TTable dest;
    dest.SetTableName(Out(file));
    TBatchMove move;
    move.SetMode(batCopy);
    move.SetSource(&q);
    move.SetDestination(&dest);
    Timed(state, key, [&] {
        MemoryWatch watch(key);
        move.OnProgress = [&](qint64) { watch.Sample(); };
        move.Execute();
    });
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    g_folder = qEnvironmentVariable("QG_BENCH_DATA",
                                    QDir::temp().filePath(QStringLiteral("qg-export-bench")));
    g_sqlite = QDir(g_folder).filePath(QStringLiteral("bench.sqlite"));
    WriteData();
    std::fprintf(stderr, "opening the result: %.0f MB before, ", ResidentMb());
    Result();
    std::fprintf(stderr, "%.0f MB with it\n", ResidentMb());
    const auto add = [](const char* name, auto fn) {
        benchmark::RegisterBenchmark(name, fn)->UseManualTime()->Iterations(5)->Unit(
            benchmark::kMillisecond);
    };
    add("sqlite3 -csv", BM_SqliteCsv);
    add("text export", BM_TextExport);
    add("sqlite3 copy", BM_SqliteCopy);
    add("paradox export",
        [](benchmark::State& s) { BM_TableExport(s, "paradox export", "export.db"); });
    add("dbase export",
        [](benchmark::State& s) { BM_TableExport(s, "dbase export", "export.dbf"); });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    const double csv = Median("sqlite3 -csv");
    const double copy = Median("sqlite3 copy");
    std::printf("\nmedian of the runs\n%-16s %10s %10s %12s\n", "export", "ms", "/sqlite3",
                "memory MB");
    const struct {
        const char* key;
        double peer;
    } rows[] = {{"sqlite3 -csv", csv},
                {"text export", csv},
                {"sqlite3 copy", copy},
                {"paradox export", copy},
                {"dbase export", copy}};
    for (const auto& r : rows)
        std::printf("%-16s %10.1f %10.2f %12.1f\n", r.key, Median(r.key) * 1e3,
                    r.peer > 0 ? Median(r.key) / r.peer : 0.0, g_memory[r.key]);
    benchmark::Shutdown();
    return 0;
}
