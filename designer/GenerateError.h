// A refused statement generation: the message for the user, how it is
// shown, and the control that gets the focus; and the test for text the
// working file cannot hold.
#pragma once

#include <QString>

#include "rtl/Exceptions.h"

namespace designer {

// Where the designer puts the focus: on a clone page (an index into
// GeneratorInput::pages) it shows the group and focuses a control of the
// row; on page 0 (page -1) it shows that page.
struct GenerateFocus {
    enum class Control {
        None,            // the page alone
        Value,           // "ED" + row: field rows from 1, the general row F + 1
        Replace,         // "Choise" + "ED" + row
        CalcName,        // "Edv" + row
        CalcExpression,  // "Edvex" + row
    };
    int page = -1;
    int group = -1;
    int row = 0;
    Control control = Control::None;

    bool operator==(const GenerateFocus&) const = default;
};

class EGenerateError : public Exception {
public:
    enum class Display {
        Message,  // a plain message box
        Error,    // the application's error display
    };
    EGenerateError(const QString& message, Display display, const GenerateFocus& focus)
        : Exception(message), display_(display), focus_(focus) {}

    Display display() const { return display_; }
    const GenerateFocus& focus() const { return focus_; }

private:
    Display display_;
    GenerateFocus focus_;
};

// The first character of text that the working file's code page lacks;
// empty when it has them all.
QString UnstorableCharacter(const QString& text);
// What the user is told about such a character.
QString UnstorableMessage(const QString& character);

}  // namespace designer
