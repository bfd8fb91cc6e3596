// The seam's real side: Qt windows and dialogs on screen.
#include "QtInteraction.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include "vcl/Application.h"
#include "vcl/Form.h"

namespace vcl {

namespace {

QWidget* BoxParent() {
    return QApplication::activeWindow();
}

QString BoxTitle() {
    return Application->Title();
}

}  // namespace

TModalResult QtInteraction::ShowModal(TForm& form) {
    return RunModal(form);
}

void QtInteraction::ShowMessage(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, BoxTitle(), text, QMessageBox::Ok, BoxParent());
    box.exec();
}

TModalResult QtInteraction::MessageDlg(const QString& text, TMsgDlgType type,
                                       const TMsgDlgButtons& buttons,
                                       std::optional<TMsgDlgBtn> defaultButton) {
    static const std::pair<TMsgDlgType, QMessageBox::Icon> icons[] = {
        {mtWarning, QMessageBox::Warning},
        {mtError, QMessageBox::Critical},
        {mtInformation, QMessageBox::Information},
        {mtConfirmation, QMessageBox::Question},
        {mtCustom, QMessageBox::NoIcon}};
    static const std::pair<TMsgDlgBtn, QMessageBox::StandardButton> qtButtons[] = {
        {mbYes, QMessageBox::Yes},       {mbNo, QMessageBox::No},
        {mbOK, QMessageBox::Ok},         {mbCancel, QMessageBox::Cancel},
        {mbAbort, QMessageBox::Abort},   {mbRetry, QMessageBox::Retry},
        {mbIgnore, QMessageBox::Ignore}, {mbAll, QMessageBox::YesToAll},
        {mbHelp, QMessageBox::Help}};
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    for (const auto& [t, i] : icons)
        if (t == type) icon = i;
    QMessageBox box(icon, BoxTitle(), text, QMessageBox::NoButton, BoxParent());
    const TMsgDlgButtons shown = buttons.Empty() ? TMsgDlgButtons{mbOK} : buttons;
    for (const auto& [b, q] : qtButtons)
        if (shown.Has(b)) {
            QPushButton* button = box.addButton(q);
            if (defaultButton == b) box.setDefaultButton(button);
        }
    box.exec();
    const auto clicked = box.standardButton(box.clickedButton());
    for (const auto& [b, q] : qtButtons)
        if (q == clicked) return ResultOf(b);
    // Closed with Esc or the close box.
    return shown.Has(mbCancel) ? mrCancel : shown.Has(mbNo) ? mrNo : mrCancel;
}

bool QtInteraction::InputQuery(const QString& caption, const QString& prompt, QString& value) {
    bool ok = false;
    const QString answer =
        QInputDialog::getText(BoxParent(), caption, prompt, QLineEdit::Normal, value, &ok);
    if (ok) value = answer;
    return ok;
}

bool QtInteraction::FontDialog(QFont& font) {
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, font, BoxParent());
    if (ok) font = chosen;
    return ok;
}

QStringList QtNameFilters(const QString& filter) {
    QStringList result;
    const QStringList parts = filter.split(u'|');
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString masks = parts[i + 1];
        masks.replace(u';', u' ').replace(u',', u' ');
        result << QStringLiteral("%1 (%2)").arg(parts[i], masks.simplified());
    }
    return result;
}

std::optional<FileDialogAnswer> QtInteraction::FileDialog(const FileDialogRequest& request) {
    QFileDialog dialog(BoxParent(), request.title, request.initialDir);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The layer asks about overwriting itself, the same way in tests.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    const QStringList filters = QtNameFilters(request.filter);
    dialog.setNameFilters(filters);
    if (request.filterIndex >= 1 && request.filterIndex <= filters.size())
        dialog.selectNameFilter(filters[request.filterIndex - 1]);
    if (!request.fileName.isEmpty() && !request.fileName.contains(u'*'))
        dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    FileDialogAnswer answer;
    answer.fileName = dialog.selectedFiles().front();
    answer.filterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
    if (answer.filterIndex < 1) answer.filterIndex = 1;
    return answer;
}

void QtInteraction::ShowError(const QString& message) {
    QMessageBox box(QMessageBox::Critical, BoxTitle(), message, QMessageBox::Ok, BoxParent());
    box.exec();
}

}  // namespace vcl
