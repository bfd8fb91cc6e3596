// The application object, the screen's cursor and the mouse: the title and
// help file, the main form and the message loop, and the default display
// of errors that escape event handlers.
#pragma once

#include <QPoint>
#include <QString>
#include <exception>
#include <memory>

#include "vcl/Component.h"

class TForm;
class QTextBrowser;

class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;

    // Sets up what the windows need: the Russian texts of Qt's standard
    // buttons and dialogs, and the mapping of old font names.
    void Initialize();

    // The title of message boxes and the help window; the program's name
    // until one is set. Window titles stay exactly the forms' captions.
    QString Title() const;
    void SetTitle(const QString& title);
    const QString& HelpFile() const { return helpFile_; }
    void SetHelpFile(const QString& file) { helpFile_ = file; }

    TForm* MainForm() const { return mainForm_; }
    // Creates a form of class T owned by the application; the first one
    // created becomes the main form.
    template <class T>
    void CreateForm(T*& form) {
        form = NewComponent<T>(*this, this);
        if (!mainForm_) mainForm_ = form;
    }
    void SetMainForm(TForm* form) { mainForm_ = form; }

    // Shows the main form and runs the message loop until it closes; the
    // forms are freed at its end.
    int Run();
    // Frees the forms the application owns and the help window, while Qt
    // is still there to take their windows down.
    void FreeForms();
    void Terminate();
    void ProcessMessages();

    // The default error display: the message in an error box, nothing for
    // EAbort; the program goes on.
    void HandleException(std::exception_ptr error);

    // Opens the help window on the help file's text; false when the file
    // is not there (the window then says so).
    bool HelpContext(int context);
    QTextBrowser* HelpWindow() const { return help_.get(); }

private:
    QString title_;
    QString helpFile_;
    TForm* mainForm_ = nullptr;
    std::unique_ptr<QTextBrowser> help_;
};

extern TApplication* const Application;

enum TCursor { crDefault, crHourGlass, crArrow, crCross, crIBeam };

class TScreen {
public:
    TCursor Cursor() const { return cursor_; }
    // crHourGlass shows the wait cursor over every window until crDefault.
    void SetCursor(TCursor cursor);

private:
    TCursor cursor_ = crDefault;
};

extern TScreen* const Screen;

namespace vcl {
// The mouse cursor's position on the screen.
QPoint CursorPos();
}  // namespace vcl
