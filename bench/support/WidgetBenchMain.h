// The start of a benchmark program over widgets: offscreen unless a display
// is asked for, a Windows directory of its own (not the user's alias
// catalogue), the application object, and Google Benchmark's run.
#pragma once

#include <functional>

// prepare runs once before the benchmarks (making their data, say).
int RunWidgetBenchmarks(int argc, char** argv, const std::function<void()>& prepare = {});
