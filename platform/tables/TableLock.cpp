// Table locks as byte ranges of the folder's lock file.
#include "tables/TableLock.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtGlobal>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "rtl/Exceptions.h"
#include "tables/FileSet.h"

namespace tables {

namespace {

constexpr int kDefaultWaitMs = 5000;

int WaitFromEnvironment() {
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("QUERYGEN_LOCK_WAIT_MS", &ok);
    return ok && ms >= 0 ? ms : kDefaultWaitMs;
}

std::atomic<int>& WaitMs() {
    static std::atomic<int> ms{WaitFromEnvironment()};
    return ms;
}

QString LockFileOf(const QString& folder) {
    return QDir(folder).filePath(QStringLiteral(".qg-locks"));
}

// Each table has two bytes of the lock file, found by its name without
// regard to case; two names that meet on a byte only take turns they need
// not take.
off_t ByteOf(const QString& fileName, LockKind kind) {
    const QByteArray name = fileName.toLower().toUtf8();
    const std::uint64_t h = Fnv1a(name.constData(), name.size());
    const auto pair = static_cast<off_t>(h % (1u << 30));
    return pair * 2 + (kind == LockKind::Writer ? 0 : 1);
}

}  // namespace

// One byte of one lock file, as this process holds it.
struct TableLock::Slot {
    int fd = -1;          // the lock file, shared by its slots; -1: not locked
    off_t offset = 0;
    int shared = 0;       // holders reading the files
    int exclusive = 0;    // times the exclusive holder took it
    const void* owner = nullptr;
    short applied = F_UNLCK;  // what the lock file holds for this process
};

namespace {

struct Registry {
    std::mutex mutex;
    std::map<QString, int> files;  // lock file paths and their descriptors
    // The bytes in use, by lock file and offset.
    std::map<std::pair<QString, off_t>, std::unique_ptr<TableLock::Slot>> bytes;
};

// A child made by fork without exec shares the parent's lock file
// descriptions, and with them its locks: it starts with none of its own.
// Its copies of the parent's slots stay behind, unlocked, for the lock
// objects it inherited to let go of harmlessly.
void ForgetInChild();

Registry& Locks() {
    static Registry* registry = [] {
        ::pthread_atfork(nullptr, nullptr, ForgetInChild);
        return new Registry;  // lives as long as the process
    }();
    return *registry;
}

void ForgetInChild() {
    Registry& r = Locks();
    for (auto& [key, slot] : r.bytes) {
        slot->fd = -1;
        slot.release();  // the parent's, left to the inherited lock objects
    }
    r.bytes.clear();
    for (const auto& [path, fd] : r.files)
        if (fd >= 0) ::close(fd);
    r.files.clear();
}

int OpenLockFile(Registry& r, const QString& path) {
    if (auto it = r.files.find(path); it != r.files.end()) return it->second;
    const QByteArray native = QFile::encodeName(path);
    int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    r.files.emplace(path, fd);
    return fd;
}

// Sets what the lock file holds for the slot; false when another process
// holds what stands in the way.
bool Apply(TableLock::Slot& s, short type) {
    if (s.fd < 0 || s.applied == type) {
        s.applied = type;
        return true;
    }
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = s.offset;
    fl.l_len = 1;
    while (::fcntl(s.fd, F_OFD_SETLK, &fl) != 0) {
        if (errno == EINTR) continue;
        // A lock file that cannot hold this kind of lock (opened read-only
        // in a folder that takes no writes) locks nothing.
        if (errno == EBADF || errno == EINVAL || errno == ENOLCK) break;
        return false;
    }
    s.applied = type;
    return true;
}

bool Mine(const TableLock::Slot& s, const void* holder) {
    return holder != nullptr && s.owner == holder;
}

// Tries once; the registry's mutex is held.
bool TryTake(TableLock::Slot& s, LockKind kind, const void* holder) {
    if (kind == LockKind::ReadFiles) {
        if (s.exclusive > 0 && !Mine(s, holder)) return false;
        if (s.exclusive == 0 && s.shared == 0 && !Apply(s, F_RDLCK)) return false;
        ++s.shared;
        return true;
    }
    if (s.exclusive > 0) {
        if (!Mine(s, holder)) return false;
        ++s.exclusive;
        return true;
    }
    if (s.shared > 0 || !Apply(s, F_WRLCK)) return false;
    s.exclusive = 1;
    s.owner = holder;
    return true;
}

void Give(TableLock::Slot& s, LockKind kind) {
    if (kind == LockKind::ReadFiles) {
        if (s.shared > 0) --s.shared;
    } else if (s.exclusive > 0 && --s.exclusive == 0) {
        s.owner = nullptr;
    }
    if (s.exclusive > 0) return;
    // Letting go or going down to shared never waits.
    Apply(s, s.shared > 0 ? F_RDLCK : F_UNLCK);
}

}  // namespace

int TableLockWaitMs() {
    return WaitMs().load();
}

void SetTableLockWaitMs(int ms) {
    WaitMs().store(std::max(0, ms));
}

TableLock::TableLock(const QString& path, LockKind kind, const void* holder)
    : kind_(kind), holder_(holder) {
    const QFileInfo info(path);
    // One folder reached by two paths keeps one lock file descriptor.
    QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (folder.isEmpty()) folder = QDir::cleanPath(info.absolutePath());
    const QString lockFile = LockFileOf(folder);
    const off_t offset = ByteOf(info.fileName(), kind);
    Registry& r = Locks();
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(TableLockWaitMs());
    for (int round = 0;; ++round) {
        {
            const std::lock_guard<std::mutex> guard(r.mutex);
            auto& slot = r.bytes[{lockFile, offset}];
            if (!slot) {
                slot = std::make_unique<Slot>();
                slot->fd = OpenLockFile(r, lockFile);
                slot->offset = offset;
            }
            if (TryTake(*slot, kind, holder)) {
                slot_ = slot.get();
                return;
            }
        }
        if (std::chrono::steady_clock::now() >= deadline) break;
        // Short steps first: most holders are done within milliseconds.
        std::this_thread::sleep_for(std::chrono::milliseconds(round < 20 ? 2 : 10));
    }
    const double seconds = TableLockWaitMs() / 1000.0;
    throw EDBEngineError(
        kind == LockKind::ReadFiles
            ? QStringLiteral("Table %1 is being written by another program; it could not be "
                             "read within %2 s")
                  .arg(path)
                  .arg(seconds)
            : QStringLiteral("Table %1 is locked by another program that is changing it; "
                             "waited %2 s. Try again when it is done")
                  .arg(path)
                  .arg(seconds));
}

TableLock::~TableLock() {
    release();
}

TableLock::TableLock(TableLock&& other) noexcept
    : slot_(std::exchange(other.slot_, nullptr)), kind_(other.kind_), holder_(other.holder_) {}

TableLock& TableLock::operator=(TableLock&& other) noexcept {
    if (this != &other) {
        release();
        slot_ = std::exchange(other.slot_, nullptr);
        kind_ = other.kind_;
        holder_ = other.holder_;
    }
    return *this;
}

void TableLock::release() {
    if (!slot_) return;
    const std::lock_guard<std::mutex> guard(Locks().mutex);
    Give(*slot_, kind_);
    slot_ = nullptr;
}

}  // namespace tables
