// Making QBE text runnable from anywhere: the resolver's rules applied to the
// text, the user asked where a table it cannot find lies, and the connection
// moved to the one place all the tables are in.
#include <QScopeGuard>

#include "db/Session.h"
#include "rtl/Paths.h"
#include "vcl/Dialogs.h"
#include "workspace/Glv.h"
#include "workspace/QbePathResolver.h"

namespace {

// The folder of an alias as the session knows it.
std::optional<QString> AliasFolder(const QString& alias) {
    db::AliasProvider& aliases = Session().Aliases();
    if (!aliases.isAlias(alias)) return std::nullopt;
    return aliases.folderOf(alias);
}

// Bare table names are looked for in the process's current folder, which a
// picked file moves to its own.
QbeFound InCurrentFolder(const QString& fileName) {
    const QString folder = GetCurrentDir();
    return {folder, rtl::FindFileNoCase(folder, fileName)};
}

const QString kMissingTableTail =
    QStringLiteral(" ?\r\n") +
    QStringLiteral("            Попробуете показать ?           Откуда вы вытащили этот запрос ?");

// Asks where a table lies and lets the user show it; empty when the user
// does not.
QString AskForTable(TForm1& form, const QString& wanted) {
    if (MessageDlg(QStringLiteral("Непонятно где таблица  ") + wanted + kMissingTableTail,
                   mtConfirmation, {mbYes, mbNo}) != mrYes)
        return {};
    const auto picked = form.PickMissingTable(GetCurrentDir(), wanted);
    return picked && !picked->files.isEmpty() ? picked->files.front() : QString();
}

}  // namespace

bool TForm1::ResolveQBEPaths(const TStrings& qbe) {
    Session().Open();
    Memo1->Clear();
    QStringList lines;
    for (int i = 0; i < qbe.Count(); ++i) lines.append(qbe[i]);
    QbePathResolver resolver(std::move(lines), AliasFolder, InCurrentFolder);
    // The lines reach the editor together, also when the resolution stops.
    const auto show = qScopeGuard([&] { Memo1->SetText(resolver.Lines().join(u'\n')); });
    while (const std::optional<QbeNote> note = resolver.Next()) {
        if (note->kind == QbeNote::UnknownAlias) {
            ShowMessage(QStringLiteral("На этом компьютере отсутствует псевдоним -") + note->name +
                        QStringLiteral("- Будут вопросы по этой теме."));
            continue;
        }
        const QString picked = AskForTable(*this, note->name);
        if (picked.isEmpty()) return false;
        resolver.Place(picked);
    }

    const QbeConnectionMove move = resolver.Move();
    if (move.kind == QbeConnectionMove::Keep) return true;
    // Disconnecting would throw away the changes of an open transaction.
    if (Database1->InTransaction()) return true;
    try {
        Database1->SetConnected(false);
        if (move.kind == QbeConnectionMove::ToFolder) Database1->SetAliasName(QString());
        Database1->SetDatabaseName(move.target);
        Database1->SetConnected(true);
        QBEQuery1->SetDatabaseName(Database1->DatabaseName());
    } catch (const std::exception&) {
        if (!move.mayFail) throw;
    }
    return true;
}
