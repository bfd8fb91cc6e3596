// The report run on a million-record result in the main window, against a
// floor that draws the same texts onto the same A4 pages with no report
// layer (fonts set, the fields' display texts read row by row, lines):
//
//   first page   "Печать" until the preview holds its first page drawn
//                (the counting pass, the template, the layout, one page)
//                against drawing that page;
//   last page    going to the last page, whose summary band sums a column
//                over every record, against drawing that page and summing
//                the column;
//   PDF          the whole report written to a PDF file against writing
//                the same pages with QPdfWriter;
//   memory       the resident memory the preview adds, against that of the
//                floor's page image.
//
// Times in milliseconds, memory in MB; "ratio" is the run's over the
// floor's. The table is a Paradox file made at start; the window runs
// offscreen, its boxes answered by a script.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include "BigTable.h"
#include "ResultWindow.h"
#include "Timing.h"
#include "db/Field.h"
#include "report/QRPreview.h"
#include "report/QRPrinter.h"
#include "rtl/FormatFloat.h"
#include "storage/Jurnal.h"
#include "vcl/Dialogs.h"
#include "vcl/Script.h"
#include "workspace/Glv.h"

namespace {

const int kRecords = BigTableRecords();
const int kWidths[] = {80, 200, 90, 90};

QTemporaryDir& Dir() {
    static QTemporaryDir dir;
    return dir;
}

void MakeData() {
    MakeBigTable(Dir().filePath(QStringLiteral("big.db")), kRecords,
                 [](int i) { return MixedRow(i, kRecords); });
}

double ResidentMb() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / 1048576.0 : 0;
}

// ---- the floor: the report's texts drawn by hand

struct Floor {
    TDataSet& data;
    std::vector<TField*> fields;
    QFont font = vcl::MapFont(QStringLiteral("MS Sans Serif"), 8);
    QFont unitFont;
    QSizeF page = QPageSize(QPageSize::A4).size(QPageSize::Inch) * 96;

    explicit Floor(TDataSet& dataSet) : data(dataSet) {
        for (const char* name : {"ID", "NAME", "QTY", "DAY"})
            fields.push_back(data.FindField(QString::fromLatin1(name)));
        unitFont = font;
        unitFont.setPixelSize(11);
    }

    // Rows First .. First+Count-1 with the header above; the title on the
    // first page, the summary after the last record.
    void DrawPage(QPainter& p, int number, qint64 first, qint64 count, bool title,
                  const QString& sum) const {
        p.setFont(unitFont);
        p.setPen(Qt::black);
        double top = 0;
        if (title) {
            p.drawText(QRectF(17, 0, 560, 13), Qt::AlignCenter, QStringLiteral("Описание"));
            p.drawText(QRectF(585, 8, 45, 13), Qt::AlignLeft, QStringLiteral("Рулон №"));
            p.drawLine(QPointF(27, 33.5), QPointF(568, 33.5));
            top += 41;
        }
        p.drawText(QRectF(0, top + 1, 60, 13), Qt::AlignLeft, QStringLiteral("31.12.2026"));
        p.drawText(QRectF(96, top + 1, 60, 13), Qt::AlignLeft, QStringLiteral("01:00:00"));
        p.drawText(QRectF(552, top + 2, 113, 18), Qt::AlignRight,
                   QStringLiteral("Страница  %1").arg(number));
        int left = 1;
        for (size_t i = 0; i < fields.size(); ++i) {
            p.drawText(QRectF(left, top + 28, kWidths[i], 17), Qt::AlignLeft,
                       fields[i]->FieldName());
            left += kWidths[i] + 6;
        }
        top += 52;
        for (qint64 row = first; row < first + count; ++row) {
            data.ReadRow(row, [&] {
                p.drawLine(QPointF(1, top + 0.5), QPointF(641, top + 0.5));
                int x = 1;
                for (size_t i = 0; i < fields.size(); ++i) {
                    p.drawText(QRectF(x, top + 5, kWidths[i], 17),
                               Qt::AlignLeft | Qt::TextSingleLine, fields[i]->DisplayText());
                    p.drawLine(QPointF(x + kWidths[i] + 3, top + 2),
                               QPointF(x + kWidths[i] + 3, top + 22));
                    x += kWidths[i] + 6;
                }
            });
            top += 23;
        }
        if (!sum.isNull()) {
            p.drawLine(QPointF(24, top + 4.5), QPointF(729, top + 4.5));
            p.drawText(QRectF(300, top + 8, 46, 13), Qt::AlignCenter, QStringLiteral("Сумма"));
            p.drawText(QRectF(300, top + 23, 80, 13), Qt::AlignRight, sum);
            p.drawText(QRectF(16, top + 40, 80, 13), Qt::AlignLeft,
                       QStringLiteral("Всего записей"));
            p.drawText(QRectF(152, top + 40, 80, 13), Qt::AlignLeft,
                       QString::number(data.RowCount()));
        }
    }

    QString Sum() const {
        double sum = 0;
        const TField* qty = fields[2];
        for (qint64 row = 0; row < data.RowCount(); ++row)
            data.ReadRow(row, [&] {
                if (!qty->IsNull()) sum += qty->AsFloat();
            });
        return FormatFloat(QStringLiteral("###.##"), sum);
    }

