// One run of a report: its page layout, the moment it was prepared (what
// the date and time items print), and the summaries, calculated in one
// pass over the records the first time a summary is drawn. A page is drawn
// only when asked for, so the first page of a report over a million
// records costs no more than that page.
#pragma once

#include <QDateTime>
#include <QSizeF>
#include <functional>
#include <map>
#include <optional>

#include "report/PageLayout.h"
#include "report/QRCtrls.h"

class QPainter;
class TDataSet;
class TQuickReport;

namespace report {

class PreparedReport : private PrintContext {
public:
    explicit PreparedReport(const TQuickReport& report);

    const TQuickReport& Report() const { return report_; }
    int PageCount() const { return layout_.PageCount(); }
    const PageLayout& Layout() const { return layout_; }
    // The page in report units.
    QSizeF PageSize() const { return pageSize_; }
    qint64 RecordCount() const override { return records_; }

    // Draws page Index (0-based) with the painter's coordinates in report
    // units; the page's background is the caller's.
    void DrawPage(QPainter& painter, int index) const;
    // What a text item prints on page Index (0-based) of this run; for a
    // data text, with the data source's current record.
    QString TextOf(const TQRPrintable& item, int index = 0) const;

private:
    // PrintContext
    int PageNumber() const override { return page_ + 1; }
    QString DateText() const override;
    QString TimeText() const override;
    QString ReportTitle() const override;
    const TField* FieldOf(const TQRDBText& item) const override;
    QString SummaryText(const TQRDBCalc& item) const override;
    double UnitsPerPoint() const override;

    // Every summary of the report at once, in one pass over the records.
    void Summarize() const;
    void PrintBand(QPainter& painter, const TQRBand* band, double& top) const;

    const TQuickReport& report_;
    TDataSet* dataSet_;
    qint64 records_;
    QSizeF pageSize_;
    PageLayout layout_;
    QDateTime prepared_;
    mutable int page_ = 0;
    mutable std::map<const TQRDBText*, const TField*> fields_;
    mutable std::optional<std::map<const TQRDBCalc*, QString>> summaries_;
};

}  // namespace report
