// The decoded records of one table as the virtual table serves them, with
// the hash indexes that answer equality lookups, built on first use.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/TableSource.h"

namespace engine {

// Row numbers by the hash of a column's value, sorted by hash. A lookup
// yields candidates: SQLite checks the equality itself, so a collision only
// costs a comparison.
struct HashIndex {
    std::vector<std::pair<std::uint64_t, std::uint32_t>> entries;
};

// How a value is hashed and which storage class it takes in SQLite; the
// lookup falls back to a scan when the searched value has another class.
enum class StorageClass { Null, Number, Text, Blob };

StorageClass StorageClassOf(TFieldType type);
// The hash of a value as SQLite sees it; integers and whole reals alike.
std::uint64_t HashValue(const Value& value);
std::uint64_t HashSqliteValue(sqlite3_value* value);

class TableData {
public:
    TableData(std::shared_ptr<TableSource> source);

    // Reads every record again from the source.
    void load();

    const std::shared_ptr<TableSource>& source() const { return source_; }
    const std::vector<ColumnDef>& columns() const { return columns_; }
    qint64 loadedVersion() const { return version_; }

    // Slots in record order; deleted records stay as empty slots so that
    // row ids stay put while a statement runs.
    qint64 slotCount() const { return static_cast<qint64>(records_.size()); }
    bool isLive(qint64 row) const { return live_[static_cast<size_t>(row)] != 0; }
    const Record& record(qint64 row) const { return records_[static_cast<size_t>(row)]; }

    qint64 insert(Record record);
    void update(qint64 row, Record record);
    void remove(qint64 row);
    // The next value of an autoincrement column.
    qint64 nextAutoInc(int column) const;

    bool modified() const { return modified_; }
    // The live records, in order, for writing back.
    std::vector<Record> liveRecords() const;
    void markWritten(qint64 version);

    // Changes between begin and rollback are undone record by record, so a
    // statement that fails half way leaves the data as it found it.
    void beginChanges();
    void endChanges();
    void rollbackChanges();

    std::shared_ptr<const HashIndex> index(int column) const;

private:
    void changed();

    std::shared_ptr<TableSource> source_;
    std::vector<ColumnDef> columns_;
    std::vector<Record> records_;
    std::vector<char> live_;
    qint64 version_ = 0;
    bool modified_ = false;
    struct Undo {
        qint64 row;
        Record before;    // empty for an appended record
        char liveBefore;  // 0 for an appended record
        bool appended;
    };
    std::vector<Undo> undo_;
    bool logging_ = false;
    bool modifiedBefore_ = false;
    mutable std::vector<std::shared_ptr<const HashIndex>> indexes_;
};

}  // namespace engine
