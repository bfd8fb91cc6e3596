// A million-record result shown in the data grid and scrolled to its end,
// against QSqlQueryModel in a QTableView on the same SQLite data, in one
// run: time to the first painted screen, time to the last one (the end of
// the result on screen), the longest pause of the window while getting
// there, and the peak memory each side added.
//
// The data is made at start twice over: as a Paradox table for our side and
// as a SQLite file for Qt's. Our side opens the table as a user does, a
// folder as the database and a SELECT over the table file, so its times and
// memory count the one-off decode of the file into the engine; a second
// open of the same statement (the table already decoded) is timed apart.
// Qt's side opens the SQLite file itself; it reaches the end of the result
// only by fetching every row, which its view does as the scroll bar hits
// the bottom, so its scrolling is driven that way until nothing is left.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QScrollBar>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTemporaryDir>
#include <functional>

#include "BigTable.h"
#include "db/Query.h"
#include "db/Session.h"
#include "db/controls/RxDBGrid.h"
#include "engine/local/Sqlite.h"

namespace {

const int kRecords = BigTableRecords();
constexpr int kScrollSteps = 200;

QTemporaryDir& Dir() {
    static QTemporaryDir dir;
    return dir;
}

QString DataFile() {
    return Dir().filePath(QStringLiteral("big.sqlite"));
}

const char* const kStatement = R"~(SELECT * FROM "big.db")~";

void MakeData() {
    engine::SqliteDatabase db(DataFile());
    db.exec(QStringLiteral("CREATE TABLE big (ID INTEGER, NAME TEXT, QTY REAL, DAY TEXT)"));
    db.exec(QStringLiteral("BEGIN"));
    engine::SqliteStatement insert(db, QStringLiteral("INSERT INTO big VALUES (?, ?, ?, ?)"));
    // The same rows go into both files, the Paradox one written as they come.
    MakeBigTable(Dir().filePath(QStringLiteral("big.db")), kRecords, [&insert](int i) {
        const BigRow row = MixedRow(i, kRecords);
        insert.bindInt(1, i + 1);
        insert.bindText(2, row.name);
        insert.bindDouble(3, row.qty);
        insert.bindText(4, row.day.toString(Qt::ISODate));
        insert.step();
        insert.reset();
        return row;
    });
    db.exec(QStringLiteral("COMMIT"));
}

// Resident memory now and its peak since the last reset, in bytes.
qint64 StatusBytes(const char* key) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ')[0].toLongLong() * 1024;
    return 0;
}

// Peak memory added by what runs between start() and added().
class PeakMemory {
public:
    void start() {
        malloc_trim(0);
        QFile reset(QStringLiteral("/proc/self/clear_refs"));
        if (reset.open(QIODevice::WriteOnly)) reset.write("5");
        base_ = StatusBytes("VmRSS:");
    }
    double addedMB() const { return double(StatusBytes("VmHWM:") - base_) / (1024.0 * 1024.0); }

private:
    qint64 base_ = 0;
};

// How long each step of a scroll takes, the window painted after each.
struct Scroll {
    double totalMs = 0;
    double longestMs = 0;
    int steps = 0;

    void step(QAbstractItemView& view, const std::function<void()>& move) {
        QElapsedTimer t;
        t.start();
        move();
        QCoreApplication::processEvents();
        view.viewport()->repaint();
        const double ms = double(t.nsecsElapsed()) / 1e6;
        totalMs += ms;
        longestMs = std::max(longestMs, ms);
        ++steps;
    }
};

void Report(benchmark::State& state, double firstMs, const Scroll& scroll, double peakMB,
            int lastRow) {
    state.SetIterationTime((firstMs + scroll.totalMs) / 1000.0);
    state.counters["first_screen_ms"] = firstMs;
    state.counters["last_screen_ms"] = firstMs + scroll.totalMs;
    state.counters["longest_pause_ms"] = scroll.longestMs;
    state.counters["scroll_steps"] = scroll.steps;
    state.counters["peak_added_MB"] = peakMB;
    state.counters["last_row_shown"] = lastRow;
}

int LastRowShown(const QTableView& view) {
    return view.rowAt(view.viewport()->height() - 2);
}

void BM_DataGrid(benchmark::State& state) {
    for (auto _ : state) {
        Session().SetKeepConnections(true);
        PeakMemory memory;
        memory.start();
        {
            TQuery query;
            TDataSource source;
            TRxDBGrid grid;
            grid.resize(800, 600);
            grid.SetDataSource(&source);
            source.SetDataSet(&query);
            grid.OnGetCellParams = [](TComponent*, TField* field, TCellFont& font, QColor&, bool) {
                if (field->DataSet()->FieldByName("QTY").AsFloat() < 0) font.Color = Qt::red;
            };
            grid.show();
            QCoreApplication::processEvents();

            // The table file is decoded at this first open.
            QElapsedTimer first;
            first.start();
            query.SetDatabaseName(Dir().path());
            query.SQL().Add(QString::fromUtf8(kStatement));
            query.Open();
            state.counters["open_ms"] = double(first.nsecsElapsed()) / 1e6;
            state.counters["open_added_MB"] = memory.addedMB();
            grid.viewport()->repaint();
            const double firstMs = double(first.nsecsElapsed()) / 1e6;

            // Straight to the end (Ctrl+End), then back to the top.
            Scroll jump;
            QScrollBar& bar = *grid.verticalScrollBar();
            jump.step(grid, [&] { bar.setValue(bar.maximum()); });
            state.counters["jump_to_end_ms"] = jump.totalMs;
            bar.setValue(0);
            // The scroll bar dragged down to the end in even steps.
            Scroll scroll;
            for (int i = 1; i <= kScrollSteps; ++i)
                scroll.step(grid,
                            [&] { bar.setValue(int(qint64(bar.maximum()) * i / kScrollSteps)); });
            Report(state, firstMs, scroll, memory.addedMB(), LastRowShown(grid));

            // The statement again on the table as the engine keeps it.
            QElapsedTimer again;
            again.start();
            query.Close();
            query.Open();
            grid.viewport()->repaint();
            state.counters["reopen_first_screen_ms"] = double(again.nsecsElapsed()) / 1e6;
            state.counters["reopen_peak_added_MB"] = memory.addedMB();
        }
        Session().DropConnections();
    }
}

void BM_QSqlQueryModel(benchmark::State& state) {
    for (auto _ : state) {
        PeakMemory memory;
        memory.start();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "bench");
            db.setDatabaseName(DataFile());
            db.open();
            QSqlQueryModel model;
            QTableView view;
            view.resize(800, 600);
            view.verticalHeader()->hide();
            view.setModel(&model);
            view.show();
            QCoreApplication::processEvents();

            QElapsedTimer first;
            first.start();
            model.setQuery(QSqlQuery(QStringLiteral("SELECT * FROM big"), db));
            view.viewport()->repaint();
            const double firstMs = double(first.nsecsElapsed()) / 1e6;

            // The view fetches the next rows whenever the bar reaches the
            // bottom; the end of the result is on screen when none are left.
            Scroll scroll;
            QScrollBar& bar = *view.verticalScrollBar();
            while (model.canFetchMore()) scroll.step(view, [&] { bar.setValue(bar.maximum()); });
            scroll.step(view, [&] { bar.setValue(bar.maximum()); });
            Report(state, firstMs, scroll, memory.addedMB(), LastRowShown(view));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("bench"));
    }
}

BENCHMARK(BM_DataGrid)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QSqlQueryModel)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return RunBigTableBenchmarks(argc, argv, kRecords, MakeData);
}
