// A timer component: OnTimer every Interval milliseconds while enabled,
// on the GUI thread.
#pragma once

#include <QTimer>

#include "vcl/Component.h"
#include "vcl/Events.h"

class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* owner = nullptr);

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    int Interval() const { return timer_.interval(); }
    void SetInterval(int msec);

    TNotifyEvent OnTimer;

private:
    void Update();

    QTimer timer_;
    bool enabled_ = true;
};
