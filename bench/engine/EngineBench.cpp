// The engine against the sqlite3 program on the same data: 1,000,000
// orders and 100,000 customers, as Paradox tables for the engine and as a
// SQLite database for sqlite3. Three statements: a filter, a GROUP BY and a
// two-table join. The engine's first run decodes the table files; its
// repeat run finds them decoded. The summary gives each time against
// sqlite3's, the best of the runs and their median (the machine's load
// varies from run to run).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <cstdio>
#include <map>

#include "engine/local/Connection.h"
#include "engine/local/FileCatalog.h"
#include "engine/local/Sqlite.h"
#include "OrdersTable.h"
#include "rtl/DateTime.h"
#include "tables/TableFile.h"

namespace {

constexpr int kOrders = 1000000;
constexpr int kCustomers = 100000;

struct Case {
    const char* name;
    const char* engineSql;
    const char* sqliteSql;
};

const Case kCases[] = {
    {"filter",
     R"~(SELECT o.OrderNo, o.Amount FROM "orders.db" o WHERE o.Amount > 9900 AND o.Status = "open")~",
     "SELECT o.OrderNo, o.Amount FROM orders o WHERE o.Amount > 9900 AND o.Status = 'open';"},
    {"group by",
     R"~(SELECT o.Status, COUNT(*), SUM(o.Amount) FROM "orders.db" o GROUP BY o.Status)~",
     "SELECT o.Status, COUNT(*), SUM(o.Amount) FROM orders o GROUP BY o.Status;"},
    {"join",
     R"~(SELECT c.City, COUNT(*), SUM(o.Amount) FROM "customer.db" c, "orders.db" o WHERE c.CustNo = o.CustNo GROUP BY c.City)~",
     "SELECT c.City, COUNT(*), SUM(o.Amount) FROM customer c, orders o WHERE c.CustNo = "
     "o.CustNo GROUP BY c.City;"},
};

const char* const kCities[] = {"Москва", "Казань", "Омск",   "Тверь",
                               "London", "Paris",  "Berlin", "Рига"};

QString g_folder;  // the data, written once
QString g_sqlite;
std::map<std::string, std::vector<double>> g_times;  // seconds, by "what/case"

void WriteData() {
    QDir().mkpath(g_folder);
    if (QFileInfo::exists(g_sqlite)) return;
    std::fprintf(stderr, "writing the benchmark data to %s ...\n", qPrintable(g_folder));
    const auto field = [](const char* name, TFieldType type, int size = 0) {
        tables::FieldDef f;
        f.name = QString::fromLatin1(name);
        f.type = type;
        f.size = size;
        return f;
    };
    engine::SqliteDatabase db(g_sqlite + QStringLiteral(".part"));
    db.exec(QStringLiteral(
        "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN;"
        "CREATE TABLE customer (CustNo INTEGER PRIMARY KEY, Name VARCHAR(30), City VARCHAR(20));"
        "CREATE TABLE orders (OrderNo INTEGER PRIMARY KEY, CustNo INTEGER, SaleDate DATE, Amount "
        "MONEY, Status VARCHAR(10));"));
    {
        tables::TableInfo info;
        info.fields = {field("CustNo", ftInteger), field("Name", ftString, 30),
                       field("City", ftString, 20)};
        auto writer =
            tables::CreateTable(QDir(g_folder).filePath(QStringLiteral("customer.db")), info);
        engine::SqliteStatement ins(db, QStringLiteral("INSERT INTO customer VALUES (?1, ?2, ?3)"));
        tables::Record r(3);
        for (int i = 1; i <= kCustomers; ++i) {
            const QString name = QStringLiteral("Customer %1").arg(i);
            const QString city = QString::fromUtf8(kCities[i % 8]);
            r[0] = tables::Value::Int(i);
            r[1] = tables::Value::Text(name);
            r[2] = tables::Value::Text(city);
            writer->Append(r);
            ins.reset();
            ins.bindInt(1, i);
            ins.bindText(2, name);
            ins.bindText(3, city);
            ins.step();
        }
        writer->Commit();
    }
    WriteOrders(db, g_folder, kOrders, kCustomers);
    db.exec(QStringLiteral("COMMIT;"));
    QFile::rename(g_sqlite + QStringLiteral(".part"), g_sqlite);
}

void Record(const std::string& key, double seconds) {
    g_times[key].push_back(seconds);
}

double Best(const std::string& key) {
    const auto& t = g_times[key];
    return t.empty() ? 0.0 : *std::min_element(t.begin(), t.end());
}

double Median(const std::string& key) {
    auto t = g_times[key];
    if (t.empty()) return 0.0;
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

qint64 RunEngine(engine::Connection& db, const Case& c) {
    auto q = db.prepare(QString::fromUtf8(c.engineSql));
    return q->run().result->recordCount();
}

std::shared_ptr<engine::TableCatalog> Catalog() {
    return std::make_shared<engine::FileCatalog>(g_folder);
}

void BM_Sqlite3(benchmark::State& state, const Case* c) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (program.isEmpty()) {
        state.SkipWithError("the sqlite3 program is not installed");
        return;
    }
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(program, {g_sqlite, QString::fromUtf8(c->sqliteSql)});
        p.waitForFinished(-1);
        const double s = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(s);
        Record(std::string("sqlite3/") + c->name, s);
        if (p.exitCode() != 0) state.SkipWithError("sqlite3 failed");
    }
}

void BM_EngineFirst(benchmark::State& state, const Case* c) {
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        engine::Connection db(Catalog());
        benchmark::DoNotOptimize(RunEngine(db, *c));
        const double s = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(s);
        Record(std::string("first/") + c->name, s);
    }
}

void BM_EngineRepeat(benchmark::State& state, const Case* c) {
    engine::Connection db(Catalog());
    RunEngine(db, *c);
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        benchmark::DoNotOptimize(RunEngine(db, *c));
        const double s = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(s);
        Record(std::string("repeat/") + c->name, s);
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    g_folder = qEnvironmentVariable("QG_BENCH_DATA",
                                    QDir::temp().filePath(QStringLiteral("qg-engine-bench")));
    g_sqlite = QDir(g_folder).filePath(QStringLiteral("bench.sqlite"));
    WriteData();
    for (const Case& c : kCases) {
        for (const auto& [what, fn] :
             {std::pair{"sqlite3", &BM_Sqlite3}, std::pair{"engine first", &BM_EngineFirst},
              std::pair{"engine repeat", &BM_EngineRepeat}}) {
            benchmark::RegisterBenchmark((std::string(what) + "/" + c.name).c_str(), fn, &c)
                ->UseManualTime()
                ->Iterations(5)
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    for (const auto& [label, pick] : {std::pair{"best", &Best}, std::pair{"median", &Median}}) {
        std::printf("\n%s of the runs\n%-10s %12s %12s %12s %8s %8s\n", label, "statement",
                    "sqlite3 ms", "first ms", "repeat ms", "first/", "repeat/");
        for (const Case& c : kCases) {
            const double s = pick(std::string("sqlite3/") + c.name);
            const double f = pick(std::string("first/") + c.name);
            const double r = pick(std::string("repeat/") + c.name);
            std::printf("%-10s %12.1f %12.1f %12.1f %8.2f %8.2f\n", c.name, s * 1e3, f * 1e3,
                        r * 1e3, s > 0 ? f / s : 0.0, s > 0 ? r / s : 0.0);
        }
    }
    benchmark::Shutdown();
    return 0;
}
