// A progress gauge.
#include "Gauge.h"

#include <QPainter>

TGauge::TGauge(QWidget* parent) : QWidget(parent), TControl(*this, nullptr) {}

void TGauge::SetMinValue(qint64 value) {
    min_ = value;
    max_ = std::max(max_, min_);
    SetProgress(progress_);
}

void TGauge::SetMaxValue(qint64 value) {
    max_ = value;
    min_ = std::min(min_, max_);
    SetProgress(progress_);
}

void TGauge::SetProgress(qint64 value) {
    const qint64 clamped = std::clamp(value, min_, max_);
    if (clamped == progress_) return;
    progress_ = clamped;
    update();
}

int TGauge::PercentDone() const {
    if (max_ == min_) return 0;
    return static_cast<int>((progress_ - min_) * 100 / (max_ - min_));
}

void TGauge::SetShowText(bool show) {
    showText_ = show;
    update();
}

void TGauge::SetForeColor(const QColor& color) {
    fore_ = color;
    update();
}

void TGauge::SetBackColor(const QColor& color) {
    back_ = color;
    update();
}

void TGauge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect area = rect();
    painter.fillRect(area, back_);
    const int done =
        max_ == min_ ? 0 : static_cast<int>((progress_ - min_) * area.width() / (max_ - min_));
    painter.fillRect(QRect(area.left(), area.top(), done, area.height()), fore_);
    if (showText_)
        painter.drawText(area, Qt::AlignCenter, QStringLiteral("%1%").arg(PercentDone()));
}
