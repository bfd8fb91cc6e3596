// A prepared run of a report: page layout, drawing of a page, summaries.
#include "report/PreparedReport.h"

#include <QPainter>
#include <cmath>
#include <limits>
#include <vector>

#include "db/DataSet.h"
#include "db/DataSource.h"
#include "db/Field.h"
#include "report/QuickRpt.h"
#include "rtl/Convert.h"
#include "rtl/FormatFloat.h"

namespace report {

namespace {

// A missing source, a source without a dataset and a closed dataset all come back as null, so
// callers need a single test for "no records to read".
TDataSet* OpenDataSet(const TDataSource* source) {
    TDataSet* dataSet = source ? source->DataSet() : nullptr;
    return dataSet && dataSet->Active() ? dataSet : nullptr;
}

// The page layout and the drawing both take band heights from here, so the space reckoned for a
// band equals the distance drawn past it. A missing or negative height counts as 0, which keeps
// the next band from moving up the page.
int HeightOf(const TQRBand* band) {
    return band ? std::max(0, band->Height()) : 0;
}

// At 96 units per inch a margin of 10 mm becomes 10 / 25.4 * 96 = 37.8 units; the fraction is
// kept, since layout and painter both work in doubles.
double MillimetresToUnits(double mm, int ppi) {
    return mm / 25.4 * ppi;
}

BandHeights HeightsOf(const TQuickReport& report) {
    BandHeights heights;
    heights.title = HeightOf(report.BandOf(rbTitle));
    heights.pageHeader = HeightOf(report.BandOf(rbPageHeader));
    heights.detail = HeightOf(report.BandOf(rbDetail));
    heights.summary = HeightOf(report.BandOf(rbSummary));
    return heights;
}

// The height left between the top and bottom margins. A page 1123 units high at 96 per inch with
// margins of 10 mm leaves about 1047.4; the page header is still part of this, as PageLayout
// subtracts it itself.
double BodyHeight(const TQuickReport& report) {
    const int ppi = report.PixelsPerInch();
    return report.PageSizeUnits().height() - MillimetresToUnits(report.TopMargin, ppi) -
           MillimetresToUnits(report.BottomMargin, ppi);
}

qint64 RowsOf(const TDataSet* dataSet) {
    return dataSet ? dataSet->RowCount() : 0;
}

// One summary being calculated.
struct Accumulator {
    const TQRDBCalc* item;
    const TField* field;  // none: nothing to print
    double sum = 0;
    // Starting from the infinities lets the first value replace both bounds without a special
    // case. Result() tests the value count first, so an infinity from an empty run is not printed.
    double least = std::numeric_limits<double>::infinity();
    double greatest = -std::numeric_limits<double>::infinity();
    qint64 values = 0;

    // Reads the record that is current at the moment, so it has to run inside ReadRow's callback.
    // Nulls are not counted either: 10, null, 20 average to 30 / 2 = 15, not 10.
    void Add() {
        if (!field || field->IsNull()) return;
        // One unreadable value drops the whole summary instead of leaving a partial total: the
        // field is cleared, later rows stop at the first test, and Result() returns nothing.
        try {
            const double value = field->AsFloat();
            sum += value;
            least = std::min(least, value);
            greatest = std::max(greatest, value);
            ++values;
        } catch (const std::exception&) {
            field = nullptr;  // a value that is no number: the summary prints nothing
        }
    }

