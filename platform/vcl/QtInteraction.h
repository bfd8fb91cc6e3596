// The seam's real side: Qt windows and dialogs on screen.
#pragma once

#include "vcl/Interaction.h"

namespace vcl {

class QtInteraction : public Interaction {
public:
    TModalResult ShowModal(TForm& form) override;
    void ShowMessage(const QString& text) override;
    TModalResult MessageDlg(const QString& text, TMsgDlgType type, const TMsgDlgButtons& buttons,
                            std::optional<TMsgDlgBtn> defaultButton) override;
    bool InputQuery(const QString& caption, const QString& prompt, QString& value) override;
    bool FontDialog(QFont& font) override;
    std::optional<FileDialogAnswer> FileDialog(const FileDialogRequest& request) override;
    void ShowError(const QString& message) override;
};

// Qt name filters ("desc (*.a *.b)") from a "desc|*.a;*.b|..." filter.
QStringList QtNameFilters(const QString& filter);

}  // namespace vcl
