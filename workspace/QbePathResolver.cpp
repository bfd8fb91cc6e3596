// Resolving the table references of QBE text, line by line.
#include "workspace/QbePathResolver.h"

#include "rtl/Paths.h"
#include "rtl/StrFunc.h"
#include "workspace/TextHelpers.h"

// The alias lookup is called from both Next and Move, so what it captures must outlive the last of
// those calls.
QbePathResolver::QbePathResolver(QStringList lines, QbeAliasLookup aliases, QbeFileFinder finder)
    : lines_(std::move(lines)), aliases_(std::move(aliases)), finder_(std::move(finder)) {}

// One line can yield an unknown alias and a missing table together. The queued alias note goes out
// first; the missing table is then built from waiting_ on each call, and no further line is read
// until Place clears it.
std::optional<QbeNote> QbePathResolver::Next() {
    while (notes_.empty() && !waiting_ && next_ < lines_.size()) ResolveLine(lines_[next_++]);
    if (!notes_.empty()) {
        QbeNote note = std::move(notes_.front());
        notes_.pop_front();
        return note;
    }
    if (waiting_) return QbeNote{QbeNote::MissingTable, waiting_->fileName};
    return std::nullopt;
}

void QbePathResolver::Place(const QString& path) {
    // A placement is ignored while a note is still queued, so Next must first have handed out the
    // line's alias note.
    if (!waiting_ || !notes_.empty()) return;
    PickedIn(rtl::FileFolder(path));
    resolved_.append(path + waiting_->rest);
    LineAlias(waiting_->alias);
    waiting_.reset();
}

void QbePathResolver::ResolveLine(const QString& text) {
    QString line = rtl::Trim(text);
    if (Contains(line, QStringLiteral("ANSWER:"))) return;  // the engine names its own answer

    QString alias = TakeDelimited(line, QStringLiteral(":"), QStringLiteral(":"));
    if (!alias.isEmpty()) {
        const std::optional<QString> folder = aliases_(alias);
        if (!folder) {
            notes_.push_back(QbeNote{QbeNote::UnknownAlias, alias});
            // Blanked so that an unknown alias neither becomes the text's alias nor makes a folder
            // difference count as mixed.
            alias.clear();
        } else if (!folder->isEmpty()) {
            line = *folder + rtl::PathSeparator() + line;
        }
    }

    const QString lower = line.toLower();
    // The longer .dbf also contains .db, so it is tested first; otherwise its final f would be
    // taken for the rest of the line.
    const bool dbf = lower.contains(QLatin1String(".dbf"));
    // Lines that name no table file or already carry a full path skip the finder and leave
    // tableDir_ alone, though their alias still counts.
    if ((!dbf && !lower.contains(QLatin1String(".db"))) || rtl::IsAbsolutePath(line)) {
        resolved_.append(line);
        return LineAlias(alias);
    }
    // The line's table as written: whatever stands before the extension.
    const QString ext = dbf ? QStringLiteral(".dbf") : QStringLiteral(".db");
    const qsizetype at = lower.indexOf(ext);
    const QString name = lower.left(at) + ext;
    const QString rest = lower.mid(at + ext.size());
    const QbeFound found = finder_(name);
    if (found.path.isEmpty()) {
        waiting_ = Waiting{name.toUpper(), rest, alias};
        return;
    }
    TableIn(found.folder, !alias.isEmpty());
    resolved_.append(found.path + rest);
    LineAlias(alias);
}

// A table found where the finder looks moves the place of the tables only
// when it is the first; another folder makes them mixed only on a line
// that named an alias.
void QbePathResolver::TableIn(const QString& folder, bool lineHasAlias) {
    if (tableDir_.isEmpty())
        tableDir_ = folder;
    else if (tableDir_ != folder && lineHasAlias)
        mixed_ = true;
}

void QbePathResolver::PickedIn(const QString& folder) {
    if (tableDir_.isEmpty())
        tableDir_ = folder;
    else if (tableDir_ != folder)
        mixed_ = true;
}

void QbePathResolver::LineAlias(const QString& alias) {
    // Lines without an alias never mix the text. Two aliases are compared with regard to case, so
    // Data and DATA count as two places.
    if (rtl::Trim(textAlias_).isEmpty())
        textAlias_ = alias;
    else if (!alias.isEmpty() && alias != textAlias_)
        mixed_ = true;
}

QbeConnectionMove QbePathResolver::Move() const {
    if (mixed_) return {};
    const bool hasAlias = !textAlias_.isEmpty();
    const bool hasDir = !tableDir_.isEmpty();
    if (hasAlias && hasDir) {
        // Aliased lines and tables found by the finder agree only when the alias's folder equals
        // tableDir_ character for character; otherwise the connection stays.
        const std::optional<QString> folder = aliases_(textAlias_);
        if (!folder || *folder != tableDir_) return {};
        return {QbeConnectionMove::ToAlias, textAlias_, true};
    }
    if (hasAlias) return {QbeConnectionMove::ToAlias, textAlias_};
    if (hasDir) return {QbeConnectionMove::ToFolder, tableDir_};
    return {};
}
