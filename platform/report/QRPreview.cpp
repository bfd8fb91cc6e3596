// The preview window.
#include "report/QRPreview.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

#include "report/QRPrintDialog.h"
#include "report/QRPrinter.h"
#include "report/QuickRpt.h"
#include "rtl/Exceptions.h"
#include "vcl/Application.h"

namespace report {

// The page on a grey desk.
class PageView : public QWidget {
public:
    explicit PageView(QWidget* parent) : QWidget(parent) {}
    // Keeps the pointer without copying, so the image must outlive its use here. The explicit
    // update is needed because a new page of the same size changes no geometry and would not cause
    // a repaint by itself.
    void SetImage(const QImage* image) {
        image_ = image;
        setFixedSize(image_->size() + QSize(2 * kDesk, 2 * kDesk));
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Dark));
        if (!image_) return;
        const QPoint at((width() - image_->width()) / 2, kDesk);
        // The shadow is painted first, 4 pixels right and down; the page then covers all of it but
        // a strip along its right and bottom edges.
        painter.fillRect(QRect(at + QPoint(4, 4), image_->size()), QColor(64, 64, 64));
        painter.drawImage(at, *image_);
    }

private:
    static constexpr int kDesk = 12;
    const QImage* image_ = nullptr;
};

}  // namespace report

namespace {

constexpr int kToolbarHeight = 36;
constexpr int kStatusHeight = 22;

// The position in this list is the Zoom value and also the index into kPercents, so the three must
// keep the same order. The first two have no fixed percentage; Scale works them out from the
// window.
const char* const kZooms[] = {
    "Страница целиком", "По ширине", "50%", "75%", "100%", "150%", "200%"};
const double kPercents[] = {0, 0, 0.5, 0.75, 1.0, 1.5, 2.0};

// The wait cursor while the pages print.
struct Busy {
    // Tied to a scope so that the cursor comes back on an exception too.
    Busy() { Screen->SetCursor(crHourGlass); }
    ~Busy() { Screen->SetCursor(crDefault); }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;
};

}  // namespace

// Takes over the prepared run. The controls are made before the scroll area, because FormResize
// takes a non-null scroll_ as the sign that all it arranges exists.
TQRPreview::TQRPreview(std::unique_ptr<report::PreparedReport> report, TComponent* owner)
    : TForm(owner), report_(std::move(report)) {
    SetName(QStringLiteral("QRPreview"));
    SetCaption(QStringLiteral("Просмотр: %1").arg(report_->Report().ReportTitle()));
    SetPosition(poScreenCenter);
    SetClientSize(900, 700);
    const auto make = [this]<class T>(T*& control, const char* name) {
        control = NewComponent<T>(*this);
        control->SetName(QString::fromLatin1(name));
        control->SetParent(this);
    };
    make(FirstBtn, "FirstBtn");
    make(PriorBtn, "PriorBtn");
    make(NextBtn, "NextBtn");
    make(LastBtn, "LastBtn");
    make(PageLabel, "PageLabel");
    make(ZoomBox, "ZoomBox");
    make(PrintBtn, "PrintBtn");
    make(CloseBtn, "CloseBtn");
    make(StatusLabel, "StatusLabel");
    // Four buttons 38 apart move x from 6 to 158; the page label, zoom box and the two buttons on
    // the right are placed from there.
    int x = 6;
    for (auto [button, caption, hint] : {std::tuple{FirstBtn, "|<", "Первая страница"},
                                         std::tuple{PriorBtn, "<", "Предыдущая страница"},
                                         std::tuple{NextBtn, ">", "Следующая страница"},
                                         std::tuple{LastBtn, ">|", "Последняя страница"}}) {
        button->SetCaption(QString::fromUtf8(caption));
        button->SetHint(QString::fromUtf8(hint));
        button->SetShowHint(true);
        button->SetBounds(x, 5, 36, 26);
        x += 38;
    }
    FirstBtn->OnClick = [this](TComponent*) { ShowPage(0); };
    // May ask for page -1, as the next button may ask for one past the end; ShowPage clamps both.
    PriorBtn->OnClick = [this](TComponent*) { ShowPage(page_ - 1); };
    NextBtn->OnClick = [this](TComponent*) { ShowPage(page_ + 1); };
    LastBtn->OnClick = [this](TComponent*) { ShowPage(report_->PageCount() - 1); };
    PageLabel->SetBounds(x + 6, 9, 190, 18);
    ZoomBox->SetStyle(csDropDownList);
    for (const char* zoom : kZooms) ZoomBox->Items().Add(QString::fromUtf8(zoom));
    // Selected before OnChange is connected, so this first choice cannot start a Render while the
    // page view does not exist yet.
    ZoomBox->SetItemIndex(zm100);
    ZoomBox->SetBounds(x + 200, 5, 150, 26);
    ZoomBox->OnChange = [this](TComponent*) { SetZoom(static_cast<Zoom>(ZoomBox->ItemIndex())); };
    PrintBtn->SetCaption(QStringLiteral("Печать"));
    PrintBtn->SetBounds(x + 360, 5, 90, 26);
    PrintBtn->OnClick = [this](TComponent*) { PrintBtnClick(); };
    CloseBtn->SetCaption(QStringLiteral("Закрыть"));
    CloseBtn->SetModalResult(mrOk);
    CloseBtn->SetCancel(true);
    CloseBtn->SetBounds(x + 454, 5, 90, 26);

    scroll_ = new QScrollArea(this);
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll_->setBackgroundRole(QPalette::Dark);
    view_ = new report::PageView(scroll_);
    scroll_->setWidget(view_);
    // Without focus the scroll area does not take Page Up and Page Down for scrolling, and the
    // keys reach the form, where they turn pages.
    scroll_->setFocusPolicy(Qt::NoFocus);
    // The scroll area needs its size before the first page is shown, since the fitted zooms are
    // worked out from it.
    FormResize();
    ShowPage(0);
    Loaded();
}

