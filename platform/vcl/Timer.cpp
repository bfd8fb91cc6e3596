// A timer component.
#include "Timer.h"

TTimer::TTimer(TComponent* owner) : TComponent(owner) {
    timer_.setInterval(1000);
    QObject::connect(&timer_, &QTimer::timeout, [this] { vcl::Fire(OnTimer, this); });
    Update();
}

void TTimer::SetEnabled(bool enabled) {
    enabled_ = enabled;
    Update();
}

void TTimer::SetInterval(int msec) {
    timer_.setInterval(std::max(0, msec));
    Update();
}

// A timer without an interval does not run, as on the old platform.
void TTimer::Update() {
    if (enabled_ && timer_.interval() > 0)
        timer_.start();
    else
        timer_.stop();
}
