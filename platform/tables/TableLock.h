// Advisory locks on a table, shared between programs that open the same
// folder. Each table has two locks, taken as byte-range locks on one file
// of the folder, ".qg-locks" (open file description locks: a process that
// dies lets its locks go, and they work on network folders that support
// POSIX locks):
//
//  - the writer lock, held by whoever changes the table, from before it
//    reads the state it will change until its files are in place (a
//    transaction holds it from its first change to its commit or rollback),
//    so that writers take turns and never lose another's update;
//  - the file lock, held shared while a table's files are read and
//    exclusive while they are replaced or patched, so that a reader never
//    sees a table whose files are half replaced.
//
// Waits are bounded: a lock that another program keeps longer than the
// wait ends in an EDBEngineError that names the table. Inside one process
// the locks are counted per holder: a holder may take a lock it holds
// again, and reading a table while the process holds its file lock
// exclusively needs no other lock. A folder whose lock file cannot be made
// (a read-only folder) is not locked; nothing can be written there anyway.
#pragma once

#include <QString>

namespace tables {

enum class LockKind {
    Writer,      // exclusive, among writers
    ReadFiles,   // shared, while the files are read
    ReplaceFiles // exclusive, while the files are changed
};

// How long a lock that another program holds is waited for.
int TableLockWaitMs();
// For tests and tools; 0 waits not at all.
void SetTableLockWaitMs(int ms);

class TableLock {
public:
    TableLock() = default;
    // Takes the lock on the table file at path for holder (any address that
    // stands for one connection or call; null for an anonymous holder, who
    // shares nothing with other holders). Raises EDBEngineError when the
    // lock is not had within the wait.
    TableLock(const QString& path, LockKind kind, const void* holder = nullptr);
    ~TableLock();
    TableLock(TableLock&& other) noexcept;
    TableLock& operator=(TableLock&& other) noexcept;
    TableLock(const TableLock&) = delete;
    TableLock& operator=(const TableLock&) = delete;

    bool held() const { return slot_ != nullptr; }
    // Lets the lock go before the object ends.
    void release();

    struct Slot;  // one byte of a lock file as this process holds it

private:
    Slot* slot_ = nullptr;
    LockKind kind_ = LockKind::ReadFiles;
    const void* holder_ = nullptr;
};

}  // namespace tables
