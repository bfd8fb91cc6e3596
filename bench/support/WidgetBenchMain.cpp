// Shared start of the widget benchmarks.
#include "WidgetBenchMain.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include "vcl/Application.h"

int RunWidgetBenchmarks(int argc, char** argv, const std::function<void()>& prepare) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir windows;
    qputenv("QUERYGEN_WINDIR", windows.path().toUtf8());
    // Benchmarks run from the build tree, away from the program's data.
    if (qEnvironmentVariableIsEmpty("QUERYGEN_DEMO_DIR"))
        qputenv("QUERYGEN_DEMO_DIR", QG_BENCH_DEMO_DIR);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (prepare) prepare();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Application->FreeForms();
    return 0;
}
