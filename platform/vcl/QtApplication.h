// The Qt application object of the program and of widget tests: an error
// that escapes any event handler, also one the class library did not
// guard, goes to the default display and the event loop goes on.
#pragma once

#include <QApplication>

namespace vcl {

class GuardedApplication : public QApplication {
public:
    GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace vcl