    // Also the resident memory the page image adds, while it is alive.
    double ImagePageMs(int number, qint64 first, qint64 count, bool title, bool summary,
                       double* heldMb = nullptr) const {
        const double before = ResidentMb();
        QElapsedTimer t;
        t.start();
        QImage image(page.toSize(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setRenderHint(QPainter::TextAntialiasing);
        DrawPage(p, number, first, count, title, summary ? Sum() : QString());
        p.end();
        const double ms = Ms(t);
        if (heldMb) *heldMb = ResidentMb() - before;
        return ms;
    }

    double PdfMs(const QString& file, const report::PageLayout& layout) const {
        QElapsedTimer t;
        t.start();
        QPdfWriter writer(file);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, {}));
        writer.setResolution(600);
        QPainter p(&writer);
        const QString sum = Sum();
        for (int page = 0; page < layout.PageCount(); ++page) {
            if (page > 0) writer.newPage();
            const report::PageContent content = layout.Page(page);
            p.save();
            p.scale(600.0 / 96, 600.0 / 96);
            DrawPage(p, page + 1, content.firstRecord, content.recordCount, content.title,
                     content.summary ? sum : QString());
            p.restore();
        }
        p.end();
        return Ms(t);
    }
};

// The main window showing every record, its columns as wide as the floor's.
struct Window : ResultWindow {
    Window() : ResultWindow(Dir().path(), kBigTableAll) {
        const QFont font = vcl::MapFont(QStringLiteral("MS Sans Serif"), 8);
        form->DBGrid1->SetFont(font);
        form->DBGrid1->SetTitleFont(font);
        form->Memo2->SetText(QStringLiteral("Описание"));
        for (int i = 0; i < 4; ++i) form->DBGrid1->Columns().Items(i)->SetWidth(kWidths[i]);
        form->Query1->FieldByName(QStringLiteral("QTY")).SetTag(2);
        form->Query1->FieldByName(QStringLiteral("ID")).SetTag(6);
    }
};

void BM_Report(benchmark::State& state) {
    for (auto _ : state) {
        const Window w;
        TForm1& f = *w.form;
        const Floor floor(*f.Query1);
        const double before = ResidentMb();
        QElapsedTimer clock;
        double firstMs = 0, lastMs = 0, pdfMs = 0, firstMb = 0, lastMb = 0;
        int pages = 0;
        report::PageLayout layout(0, {}, 0);
        const QString pdf = Dir().filePath(QStringLiteral("report.pdf"));
        vcl::Script script;
        script.Dialog(vcl::Script::Any, mrYes).Modal(vcl::Script::Any, [&](TForm& form) {
            firstMs = Ms(clock);
            firstMb = ResidentMb() - before;
            auto& preview = dynamic_cast<TQRPreview&>(form);
            pages = preview.Report().PageCount();
            layout = preview.Report().Layout();
            clock.restart();
            preview.ShowPage(pages - 1);
            lastMs = Ms(clock);
            lastMb = ResidentMb() - before;
            report::PrintSettings settings;
            settings.pdfFile = pdf;
            clock.restart();
            report::PrintReport(preview.Report(), settings);
            pdfMs = Ms(clock);
            form.SetModalResult(mrOk);
        });
        clock.start();
        storage::PrnBtnClick(f);
        if (!script.Failures().empty()) {
            state.SkipWithError(script.Failures().front().toStdString().c_str());
            return;
        }
        const double pdfMb = double(QFile(pdf).size()) / 1048576.0;

        double floorMb = 0;
        const report::PageContent first = layout.Page(0);
        const double floorFirstMs =
            floor.ImagePageMs(1, first.firstRecord, first.recordCount, true, false, &floorMb);
        const report::PageContent last = layout.Page(pages - 1);
        const double floorLastMs =
            floor.ImagePageMs(pages, last.firstRecord, last.recordCount, pages == 1, true);
        const double floorPdfMs = floor.PdfMs(Dir().filePath(QStringLiteral("floor.pdf")), layout);

        state.SetIterationTime(firstMs / 1000.0);
        state.counters["records"] = double(f.Query1->RecordCount());
        state.counters["pages"] = pages;
        state.counters["first_page_ms"] = firstMs;
        state.counters["first_floor_ms"] = floorFirstMs;
        state.counters["first_ratio"] = firstMs / floorFirstMs;
        state.counters["last_page_ms"] = lastMs;
        state.counters["last_floor_ms"] = floorLastMs;
        state.counters["last_ratio"] = lastMs / floorLastMs;
        state.counters["pdf_ms"] = pdfMs;
        state.counters["pdf_floor_ms"] = floorPdfMs;
        state.counters["pdf_ratio"] = pdfMs / floorPdfMs;
        state.counters["pdf_mb"] = pdfMb;
        state.counters["held_first_mb"] = firstMb;
        state.counters["held_last_mb"] = lastMb;
        state.counters["floor_held_mb"] = floorMb;
    }
}

BENCHMARK(BM_Report)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return RunBigTableBenchmarks(argc, argv, kRecords, MakeData);
}
