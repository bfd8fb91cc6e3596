// The result grid's long commands on a million-record result in the main
// window, each against a floor that does only the unavoidable part of it:
//
//   fit to content     against reading every shown column's value as text
//                      once, record by record;
//   coloured scrolling against the same scroll of the grid without the
//                      colouring hook;
//   deleting half      against the engine's own DELETE of the same records
//                      on a fresh copy of the same table.
//
// Each counter is in milliseconds; "ratio" is the command's time over its
// floor's. The table is a Paradox file made at start; the window runs
// offscreen, its message boxes answered by a script.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>

#include "BigTable.h"
#include "ResultWindow.h"
#include "Timing.h"
#include "db/Field.h"
#include "db/Query.h"
#include "db/Session.h"
#include "rtl/DateTime.h"
#include "vcl/Script.h"
#include "workspace/Glv.h"

namespace {

const int kRecords = BigTableRecords();
constexpr int kScrollSteps = 200;

QTemporaryDir& Dir() {
    static QTemporaryDir dir;
    return dir;
}

QString Master() {
    return Dir().filePath(QStringLiteral("big.db"));
}

void MakeData() {
    MakeBigTable(Master(), kRecords, [](int i) { return MixedRow(i, kRecords); });
}

// A folder of its own holding a fresh copy of the table.
QString FreshFolder(const QString& name) {
    const QString folder = Dir().filePath(name);
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    QFile::copy(Master(), folder + QStringLiteral("/big.db"));
    return folder;
}

void BM_FitToContent(benchmark::State& state) {
    for (auto _ : state) {
        const ResultWindow w(FreshFolder(QStringLiteral("fit")), kBigTableAll);
        TQuery& result = *w.form->Query1;
        QElapsedTimer floor;
        floor.start();
        qint64 longest = 0;
        for (qint64 row = 0; row < result.RowCount(); ++row)
            result.ReadRow(row, [&] {
                for (int i = 0; i < result.FieldCount(); ++i)
                    longest = std::max<qint64>(longest, result.Fields(i)->AsString().size());
            });
        const double floorMs = Ms(floor);
        benchmark::DoNotOptimize(longest);
        QElapsedTimer command;
        command.start();
        w.form->N45Click(nullptr);
        ReportAgainstFloor(state, Ms(command), floorMs);
    }
}

// Scrolls the grid to the end in even steps, painting after each.
double ScrollMs(TForm1& form) {
    QScrollBar& bar = *form.DBGrid1->verticalScrollBar();
    bar.setValue(0);
    QCoreApplication::processEvents();
    QElapsedTimer t;
    t.start();
    for (int i = 1; i <= kScrollSteps; ++i) {
        bar.setValue(int(qint64(bar.maximum()) * i / kScrollSteps));
        form.DBGrid1->viewport()->repaint();
    }
    return Ms(t);
}

void BM_ColouredScrolling(benchmark::State& state) {
    for (auto _ : state) {
        const ResultWindow w(FreshFolder(QStringLiteral("colour")), kBigTableAll);
        TForm1& f = *w.form;
        const double floorMs = ScrollMs(f);
        f.DBGrid1->SetSelectedField(&f.Query1->FieldByName(QStringLiteral("QTY")));
        f.N39Click(nullptr);
        ReportAgainstFloor(state, ScrollMs(f), floorMs);
    }
}

void BM_DeleteHalf(benchmark::State& state) {
    const QString half =
        kBigTableAll + QStringLiteral(" Where (big_db_1.\"ID\" <= %1)").arg(kRecords / 2);
    for (auto _ : state) {
        // The engine alone on a copy of its own, the table read in first
        // as the window's result has it.
        double floorMs = 0;
        {
            const QString folder = FreshFolder(QStringLiteral("engine"));
            TQuery read;
            read.SetDatabaseName(folder);
            read.SQL().SetText(QStringLiteral("SELECT COUNT(*) FROM \"big.db\""));
            read.Open();
            TQuery engine;
            engine.SetDatabaseName(folder);
            engine.SQL().SetText(
                QStringLiteral("DELETE FROM \"big.db\" WHERE ID <= %1").arg(kRecords / 2));
            QElapsedTimer t;
            t.start();
            engine.ExecSQL();
            floorMs = Ms(t);
            state.counters["engine_deleted"] = double(engine.RowsAffected());
        }
        Session().DropConnections();
        const ResultWindow w(FreshFolder(QStringLiteral("delete")), half);
        vcl::Script script;
        script.Dialog(vcl::Script::Any, mrYes).Message(vcl::Script::Any);
        QElapsedTimer command;
        command.start();
        w.form->N20Click(nullptr);
        ReportAgainstFloor(state, Ms(command), floorMs);
        state.counters["deleted"] = double(w.form->Query1->RowsAffected());
        if (!script.Failures().empty())
            state.SkipWithError(script.Failures().front().toStdString().c_str());
    }
}

BENCHMARK(BM_FitToContent)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColouredScrolling)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteHalf)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return RunBigTableBenchmarks(argc, argv, kRecords, MakeData);
}
