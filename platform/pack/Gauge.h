// A progress gauge: a bar from MinValue to MaxValue, drawn in ForeColor on
// BackColor, with the percentage written on it unless ShowText is off.
#pragma once

#include <QColor>
#include <QWidget>

#include "vcl/Control.h"

class TGauge : public QWidget, public TControl {
    Q_OBJECT
public:
    explicit TGauge(QWidget* parent = nullptr);

    qint64 MinValue() const { return min_; }
    qint64 MaxValue() const { return max_; }
    qint64 Progress() const { return progress_; }
    void SetMinValue(qint64 value);
    void SetMaxValue(qint64 value);
    // Kept within MinValue..MaxValue.
    void SetProgress(qint64 value);
    void AddProgress(qint64 value) { SetProgress(progress_ + value); }
    int PercentDone() const;

    bool ShowText() const { return showText_; }
    void SetShowText(bool show);
    void SetForeColor(const QColor& color);
    void SetBackColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qint64 min_ = 0, max_ = 100, progress_ = 0;
    bool showText_ = true;
    QColor fore_ = Qt::black, back_ = Qt::white;
};
