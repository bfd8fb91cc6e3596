// Temporaries renamed together under a journal, and the recovery of a write
// that a crash cut short.
#include "FileSet.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>

#include "rtl/Exceptions.h"
#include "rtl/Paths.h"

namespace tables {
namespace {

const QString kTempMark = QStringLiteral(".qgtmp-");
const QByteArray kJournalHead = "querygen table journal 1\n";

CommitStepHook g_commitStepHook = nullptr;

void Step(int step) {
    if (g_commitStepHook) g_commitStepHook(step);
}

[[noreturn]] void Fail(const QString& path, const QString& what) {
    throw EDBEngineError(QStringLiteral("Cannot write table file %1: %2").arg(path, what));
}

QString ErrnoText() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// A new file of our own beside target, created as a table file would be
// (the umask applies), with the permissions of the file it will replace.
struct Temporary {
    QString name;
    std::unique_ptr<QFile> file;
};

Temporary CreateTemporary(const QString& target) {
    const QByteArray existing = QFile::encodeName(target);
    struct stat old {};
    const bool replaces = ::stat(existing.constData(), &old) == 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = target + kTempMark +
                             QString::number(QRandomGenerator::global()->generate() & 0xFFFFFF, 16);
        const QByteArray encoded = QFile::encodeName(name);
        const int fd = ::open(encoded.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            throw EDBEngineError(
                QStringLiteral("Cannot create table file %1: %2").arg(target, ErrnoText()));
        }
        if (replaces) (void)::fchmod(fd, old.st_mode & 07777);
        ::close(fd);
        auto file = std::make_unique<QFile>(name);
        if (!file->open(QIODevice::ReadWrite)) {
            ::unlink(encoded.constData());
            throw EDBEngineError(
                QStringLiteral("Cannot create table file %1: %2").arg(target, file->errorString()));
        }
        return {name, std::move(file)};
    }
    throw EDBEngineError(
        QStringLiteral("Cannot create table file %1: no free temporary name").arg(target));
}

bool RenameOver(const QString& from, const QString& to) {
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

QByteArray Checksum(const QByteArray& bytes) {
    return QByteArray::number(static_cast<qulonglong>(Fnv1a(bytes.constData(), bytes.size())), 16);
}

// A plain file name (not a path) of one of the files of the table: its own
// and its memo, index or schema file.
bool IsTableFileName(const QString& name, const QFileInfo& table) {
    if (name.isEmpty() || name.contains(u'/')) return false;
    const QFileInfo file(name);
    if (file.completeBaseName().compare(table.completeBaseName(), Qt::CaseInsensitive) != 0)
        return false;
    const QString own = table.suffix().toLower();
    const QString suffix = file.suffix().toLower();
    if (suffix == own) return true;
    if (own == u"db") return suffix == u"mb" || suffix == u"px";
    if (own == u"dbf") return suffix == u"dbt" || suffix == u"fpt";
    return suffix == u"sch";
}

// A plain name of a table file or companion that a commit of a folder may
// touch: not hidden, not a path.
bool IsFolderTableFileName(const QString& name) {
    if (name.isEmpty() || name.contains(u'/') || name.startsWith(u'.')) return false;
    const QString suffix = QFileInfo(name).suffix().toLower();
    static const QStringList kKnown{"db",  "mb",  "px",  "val", "tv",  "fam", "dbf",
                                    "dbt", "mdx", "fpt", "ndx", "sch", "txt"};
    if (kKnown.contains(suffix)) return true;
    // Secondary indexes: .Xnn, .Ynn, .XGn, .YGn.
    return suffix.size() == 3 && (suffix[0] == u'x' || suffix[0] == u'y') &&
           (suffix[1].isDigit() || suffix[1] == u'g') && suffix[2].isLetterOrNumber();
}

struct Action {
    QString from;  // empty: remove `to`
    QString to;
};

// The actions of a whole journal; false for a torn one or one that names a
// file that accept refuses (it was never the commit of a write).
bool ReadJournal(const QByteArray& bytes, const std::function<bool(const QString&)>& accept,
                 std::vector<Action>& actions) {
    if (!bytes.startsWith(kJournalHead)) return false;
    const QList<QByteArray> lines = bytes.split('\n');
    qsizetype at = kJournalHead.size();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> parts = lines[i].split('\t');
        if (parts.size() == 2 && parts[0] == "check")
            return parts[1] == Checksum(bytes.left(at)) && i + 2 == lines.size() &&
                   lines.back().isEmpty();
        Action a;
        if (parts.size() == 3 && parts[0] == "rename") {
            a.from = QString::fromUtf8(parts[1]);
            a.to = QString::fromUtf8(parts[2]);
            // A name, not a path: nothing outside the table's folder.
            if (!a.from.startsWith(a.to + kTempMark) || a.from.contains(u'/')) return false;
        } else if (parts.size() == 2 && parts[0] == "remove") {
            a.to = QString::fromUtf8(parts[1]);
        } else {
            return false;
        }
        if (!accept(a.to)) return false;
        actions.push_back(a);
        at += lines[i].size() + 1;
    }
    return false;
}

// Follows the journal at journalPath of a write in folder, then removes it.
void Replay(const QString& journalPath, const QString& folder, const QString& what,
            const std::function<bool(const QString&)>& accept) {
    QFile file(journalPath);
    if (!file.exists()) return;
    if (!file.open(QIODevice::ReadOnly))
        throw EDBEngineError(QStringLiteral("Cannot open the journal %1 of an unfinished write: %2")
                                 .arg(journalPath, file.errorString()));
    const QByteArray bytes = file.read(1 << 20);
    file.close();
    std::vector<Action> actions;
    // A torn or foreign journal was never the commit of a write: the old
    // files stand.
    if (!ReadJournal(bytes, accept, actions)) {
        QFile::remove(journalPath);
        return;
    }
    const QDir dir(folder);
    for (const Action& a : actions) {
        const QString to = dir.filePath(a.to);
        if (a.from.isEmpty()) {
            QFile::remove(to);
            continue;
        }
        const QString from = dir.filePath(a.from);
        // Renamed before the crash when the temporary is gone.
        if (QFileInfo::exists(from) && !RenameOver(from, to))
            throw EDBEngineError(QStringLiteral("Cannot complete the unfinished write of %1: %2")
                                     .arg(what, ErrnoText()));
    }
    SyncFolder(folder);
    QFile::remove(journalPath);
    SyncFolder(folder);
}

// A name of our own for written beside target, taken by a rename that
// replaces nothing.
QString RenameToTemporary(const QString& written, const QString& target) {
    const QByteArray from = QFile::encodeName(written);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = target + kTempMark +
                             QString::number(QRandomGenerator::global()->generate() & 0xFFFFFF, 16);
        const QByteArray to = QFile::encodeName(name);
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) ==
            0)
            return name;
        if (errno == EEXIST) continue;
        // A file system without the flag: the name was free a moment ago.
        if ((errno == EINVAL || errno == ENOSYS) && !QFileInfo::exists(name) &&
            RenameOver(written, name))
            return name;
        Fail(target, ErrnoText());
    }
    Fail(target, QStringLiteral("no free temporary name"));
}

}  // namespace

