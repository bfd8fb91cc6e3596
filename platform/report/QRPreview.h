// The preview window of a report: one page at a time at the zoom chosen,
// drawn only when it is shown, with page navigation (also PageUp,
// PageDown, Home and End) and "Печать", which opens the print dialog and
// prints to the printer or PDF file chosen there. While the pages print,
// the status line counts them and the button, now "Прервать", stops the
// run; the window does not close before it is over.
#pragma once

#include <QImage>
#include <memory>

#include "report/PreparedReport.h"
#include "vcl/Buttons.h"
#include "vcl/Form.h"
#include "vcl/ListControls.h"
#include "vcl/StdCtrls.h"

class QScrollArea;

namespace report {
class PageView;
}

class TQRPreview : public TForm {
    Q_OBJECT
public:
    explicit TQRPreview(std::unique_ptr<report::PreparedReport> report,
                        TComponent* owner = nullptr);
    ~TQRPreview() override;

    const report::PreparedReport& Report() const { return *report_; }
    // 0-based page shown.
    int PageIndex() const { return page_; }
    void ShowPage(int index);
    // The page as drawn on screen now.
    const QImage& PageImage() const { return image_; }

    // The zoom choices in ZoomBox's order.
    enum Zoom { zmWholePage, zmPageWidth, zm50, zm75, zm100, zm150, zm200 };
    void SetZoom(Zoom zoom);

    TButton* FirstBtn = nullptr;
    TButton* PriorBtn = nullptr;
    TButton* NextBtn = nullptr;
    TButton* LastBtn = nullptr;
    TLabel* PageLabel = nullptr;
    TComboBox* ZoomBox = nullptr;
    TButton* PrintBtn = nullptr;
    TButton* CloseBtn = nullptr;
    TLabel* StatusLabel = nullptr;

    bool Printing() const { return printing_; }

protected:
    void FormResize() override;
    void FormCloseQuery(bool& canClose) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void PrintBtnClick();
    // Draws the page shown at the zoom in force.
    void Render();
    double Scale() const;

    std::unique_ptr<report::PreparedReport> report_;
    int page_ = 0;
    Zoom zoom_ = zm100;
    QImage image_;
    QScrollArea* scroll_ = nullptr;     // a child
    report::PageView* view_ = nullptr;  // the scroll area's
    bool printing_ = false;
    bool stopRequested_ = false;
};
