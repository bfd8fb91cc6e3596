// The search and filter panel on a million-record result in the main
// window, for a text, a number and a date field, each command against the
// floor of reading that field's column once, record by record:
//
//   search    the panel's search for a value only the last record has;
//   filter    switching the filter on (it keeps the last record alone) and
//             off again, timed apart.
//
// And typing in the description: one keystroke's write of the "Opis"
// section into a working file of 50 KB, against one key written there.
//
// Counters are in milliseconds; "ratio" is the command's time over its
// floor's. The table is a Paradox file made at start; the window runs
// offscreen.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "BigTable.h"
#include "Timing.h"
#include "db/Field.h"
#include "db/Query.h"
#include "db/Session.h"
#include "rtl/DateTime.h"
#include "rtl/FormatSettings.h"
#include "rtl/IniFile.h"
#include "vcl/Application.h"
#include "workspace/Glv.h"
#include "workspace/WorkFile.h"

namespace {

const int kRecords = BigTableRecords();

QTemporaryDir& Dir() {
    static QTemporaryDir dir;
    return dir;
}

const QDate kFirstDay(2020, 1, 1);

// Every record but the last has a name "Клиент n", a quantity up to 250
// and a day in the first 3000 from 2020; the last one stands out in each.
void MakeData() {
    MakeBigTable(Dir().filePath(QStringLiteral("big.db")), kRecords, [](int i) {
        if (i == kRecords - 1)
            return BigRow{QStringLiteral("Последний"), 1000, kFirstDay.addDays(5000)};
        return BigRow{QStringLiteral("Клиент %1").arg(i * 7919 % kRecords), (i % 1001) / 4.0,
                      kFirstDay.addDays(i % 3000)};
    });
}

// The main window showing the whole table, made once for every benchmark
// and freed with the application's other forms.
TForm1& Window() {
    static TForm1* form = [] {
        auto* f = NewComponent<TForm1>(*Application, Application);
        f->resize(1000, 700);
        f->Show();
        f->Query1->SetDatabaseName(Dir().path());
        f->SQLText = QStringLiteral("SELECT ID, NAME, QTY, DAY FROM \"big.db\"");
        f->DBGrid1->SetFocus();
        f->RunBtnClick(nullptr);
        return f;
    }();
    return *form;
}

struct Column {
    const char* field;
    const char* lastOnly;  // a value only the last record matches
    int op;                // the operator index that matches it
};
const Column kColumns[] = {
    {"NAME", "Последний", 0},
    {"QTY", "500", 2},
    {"DAY", "01.01.2033", 5},
};

// The panel set up as the user leaves it before clicking.
void Prepare(TForm1& f, const Column& c, bool filter) {
    f.ComboBox1->SetItemIndex(f.ComboBox1->Items().IndexOf(QString::fromLatin1(c.field)));
    f.ComboBox1Change(f.ComboBox1);
    f.ComboBox2->SetItemIndex(c.op);
    f.cbUseFilter->SetChecked(filter);
    f.Edit1->SetText(QString::fromUtf8(c.lastOnly));
    f.Edit1Change(f.Edit1);
    f.Query1->First();
}

// Reading the field's column once, as a record test has to at least.
double FloorMs(TQuery& q, const Column& c) {
    const TField& field = q.FieldByName(QString::fromLatin1(c.field));
    double sum = 0;
    QElapsedTimer t;
    t.start();
    for (qint64 row = 0; row < q.RowCount(); ++row)
        q.ReadRow(row, [&] {
            sum += field.DataType() == ftString ? double(field.AsString().size()) : field.AsFloat();
        });
    benchmark::DoNotOptimize(sum);
    return Ms(t);
}

// Times of one go of the panel: the floor of C's column read first, then
// the panel set up for C and its button clicked.
struct Go {
    double floorMs;
    double clickMs;
};

Go FloorThenClick(TForm1& f, const Column& c, bool filter) {
    const double floorMs = FloorMs(*f.Query1, c);
    Prepare(f, c, filter);
    QElapsedTimer t;
    t.start();
    f.SpeedButton32Click(nullptr);
    return {floorMs, Ms(t)};
}

// The column the benchmark's argument stands for, shown as its label.
const Column& LabelledColumn(benchmark::State& state) {
    const Column& c = kColumns[state.range(0)];
    state.SetLabel(c.field);
    return c;
}

void BM_SearchToTheLast(benchmark::State& state) {
    const Column& c = LabelledColumn(state);
    TForm1& f = Window();
    for (auto _ : state) {
        const Go go = FloorThenClick(f, c, false);
        ReportAgainstFloor(state, go.clickMs, go.floorMs);
        if (f.Query1->RecNo() != kRecords) state.SkipWithError("the last record was not found");
    }
}

void BM_FilterOnAndOff(benchmark::State& state) {
    const Column& c = LabelledColumn(state);
    TForm1& f = Window();
    for (auto _ : state) {
        const Go on = FloorThenClick(f, c, true);
        const int shown = f.Query1->RecordCount();
        QElapsedTimer off;
        off.start();
        f.SpeedButton35Click(nullptr);
        const double offMs = Ms(off);
        ReportAgainstFloor(state, on.clickMs + offMs, on.floorMs);
        state.counters["on_ms"] = on.clickMs;
        state.counters["off_ms"] = offMs;
        if (shown != 1 || f.Query1->RecordCount() != kRecords)
            state.SkipWithError("the filter did not keep the last record alone");
    }
}

// A working file of about 50 KB: the query's other sections, then a
// three-line description that a keystroke changes.
void BM_DescriptionKeystroke(benchmark::State& state) {
    TForm1& f = Window();
    {
        TIniFile& work = *f.WorkFile;
        work.EraseSection(QStringLiteral("Bulk"));
        QString line(60, u'ж');
        int i = 0;
        while (QFileInfo(workspace::WorkFilePath()).size() < 50 * 1024)
            work.WriteString(QStringLiteral("Bulk"), QStringLiteral("Line%1").arg(i++), line);
    }
    f.Memo2->SetText(QStringLiteral("Заказы\nпо клиентам\nза год"));
    state.counters["file_kb"] = double(QFileInfo(workspace::WorkFilePath()).size()) / 1024;
    int keystroke = 0;
    for (auto _ : state) {
        QElapsedTimer floor;
        floor.start();
        f.WorkFile->WriteString(QStringLiteral("Probe"), QStringLiteral("0"),
                                QString::number(++keystroke));
        const double floorMs = Ms(floor);
        QElapsedTimer t;
        t.start();
        f.Memo2->moveCursor(QTextCursor::End);
        f.Memo2->insertPlainText(QStringLiteral("ы"));  // one keystroke's change
        ReportAgainstFloor(state, Ms(t), floorMs);
    }
}

BENCHMARK(BM_SearchToTheLast)
    ->DenseRange(0, 2)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterOnAndOff)
    ->DenseRange(0, 2)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DescriptionKeystroke)->Iterations(50)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The dates the columns are searched by are written day first.
    rtl::FormatSettings settings = rtl::DefaultFormatSettings();
    settings.ShortDateFormat = QStringLiteral("dd.mm.yyyy");
    settings.DateSeparator = u'.';
    const rtl::ScopedFormatSettings scope(settings);
    return RunBigTableBenchmarks(argc, argv, kRecords, MakeData);
}