void SyncFolder(const QString& folder) {
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

std::uint64_t Fnv1a(const char* data, qint64 size) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (qint64 i = 0; i < size; ++i) {
        h ^= static_cast<unsigned char>(data[i]);
        h *= 0x100000001b3ull;
    }
    return h;
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_);  // lets the lock go
}

void FolderLock::LockShared(const QString& folder) {
    if (fd_ >= 0) return;
    fd_ = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) return;
    while (::flock(fd_, LOCK_SH) != 0 && errno == EINTR) {
    }
}

bool FolderLock::LockExclusive(const QString& folder, int waitMs) {
    if (fd_ < 0)
        fd_ = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) return false;
    for (int waited = 0;; waited += 10) {
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK && errno != EINTR) break;
        if (waited >= waitMs) break;
        ::usleep(10000);
    }
    ::close(fd_);
    fd_ = -1;
    return false;
}

QString CommitJournalPath(const QString& folder) {
    return rtl::JoinPath(folder, QStringLiteral(".qg-commit-journal"));
}

FileSet::FileSet(QString journal) : journal_(std::move(journal)) {}

void FileSet::lockFolderOf(const QString& target) {
    lock_.LockShared(QFileInfo(target).absolutePath());
}

void FileSet::Adopt(const QString& written, const QString& target) {
    lockFolderOf(target);
    for (qsizetype i = removals_.size() - 1; i >= 0; --i)
        if (removals_[i] == target) removals_.removeAt(i);
    QString temp = RenameToTemporary(written, target);
    files_.push_back({target, std::move(temp), nullptr});
}

QString JournalPath(const QString& tablePath) {
    return tablePath + QStringLiteral("-journal");
}

void SetCommitStepHook(CommitStepHook hook) {
    g_commitStepHook = hook;
}

FileSet::~FileSet() {
    if (committed_) return;
    for (Entry& e : files_) {
        if (e.file) e.file->close();
        QFile::remove(e.temp);
    }
}

QFile& FileSet::Add(const QString& target) {
    lockFolderOf(target);
    Temporary t = CreateTemporary(target);
    files_.push_back({target, std::move(t.name), std::move(t.file)});
    return *files_.back().file;
}

void FileSet::Remove(const QString& target) {
    for (const Entry& e : files_)
        if (e.target == target) return;
    if (!QFileInfo::exists(target)) return;
    lockFolderOf(target);
    removals_.append(target);
}

