// QBE set queries on tables in memory: 20,000 customers with 200,000 sales
// of 1,000 parts, the set being the 5 parts of one kind, which a tenth of
// the customers buy and nothing else. Each comparison
// is a pair of NOT EXISTS subqueries per group; they must stay lookups by
// the group's and the set's fields, not scans. A plain join with a summary
// and the translation alone are measured beside them.
#include <benchmark/benchmark.h>

#include "engine/local/Connection.h"
#include "engine/local/MemoryTable.h"
#include "engine/qbe/QbeReader.h"
#include "engine/qbe/QbeTranslator.h"
#include "rtl/CodePage.h"

namespace {

constexpr int kCustomers = 20000;
constexpr int kSales = 200000;
constexpr int kParts = 1000;

std::uint32_t Next(std::uint32_t& seed) {
    seed = seed * 1664525U + 1013904223U;
    return seed >> 8;
}

std::shared_ptr<engine::MemoryCatalog> Data() {
    static const auto catalog = [] {
        auto c = std::make_shared<engine::MemoryCatalog>();
        std::vector<engine::Record> customers, sales, parts;
        for (int i = 1; i <= kCustomers; ++i)
            customers.push_back(
                {engine::Value{qint64{i}}, engine::Value{QStringLiteral("Customer %1").arg(i)}});
        for (int i = 1; i <= kParts; ++i)
            parts.push_back(
                {engine::Value{qint64{i}},
                 engine::Value{i % 200 == 0 ? QStringLiteral("metal") : QStringLiteral("wood")}});
        std::uint32_t seed = 7;
        for (int i = 0; i < kSales; ++i) {
            const qint64 cust = 1 + Next(seed) % kCustomers;
            // A tenth of the customers buy metal parts only.
            const qint64 part =
                cust % 10 == 0 ? 200 * (1 + Next(seed) % (kParts / 200)) : 1 + Next(seed) % kParts;
            sales.push_back({engine::Value{cust}, engine::Value{part},
                             engine::Value{qint64{1 + Next(seed) % 9}}});
        }
        c->add(QStringLiteral("custs.db"),
               {{QStringLiteral("Id"), ftInteger, 0}, {QStringLiteral("Name"), ftString, 30}},
               std::move(customers));
        c->add(QStringLiteral("parts.db"),
               {{QStringLiteral("Part"), ftInteger, 0}, {QStringLiteral("Kind"), ftString, 10}},
               std::move(parts));
        // The same sales with a fifth of the customers left blank.
        std::vector<engine::Record> blanks = sales;
        for (size_t i = 0; i < blanks.size(); i += 5) blanks[i][0] = engine::Value{};
        const std::vector<engine::ColumnDef> columns = {{QStringLiteral("Cust"), ftInteger, 0},
                                                        {QStringLiteral("Part"), ftInteger, 0},
                                                        {QStringLiteral("Qty"), ftInteger, 0}};
        c->add(QStringLiteral("sales.db"), columns, std::move(sales));
        c->add(QStringLiteral("blanks.db"), columns, std::move(blanks));
        return c;
    }();
    return catalog;
}

// The body and the SET row of the metal parts, unless the body has no set.
QByteArray Text(const char* body, bool set = true) {
    return AnsiToOemStr(
        QStringLiteral("Query\n\n") + QString::fromLatin1(body) +
        (set ? QStringLiteral("\n\nparts.db | Part | Kind |\nSet | _p | metal |") : QString()) +
        QStringLiteral("\n\nEndQuery\n"));
}

void Run(benchmark::State& state, const char* body, bool set = true) {
    engine::Connection db(Data());
    const QByteArray text = Text(body, set);
    qint64 records = 0;
    for (auto _ : state) {
        const auto outcome = engine::qbe::PrepareQbe(db, text)->run();
        records = outcome.result ? outcome.result->recordCount() : -1;
    }
    state.counters["records"] = static_cast<double>(records);
}

void BM_Only(benchmark::State& state) {
    Run(state, "sales.db | Cust | Part |\n| Check | only _p |");
}
void BM_Every(benchmark::State& state) {
    Run(state, "sales.db | Cust | Part |\n| Check | every _p |");
}
void BM_ExactlyJoined(benchmark::State& state) {
    Run(state,
        "custs.db | Id | Name |\n| _c | Check |\n\nsales.db | Cust | Part |\n| _c | exactly _p |");
}
void BM_No(benchmark::State& state) {
    Run(state, "sales.db | Cust | Part |\n| Check | no _p |");
}
// 40,000 records in the group of the blank customer.
void BM_OnlyWithBlankGroup(benchmark::State& state) {
    Run(state, "blanks.db | Cust | Part |\n| Check | only _p |");
}
// For scale: a join and a summary over the same records, no set.
void BM_JoinSum(benchmark::State& state) {
    Run(state,
        "custs.db | Id | Name |\n| _c | Check |\n\nsales.db | Cust | Part | Qty |\n| _c | _p | "
        "calc sum |\n\nparts.db | Part | Kind |\n| _p | metal |",
        false);
}

void BM_TranslateOnly(benchmark::State& state) {
    const QByteArray text = Text(
        "custs.db | Id | Name |\n| _c | Check |\n\nsales.db | Cust | Part |\n| _c | exactly _p |");
    for (auto _ : state) {
        const auto t = engine::qbe::ToStatement(engine::qbe::ReadQbe(text));
        benchmark::DoNotOptimize(t.sql);
    }
}

BENCHMARK(BM_Only)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Every)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExactlyJoined)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_No)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OnlyWithBlankGroup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JoinSum)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TranslateOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
