// The engine on tables as users have them, against the sqlite3 program on
// the same data: 1,000,000 orders and 100,000 customers written into a
// SQLite database with declared types, then copied by the engine's own copy
// into Paradox tables (money in a BCD field, texts in alpha fields, dates)
// and dBASE tables. Each statement runs as a whole process, `qg-engine sql
// --dir` and `sqlite3 -csv` in turn (process start, the first decode and
// the CSV of the result all counted), and again warm inside one engine
// connection whose tables are already decoded. The summary gives the
// medians and the median of the ratios pair by pair, since the machine's
// load drifts from run to run. Run: build/release/bench/engine/qg-user-tables-bench
// (QG_BENCH_DATA names the folder the data is written to once).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <cstdio>
#include <map>

#include "engine/local/ArrayQuery.h"
#include "engine/local/Connection.h"
#include "engine/local/CopyTable.h"
#include "engine/local/FileCatalog.h"
#include "engine/local/Sqlite.h"
#include "engine/local/SqliteCatalog.h"

namespace {

constexpr int kOrders = 1000000;
constexpr int kCustomers = 100000;

// %1 is a table file's extension for the engine; sqlite3 reads the same
// statement with its tables' plain names.
struct Case {
    const char* name;
    const char* sql;
};

const Case kCases[] = {
    {"filter",
     "SELECT o.OrderNo, o.Amount FROM orders o WHERE o.Amount > 9900 AND o.Status = 'open'"},
    {"group by", "SELECT o.Status, COUNT(*), SUM(o.Amount) FROM orders o GROUP BY o.Status"},
    {"join",
     "SELECT c.City, COUNT(*), SUM(o.Amount) FROM customer c, orders o WHERE c.CustNo = o.CustNo "
     "GROUP BY c.City"},
    {"group order",
     "SELECT o.CustNo, SUM(o.Amount) FROM orders o GROUP BY o.CustNo ORDER BY 2 DESC, 1"},
    {"like", "SELECT c.CustNo, c.Name FROM customer c WHERE c.Name LIKE '%99%'"},
    {"select *", "SELECT * FROM orders"},
};

struct Format {
    const char* name;
    const char* extension;
};
const Format kFormats[] = {{"paradox", "db"}, {"dbase", "dbf"}};

const char* const kStatus[] = {"open", "paid", "shipped", "closed", "returned"};
const char* const kCities[] = {"Москва", "Казань", "Омск",   "Тверь",
                               "London", "Paris",  "Berlin", "Рига"};

QString g_data;    // the folder the data is written to once
QString g_sqlite;  // the SQLite database, sqlite3's copy of the data
QString g_tool;    // the qg-engine program
QString g_sqlite3;
std::map<std::string, std::vector<double>> g_times;  // seconds or ratios, by "what/case/format"

QString FolderOf(const Format& f) {
    return QDir(g_data).filePath(QString::fromLatin1(f.name));
}

// The engine's text of a statement: table names become the format's files.
QString EngineSql(const Case& c, const Format& f) {
    QString sql = QString::fromUtf8(c.sql);
    const QString ext = QString::fromLatin1(f.extension);
    sql.replace(QStringLiteral(" orders"), QStringLiteral(" \"orders.%1\"").arg(ext));
    return sql.replace(QStringLiteral(" customer"), QStringLiteral(" \"customer.%1\"").arg(ext));
}

std::uint32_t Next(std::uint32_t& seed) {
    seed = seed * 1664525U + 1013904223U;
    return seed >> 8;
}

void WriteSqlite(const QString& path) {
    engine::SqliteDatabase db(path);
    db.exec(QStringLiteral(
        "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN;"
        "CREATE TABLE customer (CustNo INTEGER, Name VARCHAR(30), City VARCHAR(20));"
        "CREATE TABLE orders (OrderNo INTEGER, CustNo INTEGER, SaleDate DATE, "
        "Amount DECIMAL(12,2), Status VARCHAR(10));"));
    engine::SqliteStatement customer(db,
                                     QStringLiteral("INSERT INTO customer VALUES (?1, ?2, ?3)"));
    for (int i = 1; i <= kCustomers; ++i) {
        customer.reset();
        customer.bindInt(1, i);
        customer.bindText(2, QStringLiteral("Customer %1").arg(i));
        customer.bindText(3, QString::fromUtf8(kCities[i % 8]));
        customer.step();
    }
    engine::SqliteStatement order(db,
                                  QStringLiteral("INSERT INTO orders VALUES (?1, ?2, ?3, ?4, ?5)"));
    std::uint32_t seed = 42;
    const QDate start(2020, 1, 1);
    for (int i = 1; i <= kOrders; ++i) {
        order.reset();
        order.bindInt(1, i);
        order.bindInt(2, static_cast<int>(Next(seed) % kCustomers) + 1);
        order.bindText(3, start.addDays(Next(seed) % 1500).toString(Qt::ISODate));
        // Whole cents, a few of them negative (credit notes).
        const auto cents = static_cast<qint64>(Next(seed) % 1000000) - 2000;
        order.bindDouble(4, static_cast<double>(cents) / 100.0);
        order.bindText(5, QString::fromLatin1(kStatus[Next(seed) % 5]));
        order.step();
    }
    db.exec(QStringLiteral("COMMIT;"));
}

void WriteData() {
    g_sqlite = QDir(g_data).filePath(QStringLiteral("bench.sqlite"));
    const QString done = QDir(g_data).filePath(QStringLiteral("complete"));
    if (QFileInfo::exists(done)) return;
    std::fprintf(stderr, "writing the benchmark data to %s ...\n", qPrintable(g_data));
    QDir(g_data).removeRecursively();
    QDir().mkpath(g_data);
    WriteSqlite(g_sqlite);
    // The engine's copy types the tables from the declared types: DECIMAL a
    // BCD field in Paradox and a number field in dBASE, VARCHAR alpha or
    // character fields, DATE date fields.
    engine::Connection db(std::make_shared<engine::SqliteCatalog>(g_sqlite));
    for (const Format& f : kFormats) {
        QDir().mkpath(FolderOf(f));
        for (const char* table : {"customer", "orders"}) {
            auto q = db.prepare(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table)));
            const auto outcome = q->run();
            engine::CopyResultToTable(
                *outcome.result, engine::SameNames(*outcome.result),
                QDir(FolderOf(f)).filePath(QStringLiteral("%1.%2").arg(
                    QLatin1String(table), QLatin1String(f.extension))));
        }
    }
    QFile(done).open(QIODevice::WriteOnly);
}

