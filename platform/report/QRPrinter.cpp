// Printing to a printer or a PDF file through Qt Print Support.
#include "report/QRPrinter.h"

#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>

#include "report/PreparedReport.h"
#include "report/QuickRpt.h"
#include "rtl/Exceptions.h"

namespace report {

QStringList PrinterNames() {
    return QPrinterInfo::availablePrinterNames();
}

QString DefaultPrinterName() {
    return QPrinterInfo::defaultPrinterName();
}

namespace {

// The orientation goes into the layout separately from the paper size, which is the same for
// portrait and landscape.
QPageLayout PageLayoutOf(const TQuickReport& report) {
    // Margins are the report's to draw: the device prints the whole sheet.
    return QPageLayout(
        QPageSize(report.PaperSize()),
        report.Orientation() == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait,
        QMarginsF(0, 0, 0, 0));
}

// Abandon runs when the pages stop half way, while the painter is still active.
void PaintPages(QPagedPaintDevice& device, int resolution, const PreparedReport& report, int from,
                int to, const std::function<void(int, int)>& progress, const QString& target,
                const std::function<void()>& abandon) {
    // The painter is local, so it is gone before the caller's device is destroyed, on the error
    // path as well.
    QPainter painter;
    if (!painter.begin(&device))
        throw Exception(QStringLiteral("Не могу начать печать на %1.").arg(target));
    // Device dots per report unit: at 600 dpi and 96 units per inch it is 6.25, so a band 100
    // units wide covers 625 dots.
    const double scale = double(resolution) / report.Report().PixelsPerInch();
    try {
        for (int page = from; page <= to; ++page) {
            // begin already opened the first page, so a new one is asked for only between pages;
            // otherwise the output would start with a blank sheet.
            if (page > from) device.newPage();
            // save and restore keep the scale to one page; without them it would multiply with
            // every further page.
            painter.save();
            painter.scale(scale, scale);
            // Page numbers are 1-based here and 0-based in DrawPage.
            report.DrawPage(painter, page - 1);
            painter.restore();
            if (progress) progress(page - from + 1, to - from + 1);
        }
    } catch (...) {
        // The job is abandoned before the painter ends, since ending it normally would complete
        // the job and send the pages drawn so far.
        if (abandon) abandon();
        if (painter.isActive()) painter.end();
        throw;
    }
    // Ending the painter finishes the output, so a failure here is reported like one at the start.
    if (!painter.end())
        throw Exception(QStringLiteral("Не могу закончить печать на %1.").arg(target));
}

}  // namespace

void PrintReport(const PreparedReport& report, const PrintSettings& settings,
                 const std::function<void(int page, int count)>& progress) {
    const int count = report.PageCount();
    const int from = std::clamp(settings.fromPage, 1, count);
    // Of 10 pages, 3 to 0 prints 3 to 10, 3 to 99 also ends at 10, and 3 to 2 prints page 3 alone.
    const int to = settings.toPage <= 0 ? count : std::clamp(settings.toPage, from, count);
    const QPageLayout layout = PageLayoutOf(report.Report());
    const QString title = report.Report().ReportTitle();
    if (!settings.pdfFile.isEmpty()) {
        try {
            QPdfWriter writer(settings.pdfFile);
            writer.setPageLayout(layout);
            writer.setResolution(600);
            writer.setTitle(title);
            writer.setCreator(QStringLiteral("querygen"));
            PaintPages(writer, writer.resolution(), report, from, to, progress,
                       QStringLiteral("файл %1").arg(settings.pdfFile), {});
        } catch (const EAbort&) {
            // A file cut short would pass for the whole report.
            QFile::remove(settings.pdfFile);
            throw;
        }
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    // The printer is set up completely before PaintPages begins painting, because Qt does not let
    // settings such as these change during a job.
    printer.setPrinterName(settings.printerName);
    if (!printer.isValid())
        throw Exception(QStringLiteral("Принтер %1 недоступен.").arg(settings.printerName));
    printer.setFullPage(true);
    printer.setPageLayout(layout);
    printer.setCopyCount(std::max(1, settings.copies));
    printer.setDocName(title);
    PaintPages(printer, printer.resolution(), report, from, to, progress,
               QStringLiteral("принтер %1").arg(settings.printerName),
               [&printer] { printer.abort(); });
}

}  // namespace report
