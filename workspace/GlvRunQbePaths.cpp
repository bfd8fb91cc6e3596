// Making QBE text runnable from anywhere: answer-table lines dropped, alias
// prefixes turned into the alias's folder, bare table files found in the
// current folder (or shown by the user), and the connection moved to the
// one place all the tables are in.
#include <QScopeGuard>

#include "db/Session.h"
#include "rtl/Paths.h"
#include "rtl/StrFunc.h"
#include "vcl/Dialogs.h"
#include "workspace/Glv.h"
#include "workspace/TextHelpers.h"

namespace {

// The folder of an alias; raises EDBEngineError for a name that is none.
QString AliasPath(const QString& alias) {
    db::AliasProvider& aliases = Session().Aliases();
    if (!aliases.isAlias(alias))
        throw EDBEngineError(QStringLiteral("Неизвестный псевдоним: %1").arg(alias));
    return aliases.folderOf(alias);
}

// Where the tables of the text are, and whether they are in one place.
struct Places {
    QString tableDir;
    QString textAlias;
    bool mixed = false;

    void TableIn(const QString& dir, bool lineHasAlias) {
        if (tableDir.isEmpty())
            tableDir = dir;
        else if (tableDir != dir && lineHasAlias)
            mixed = true;
    }
    void PickedIn(const QString& dir) {
        if (tableDir.isEmpty())
            tableDir = dir;
        else if (tableDir != dir)
            mixed = true;
    }
    void LineAlias(const QString& alias) {
        if (rtl::Trim(textAlias).isEmpty())
            textAlias = alias;
        else if (!alias.isEmpty() && alias != textAlias)
            mixed = true;
    }
};

const QString kMissingTableTail =
    QStringLiteral(" ?\r\n") +
    QStringLiteral("            Попробуете показать ?           Откуда вы вытащили этот запрос ?");

}  // namespace

bool TForm1::ResolveQBEPaths(const TStrings& qbe) {
    Session().Open();
    Memo1->Clear();
    QStringList editor;
    // The lines reach the editor together, also when the resolution stops.
    const auto show = qScopeGuard([&] { Memo1->SetText(editor.join(u'\n')); });
    Places places;
    for (int i = 0; i < qbe.Count(); ++i) {
        QString line = rtl::Trim(qbe[i]);
        QString lineAlias;
        if (!Contains(line, QStringLiteral("ANSWER:"))) {
            lineAlias = TakeDelimited(line, QStringLiteral(":"), QStringLiteral(":"));
            QString aliasPath;
            if (!lineAlias.isEmpty()) {
                try {
                    aliasPath = AliasPath(lineAlias);
                } catch (const EDBEngineError&) {
                    ShowMessage(QStringLiteral("На этом компьютере отсутствует псевдоним -") +
                                lineAlias + QStringLiteral("- Будут вопросы по этой теме."));
                    lineAlias.clear();
                }
            }
            if (!aliasPath.isEmpty()) line = aliasPath + rtl::PathSeparator() + line;

            const QString lower = line.toLower();
            const bool dbf = lower.contains(QLatin1String(".dbf"));
            if ((!dbf && !lower.contains(QLatin1String(".db"))) || rtl::IsAbsolutePath(line)) {
                editor.append(line);
            } else {
                const QString ext = dbf ? QStringLiteral(".dbf") : QStringLiteral(".db");
                const qsizetype at = lower.indexOf(ext);
                const QString name = lower.left(at);
                const QString rest = lower.mid(at + ext.size());
                const QString current = GetCurrentDir();
                const QString found = rtl::FindFileNoCase(current, name + ext);
                if (!found.isEmpty()) {
                    places.TableIn(current, !lineAlias.isEmpty());
                    editor.append(found + rest);
                } else {
                    const QString wanted = (name + ext).toUpper();
                    if (MessageDlg(
                            QStringLiteral("Непонятно где таблица  ") + wanted + kMissingTableTail,
                            mtConfirmation, {mbYes, mbNo}) != mrYes)
                        return false;
                    const auto picked = PickMissingTable(current, wanted);
                    if (!picked || picked->files.isEmpty()) return false;
                    places.PickedIn(picked->folder);
                    editor.append(picked->files.front() + rest);
                }
            }
        }
        places.LineAlias(lineAlias);
    }
    if (places.mixed) return true;

    const bool hasAlias = !places.textAlias.isEmpty();
    const bool hasDir = !places.tableDir.isEmpty();
    const auto reconnect = [this](const QString& databaseName, bool clearAlias) {
        // Disconnecting would throw away the changes of an open transaction.
        if (Database1->InTransaction()) return;
        Database1->SetConnected(false);
        if (clearAlias) Database1->SetAliasName(QString());
        Database1->SetDatabaseName(databaseName);
        Database1->SetConnected(true);
        QBEQuery1->SetDatabaseName(Database1->DatabaseName());
    };
    if (hasAlias && hasDir) {
        try {
            if (AliasPath(places.textAlias) == places.tableDir) reconnect(places.textAlias, false);
        } catch (const std::exception&) {
            // The connection stays as it was.
        }
    } else if (hasAlias) {
        reconnect(places.textAlias, false);
    } else if (hasDir) {
        reconnect(places.tableDir, true);
    }
    return true;
}
