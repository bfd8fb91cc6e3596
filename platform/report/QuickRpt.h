// TQuickReport: a report over a data source. Its bands (title, page header,
// detail, summary) print in that order: the title once at the top of the
// first page, the page header on every page, the detail band once for
// every record of the data source, the summary once after the last record.
// The paper is A4 whatever the locale says; Preview shows the report in a
// modal preview window, from which the user prints it.
#pragma once

#include <QPageSize>
#include <QString>
#include <memory>
#include <vector>

#include "report/QRCtrls.h"
#include "vcl/Component.h"

class TDataSource;

namespace report {
class PreparedReport;
}

enum TPrinterOrientation { poPortrait, poLandscape };

class TQuickReport : public TComponent {
public:
    explicit TQuickReport(TComponent* owner = nullptr);
    ~TQuickReport() override;

    TDataSource* DataSource() const { return dataSource_; }
    void SetDataSource(TDataSource* source) { dataSource_ = source; }
    const QString& ReportTitle() const { return title_; }
    void SetReportTitle(const QString& title) { title_ = title; }
    // Only one column of records is printed.
    int Columns() const { return 1; }
    TPrinterOrientation Orientation() const { return orientation_; }
    void SetOrientation(TPrinterOrientation orientation) { orientation_ = orientation; }
    // The default paper is A4.
    QPageSize::PageSizeId PaperSize() const { return paper_; }
    void SetPaperSize(QPageSize::PageSizeId paper) { paper_ = paper; }
    // Margins in millimetres.
    double LeftMargin = 0, TopMargin = 0, RightMargin = 0, BottomMargin = 0;
    // A frame round the printed area of every page.
    bool PageFrame = false;
    // The title before the page header on the first page; else after it.
    bool TitleBeforeHeader = true;
    // Units per inch of the positions and sizes; the screen's by default,
    // so that a width taken from a control prints as wide as it shows.
    int PixelsPerInch() const { return pixelsPerInch_; }
    void SetPixelsPerInch(int ppi) { pixelsPerInch_ = ppi > 0 ? ppi : 96; }

    const std::vector<TQRBand*>& Bands() const { return bands_; }
    // The first enabled band of that type, or null.
    TQRBand* BandOf(TQRBandType type) const;

    // The page in report units (margins included).
    QSizeF PageSizeUnits() const;

    // The report as it stands now, over the records the data source holds
    // now: pages are counted at once and drawn when asked for.
    std::unique_ptr<report::PreparedReport> Prepare() const;
    // Shows the prepared report in the modal preview window; returns when
    // the user closes it.
    void Preview() const;

private:
    friend class TQRBand;
    TDataSource* dataSource_ = nullptr;
    QString title_;
    TPrinterOrientation orientation_ = poPortrait;
    QPageSize::PageSizeId paper_ = QPageSize::A4;
    int pixelsPerInch_;
    std::vector<TQRBand*> bands_;
};
