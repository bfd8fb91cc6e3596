// Event handler types and the guard every event goes through: an exception
// that escapes a handler is shown by the application's default display and
// ends that handler only, as the program's commands rely on.
#pragma once

#include <QChar>
#include <functional>

class TComponent;

using TNotifyEvent = std::function<void(TComponent* sender)>;
using TCloseQueryEvent = std::function<void(TComponent* sender, bool& canClose)>;
using TTabChangingEvent = std::function<void(TComponent* sender, bool& allowChange)>;
// A typed character; setting it to 0 swallows it.
using TKeyPressEvent = std::function<void(TComponent* sender, QChar& key)>;

namespace vcl {

// Runs Handler; an exception it raises goes to the default display.
void Guarded(const std::function<void()>& handler);

// Marks changes made by the program itself: controls fire no change event
// for them where the old platform fired none.
class Silence {
public:
    explicit Silence(int& depth) : depth_(depth) { ++depth_; }
    ~Silence() { --depth_; }
    Silence(const Silence&) = delete;
    Silence& operator=(const Silence&) = delete;

private:
    int& depth_;
};

// Fires a notify event when one is bound, guarded.
inline void Fire(const TNotifyEvent& event, TComponent* sender) {
    if (event) Guarded([&] { event(sender); });
}

}  // namespace vcl
