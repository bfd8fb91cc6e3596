// Message boxes, input boxes and the common dialogs.
#include "Dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>

void ShowMessage(const QString& text) {
    vcl::CurrentInteraction().ShowMessage(text);
}

TModalResult MessageDlg(const QString& text, TMsgDlgType type, const TMsgDlgButtons& buttons,
                        int /*helpContext*/) {
    return vcl::CurrentInteraction().MessageDlg(text, type, buttons, std::nullopt);
}

TModalResult MessageDlg(const QString& text, TMsgDlgType type, const TMsgDlgButtons& buttons,
                        int /*helpContext*/, TMsgDlgBtn defaultButton) {
    return vcl::CurrentInteraction().MessageDlg(text, type, buttons, defaultButton);
}

bool InputQuery(const QString& caption, const QString& prompt, QString& value) {
    return vcl::CurrentInteraction().InputQuery(caption, prompt, value);
}

QString InputBox(const QString& caption, const QString& prompt, const QString& defaultValue) {
    QString value = defaultValue;
    return InputQuery(caption, prompt, value) ? value : defaultValue;
}

QString TOpenDialog::Refusal(const QString& name) {
    const QFileInfo info(name);
    if (Options.Has(ofPathMustExist) && !info.absoluteDir().exists())
        return QStringLiteral("%1\nПуть не существует.\nПроверьте правильность пути.").arg(name);
    if (Options.Has(ofFileMustExist) && !info.isFile())
        return QStringLiteral("%1\nФайл не найден.\nПроверьте правильность имени файла.").arg(name);
    return {};
}

bool TOpenDialog::Execute() {
    vcl::FileDialogRequest request{IsSave(),   Title,    Filter,    FilterIndex,
                                   InitialDir, FileName, DefaultExt};
    for (;;) {
        const auto answer = vcl::CurrentInteraction().FileDialog(request);
        if (!answer) return false;
        QString name = answer->fileName;
        if (!DefaultExt.isEmpty() && QFileInfo(name).suffix().isEmpty() && !name.endsWith(u'.'))
            name += u'.' + DefaultExt;
        if (QFileInfo(name).isRelative()) {
            const QDir base(InitialDir.isEmpty() ? QDir::currentPath() : InitialDir);
            name = QDir::cleanPath(base.absoluteFilePath(name));
        }
        request.fileName = name;
        request.filterIndex = answer->filterIndex;
        if (const QString why = Refusal(name); !why.isEmpty()) {
            MessageDlg(why, mtWarning, {mbOK});
            continue;
        }
        const bool exists = QFileInfo::exists(name);
        if (IsSave() && exists && Options.Has(ofOverwritePrompt) &&
            MessageDlg(QStringLiteral("%1 уже существует.\nЗаменить?").arg(name), mtWarning,
                       {mbYes, mbNo}) != mrYes)
            continue;
        if (IsSave() && !exists && Options.Has(ofCreatePrompt) &&
            MessageDlg(QStringLiteral("Файл %1 не существует.\nСоздать его?").arg(name),
                       mtConfirmation, {mbYes, mbNo}) != mrYes)
            continue;
        FileName = name;
        FilterIndex = answer->filterIndex;
        if (!Options.Has(ofNoChangeDir)) QDir::setCurrent(QFileInfo(name).absolutePath());
        return true;
    }
}

TFontDialog::TFontDialog(TComponent* owner)
    : TComponent(owner), Font(vcl::MapFont(QStringLiteral("MS Sans Serif"), 8)) {}

bool TFontDialog::Execute() {
    return vcl::CurrentInteraction().FontDialog(Font);
}

namespace vcl {

QFont MapFont(const QString& face, int pointSize) {
    static const QStringList oldFaces = {QStringLiteral("MS Sans Serif"),
                                         QStringLiteral("MS Shell Dlg"), QStringLiteral("System")};
    QString family = face;
    if (oldFaces.contains(face, Qt::CaseInsensitive))
        family = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    QFont font(family);
    if (pointSize > 0) font.setPointSize(pointSize);
    return font;
}

}  // namespace vcl
