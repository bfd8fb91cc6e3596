// The decoded records of one table as the virtual table serves them: one
// typed array per column (numbers as numbers, dates as day numbers, texts
// and times as their UTF-8 forms in an arena), so a scan hands SQLite values
// without converting them, plus the hash indexes that answer equality
// lookups and the orders that group rows, built on first use.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/TableSource.h"
#include "engine/local/TableDataColumn.h"

namespace engine {

// Row numbers by the hash of a column's value, sorted by hash. A lookup
// yields candidates: SQLite checks the equality itself, so a collision only
// costs a comparison.
struct HashIndex {
    std::vector<std::pair<std::uint64_t, std::uint32_t>> entries;
    // Where the entries of each run of leading hash bits start, so that a
    // lookup reads a few neighbouring entries instead of searching them all.
    std::vector<std::uint32_t> starts;  // one more than the runs
    int shift = 64;

    // The entries [first, last) that have the hash.
    std::pair<size_t, size_t> find(std::uint64_t hash) const;
};

// Row numbers in an order that puts rows with equal values in the columns
// next to each other (nulls equal nulls), as a GROUP BY needs them, the
// groups sorted as SQLite sorts with its binary collation (nulls first
// unless descending).
using GroupOrder = std::vector<std::uint32_t>;

// The groups of the live rows by the values of some columns, numbered in
// the order GroupOrder sorts them, for work that aggregates straight from
// the arrays.
struct GroupCodes {
    static constexpr std::uint32_t kNone = 0xffffffffU;  // a deleted slot's code
    std::vector<std::uint32_t> code;                     // per slot
    std::vector<std::uint32_t> firstRow;                 // per code: its first row
};

struct SortKey {
    int column = 0;
    bool descending = false;
    auto operator<=>(const SortKey&) const = default;
};

// Spreads a value's bits over the whole word: the last step of a hash.
std::uint64_t MixHash(std::uint64_t x);

// The hash of a value as SQLite holds it; integers and whole reals alike.
std::uint64_t HashSqliteValue(sqlite3_value* value);

// What a statement says of a table whose file changed under it.
QString TableChangedMessage(const TableSource& source);

class TableData {
public:
    // Reads the fields and nothing else: columns are decoded when a
    // statement first needs them (see require).
    explicit TableData(std::shared_ptr<TableSource> source);

    // Forgets the records: the next require reads the source again.
    void load();
    // Decodes the columns not decoded yet among these (the first call also
    // counts the records). Raises EDBEngineError when the source cannot be
    // read, or changed since the other columns were read.
    void require(const std::vector<int>& columns);
    void requireAll();
    bool allLoaded() const;
    bool rowsRead() const { return rowsRead_; }
    bool loaded(int column) const { return columns_[static_cast<size_t>(column)].loaded; }
    // Records for planning before any is counted: the source's own count.
    qint64 estimatedRows() const { return rowsRead_ ? slotCount() : estimate_; }

    const std::shared_ptr<TableSource>& source() const { return source_; }
    const std::vector<ColumnDef>& columns() const { return defs_; }
    const TableColumn& cells(int column) const { return columns_[static_cast<size_t>(column)]; }
    qint64 loadedVersion() const { return version_; }
    // Counts the loads: record numbers hold only within one.
    int generation() const { return generation_; }

    // Slots in record order; deleted records keep their slot so that row
    // ids stay put while a statement runs.
    qint64 slotCount() const { return static_cast<qint64>(live_.size()); }
    // A table with nothing deleted spares a lookup of a scattered row's flag.
    bool isLive(qint64 row) const { return !anyDeleted_ || live_[static_cast<size_t>(row)] != 0; }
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
    bool hasIndex(int column) const { return indexes_[static_cast<size_t>(column)] != nullptr; }
    // Counts a statement that filters the column by a known value; true the
    // first time (scan), false later (build the index).
    bool noteValueFilter(int column) const;
    // The live rows grouped by the values of the key columns, in order.
    std::shared_ptr<const GroupOrder> groupOrder(const std::vector<SortKey>& keys) const;
    // The same groups as codes per slot.
    std::shared_ptr<const GroupCodes> groupCodes(const std::vector<SortKey>& keys) const;

    // Bytes the decoded cells hold, indexes and orders left out.
    qint64 memoryUsed() const;

private:
    struct ScanBatch;
    struct ScanWorker;
    enum class Stored { Done, Other, TooNarrow };

    size_t appendBlank();  // a record of nulls; answers its slot
    void append(const Record& record);
    // One pass over the source filling the wanted columns (and counting the
    // records on the first pass); a table file's values go straight into the
    // arrays, its texts encoded into the arena. A file's batches are decoded
    // on several threads, each into arrays of its own, and joined in row
    // order once all are read.
    void readColumns(const std::vector<size_t>& wanted);
    // False for a source that is no table file. expected: the rows that get
    // their slots at once; narrow: the wanted columns whose form turned out
    // too narrow for a value (to be read again in the general form).
    bool scanFile(const std::vector<size_t>& wanted, size_t expected, size_t& rows,
                  std::vector<size_t>& narrow);
    // One field of a file's batch into col's rows from at; false when the
    // column's form is too narrow for one of its values.
    static bool storeBatch(TableColumn& col, ScanWorker& worker, TextArena& arena, TFieldType type,
                           size_t at, const tables::RecordBatch& batch, size_t field);
    // The cell at row of col, which may be a batch's own with its thread's
    // arena; Other for a value the fast way does not take.
    static Stored storeFileCell(TableColumn& col, ScanWorker& worker, TextArena& arena,
                                TFieldType type, size_t row, const tables::Value& value);
    // False when the column's form cannot hold the value.
    static bool storeCell(TableColumn& col, TextArena& arena, size_t row, const Value& value);
    void setCell(size_t row, size_t column, const Value& value);
    Value cell(size_t row, size_t column) const;
    void changed();
    void forgetOrders() const;
    std::uint64_t cellHash(const TableColumn& col, size_t row) const;
    bool sameCells(const std::vector<SortKey>& keys, size_t a, size_t b) const;
    // -1, 0 or 1 as SQLite orders the two rows' cells of the column.
    int compareCells(const TableColumn& col, size_t a, size_t b) const;

    std::shared_ptr<TableSource> source_;
    std::vector<ColumnDef> defs_;
    std::vector<TableColumn> columns_;
    std::vector<char> live_;
    qint64 version_ = 0;
    int generation_ = 0;
    bool rowsRead_ = false;    // live_ holds the source's records
    bool anyDeleted_ = false;  // some live_ flag may be 0
    qint64 estimate_ = 0;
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
    mutable std::vector<char> valueFiltered_;  // per column: filtered by a known value before
    mutable std::map<std::vector<SortKey>, std::shared_ptr<const GroupOrder>> groupOrders_;
    mutable std::map<std::vector<SortKey>, std::shared_ptr<const GroupCodes>> groupCodes_;
};

}  // namespace engine
