// A user's typing for widget tests: each character goes to the widget as
// a key press and release with its text, as the keyboard delivers it.
// (QTest::keyClicks aborts on characters outside Latin-1, Cyrillic among
// them.)
#pragma once

#include <QString>

class QWidget;

namespace vcl::testing {

void TypeText(QWidget& target, const QString& text);

}  // namespace vcl::testing