    std::optional<double> Result() const {
        if (!field || values == 0) return std::nullopt;
        switch (item->Operation()) {
            case qrcSUM:
                return sum;
            case qrcAVERAGE:
                return sum / double(values);
            case qrcMIN:
                return least;
            case qrcMAX:
                return greatest;
            // A count does not get this far: Summarize answers it from the row count without
            // making an accumulator.
            case qrcCOUNT:
                break;
        }
        return std::nullopt;
    }
};

QString Formatted(const TQRDBCalc& item, double value) {
    return item.PrintMask().isEmpty() ? FloatToStr(value) : FormatFloat(item.PrintMask(), value);
}

}  // namespace

// The initializers build on each other in the order the members are declared: the dataset gives
// the record count, and that count feeds the layout. Row count and band heights are fixed here, so
// later changes to them do not alter the page count of this run. The report is held by reference
// and must outlive the run.
PreparedReport::PreparedReport(const TQuickReport& report)
    : report_(report),
      dataSet_(OpenDataSet(report.DataSource())),
      records_(RowsOf(dataSet_)),
      pageSize_(report.PageSizeUnits()),
      layout_(BodyHeight(report), HeightsOf(report), records_),
      prepared_(QDateTime::currentDateTime()) {}

// Formats the stored moment, not the clock, so a run that is drawn slowly or previewed for an hour
// carries the same date and time on its pages.
QString PreparedReport::DateText() const {
    return DateToStr(QDateTimeToDateTime(prepared_));
}

QString PreparedReport::TimeText() const {
    return TimeToStr(QDateTimeToDateTime(prepared_));
}

QString PreparedReport::ReportTitle() const {
    return report_.ReportTitle();
}

// With 96 units per inch this is 96 / 72 = 1.333, which makes an 8 point font 10.67 units high
// before rounding.
double PreparedReport::UnitsPerPoint() const {
    return report_.PixelsPerInch() / 72.0;
}

// The lookup by name happens once per item and run, not once per record. The key is the item's
// address, so a data field changed after the item was first looked up has no effect on this run.
const TField* PreparedReport::FieldOf(const TQRDBText& item) const {
    const auto found = fields_.find(&item);
    if (found != fields_.end()) return found->second;
    const TDataSet* dataSet = OpenDataSet(item.DataSource());
    const TField* field = dataSet ? dataSet->FindField(item.DataField()) : nullptr;
    // A null result is stored too, so an unknown field name is not searched for again on each
    // record.
    fields_.emplace(&item, field);
    return field;
}

// The first request calculates the summaries of the whole report. An item that Summarize passed
// over, such as a hidden one or one on a disabled band, is not in the map and gives empty text.
QString PreparedReport::SummaryText(const TQRDBCalc& item) const {
    if (!summaries_) Summarize();
    const auto found = summaries_->find(&item);
    return found != summaries_->end() ? found->second : QString();
}

void PreparedReport::Summarize() const {
    // Creates the map even if no summary qualifies; SummaryText looks into it right afterwards and
    // tests only whether it exists.
    summaries_.emplace();
    // Per dataset the summaries over its records, all in one pass.
    std::map<TDataSet*, std::vector<Accumulator>> passes;
    for (const TQRBand* band : report_.Bands()) {
        if (!band->Enabled()) continue;
        for (const TQRPrintable* printable : band->Items()) {
            const auto* item = dynamic_cast<const TQRDBCalc*>(printable);
            if (!item || !item->Visible()) continue;
            // Only a summary without a data source falls back on the report's own dataset. One
            // whose source is closed is skipped, not calculated over the wrong records.
            TDataSet* dataSet = item->DataSource() ? OpenDataSet(item->DataSource()) : dataSet_;
            if (!dataSet) continue;
            // Counts rows, nulls included, and looks at neither field nor records, so a report
            // whose only summaries are counts makes no pass at all.
            if (item->Operation() == qrcCOUNT) {
                (*summaries_)[item] = Formatted(*item, double(dataSet->RowCount()));
                continue;
            }
            const TField* field = dataSet->FindField(item->DataField());
            // The item stays in the pass without a field, so its text comes out empty instead of
            // as a number read from text.
            if (field && !IsNumberType(field->DataType())) field = nullptr;
            passes[dataSet].push_back(Accumulator{item, field});
        }
    }
    for (auto& [dataSet, accumulators] : passes) {
        const qint64 rows = dataSet->RowCount();
        for (qint64 row = 0; row < rows; ++row)
            dataSet->ReadRow(row, [&] {
                for (Accumulator& a : accumulators) a.Add();
            });
        // The results are written out only after the last row, when sums and bounds are complete.
        for (const Accumulator& a : accumulators) {
            const std::optional<double> value = a.Result();
            (*summaries_)[a.item] = value ? Formatted(*a.item, *value) : QString();
        }
    }
}

// Items read the page number through the context, so the page has to be set before the text is
// asked for.
QString PreparedReport::TextOf(const TQRPrintable& item, int index) const {
    page_ = index;
    return item.PrintText(*this);
}

// Moves the caller's top down by the band's height. A null band prints nothing and takes no room,
// which lets DrawPage pass bands that are absent on this page.
void PreparedReport::PrintBand(QPainter& painter, const TQRBand* band, double& top) const {
    if (!band) return;
    band->Print(painter, *this, top);
    top += HeightOf(band);
}

void PreparedReport::DrawPage(QPainter& painter, int index) const {
    if (index < 0 || index >= PageCount()) return;
    page_ = index;
    const PageContent content = layout_.Page(index);
    const int ppi = report_.PixelsPerInch();
    const double left = MillimetresToUnits(report_.LeftMargin, ppi);
    double top = MillimetresToUnits(report_.TopMargin, ppi);
    painter.save();
    // Only the left margin goes into the translation; the top margin is already in top. Items
    // therefore count across from the margin, while heights stay measured from the page's edge.
    painter.translate(left, 0);
    const TQRBand* title = content.title ? report_.BandOf(rbTitle) : nullptr;
    // Exactly one of the two title tests holds, so the title prints once, above or below the page
    // header. On later pages the title is null and neither call moves top.
    if (report_.TitleBeforeHeader) PrintBand(painter, title, top);
    PrintBand(painter, report_.BandOf(rbPageHeader), top);
    if (!report_.TitleBeforeHeader) PrintBand(painter, title, top);
    if (const TQRBand* detail = report_.BandOf(rbDetail); detail && dataSet_) {
        // The end is exclusive: a first record of 40 and a count of 25 print rows 40 to 64. A page
        // opened just for the summary has a count of 0 and skips the loop.
        const qint64 end = content.firstRecord + content.recordCount;
        for (qint64 row = content.firstRecord; row < end; ++row) {
            // The band prints inside the callback because its data texts read their fields from
            // the record ReadRow has made current.
            dataSet_->ReadRow(row, [&] { detail->Print(painter, *this, top); });
            top += HeightOf(detail);
        }
    }
    if (content.summary) PrintBand(painter, report_.BandOf(rbSummary), top);
    // The frame comes last, over the bands. Its x of 0 is already the left margin because of the
    // translation, so the width gives up both side margins.
    if (report_.PageFrame) {
        const double right = MillimetresToUnits(report_.RightMargin, ppi);
        const double bottom = MillimetresToUnits(report_.BottomMargin, ppi);
        painter.setPen(QPen(Qt::black, 1.0));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(
            QRectF(0, MillimetresToUnits(report_.TopMargin, ppi), pageSize_.width() - left - right,
                   pageSize_.height() - MillimetresToUnits(report_.TopMargin, ppi) - bottom));
    }
    painter.restore();
}

}  // namespace report
