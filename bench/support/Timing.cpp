// The benchmarks' times against their floors.
#include "Timing.h"

double Ms(const QElapsedTimer& t) {
    return double(t.nsecsElapsed()) / 1e6;
}

void ReportAgainstFloor(benchmark::State& state, double commandMs, double floorMs) {
    state.SetIterationTime(commandMs / 1000.0);
    state.counters["command_ms"] = commandMs;
    state.counters["floor_ms"] = floorMs;
    state.counters["ratio"] = floorMs > 0 ? commandMs / floorMs : 0;
}
