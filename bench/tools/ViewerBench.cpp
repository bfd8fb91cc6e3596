// The BLOB viewer on a 100 MB BLOB of a Paradox table, opened as a table
// (arg 0) and as a query's result (arg 1): opening the viewer
// on the record (the dialog made, the bytes read into the dump, the first
// picture painted) and scrolling its dump to the end (the End key and the
// picture painted again), against the floor of reading the field's bytes
// when the record becomes current and against one copy of them. Every
// iteration moves to the record anew, so the bytes are read in each; the
// heap the open holds shows whether the viewer copied them.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>

#include "WidgetBenchMain.h"
#include "db/BlobStream.h"
#include "db/FieldKinds.h"
#include "db/Query.h"
#include "db/Table.h"
#include "tables/TableFile.h"
#include "tools/ViewBlob.h"
#include "vcl/Script.h"

namespace {

constexpr qint64 kBlobBytes = 100 << 20;

QTemporaryDir* folder = nullptr;
TTable* table = nullptr;
TQuery* query = nullptr;
// The dataset the running benchmark works on: the table or a query's
// result over it.
TDataSet* dataSet = nullptr;

size_t HeapInUse() {
    return mallinfo2().uordblks;
}

// "big.db": a small record, then one with the 100 MB BLOB.
void MakeTable() {
    folder = new QTemporaryDir;
    tables::TableInfo info;
    info.format = tables::TableFormat::Paradox;
    info.codePage = 1251;
    tables::FieldDef id;
    id.name = QStringLiteral("Id");
    id.type = ftInteger;
    tables::FieldDef data;
    data.name = QStringLiteral("Data");
    data.type = ftBlob;
    info.fields = {id, data};
    QByteArray bytes(kBlobBytes, Qt::Uninitialized);
    for (qint64 i = 0; i < kBlobBytes; ++i) bytes[i] = static_cast<char>(i * 131 % 251);
    const QString path = folder->filePath(QStringLiteral("big.db"));
    auto writer = tables::CreateTable(path, info);
    writer->Append({tables::Value::Int(1), tables::Value::Blob("small")});
    writer->Append({tables::Value::Int(2), tables::Value::Blob(std::move(bytes))});
    writer->Commit();
    table = new TTable;
    table->SetTableName(path);
    table->Open();
    query = new TQuery;
    query->SetDatabaseName(folder->path());
    query->SQL().SetText(QStringLiteral("SELECT Id, Data FROM \"big.db\" ORDER BY Id"));
    query->Open();
}

TField& Data() {
    return dataSet->FieldByName(QStringLiteral("Data"));
}

// The big record becomes current: its bytes are read.
void MoveToTheBlob() {
    dataSet->First();
    dataSet->Next();
}

// Arg 0 the table, 1 the query's result.
void Choose(const benchmark::State& state) {
    dataSet = state.range(0) == 0 ? static_cast<TDataSet*>(table) : query;
}

void Press(QWidget& widget, Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&widget, &press);
}

void BM_ReadFieldBytes(benchmark::State& state) {
    Choose(state);
    const size_t heapBefore = HeapInUse();
    size_t heapHeld = 0;
    for (auto _ : state) {
        MoveToTheBlob();
        const auto stream = db::CreateBlobStream(dynamic_cast<TBlobField&>(Data()), bmRead);
        benchmark::DoNotOptimize(stream->Bytes().constData());
        heapHeld = HeapInUse() - heapBefore;
        if (stream->Size() != kBlobBytes) state.SkipWithError("the BLOB was not read whole");
    }
    state.counters["MB_held"] = double(heapHeld) / (1 << 20);
}

// What a viewer that kept a copy of its own would pay on top: one pass
// over the bytes.
void BM_CopyFieldBytes(benchmark::State& state) {
    Choose(state);
    for (auto _ : state) {
        MoveToTheBlob();
        const QByteArray bytes = Data().AsBytes();
        QByteArray copy(bytes.constData(), bytes.size());
        benchmark::DoNotOptimize(copy.data());
    }
}

// The viewer shown through the seam: the script's turn paints it, presses
// End and paints again.
void OpenAndScroll(benchmark::State& state, bool timeOnlyTheScroll) {
    Choose(state);
    vcl::Script script;
    const size_t heapBefore = HeapInUse();
    size_t heapHeld = 0;
    qint64 lastLine = 0;
    for (auto _ : state) {
        if (timeOnlyTheScroll) state.PauseTiming();
        MoveToTheBlob();
        script.Modal(std::nullopt, [&](TForm& form) {
            auto& dialog = static_cast<TBlobViewDlg&>(form);
            dialog.HexView->viewport()->grab();
            heapHeld = HeapInUse() - heapBefore;
            if (timeOnlyTheScroll) state.ResumeTiming();
            Press(*dialog.HexView, Qt::Key_End);
            dialog.HexView->viewport()->grab();
            if (timeOnlyTheScroll) state.PauseTiming();
            lastLine = dialog.HexView->TopLine();
            if (dialog.HexView->CurrentLine() != dialog.HexView->LineCount() - 1)
                state.SkipWithError("the dump did not reach its end");
            dialog.SetModalResult(mrCancel);
        });
        tools::ViewBlobField(*dataSet, QStringLiteral("Data"));
        if (timeOnlyTheScroll) state.ResumeTiming();
    }
    script.Finish();
    if (!script.Failures().empty()) state.SkipWithError("the viewer did not show");
    state.counters["MB_held"] = double(heapHeld) / (1 << 20);
    state.counters["top_line"] = double(lastLine);
}

void BM_OpenViewerAndScrollToEnd(benchmark::State& state) {
    OpenAndScroll(state, false);
}

void BM_ScrollToEndOnly(benchmark::State& state) {
    OpenAndScroll(state, true);
}

BENCHMARK(BM_ReadFieldBytes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyFieldBytes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenViewerAndScrollToEnd)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollToEndOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return RunWidgetBenchmarks(argc, argv, MakeTable);
}
