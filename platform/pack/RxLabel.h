// The shadowed label and the animated image.
#pragma once

#include <QIcon>
#include <QTimer>
#include <vector>

#include "vcl/StdCtrls.h"

// A label whose text carries a shadow below and to the right.
class TRxLabel : public TLabel {
    Q_OBJECT
public:
    explicit TRxLabel(QWidget* parent = nullptr) : TLabel(parent) {}
    void SetShadowColor(const QColor& color) { shadow_ = color; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor shadow_ = Qt::gray;
};

// Frames shown one after another while active.
class TAnimatedImage : public QLabel, public TControl {
    Q_OBJECT
public:
    explicit TAnimatedImage(QWidget* parent = nullptr);

    void SetFrames(std::vector<QPixmap> frames);
    bool Active() const { return timer_.isActive(); }
    void SetActive(bool active);
    int FrameIndex() const { return frame_; }

private:
    void ShowFrame(int index);

    std::vector<QPixmap> frames_;
    QTimer timer_;
    int frame_ = 0;
};
