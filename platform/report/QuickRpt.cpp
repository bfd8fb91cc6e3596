// The report component: its page and its bands.
#include "report/QuickRpt.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

#include "report/PreparedReport.h"
#include "report/QRPreview.h"

namespace {

int ScreenPixelsPerInch() {
    // Without a screen the usual 96 is taken, so the units per inch are never zero.
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? static_cast<int>(std::lround(screen->logicalDotsPerInchY())) : 96;
}

}  // namespace

TQuickReport::TQuickReport(TComponent* owner)
    : TComponent(owner), pixelsPerInch_(ScreenPixelsPerInch()) {}

TQuickReport::~TQuickReport() {
    // Bands keep a pointer back to their report; clearing it keeps a band that outlives the report
    // from reaching a destroyed object.
    for (TQRBand* band : bands_) band->report_ = nullptr;
}

TQRBand* TQuickReport::BandOf(TQRBandType type) const {
    for (TQRBand* band : bands_)
        if (band->BandType() == type && band->Enabled()) return band;
    return nullptr;
}

// Portrait A4 at 96 units per inch is about 794 by 1122 units; landscape swaps the two.
QSizeF TQuickReport::PageSizeUnits() const {
    const QSizeF inches = QPageSize(paper_).size(QPageSize::Inch);
    const QSizeF units = inches * pixelsPerInch_;
    return orientation_ == poLandscape ? units.transposed() : units;
}

std::unique_ptr<report::PreparedReport> TQuickReport::Prepare() const {
    return std::make_unique<report::PreparedReport>(*this);
}

void TQuickReport::Preview() const {
    // The window takes over the prepared report, and both live until ShowModal returns and the
    // pointer goes out of scope.
    const ComponentPtr<TQRPreview> preview = MakeComponent<TQRPreview>(Prepare());
    preview->ShowModal();
}
