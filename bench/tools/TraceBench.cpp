// A million trace messages into the buffer, with the monitor window closed
// and open, against the floor of the same messages pushed into a plain
// deque that keeps them all: the
// time per message, the largest counted size seen (which must stay below
// the limit), the entries kept and the heap the run added. Between every
// hundred messages the event loop turns once, as it does between the
// engine calls that report them, so the monitor redraws as a user sees it.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QApplication>
#include <QTemporaryDir>
#include <deque>
#include <vector>

#include "tools/SqlMon.h"
#include "tools/TraceBuffer.h"
#include "vcl/Application.h"
#include "WidgetBenchMain.h"

namespace {

constexpr int kMessages = 1'000'000;
constexpr int kPerTurn = 100;

// Texts of the lengths the engine's messages have, each made anew as the
// engine makes them.
QString Message(int i) {
    switch (i % 4) {
        case 0:
            return QStringLiteral("Prepare: SELECT OrderNo, Paid FROM \"orders.db\" WHERE CustNo = %1")
                .arg(i);
        case 1:
            return QStringLiteral("Fetched %1 records in 0.125 ms").arg(i);
        case 2:
            return QStringLiteral("sqlite3_step: SQLITE_ROW");
        default:
            return QStringLiteral("Execute qg_s%1 with 2 parameters in 0.310 ms: SELECT 1").arg(i);
    }
}

size_t HeapInUse() {
    return mallinfo2().uordblks;
}

void BM_PlainDequePush(benchmark::State& state) {
    for (auto _ : state) {
        std::deque<tools::TraceEntry> entries;
        for (int i = 0; i < kMessages; ++i) entries.push_back({Message(i), 0});
        benchmark::DoNotOptimize(entries);
    }
    state.counters["ns_per_message"] =
        benchmark::Counter(double(kMessages) * state.iterations(),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The buffer's own cost: the same messages with no window to refresh.
void BM_AddTraceMonitorClosed(benchmark::State& state) {
    qint64 largest = 0;
    for (auto _ : state)
        for (int i = 0; i < kMessages; ++i) {
            tools::AddTrace(Message(i));
            largest = std::max(largest, tools::TraceBytes());
        }
    state.counters["ns_per_message"] =
        benchmark::Counter(double(kMessages) * state.iterations(),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["largest_counted_KB"] = double(largest) / 1024.0;
    if (largest / 1024 >= tools::TraceLimitKB()) state.SkipWithError("the buffer passed its limit");
}

void BM_AddTraceMonitorOpen(benchmark::State& state) {
    auto* monitor = NewComponent<TTraceSQL>(*Application, Application);
    monitor->Show();
    qint64 largest = 0;
    size_t heapAdded = 0;
    for (auto _ : state) {
        const size_t heapBefore = HeapInUse();
        for (int i = 0; i < kMessages; ++i) {
            tools::AddTrace(Message(i));
            largest = std::max(largest, tools::TraceBytes());
            if (i % kPerTurn == kPerTurn - 1) QCoreApplication::processEvents();
        }
        QCoreApplication::processEvents();
        heapAdded = HeapInUse() - std::min(heapBefore, HeapInUse());
    }
    state.counters["ns_per_message"] =
        benchmark::Counter(double(kMessages) * state.iterations(),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["largest_counted_KB"] = double(largest) / 1024.0;
    state.counters["limit_KB"] = tools::TraceLimitKB();
    state.counters["entries_kept"] = double(tools::TraceList().size());
    state.counters["heap_added_MB"] = double(heapAdded) / (1024.0 * 1024.0);
    if (largest / 1024 >= tools::TraceLimitKB()) state.SkipWithError("the buffer passed its limit");
    monitor->Close();
    QCoreApplication::sendPostedEvents();
}

BENCHMARK(BM_PlainDequePush)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AddTraceMonitorClosed)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AddTraceMonitorOpen)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    return RunWidgetBenchmarks(argc, argv);
}