void FileSet::Commit() {
    if (files_.empty() && removals_.empty()) return;
    for (Entry& e : files_) {
        if (!e.file) {
            // Adopted: written by someone else, made durable here.
            const int fd = ::open(QFile::encodeName(e.temp).constData(), O_RDONLY | O_CLOEXEC);
            const bool synced = fd >= 0 && ::fsync(fd) == 0;
            const QString why = ErrnoText();
            if (fd >= 0) ::close(fd);
            if (!synced) Fail(e.target, why);
            continue;
        }
        if (!e.file->flush() || e.file->error() != QFileDevice::NoError)
            Fail(e.target, e.file->errorString());
        if (::fsync(e.file->handle()) != 0) Fail(e.target, ErrnoText());
        e.file->close();
    }
    Step(0);
    const QFileInfo main(files_.empty() ? removals_.front() : files_.front().target);
    const QString folder = main.absolutePath();
    std::vector<Action> actions;
    for (const Entry& e : files_) actions.push_back({e.temp, e.target});
    for (const QString& r : removals_) actions.push_back({QString(), r});
    // One rename is atomic by itself.
    const bool journal = actions.size() > 1;
    const QString journalPath = journal_.isEmpty() ? JournalPath(main.filePath()) : journal_;
    // The journal of a write that could not finish holds what that write
    // still owes: it is completed on the next open, never written over.
    if (QFileInfo::exists(journalPath))
        Fail(journalPath, QStringLiteral("an unfinished write waits there; it is completed when "
                                         "the table is next opened"));
    if (journal) {
        QByteArray body = kJournalHead;
        for (const Action& a : actions) {
            body += a.from.isEmpty() ? QByteArray("remove\t")
                                     : "rename\t" + QFileInfo(a.from).fileName().toUtf8() + '\t';
            body += QFileInfo(a.to).fileName().toUtf8() + '\n';
        }
        body += "check\t" + Checksum(body) + '\n';
        const Temporary t = CreateTemporary(journalPath);
        const bool written =
            t.file->write(body) == body.size() && t.file->flush() && ::fsync(t.file->handle()) == 0;
        t.file->close();
        if (!written || !RenameOver(t.name, journalPath)) {
            const QString why = ErrnoText();
            QFile::remove(t.name);
            Fail(journalPath, why);
        }
        SyncFolder(folder);
    }
    // From here on the write is done: the temporaries belong to the journal.
    committed_ = true;
    Step(1);
    int step = 2;
    for (const Action& a : actions) {
        if (a.from.isEmpty()) {
            if (!QFile::remove(a.to) && QFileInfo::exists(a.to))
                Fail(a.to, QStringLiteral("the old file cannot be removed; the table is "
                                          "completed when it is next opened"));
        } else if (!RenameOver(a.from, a.to)) {
            Fail(a.to, ErrnoText() + QStringLiteral("; the table is completed when it is next "
                                                    "opened"));
        }
        Step(step++);
    }
    SyncFolder(folder);
    if (journal) {
        QFile::remove(journalPath);
        SyncFolder(folder);
    }
    Step(step);
}

void RecoverTable(const QString& tablePath) {
    const QFileInfo table(tablePath);
    Replay(JournalPath(tablePath), table.absolutePath(), QStringLiteral("table ") + tablePath,
           [&](const QString& name) { return IsTableFileName(name, table); });
}

void RecoverFolder(const QString& folder) {
    const QString journal = CommitJournalPath(folder);
    FolderLock lock;
    if (QFileInfo::exists(journal)) {
        // The commit may still be at work in another program: it is let
        // finish first.
        if (!lock.LockExclusive(folder, 5000))
            throw EDBEngineError(QStringLiteral("The folder %1 has an unfinished commit that "
                                                "another program is still writing; try again")
                                     .arg(folder));
        Replay(journal, folder, QStringLiteral("the folder ") + folder, IsFolderTableFileName);
    } else if (!lock.LockExclusive(folder, 0)) {
        return;  // writers at work clear after themselves
    }
    QDir dir(folder);
    const QString journalName = QFileInfo(journal).fileName();
    bool removed = false;
    for (const QFileInfo& entry :
         dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System)) {
        const QString name = entry.fileName();
        if (entry.isDir() && !entry.isSymLink()) {
            if (name.startsWith(QStringLiteral(".qg-stage-"))) {
                QDir(entry.filePath()).removeRecursively();
                removed = true;
            }
            continue;
        }
        const qsizetype mark = name.indexOf(kTempMark);
        if (mark <= 0) continue;
        const QString target = name.left(mark);
        if (target == journalName || IsFolderTableFileName(target) ||
            target.endsWith(QStringLiteral("-journal"))) {
            QFile::remove(entry.filePath());
            removed = true;
        }
    }
    // A folder's flush waits for the disk, milliseconds on a busy one, and
    // every statement on the folder comes through here: only a folder whose
    // entries changed has anything to make durable.
    if (removed) SyncFolder(folder);
}

void ClearTemporaries(const QString& tablePath) {
    const QFileInfo table(tablePath);
    const QDir dir(table.absolutePath());
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden);
    const QString journal = QFileInfo(JournalPath(tablePath)).fileName();
    for (const QString& entry : entries) {
        const qsizetype mark = entry.indexOf(kTempMark);
        if (mark <= 0) continue;
        const QString target = entry.left(mark);
        if (target == journal || IsTableFileName(target, table)) QFile::remove(dir.filePath(entry));
    }
}

void WriteAll(QFile& file, const char* data, qint64 size) {
    if (file.write(data, size) != size)
        throw EDBEngineError(QStringLiteral("Cannot write table file %1: %2")
                                 .arg(file.fileName(), file.errorString()));
}

}  // namespace tables
