// The Qt application object of the program and of widget tests.
#include "QtApplication.h"

#include "vcl/Application.h"

namespace vcl {

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        Application->HandleException(std::current_exception());
        return false;
    }
}

}  // namespace vcl
