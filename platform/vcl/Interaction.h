// The interaction seam: every modal show, message box, input box, common
// dialog and error display of the program passes through one replaceable
// handler. The program's run uses real Qt windows; a test installs a script
// that answers in order and records what was shown.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <optional>

#include "vcl/ModalResult.h"
#include "vcl/Set.h"

class TForm;

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbHelp };

// A set of message box buttons: MessageDlg(text, mtConfirmation, {mbYes, mbNo}, 0).
using TMsgDlgButtons = TSet<TMsgDlgBtn>;

namespace vcl {

// The modal result a button of a message box gives.
TModalResult ResultOf(TMsgDlgBtn button);
// The box's kind and buttons in words ("confirmation Yes/No"), for records.
QString Describe(TMsgDlgType type);
QString Describe(const TMsgDlgButtons& buttons);
// "default No", or empty for the box's own default.
QString DescribeDefault(std::optional<TMsgDlgBtn> button);

// What a file dialog is asked: the filter as (description, masks) pairs.
struct FileDialogRequest {
    bool save = false;
    QString title;
    QString filter;       // "text|mask|text|mask"
    int filterIndex = 1;  // 1-based, as the program counts
    QString initialDir;
    QString fileName;
    QString defaultExt;
};

struct FileDialogAnswer {
    QString fileName;
    int filterIndex = 1;
};

class Interaction {
public:
    virtual ~Interaction() = default;

    // Runs Form's modal loop until its modal result is set; the result.
    virtual TModalResult ShowModal(TForm& form) = 0;
    virtual void ShowMessage(const QString& text) = 0;
    // Enter chooses DefaultButton when given, else the box's first button.
    virtual TModalResult MessageDlg(const QString& text, TMsgDlgType type,
                                    const TMsgDlgButtons& buttons,
                                    std::optional<TMsgDlgBtn> defaultButton) = 0;
    // True on OK, with Value changed to the answer (which may be empty).
    virtual bool InputQuery(const QString& caption, const QString& prompt, QString& value) = 0;
    // True on OK, with Font changed to the chosen one.
    virtual bool FontDialog(QFont& font) = 0;
    virtual std::optional<FileDialogAnswer> FileDialog(const FileDialogRequest& request) = 0;
    // The application's default display of an error that escaped a handler.
    virtual void ShowError(const QString& message) = 0;
};

// The handler in force: the installed one, else the real windows.
Interaction& CurrentInteraction();
// Installs Handler (null restores the real windows); the previous one.
Interaction* SetInteraction(Interaction* handler);

}  // namespace vcl
