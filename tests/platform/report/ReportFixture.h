// A report over memory tables: the alias MEM with a small parts table
// (nulls in its number columns) and a table of numbered rows, a query and
// its data source, a report with the four bands of the program's template
// at 96 units an inch, and the scripted user. Also the readers of PDF
// files (poppler's pdftotext and pdfinfo).
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <memory>

#include "db/DataSource.h"
#include "db/MemoryAliases.h"
#include "db/Query.h"
#include "platform/rtl/TestFiles.h"
#include "report/PreparedReport.h"
#include "report/QuickRpt.h"
#include "support/QtPrinters.h"
#include "vcl/testing/TestScript.h"

namespace reporttest {

class ReportTest : public ::testing::Test {
protected:
    ReportTest();
    ~ReportTest() override;

    void Open(const QString& statement);
    template <class T>
    T* Add(TQRBand& band, const char* name, int left, int top, int width = 65, int height = 17) {
        T* item = NewComponent<T>(owner, band, &owner);
        item->SetName(QString::fromLatin1(name));
        item->SetBounds(left, top, width, height);
        return item;
    }
    TQRDBCalc* Calc(const char* name, const char* field, TQRCalcOperation operation);

    // The PDF's text, laid out as on the page, and its page size and count.
    static QString PdfText(const QString& file);
    static QString PdfInfo(const QString& file);

    std::shared_ptr<db::MemoryAliases> aliases = std::make_shared<db::MemoryAliases>();
    TQuery query;
    TDataSource source;
    TempFolder folder;
    vcl::testing::TestScript script;
    TComponent owner;
    TQuickReport* report = nullptr;
    TQRBand *title = nullptr, *header = nullptr, *detail = nullptr, *summary = nullptr;
};

}  // namespace reporttest
