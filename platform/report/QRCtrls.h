// The parts of a report: bands, which stack down the page, and the items
// laid on them: labels, data texts, summaries, shapes and system data.
// Positions and sizes are report units (pixels of the report's
// PixelsPerInch); an item's Left and Top count from its band. Bands and
// items are components of whoever made them (the report's template form),
// found again by name; each knows its report or band and leaves it when
// freed.
#pragma once

#include <QFont>
#include <QString>
#include <vector>

#include "rtl/Alignment.h"
#include "vcl/Component.h"

class QPainter;
class TDataSource;
class TField;
class TQuickReport;
class TQRBand;
class TQRDBCalc;
class TQRDBText;

enum TQRBandType { rbTitle, rbPageHeader, rbDetail, rbSummary };
enum TQRCalcOperation { qrcSUM, qrcCOUNT, qrcMAX, qrcMIN, qrcAVERAGE };
enum TQRSysDataType {
    qrsDate,
    qrsTime,
    qrsDateTime,
    qrsPageNumber,
    qrsReportTitle,
    qrsDetailCount
};
enum TQRShapeType { qrsHorLine, qrsVertLine, qrsRectangle };

namespace report {

// What an item reads while a page is drawn.
class PrintContext {
public:
    virtual ~PrintContext() = default;
    virtual int PageNumber() const = 0;  // 1-based
    virtual qint64 RecordCount() const = 0;
    virtual QString DateText() const = 0;  // the moment the run was prepared
    virtual QString TimeText() const = 0;
    virtual QString ReportTitle() const = 0;
    // The field of the record being printed; none when the name is unknown.
    virtual const TField* FieldOf(const TQRDBText& item) const = 0;
    // The summary's text; empty when there is nothing to print.
    virtual QString SummaryText(const TQRDBCalc& item) const = 0;
    // Report units per point: PixelsPerInch / 72.
    virtual double UnitsPerPoint() const = 0;
};

// The font an item draws with, sized in report units (pixels of the
// report): a point size turns into whole pixels, as the screen fonts did.
QFont UnitFont(const QFont& font, double unitsPerPoint);

}  // namespace report

// An item on a band.
class TQRPrintable : public TComponent {
public:
    TQRPrintable(TQRBand& band, TComponent* owner);
    ~TQRPrintable() override;

    TQRBand* Band() const { return band_; }

    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetLeft(int left) { left_ = left; }
    void SetTop(int top) { top_ = top; }
    void SetWidth(int width) { width_ = width; }
    void SetHeight(int height) { height_ = height; }
    void SetBounds(int left, int top, int width, int height);
    bool Visible() const { return visible_; }
    void SetVisible(bool visible) { visible_ = visible; }
    const QFont& Font() const { return font_; }
    void SetFont(const QFont& font) { font_ = font; }
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment alignment) { alignment_ = alignment; }
    // An auto-sized item is as wide as its text, anchored on the side its
    // alignment names (the right edge of a right-justified one stays).
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool autoSize) { autoSize_ = autoSize; }

    // Draws the item with its band's top at BandTop.
    virtual void Print(QPainter& painter, const report::PrintContext& context,
                       double bandTop) const;
    // The text a text item prints.
    virtual QString PrintText(const report::PrintContext& context) const;

private:
    friend class TQRBand;
    TQRBand* band_;
    int left_ = 0, top_ = 0, width_ = 65, height_ = 17;
    bool visible_ = true;
    bool autoSize_ = true;
    TAlignment alignment_ = taLeftJustify;
    QFont font_;
};

class TQRBand : public TComponent {
public:
    TQRBand(TQuickReport& report, TQRBandType type, TComponent* owner);
    ~TQRBand() override;

    TQuickReport* Report() const { return report_; }
    TQRBandType BandType() const { return type_; }
    int Height() const { return height_; }
    void SetHeight(int height) { height_ = height; }
    // A band not printed at all.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    // The items, in the order made.
    const std::vector<TQRPrintable*>& Items() const { return items_; }

    void Print(QPainter& painter, const report::PrintContext& context, double top) const;

private:
    friend class TQRPrintable;
    friend class TQuickReport;
    TQuickReport* report_;
    TQRBandType type_;
    int height_ = 40;
    bool enabled_ = true;
    std::vector<TQRPrintable*> items_;
};

class TQRLabel : public TQRPrintable {
public:
    using TQRPrintable::TQRPrintable;
    const QString& Caption() const { return caption_; }
    void SetCaption(const QString& caption) { caption_ = caption; }
    QString PrintText(const report::PrintContext& context) const override;

private:
    QString caption_;
};

// The display text of a field of the record printed.
class TQRDBText : public TQRPrintable {
public:
    using TQRPrintable::TQRPrintable;
    TDataSource* DataSource() const { return dataSource_; }
    void SetDataSource(TDataSource* source) { dataSource_ = source; }
    const QString& DataField() const { return dataField_; }
    void SetDataField(const QString& field) { dataField_ = field; }
    QString PrintText(const report::PrintContext& context) const override;

private:
    TDataSource* dataSource_ = nullptr;
    QString dataField_;
};

// A value calculated over every record of the report: the sum, average,
// least or greatest value of a number field, or the record count, written
// with the print mask (a FormatFloat pattern). Null values take no part;
// a field that holds no numbers prints nothing.
class TQRDBCalc : public TQRDBText {
public:
    using TQRDBText::TQRDBText;
    TQRCalcOperation Operation() const { return operation_; }
    void SetOperation(TQRCalcOperation operation) { operation_ = operation; }
    const QString& PrintMask() const { return printMask_; }
    void SetPrintMask(const QString& mask) { printMask_ = mask; }
    QString PrintText(const report::PrintContext& context) const override;

private:
    TQRCalcOperation operation_ = qrcSUM;
    QString printMask_;
};

// Date, time, page number, title or record count, after its Text.
class TQRSysData : public TQRPrintable {
public:
    using TQRPrintable::TQRPrintable;
    TQRSysDataType Data() const { return data_; }
    void SetData(TQRSysDataType data) { data_ = data; }
    const QString& Text() const { return text_; }
    void SetText(const QString& text) { text_ = text; }
    QString PrintText(const report::PrintContext& context) const override;

private:
    TQRSysDataType data_ = qrsDate;
    QString text_;
};

// A line along the top of its box (horizontal), down the middle of its box
// (vertical), or the box's frame.
class TQRShape : public TQRPrintable {
public:
    TQRShape(TQRBand& band, TComponent* owner);
    TQRShapeType Shape() const { return shape_; }
    void SetShape(TQRShapeType shape) { shape_ = shape; }
    void Print(QPainter& painter, const report::PrintContext& context,
               double bandTop) const override;

private:
    TQRShapeType shape_ = qrsRectangle;
};