TQRPreview::~TQRPreview() = default;

void TQRPreview::FormResize() {
    if (!scroll_) return;
    scroll_->setGeometry(0, kToolbarHeight, width(),
                         std::max(0, height() - kToolbarHeight - kStatusHeight));
    StatusLabel->SetBounds(6, height() - kStatusHeight + 2, std::max(0, width() - 12),
                           kStatusHeight - 4);
    // Only the two fitted zooms depend on the window's size; at a fixed percentage the image
    // already drawn stays valid.
    if (zoom_ == zmWholePage || zoom_ == zmPageWidth) Render();
}

void TQRPreview::keyPressEvent(QKeyEvent* event) {
    // Printing lets events through from inside its loop, so keys can arrive while the pages print;
    // they are dropped so the page does not change meanwhile.
    if (printing_) return;
    switch (event->key()) {
        case Qt::Key_PageDown:
            ShowPage(page_ + 1);
            return;
        case Qt::Key_PageUp:
            ShowPage(page_ - 1);
            return;
        case Qt::Key_Home:
            ShowPage(0);
            return;
        case Qt::Key_End:
            ShowPage(report_->PageCount() - 1);
            return;
        default:
            TForm::keyPressEvent(event);
    }
}

void TQRPreview::ShowPage(int index) {
    // Callers may pass any index: with 12 pages, 12 becomes 11 and -1 becomes 0. The navigation
    // buttons below are enabled from the clamped value.
    page_ = std::clamp(index, 0, std::max(0, report_->PageCount() - 1));
    PageLabel->SetCaption(
        QStringLiteral("Страница %1 из %2").arg(page_ + 1).arg(report_->PageCount()));
    FirstBtn->SetEnabled(page_ > 0);
    PriorBtn->SetEnabled(page_ > 0);
    NextBtn->SetEnabled(page_ + 1 < report_->PageCount());
    LastBtn->SetEnabled(page_ + 1 < report_->PageCount());
    Render();
    scroll_->verticalScrollBar()->setValue(0);
}

void TQRPreview::SetZoom(Zoom zoom) {
    zoom_ = zoom;
    // Brings the box into line when the zoom was set from code; when the change came from the box
    // itself, the two already agree.
    if (ZoomBox->ItemIndex() != zoom) ZoomBox->SetItemIndex(zoom);
    Render();
}

double TQRPreview::Scale() const {
    const QSizeF page = report_->PageSize();
    // Room kept free around a fitted page: the desk on both sides, a scroll bar and a little
    // slack. The 12 is PageView's kDesk and has to change with it, or a fitted page would no
    // longer match the space it is given.
    const double free = 2 * 12 + scroll_->verticalScrollBar()->sizeHint().width() + 4;
    // The outer size is used because it does not shrink when a scroll bar appears; a scale taken
    // from the inner area could flip back and forth with the bars.
    const QSize viewport = scroll_->size();
    if (zoom_ == zmWholePage)
        return std::max(0.05, std::min((viewport.width() - free) / page.width(),
                                       (viewport.height() - free) / page.height()));
    if (zoom_ == zmPageWidth) return std::max(0.05, (viewport.width() - free) / page.width());
    // At 100% a report inch covers a logical screen inch: a report of 96 units per inch on a 120
    // dpi screen is drawn at 120 / 96 = 1.25.
    return kPercents[zoom_] * logicalDpiY() / report_->Report().PixelsPerInch();
}

