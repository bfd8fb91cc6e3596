// The base of the program's own controls.
#include "CustomControl.h"

#include <QEvent>
#include <QFontMetrics>

TCustomControl::TCustomControl(QWidget* parent)
    : QAbstractScrollArea(parent), TControl(*this, nullptr) {
    setFocusPolicy(Qt::StrongFocus);
}

int TCustomControl::TextWidth(const QString& text) const {
    return QFontMetrics(font()).horizontalAdvance(text);
}

int TCustomControl::TextHeight(const QString&) const {
    return QFontMetrics(font()).height();
}

void TCustomControl::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.setFont(font());
    Paint(painter);
}

void TCustomControl::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) vcl::Guarded([this] { FontChanged(); });
}

void TCustomControl::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    vcl::Guarded([this] { Enter(); });
}

void TCustomControl::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    vcl::Guarded([this] { Exit(); });
}
