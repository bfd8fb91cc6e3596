// The pack's draw grid helpers, splitter and tabbed notebook.
#include "RxGrids.h"

#include <QMouseEvent>
#include <QPainter>

namespace pack {

void DrawCellText(QPainter& painter, const QRect& rect, const QString& text, TAlignment alignment) {
    painter.save();
    painter.setClipRect(rect);
    painter.drawText(rect.adjusted(2, 0, -2, 0),
                     static_cast<int>(vcl::QtAlignment(alignment)) | Qt::TextSingleLine, text);
    painter.restore();
}

}  // namespace pack

TRxSplitter::TRxSplitter(QWidget* parent) : QWidget(parent), TControl(*this, nullptr) {
    setCursor(Qt::SplitVCursor);
}

void TRxSplitter::SetControlFirst(TControl* control) {
    first_ = control ? &control->Widget() : nullptr;
}

void TRxSplitter::SetControlSecond(TControl* control) {
    second_ = control ? &control->Widget() : nullptr;
}

bool TRxSplitter::Horizontal() const {
    return Align() != alLeft && Align() != alRight;
}

void TRxSplitter::MoveBy(int delta) {
    if (!first_ || !second_ || delta == 0) return;
    TControl* a = ControlOf(first_);
    TControl* b = ControlOf(second_);
    if (!a || !b) return;
    const bool horizontal = Horizontal();
    const int sizeA = horizontal ? a->Height() : a->Width();
    const int sizeB = horizontal ? b->Height() : b->Width();
    const int d = std::clamp(delta, limit_ - sizeA, sizeB - limit_);
    if (d == 0) return;
    // The control that is not filling the rest changes its own size; the
    // client-aligned one takes what is left.
    if (b->Align() != alClient) {
        if (horizontal)
            b->SetHeight(sizeB - d);
        else
            b->SetWidth(sizeB - d);
    }
    if (a->Align() != alClient) {
        if (horizontal)
            a->SetHeight(sizeA + d);
        else
            a->SetWidth(sizeA + d);
    }
}

void TRxSplitter::mousePressEvent(QMouseEvent* event) {
    pressedAt_ =
        Horizontal() ? qRound(event->globalPosition().y()) : qRound(event->globalPosition().x());
}

void TRxSplitter::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton)) return;
    const int now =
        Horizontal() ? qRound(event->globalPosition().y()) : qRound(event->globalPosition().x());
    MoveBy(now - pressedAt_);
    pressedAt_ = now;
}

void TRxSplitter::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().button());
}

TTabSheet* TTabbedNotebook::AddPage(const QString& name) {
    auto* page = NewComponent<TTabSheet>(*this);
    page->SetCaption(name);
    page->SetPageControl(this);
    return page;
}

QStringList TTabbedNotebook::PageNames() const {
    QStringList names;
    for (int i = 0; i < PageCount(); ++i) names << Pages(i)->Caption();
    return names;
}
