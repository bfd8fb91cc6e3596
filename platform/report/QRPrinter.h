// Printing a prepared report: to an installed printer or to a PDF file,
// always on the report's paper (A4 unless it says otherwise), full page,
// the report's own margins.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace report {

class PreparedReport;

struct PrintSettings {
    QString printerName;  // an installed printer, used when PdfFile is empty
    QString pdfFile;      // the PDF file to write
    int fromPage = 1;     // 1-based, inclusive
    int toPage = 0;       // 0: the last page
    int copies = 1;       // a printer's; a PDF holds one copy
};

// Installed printers, by name; empty where there are none.
QStringList PrinterNames();
QString DefaultPrinterName();

// Prints the pages the settings name; Progress hears each page done (its
// number and the count being printed) and may stop the run by raising
// EAbort, which abandons the print job or removes the PDF file. Raises
// Exception when the printer or the file cannot be opened.
void PrintReport(const PreparedReport& report, const PrintSettings& settings,
                 const std::function<void(int page, int count)>& progress = {});

}  // namespace report
