// The scrolling text panel: fixed lines of text move up over the panel on
// a timer while it is active. Activating it hides the children that were
// visible; stopping shows exactly those again.
#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <vector>

#include "rtl/StringList.h"
#include "vcl/Control.h"

class TSecretPanel : public QWidget, public TControl {
    Q_OBJECT
public:
    explicit TSecretPanel(QWidget* parent = nullptr);

    TStrings& Lines() { return lines_; }
    bool Active() const { return timer_.isActive(); }
    void SetActive(bool active);
    int Interval() const { return timer_.interval(); }
    void SetInterval(int msec) { timer_.setInterval(msec); }
    // How far the text has moved up, in pixels.
    int ScrollOffset() const { return offset_; }

    TNotifyEvent OnDblClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void Tick();

    TStringList lines_;
    QTimer timer_;
    int offset_ = 0;
    std::vector<QPointer<QWidget>> hidden_;
};