void TQRPreview::Render() {
    const double scale = Scale();
    const QSizeF page = report_->PageSize() * scale;
    // At least one pixel each way, since a painter cannot open on an empty image. The page is
    // drawn afresh at each scale, not stretched, which keeps the text sharp.
    image_ = QImage(std::max(1, int(page.width())), std::max(1, int(page.height())),
                    QImage::Format_RGB32);
    // DrawPage leaves the background to its caller, and a new QImage holds undefined pixels.
    image_.fill(Qt::white);
    QPainter painter(&image_);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(scale, scale);
    report_->DrawPage(painter, page_);
    // The painter is closed before the view gets the image, so no painting is in progress on it
    // when the view draws it.
    painter.end();
    view_->SetImage(&image_);
}

// Closing while pages print only asks the run to stop. The window has to stay, because
// PrintBtnClick is still on the stack using its report and controls; a further close is needed
// once the run has ended.
void TQRPreview::FormCloseQuery(bool& canClose) {
    if (!printing_) return;
    stopRequested_ = true;
    canClose = false;
}

namespace {

// The window while its pages print: every control but the stop button
// idle, and all of it back however the run ends.
class PrintingState {
public:
    PrintingState(TQRPreview& preview, bool& printing) : preview_(preview), printing_(printing) {
        printing_ = true;
        for (TControl* control : Controls()) control->SetEnabled(false);
        preview_.PrintBtn->SetCaption(QStringLiteral("Прервать"));
    }
    // Runs on normal end, stop and error alike. The navigation buttons are left to ShowPage, since
    // which of them are enabled depends on the page; busy_ is destroyed after this body, so the
    // wait cursor lasts through that redraw.
    ~PrintingState() {
        printing_ = false;
        preview_.PrintBtn->SetCaption(QStringLiteral("Печать"));
        preview_.ZoomBox->SetEnabled(true);
        preview_.CloseBtn->SetEnabled(true);
        preview_.ShowPage(preview_.PageIndex());  // the navigation buttons as they belong
    }
    PrintingState(const PrintingState&) = delete;
    PrintingState& operator=(const PrintingState&) = delete;

private:
    // The print button is left out because it serves as the stop button during the run.
    std::vector<TControl*> Controls() const {
        return {preview_.FirstBtn, preview_.PriorBtn, preview_.NextBtn,
                preview_.LastBtn,  preview_.ZoomBox,  preview_.CloseBtn};
    }
    TQRPreview& preview_;
    bool& printing_;
    const Busy busy_;
};

}  // namespace

void TQRPreview::PrintBtnClick() {
    // A second click arrives here nested, through processEvents in the progress callback below. It
    // only sets the flag, and the outer call acts on it when control returns to that callback.
    if (printing_) {
        stopRequested_ = true;
        return;
    }
    const ComponentPtr<TQRPrintDialog> dialog =
        MakeComponent<TQRPrintDialog>(report_->PageCount(), report_->Report().ReportTitle(), this);
    if (dialog->ShowModal() != mrOk) return;
    const report::PrintSettings settings = dialog->Settings();
    // Clears a stop left over from an earlier run, which would otherwise end this one at its first
    // page.
    stopRequested_ = false;
    try {
        // Lives inside the try block, so the controls are back before a handler runs or the final
        // message is set.
        const PrintingState state(*this, printing_);
        QElapsedTimer shown;
        shown.start();
        report::PrintReport(*report_, settings, [&](int page, int count) {
            // Updating at most every 100 ms keeps short pages from being slowed by repaints; the
            // last page is reported regardless, so the count ends complete.
            if (shown.elapsed() >= 100 || page == count) {
                StatusLabel->SetCaption(
                    QStringLiteral("Печать: страница %1 из %2").arg(page).arg(count));
                // Only the stop button and the close box can act now.
                QCoreApplication::processEvents();
                shown.restart();
            }
            // Tested after the events have run, so a click just handled takes effect at once. The
            // exception carries the stop out through PrintReport to the handler below.
            if (stopRequested_) throw EAbort(QString());
        });
    } catch (const EAbort&) {
        StatusLabel->SetCaption(QStringLiteral("Печать прервана."));
        return;
    }
    // An empty file name means the pages went to a printer, so the message names the printer;
    // otherwise it names the file.
    StatusLabel->SetCaption(
        settings.pdfFile.isEmpty()
            ? QStringLiteral("Отчёт отправлен на принтер %1.").arg(settings.printerName)
            : QStringLiteral("Отчёт записан в файл %1.").arg(settings.pdfFile));
}
