// A user's typing for widget tests.
#include "UserInput.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace vcl::testing {

void TypeText(QWidget& target, const QString& text) {
    for (const QChar c : text) {
        // ASCII characters carry their key code (Qt's codes are theirs
        // in upper case); others only their text, as an input method gives.
        const int key = c.unicode() < 0x80 ? c.toUpper().unicode() : 0;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(&target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(&target, &release);
    }
}

}  // namespace vcl::testing
