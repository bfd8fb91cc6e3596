// The decoded records of one table as the virtual table serves them: one
// typed array per column (numbers as numbers, texts, dates and times as
// their UTF-8 forms in an arena), so a scan hands SQLite values without
// converting them, plus the hash indexes that answer equality lookups,
// built on first use.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string>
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

// Which storage class a field type takes in SQLite; a lookup falls back to
// a scan when the searched value has another class.
enum class StorageClass { Null, Number, Text, Blob };

StorageClass StorageClassOf(TFieldType type);
// The hash of a value as SQLite holds it; integers and whole reals alike.
std::uint64_t HashSqliteValue(sqlite3_value* value);

class TableData {
public:
    explicit TableData(std::shared_ptr<TableSource> source);

    // Reads every record again from the source.
    void load();

    const std::shared_ptr<TableSource>& source() const { return source_; }
    const std::vector<ColumnDef>& columns() const { return defs_; }
    qint64 loadedVersion() const { return version_; }
    // Counts the loads: record numbers hold only within one.
    int generation() const { return generation_; }

    // Slots in record order; deleted records keep their slot so that row
    // ids stay put while a statement runs.
    qint64 slotCount() const { return static_cast<qint64>(live_.size()); }
    bool isLive(qint64 row) const { return live_[static_cast<size_t>(row)] != 0; }
    Record record(qint64 row) const;
    void resultCell(sqlite3_context* context, qint64 row, int column) const;

    qint64 insert(const Record& record);
    void update(qint64 row, const Record& record);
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
    struct Span {
        const char* data;
        std::uint32_t length;
    };
    // Texts and bytes in blocks that never move, so SQLite may read them in
    // place for as long as the data is loaded, even while a statement adds
    // to them.
    class Arena {
    public:
        const char* add(const char* data, size_t length);
        // Text as UTF-8.
        const char* addText(const QString& text, std::uint32_t& length);

    private:
        static constexpr size_t kBlock = 1 << 20;
        std::vector<std::unique_ptr<char[]>> blocks_;
        size_t used_ = kBlock;  // of the last block
        std::string scratch_;   // a text being encoded
    };
    struct Column {
        StorageClass storage = StorageClass::Blob;
        bool real = false;          // a number column holding floating values
        std::vector<qint64> ints;   // integer numbers and logical values
        std::vector<double> reals;  // floating numbers
        std::vector<Span> spans;    // texts and bytes, into the arena
        Arena arena;                // texts as UTF-8, bytes as they are
        std::vector<std::uint8_t> nulls;
    };

    size_t appendBlank();  // a record of nulls; answers its slot
    void append(const Record& record);
    // The same for a record of a table file, its texts encoded straight
    // into the arena.
    void appendFile(const tables::Record& record);
    bool setFileCell(size_t row, size_t column, const tables::Value& value);
    void setCell(size_t row, size_t column, const Value& value);
    Value cell(size_t row, size_t column) const;
    void changed();

    std::shared_ptr<TableSource> source_;
    std::vector<ColumnDef> defs_;
    std::vector<Column> columns_;
    std::vector<char> live_;
    qint64 version_ = 0;
    int generation_ = 0;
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
    struct DayText {
        qint64 day = 0;
        bool valid = false;
        char text[10] = {};
    };
    std::vector<DayText> dayTexts_;  // while a file is read
};

}  // namespace engine