// Runs a program to its end, its output thrown away or kept; the seconds
// it took.
double RunProcess(const QString& program, const QStringList& args, QByteArray* output = nullptr) {
    QElapsedTimer timer;
    timer.start();
    QProcess p;
    if (!output) p.setStandardOutputFile(QProcess::nullDevice());
    p.start(program, args);
    p.waitForFinished(-1);
    const double s = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    if (output) *output = p.readAllStandardOutput();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error(QString::fromUtf8(p.readAllStandardError()).toStdString());
    return s;
}

QStringList EngineArgs(const Case& c, const Format& f) {
    return {QStringLiteral("sql"), QStringLiteral("--dir"), FolderOf(f), EngineSql(c, f)};
}

QStringList Sqlite3Args(const Case& c) {
    return {QStringLiteral("-csv"), g_sqlite, QString::fromUtf8(c.sql)};
}

std::string Key(const char* what, const Case& c, const Format& f) {
    return std::string(what) + "/" + c.name + "/" + f.name;
}

double Median(const std::string& key) {
    auto t = g_times[key];
    if (t.empty()) return 0.0;
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

// The two programs in turn, each iteration one of each; the iteration's
// time is the engine's.
void BM_Process(benchmark::State& state, const Case* c, const Format* f) {
    try {
        // Once: both give the same number of records (the engine's CSV has a
        // header line more).
        QByteArray ours, theirs;
        RunProcess(g_tool, EngineArgs(*c, *f), &ours);
        RunProcess(g_sqlite3, Sqlite3Args(*c), &theirs);
        if (ours.count('\n') != theirs.count('\n') + 1) {
            state.SkipWithError("the engine and sqlite3 give different numbers of records");
            return;
        }
        for (auto _ : state) {
            const double s = RunProcess(g_sqlite3, Sqlite3Args(*c));
            const double e = RunProcess(g_tool, EngineArgs(*c, *f));
            state.SetIterationTime(e);
            g_times[Key("sqlite3", *c, *f)].push_back(s);
            g_times[Key("process", *c, *f)].push_back(e);
            g_times[Key("ratio", *c, *f)].push_back(e / s);
        }
        state.counters["sqlite3_ms"] = Median(Key("sqlite3", *c, *f)) * 1e3;
        state.counters["ratio"] = Median(Key("ratio", *c, *f));
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

// Warm: one connection, its tables decoded by a first run; the times go
// under the key what.
void RepeatWarm(benchmark::State& state, const Case& c, const Format& f, const char* what) {
    engine::Connection db(std::make_shared<engine::FileCatalog>(FolderOf(f)));
    const QString sql = EngineSql(c, f);
    const auto run = [&] { return db.prepare(sql)->run().result->recordCount(); };
    run();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        benchmark::DoNotOptimize(run());
        const double s = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(s);
        g_times[Key(what, c, f)].push_back(s);
    }
}

void BM_Repeat(benchmark::State& state, const Case* c, const Format* f) {
    RepeatWarm(state, *c, *f, "repeat");
}

// The same warm repeats with every statement through SQLite's steps, none
// answered from the column arrays, to show what the direct way gains.
void BM_RepeatThroughSqlite(benchmark::State& state, const Case* c, const Format* f) {
    engine::SetArrayQueriesEnabled(false);
    RepeatWarm(state, *c, *f, "repeat through sqlite");
    engine::SetArrayQueriesEnabled(true);
}

// The grid's full read: SELECT * opened live (editable), warm; with
// "WHERE 1 = 1" the same records come through SQLite's steps.
void BM_OpenLive(benchmark::State& state, const Format* f, bool throughSqlite) {
    engine::Connection db(std::make_shared<engine::FileCatalog>(FolderOf(*f)));
    const QString sql = QStringLiteral("SELECT * FROM \"orders.%1\"%2")
                            .arg(QLatin1String(f->extension),
                                 throughSqlite ? QStringLiteral(" WHERE 1 = 1") : QString());
    const auto open = [&] { return db.prepare(sql, true)->open().recordCount(); };
    open();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        benchmark::DoNotOptimize(open());
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    g_data = qEnvironmentVariable("QG_BENCH_DATA",
                                  QDir::temp().filePath(QStringLiteral("qg-user-tables-bench")));
    g_tool = QStringLiteral(QG_ENGINE_TOOL);
    g_sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (g_sqlite3.isEmpty()) {
        std::fputs("the sqlite3 program is not installed\n", stderr);
        return 1;
    }
    WriteData();
    for (const Case& c : kCases)
        for (const Format& f : kFormats) {
            const std::string name = std::string(c.name) + "/" + f.name;
            benchmark::RegisterBenchmark(("process/" + name).c_str(), BM_Process, &c, &f)
                ->UseManualTime()
                ->Iterations(5)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("repeat/" + name).c_str(), BM_Repeat, &c, &f)
                ->UseManualTime()
                ->Iterations(5)
                ->Unit(benchmark::kMillisecond);
        }
    for (const Case& c : kCases)
        for (const Format& f : kFormats)
            benchmark::RegisterBenchmark(
                ("repeat through sqlite/" + std::string(c.name) + "/" + f.name).c_str(),
                BM_RepeatThroughSqlite, &c, &f)
                ->UseManualTime()
                ->Iterations(5)
                ->Unit(benchmark::kMillisecond);
    for (const Format& f : kFormats)
        for (const bool throughSqlite : {false, true})
            benchmark::RegisterBenchmark((std::string("open live/select */") + f.name +
                                          (throughSqlite ? "/through sqlite" : ""))
                                             .c_str(),
                                         BM_OpenLive, &f, throughSqlite)
                ->UseManualTime()
                ->Iterations(5)
                ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\nmedians of the runs (whole processes in turn; repeat: warm, in one process)\n"
                "%-12s %-8s %11s %11s %8s %11s\n",
                "statement", "format", "sqlite3 ms", "process ms", "ratio", "repeat ms");
    for (const Case& c : kCases)
        for (const Format& f : kFormats) {
            if (g_times[Key("ratio", c, f)].empty() && g_times[Key("repeat", c, f)].empty())
                continue;
            std::printf("%-12s %-8s %11.1f %11.1f %8.2f %11.1f\n", c.name, f.name,
                        Median(Key("sqlite3", c, f)) * 1e3, Median(Key("process", c, f)) * 1e3,
                        Median(Key("ratio", c, f)), Median(Key("repeat", c, f)) * 1e3);
        }
    // Warm repeats from the column arrays against SQLite's steps.
    std::printf("\n%-12s %-8s %11s %11s\n", "statement", "format", "repeat ms", "sqlite way");
    for (const Case& c : kCases)
        for (const Format& f : kFormats)
            if (!g_times[Key("repeat through sqlite", c, f)].empty())
                std::printf("%-12s %-8s %11.1f %11.1f\n", c.name, f.name,
                            Median(Key("repeat", c, f)) * 1e3,
                            Median(Key("repeat through sqlite", c, f)) * 1e3);
    benchmark::Shutdown();
    return 0;
}
