// Staged table files: links keep the old files while renames under one
// journal per folder put the new ones in place.
#include "engine/local/StagedFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "engine/local/FileCatalog.h"
#include "engine/local/RecordPatch.h"
#include "rtl/Exceptions.h"
#include "rtl/Paths.h"

namespace engine {

namespace {

QByteArray Native(const QString& path) {
    return QFile::encodeName(path);
}

// A second name for the file; a copy where the file system has no links.
bool LinkOrCopy(const QString& from, const QString& to) {
    if (::link(Native(from).constData(), Native(to).constData()) == 0) return true;
    return QFile::copy(from, to);
}

bool SameFile(const QString& a, const QString& b) {
    struct stat sa {
    }, sb{};
    if (::stat(Native(a).constData(), &sa) != 0 || ::stat(Native(b).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool Rename(const QString& from, const QString& to) {
    return ::rename(Native(from).constData(), Native(to).constData()) == 0;
}

bool Exists(const QString& path) {
    struct stat st {};
    return ::lstat(Native(path).constData(), &st) == 0;
}

QStringList NamesOf(const QStringList& paths) {
    QStringList names;
    for (const QString& p : paths) names << QFileInfo(p).fileName();
    return names;
}

int IndexNoCase(const QStringList& names, const QString& name) {
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

[[noreturn]] void Fail(const QString& path, const QString& what) {
    throw EDBEngineError(QStringLiteral("Cannot write table %1: %2").arg(path, what));
}

}  // namespace

StagedFiles::StagedFiles(QString path, Kind kind)
    : path_(std::move(path)), folder_(rtl::FileFolder(path_)), kind_(kind) {
    lock_.LockShared(folder_);
    // Beside the table, so that every rename stays on its file system.
    stage_ =
        std::make_unique<QTemporaryDir>(rtl::JoinPath(folder_, QStringLiteral(".qg-stage-XXXXXX")));
    if (!stage_->isValid()) Fail(path_, QStringLiteral("its folder takes no new files"));
    new_ = rtl::JoinPath(stage_->path(), QStringLiteral("new"));
    old_ = rtl::JoinPath(stage_->path(), QStringLiteral("old"));
    if (!QDir().mkdir(new_) || !QDir().mkdir(old_))
        Fail(path_, QStringLiteral("its folder takes no new files"));
    if (kind_ != Kind::Rewrite) return;
    for (const QString& f : TableFiles(path_)) {
        const QString name = QFileInfo(f).fileName();
        if (!LinkOrCopy(f, rtl::JoinPath(new_, name)))
            Fail(path_, QStringLiteral("cannot keep a copy of %1").arg(name));
        linked_ << name;
    }
}

StagedFiles::~StagedFiles() = default;

QString StagedFiles::stagedPath() const {
    return rtl::JoinPath(new_, QFileInfo(path_).fileName());
}

void StagedFiles::install() {
    InstallTogether({this});
}

void StagedFiles::prepare(tables::FileSet& files, FolderPlan& plan) {
    // A record write cut short is undone before the file is replaced, so
    // that its journal never meets the new file.
    if (kind_ != Kind::Create) RecoverRecordWrite(path_);
    QStringList current;
    for (const QString& name : NamesOf(TableFiles(path_)))
        if (IndexNoCase(plan.removed, name) < 0) current << name;
    for (const QString& name : plan.added)
        if (IndexNoCase(current, name) < 0 &&
            QFileInfo(name).completeBaseName().compare(QFileInfo(path_).completeBaseName(),
                                                       Qt::CaseInsensitive) == 0)
            current << name;
    const bool tableThere = IndexNoCase(current, QFileInfo(path_).fileName()) >= 0;
    if (kind_ == Kind::Create && tableThere)
        throw EDBEngineError(QStringLiteral("Table already exists: %1").arg(path_));
    if (kind_ != Kind::Create && !tableThere)
        throw EDBEngineError(QStringLiteral("Table does not exist: %1").arg(path_));
    for (const QString& name : current) {
        const QString backup = rtl::JoinPath(old_, name);
        if (IndexNoCase(plan.added, name) < 0 && !Exists(backup) &&
            !LinkOrCopy(rtl::JoinPath(folder_, name), backup))
            Fail(path_, QStringLiteral("cannot keep a copy of %1").arg(name));
    }
    const QStringList staged = QDir(new_).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    std::vector<Action> actions;
    std::vector<std::pair<QString, QString>> renames;  // staged file, target
    QStringList kept;  // current files that staged ones replace or leave
    for (const QString& name : staged) {
        const int at = IndexNoCase(current, name);
        // A file of another case keeps the name it has.
        const QString target = at >= 0 ? current[at] : name;
        const QString to = rtl::JoinPath(folder_, target);
        if (at >= 0) kept << current[at];
        if (at >= 0 && SameFile(rtl::JoinPath(new_, name), to)) continue;
        if (at < 0 && Exists(to) && IndexNoCase(plan.removed, target) < 0)
            Fail(path_, QStringLiteral("%1 is in the way").arg(target));
        renames.emplace_back(rtl::JoinPath(new_, name), to);
        actions.push_back({target, false, at >= 0});
    }
    QStringList removals;
    for (const QString& name : current) {
        if (kept.contains(name)) continue;
        // A rewrite removes only the files its writer dropped.
        if (kind_ == Kind::Rewrite && IndexNoCase(linked_, name) < 0) continue;
        removals << name;
        actions.push_back({name, true, false});
    }
    // Nothing is handed over before every check has passed.
    for (const auto& [from, to] : renames) files.Adopt(from, to);
    for (const QString& name : removals) files.Remove(rtl::JoinPath(folder_, name));
    for (const Action& a : actions) {
        if (a.removed) {
            plan.removed << a.name;
            plan.added.removeIf(
                [&](const QString& n) { return n.compare(a.name, Qt::CaseInsensitive) == 0; });
        } else if (IndexNoCase(plan.added, a.name) < 0) {
            plan.added << a.name;
        }
    }
    pending_ = std::move(actions);
}

void StagedFiles::installed() {
    done_ = std::move(pending_);
    pending_.clear();
    if (hook_) hook_();
}

void StagedFiles::undo() noexcept {
    for (auto it = done_.rbegin(); it != done_.rend(); ++it) {
        const QString at = rtl::JoinPath(folder_, it->name);
        if (it->removed || it->replaced)
            Rename(rtl::JoinPath(old_, it->name), at);
        else
            ::unlink(Native(at).constData());
    }
    const bool changed = !done_.empty();
    done_.clear();
    if (changed && hook_) hook_();
}

void InstallTogether(const std::vector<StagedWrite*>& writes) {
    // Folders in the order their first write comes.
    std::vector<std::pair<QString, std::vector<StagedFiles*>>> folders;
    std::vector<StagedWrite*> others;
    for (StagedWrite* w : writes) {
        if (w == nullptr) continue;
        auto* files = dynamic_cast<StagedFiles*>(w);
        if (files == nullptr) {
            others.push_back(w);
            continue;
        }
        auto it = std::find_if(folders.begin(), folders.end(),
                               [&](const auto& f) { return f.first == files->folder(); });
        if (it == folders.end()) it = folders.insert(folders.end(), {files->folder(), {}});
        it->second.push_back(files);
    }
    // Readers of these tables in other programs wait while their files are
    // replaced (and put back, should a later one fail).
    // A drop and a create of one name take its lock together.
    std::vector<tables::TableLock> replacing;
    for (const auto& [folder, group] : folders)
        for (const StagedFiles* w : group)
            replacing.emplace_back(w->path(), tables::LockKind::ReplaceFiles, &replacing);
    std::vector<StagedWrite*> done;
    try {
        for (auto& [folder, group] : folders) {
            tables::FileSet files(tables::CommitJournalPath(folder));
            StagedFiles::FolderPlan plan;
            for (StagedFiles* w : group) w->prepare(files, plan);
            files.Commit();
            for (StagedFiles* w : group) {
                w->installed();
                done.push_back(w);
            }
        }
        for (StagedWrite* w : others) {
            w->install();
            done.push_back(w);
        }
    } catch (...) {
        for (auto it = done.rbegin(); it != done.rend(); ++it) (*it)->undo();
        throw;
    }
}

}  // namespace engine
