// INI file costs at the sizes a query file reaches: one key written per
// keystroke into a file of n keys, one key read, and a whole section read.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "rtl/IniFile.h"
#include "rtl/StringList.h"

namespace {

// A file whose one section holds n keys.
void Fill(TIniFile& ini, int n) {
    TStringList lines;
    lines.Add(QStringLiteral("[Opis]"));
    for (int i = 0; i < n; ++i)
        lines.Add(QStringLiteral("%1=description line number %1 of the query").arg(i));
    lines.SaveToFile(ini.Path());
}

void BM_WriteOneKey(benchmark::State& state) {
    const QTemporaryDir dir;
    TIniFile ini(dir.filePath(QStringLiteral("w.qdf")));
    Fill(ini, static_cast<int>(state.range(0)));
    int i = 0;
    for (auto _ : state) ini.WriteString("Opis", "0", QStringLiteral("typed %1").arg(++i));
}
BENCHMARK(BM_WriteOneKey)->Arg(20)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_ReadLastKey(benchmark::State& state) {
    const QTemporaryDir dir;
    TIniFile ini(dir.filePath(QStringLiteral("r.qdf")));
    const int n = static_cast<int>(state.range(0));
    Fill(ini, n);
    const QString key = QString::number(n - 1);
    for (auto _ : state) benchmark::DoNotOptimize(ini.ReadString("opis", key, QString()));
}
BENCHMARK(BM_ReadLastKey)->Arg(20)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_ReadSectionValues(benchmark::State& state) {
    const QTemporaryDir dir;
    TIniFile ini(dir.filePath(QStringLiteral("s.qdf")));
    Fill(ini, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        TStringList list;
        ini.ReadSectionValues("Opis", list);
        benchmark::DoNotOptimize(list.Count());
    }
}
BENCHMARK(BM_ReadSectionValues)->Arg(20)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
