// The shadowed label and the animated image.
#include "RxLabel.h"

#include <QPainter>

void TRxLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect area = contentsRect();
    const int flags =
        static_cast<int>(alignment()) | (wordWrap() ? Qt::TextWordWrap : 0) | Qt::TextShowMnemonic;
    painter.setPen(shadow_);
    painter.drawText(area.translated(1, 1), flags, text());
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(area, flags, text());
}

TAnimatedImage::TAnimatedImage(QWidget* parent) : QLabel(parent), TControl(*this, nullptr) {
    timer_.setInterval(100);
    connect(&timer_, &QTimer::timeout, this, [this] {
        ShowFrame(frames_.empty() ? 0 : (frame_ + 1) % static_cast<int>(frames_.size()));
    });
}

void TAnimatedImage::SetFrames(std::vector<QPixmap> frames) {
    frames_ = std::move(frames);
    ShowFrame(0);
}

void TAnimatedImage::SetActive(bool active) {
    if (active && !frames_.empty())
        timer_.start();
    else
        timer_.stop();
}

void TAnimatedImage::ShowFrame(int index) {
    frame_ = index;
    setPixmap(index < static_cast<int>(frames_.size()) ? frames_[static_cast<size_t>(index)]
                                                       : QPixmap());
}
