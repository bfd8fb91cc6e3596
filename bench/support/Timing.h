// Times of the benchmarks that set a command against its floor: a timer's
// reading in milliseconds and the counters every such benchmark reports.
#pragma once

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

double Ms(const QElapsedTimer& t);

// The command's time is the iteration's; "ratio" is it over the floor's.
void ReportAgainstFloor(benchmark::State& state, double commandMs, double floorMs);
