// Message boxes, input boxes and the common dialogs, all through the
// interaction seam.
#pragma once

#include <QFont>
#include <QString>

#include "vcl/Component.h"
#include "vcl/Interaction.h"

void ShowMessage(const QString& text);
// The button the user chose, as a modal result.
TModalResult MessageDlg(const QString& text, TMsgDlgType type, const TMsgDlgButtons& buttons,
                        int helpContext = 0);
// The same with Enter choosing DefaultButton: a destructive question
// defaults to its harmless answer.
TModalResult MessageDlg(const QString& text, TMsgDlgType type, const TMsgDlgButtons& buttons,
                        int helpContext, TMsgDlgBtn defaultButton);
// True on OK; Value then holds the answer, which may be empty.
bool InputQuery(const QString& caption, const QString& prompt, QString& value);
// The answer on OK, Default on Cancel.
QString InputBox(const QString& caption, const QString& prompt, const QString& defaultValue);

enum TOpenOption {
    ofOverwritePrompt,
    ofHideReadOnly,
    ofNoChangeDir,
    ofFileMustExist,
    ofPathMustExist,
    ofCreatePrompt
};
using TOpenOptions = TSet<TOpenOption>;

// The open file dialog. Execute is true when a file was chosen; FileName
// then holds its full path. Unless ofNoChangeDir is set, the process's
// current folder moves to the chosen file's folder, as the program expects.
class TOpenDialog : public TComponent {
public:
    using TComponent::TComponent;

    QString Title;
    QString Filter;  // "description|masks|description|masks"
    int FilterIndex = 1;
    QString DefaultExt;
    QString FileName;
    QString InitialDir;
    TOpenOptions Options;

    bool Execute();

protected:
    virtual bool IsSave() const { return false; }

private:
    // The reason Name cannot be taken, or empty when it can.
    QString Refusal(const QString& name);
};

// The save dialog: as the open dialog, with the overwrite prompt.
class TSaveDialog : public TOpenDialog {
public:
    using TOpenDialog::TOpenDialog;

protected:
    bool IsSave() const override { return true; }
};

// The font dialog keeps the font last chosen in it and opens with it.
class TFontDialog : public TComponent {
public:
    explicit TFontDialog(TComponent* owner = nullptr);

    QFont Font;

    bool Execute();
};

namespace vcl {
// The font a form description's face name stands for: "MS Sans Serif"
// and the other old faces map to the default sans font, same point size.
QFont MapFont(const QString& face, int pointSize);
}  // namespace vcl
