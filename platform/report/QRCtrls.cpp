// Bands and items: how each prints itself.
#include "report/QRCtrls.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>

#include "db/Field.h"
#include "report/QuickRpt.h"
#include "rtl/Convert.h"
#include "vcl/Dialogs.h"

namespace report {

// A font sized in pixels already counts in report units and passes through. A point size is
// scaled: 8 points at 1.333 units per point make 10.67, rounded to 11 pixels. The floor of 1 is
// there because Qt refuses a pixel size of 0.
QFont UnitFont(const QFont& font, double unitsPerPoint) {
    if (font.pixelSize() > 0) return font;
    QFont sized(font);
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : 8.0;
    sized.setPixelSize(static_cast<int>(std::max<qint64>(1, Round(points * unitsPerPoint))));
    return sized;
}

}  // namespace report

namespace {

Qt::Alignment Horizontal(TAlignment alignment) {
    switch (alignment) {
        case taRightJustify:
            return Qt::AlignRight;
        case taCenter:
            return Qt::AlignHCenter;
        default:
            return Qt::AlignLeft;
    }
}

// The report's own default: the old sans face at 8 points.
QFont DefaultItemFont() {
    return vcl::MapFont(QStringLiteral("MS Sans Serif"), 8);
}

}  // namespace

// ---- items

TQRPrintable::TQRPrintable(TQRBand& band, TComponent* owner)
    : TComponent(owner), band_(&band), font_(DefaultItemFont()) {
    // The band keeps a plain pointer and does not own the item. The order of this list is the
    // drawing order, so a later item paints over an earlier one.
    band.items_.push_back(this);
}

// A band freed before its items has cleared this pointer, so there is no list left to leave.
TQRPrintable::~TQRPrintable() {
    if (band_) std::erase(band_->items_, this);
}

void TQRPrintable::SetBounds(int left, int top, int width, int height) {
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
}

// The base item has no text, and Print stops at an empty text, so a kind of item that overrides
// neither method draws nothing.
QString TQRPrintable::PrintText(const report::PrintContext&) const {
    return {};
}

void TQRPrintable::Print(QPainter& painter, const report::PrintContext& context,
                         double bandTop) const {
    const QString text = PrintText(context);
    if (text.isEmpty()) return;
    const QFont font = report::UnitFont(font_, context.UnitsPerPoint());
    painter.setFont(font);
    painter.setPen(Qt::black);
    QRectF box(left_, bandTop + top_, width_, height_);
    int flags = int(Horizontal(alignment_)) | Qt::AlignTop | Qt::TextSingleLine;
    // The set box only anchors the text here. With Left 100, Width 65 and a text 90 wide, right
    // alignment starts at 100 + 65 - 90 = 75, so the right edge stays at 165 and the text grows to
    // the left.
    if (autoSize_) {
        const QFontMetricsF metrics(font);
        const double width = metrics.horizontalAdvance(text);
        double left = left_;
        if (alignment_ == taRightJustify)
            left = left_ + width_ - width;
        else if (alignment_ == taCenter)
            left = left_ + (width_ - width) / 2;
        // The box is at least one text line high, and clipping is off so that rounding in the
        // measured width cannot shave the last letter. Items without auto size keep their box and
        // are clipped to it.
        box = QRectF(left, bandTop + top_, width, std::max<double>(height_, metrics.height()));
        flags |= Qt::TextDontClip;
    }
    painter.drawText(box, flags, text);
}

QString TQRLabel::PrintText(const report::PrintContext&) const {
    return caption_;
}

QString TQRDBText::PrintText(const report::PrintContext& context) const {
    const TField* field = context.FieldOf(*this);
    if (!field) return {};
    // A memo prints its text, on one line, rather than the grid's "(Memo)".
    if (field->DataType() == ftMemo || field->DataType() == ftFmtMemo) {
        QString text = field->AsString();
        // The pair goes first so that it becomes one space; replacing the line feed alone would
        // leave the carriage return in the text.
        text.replace(QLatin1String("\r\n"), QLatin1String(" "));
        text.replace(u'\n', u' ');
        return text;
    }
    return field->DisplayText();
}

// Bypasses the inherited field text: the value covers all the records, so the current one does not
// matter.
QString TQRDBCalc::PrintText(const report::PrintContext& context) const {
    return context.SummaryText(*this);
}

QString TQRSysData::PrintText(const report::PrintContext& context) const {
    switch (data_) {
        case qrsDate:
            return text_ + context.DateText();
        case qrsTime:
            return text_ + context.TimeText();
        case qrsDateTime:
            return text_ + context.DateText() + u' ' + context.TimeText();
        case qrsPageNumber:
            return text_ + QString::number(context.PageNumber());
        case qrsReportTitle:
            return text_ + context.ReportTitle();
        case qrsDetailCount:
            return text_ + QString::number(context.RecordCount());
    }
    // Reached only by a value outside the enumeration, which prints the fixed text alone.
    return text_;
}

TQRShape::TQRShape(TQRBand& band, TComponent* owner) : TQRPrintable(band, owner) {
    SetAutoSize(false);
}

// Replaces the text path entirely, so font, alignment and auto size play no part in a shape.
void TQRShape::Print(QPainter& painter, const report::PrintContext&, double bandTop) const {
    painter.setPen(QPen(Qt::black, 1.0));
    const double top = bandTop + Top();
    switch (shape_) {
        case qrsHorLine:
            // Half a unit down puts the centre of the one-unit pen in the middle of a row, so the
            // line fills that row instead of straddling two.
            painter.drawLine(QPointF(Left(), top + 0.5), QPointF(Left() + Width(), top + 0.5));
            break;
        case qrsVertLine: {
            const double x = Left() + Width() / 2.0;
            painter.drawLine(QPointF(x, top), QPointF(x, top + Height()));
            break;
        }
        case qrsRectangle:
            painter.setBrush(Qt::NoBrush);
            // Drawn half a unit inside the box so the pen does not spill out: with Left 10 and
            // Width 65 the frame runs from 10.5 to 74.5 and its ink covers 10 to 75.
            painter.drawRect(QRectF(Left() + 0.5, top + 0.5, Width() - 1, Height() - 1));
            break;
    }
}

// ---- bands

TQRBand::TQRBand(TQuickReport& report, TQRBandType type, TComponent* owner)
    : TComponent(owner), report_(&report), type_(type) {
    report.bands_.push_back(this);
}

// The items belong to their owners and may live on, so they are detached, not deleted; a stale
// band pointer would make their destructors touch a freed list.
TQRBand::~TQRBand() {
    for (TQRPrintable* item : items_) item->band_ = nullptr;
    if (report_) std::erase(report_->bands_, this);
}

// Hidden items are skipped here, but the band's own Enabled flag is not tested; choosing the band
// is up to the caller.
void TQRBand::Print(QPainter& painter, const report::PrintContext& context, double top) const {
    for (const TQRPrintable* item : items_)
        if (item->Visible()) item->Print(painter, context, top);
}
