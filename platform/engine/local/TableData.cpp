// Decoded records in column arrays: loading them from a table source and
// changing them.
#include "engine/local/TableData.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

#include "engine/local/TableValues.h"
#include "rtl/DateTime.h"
#include "rtl/Exceptions.h"
#include "rtl/FieldType.h"

namespace engine {

namespace {

// The text or raw bytes that storeCell puts in the arena for a value. Seventeen significant digits
// are enough for a double to be read back as the same double.
QByteArray AsBytes(const Value& v) {
    struct Visitor {
        QByteArray operator()(std::monostate) const { return {}; }
        QByteArray operator()(bool b) const { return b ? "1" : "0"; }
        QByteArray operator()(qint64 i) const { return QByteArray::number(i); }
        QByteArray operator()(double d) const { return QByteArray::number(d, 'g', 17); }
        QByteArray operator()(const QString& s) const { return s.toUtf8(); }
        QByteArray operator()(const QByteArray& b) const { return b; }
        QByteArray operator()(const QDate& d) const { return DateToSql(d).toUtf8(); }
        QByteArray operator()(const QTime& t) const { return TimeToSql(t).toUtf8(); }
        QByteArray operator()(const QDateTime& dt) const { return DateTimeToSql(dt).toUtf8(); }
    };
    return std::visit(Visitor{}, v);
}

// A text's UTF-8 into the arena; the scratch buffer is reused, so there is
// no allocation per value once it has grown.
const char* AddUtf16(TextArena& arena, std::string& scratch, const QString& text) {
    scratch.clear();
    tables::AppendUtf8(scratch, text);
    return arena.add(scratch.data(), scratch.size());
}

// Whether storeBatch writes every row's cell and null flag itself, so that
// a scan need not clear the rows first: texts and bytes do (see the end of
// storeBatch), numbers and dates leave a null row as it was.
bool StoresEveryRow(const TableColumn& col, TFieldType type) {
    // The type is tested as well as the storage because dates, times and date-times can also be
    // held as Text, and those take storeBatch's loop that skips null rows.
    return col.storage == StorageClass::Blob || (col.storage == StorageClass::Text && IsTextType(type));
}

[[noreturn]] void ThrowChanged(const TableSource& source) {
    throw EDBEngineError(TableChangedMessage(source));
}

}  // namespace

QString TableChangedMessage(const TableSource& source) {
    return QStringLiteral("The table %1 changed while it was in use; run the statement again")
        .arg(source.tableName());
}

TableData::TableData(std::shared_ptr<TableSource> source) : source_(std::move(source)) {
    load();
}

// Takes over the source's structure and row count without reading a record: the columns start
// empty in their narrow form and are filled by require. Changes not yet written and the undo log
// are dropped.
void TableData::load() {
    ++generation_;
    version_ = source_->version();
    defs_ = source_->columns();
    estimate_ = source_->recordCount();
    columns_.clear();
    columns_.reserve(defs_.size());
    for (const ColumnDef& def : defs_)
        columns_.emplace_back(StorageClassOf(def.type), NarrowHolding(def.type));
    // clear alone would keep the memory, which memoryUsed counts by capacity.
    live_.clear();
    live_.shrink_to_fit();
    anyDeleted_ = false;
    rowsRead_ = false;
    modified_ = false;
    undo_.clear();
    logging_ = false;
    indexes_.assign(defs_.size(), nullptr);
    forgetOrders();
}

// rowsRead_ is asked first because a table just loaded may have no columns to fail the loop, yet
// its rows are still unknown.
bool TableData::allLoaded() const {
    if (!rowsRead_) return false;
    for (const auto& col : columns_)
        if (!col.loaded) return false;
    return true;
}

void TableData::requireAll() {
    std::vector<int> all(columns_.size());
    for (size_t c = 0; c < all.size(); ++c) all[c] = static_cast<int>(c);
    require(all);
}

// Reads the given columns that are not decoded yet, in one pass. Numbers out of range, repeats and
// loaded columns are passed over: with column 2 not loaded, {2, 2, -1} reads column 2 once.
void TableData::require(const std::vector<int>& columns) {
    std::vector<size_t> wanted;
    for (const int c : columns)
        if (c >= 0 && static_cast<size_t>(c) < columns_.size() &&
            !columns_[static_cast<size_t>(c)].loaded &&
            std::find(wanted.begin(), wanted.end(), static_cast<size_t>(c)) == wanted.end())
            wanted.push_back(static_cast<size_t>(c));
    // With no column wanted the first call still reads on, since that pass also finds how many
    // rows there are and fills live_.
    if (rowsRead_ && wanted.empty()) return;
    // Only an unchanged table has columns still to read, so its slots are
    // the source's records one for one.
    if (rowsRead_ && source_->version() != version_) ThrowChanged(*source_);
    readColumns(wanted);
}

// Counts what is reserved rather than what is filled. The undo log and the indexes are left out.
qint64 TableData::memoryUsed() const {
    auto bytes = static_cast<qint64>(live_.capacity());
    for (const auto& col : columns_)
        bytes += static_cast<qint64>(col.cells.capacity() + col.nulls.capacity() +
                                     col.arena.bytesHeld());
    return bytes;
}

// A scan's batch past the rows the header counted: its cells of the wanted
// columns, texts in the arenas of the thread that decoded it.
struct TableData::ScanBatch {
    qint64 firstRow = 0;
    size_t count = 0;
    std::vector<TableColumn> columns;  // by position in wanted
};

// A thread's own arenas (one per wanted column), buffers and notes of
// columns too narrow, so that workers share nothing while they decode.
struct TableData::ScanWorker {
    std::vector<TextArena> arenas;
    // One flag per wanted column, set when a value did not fit. From then on this worker skips the
    // column, because it will be read again as a whole.
    std::vector<char> narrow;
    std::string scratch;
    std::vector<qint64> ints;
    std::vector<double> reals;
    std::vector<std::uint32_t> ends;
    tables::Record record;  // for the rare value the column loops leave over
};

// Decodes the wanted columns from the batches of a file source, possibly on several threads.
// Returns false, with the columns empty again, when the source gives no batches; readColumns then
// goes record by record. On true, rows is the number of rows read and narrow names the columns
// whose values did not fit; their cells are incomplete and must be read again.
bool TableData::scanFile(const std::vector<size_t>& wanted, size_t expected, size_t& rows,
                         std::vector<size_t>& narrow) {
    // The rows the header counts get their slots now, so that workers write
    // their cells in place, each at rows of its own; rows beyond (a count
    // that was low) wait in batches and are added in order at the end.
    for (const size_t c : wanted) columns_[c].resizeUnwritten(expected);
    // Guards workers, extra and given. Decoding runs outside it, since a batch writes only its own
    // rows, its own ScanBatch and its thread's worker.
    std::mutex mutex;
    std::unordered_map<std::thread::id, std::unique_ptr<ScanWorker>> workers;
    std::vector<ScanBatch> extra;
    size_t given = 0;
    const bool file = source_->scanFileBatches([&](const tables::RecordBatch& records) {
        const auto first = static_cast<size_t>(records.FirstRow());
        const size_t count = records.Count();
        ScanWorker* worker = nullptr;
        {
            // Held for the lookup alone. The worker belongs to this thread, and its address stays
            // the same when other threads add theirs to the map.
            const std::lock_guard lock(mutex);
            auto& slot = workers[std::this_thread::get_id()];
            if (!slot) {
                slot = std::make_unique<ScanWorker>();
                slot->arenas.resize(wanted.size());
                slot->narrow.assign(wanted.size(), 0);
            }
            worker = slot.get();
        }
        // A batch goes in place whole or not at all. With 1000 slots, a batch of 512 rows from row
        // 512 would end at 1024, so all of it waits in extra, even the 488 rows that have slots.
        const bool inPlace = first + count <= expected;
        ScanBatch batch{records.FirstRow(), count, {}};
        if (!inPlace) {
            batch.columns.reserve(wanted.size());
            for (const size_t c : wanted) {
                // The same storage and holding as the real column, so that the cells can be
                // appended to it unchanged at the end.
                batch.columns.emplace_back(columns_[c].storage, columns_[c].holding);
                batch.columns.back().resize(count);
            }
        }
        const size_t at = inPlace ? first : 0;
        for (size_t k = 0; k < wanted.size(); ++k) {
            if (worker->narrow[k]) continue;
            const size_t c = wanted[k];
            TableColumn& col = inPlace ? columns_[c] : batch.columns[k];
            // The slots were made without being written, so rows that storeBatch may leave alone
            // must be set to null first. Columns of a waiting batch were made with resize and need
            // no clearing.
            if (inPlace && !StoresEveryRow(col, defs_[c].type)) col.clearRows(at, count);
            if (!storeBatch(col, *worker, worker->arenas[k], defs_[c].type, at, records, c))
                worker->narrow[k] = 1;
        }
        const std::lock_guard lock(mutex);
        given += count;
        if (!inPlace) extra.push_back(std::move(batch));
    });
    // Back to no slots, because the record by record way pushes its rows from row 0.
    if (!file) {
        for (const size_t c : wanted) columns_[c].resize(0);
        return false;
    }
    // Batches are added in the order their threads finish, which need not be the order of their
    // rows.
    std::sort(extra.begin(), extra.end(),
              [](const ScanBatch& a, const ScanBatch& b) { return a.firstRow < b.firstRow; });
    rows = given;
    // Scan numbers its rows without gaps; anything else would misplace every
    // later cell.
    size_t kept = rows;  // the rows written in place
    if (!extra.empty()) {
        // The waiting batches must follow on from the rows in place and from each other. With 1000
        // slots and batches of 512, 512 and 100 rows, the first is in place, kept is 512, and next
        // runs over 1024 to 1124, which equals rows. A gap ends the loop early, so next differs
        // from rows and the scan fails.
        kept = static_cast<size_t>(extra.front().firstRow);
        size_t next = kept;
        for (const ScanBatch& b : extra) {
            if (b.firstRow != static_cast<qint64>(next)) break;
            next += b.count;
        }
        // A first waiting batch that starts beyond the slots would mean rows between that no batch
        // gave.
        if (kept > expected || next != rows)
            throw EDBEngineError(QStringLiteral("The records of %1 were read out of order")
                                     .arg(source_->tableName()));
    }
    for (size_t k = 0; k < wanted.size(); ++k) {
        TableColumn& col = columns_[wanted[k]];
        // A header that counted deleted records too leaves slots over.
        col.resize(kept);
        for (const ScanBatch& b : extra) {
            const TableColumn& part = b.columns[k];
            col.cells.insert(col.cells.end(), part.cells.begin(), part.cells.end());
            col.nulls.insert(col.nulls.end(), part.nulls.begin(), part.nulls.end());
        }
        // Gives back the slots cut off above and the spare room left by the inserts.
        col.cells.shrink_to_fit();
        col.nulls.shrink_to_fit();
        bool tooNarrow = false;
        for (auto& [id, worker] : workers) {
            // The cells are pointers into the arenas of the workers, so the column has to take
            // those arenas over before the workers go, or its texts would dangle.
            col.arena.adopt(std::move(worker->arenas[k]));
            tooNarrow = tooNarrow || worker->narrow[k] != 0;
        }
        if (tooNarrow) narrow.push_back(wanted[k]);
    }
    return true;
}

// Fills the wanted columns, and on the first read live_ as well. A later read must find as many
// rows as there are slots, since cells of one row are matched by position alone. The columns count
// as loaded only at the very end.
void TableData::readColumns(const std::vector<size_t>& wanted) {
    const bool first = !rowsRead_;
    const auto count = static_cast<size_t>(first ? std::max<qint64>(estimate_, 0) : slotCount());
    size_t row = 0;
    // Puts the wanted columns back as load left them, empty, narrow and not loaded, so that a
    // failed read leaves no half-filled column and a later require can try again.
    const auto discard = [&] {
        for (const size_t c : wanted)
            columns_[c] = TableColumn(columns_[c].storage, NarrowHolding(defs_[c].type));
        if (first) live_.clear();
    };
    try {
        std::vector<size_t> narrow;
        if (scanFile(wanted, count, row, narrow)) {
            if (first) live_.assign(row, 1);
            if (!narrow.empty()) {
                // Values beyond a column's narrow form are rare (a text
                // table's number too long for its type): those columns are
                // read again in the general form.
                for (const size_t c : narrow)
                    columns_[c] = TableColumn(columns_[c].storage, GeneralHolding(defs_[c].type));
                // The second scan knows the exact row count, so its rows fit in place. Another
                // number of rows means the table changed between the scans, and the columns would
                // no longer line up.
                size_t again = 0;
                std::vector<size_t> none;
                scanFile(narrow, row, again, none);
                if (again != row) ThrowChanged(*source_);
            }
        } else {
            // The way for sources without batches, on this thread alone. No second pass is needed
            // here, because setCell widens a column as soon as a value does not fit.
            for (const size_t c : wanted) {
                columns_[c].cells.reserve(count * columns_[c].width());
                columns_[c].nulls.reserve(count);
            }
            if (first) live_.reserve(count);
            source_->readRecords([&](const Record& r) {
                if (first) live_.push_back(1);
                for (const size_t c : wanted) {
                    columns_[c].push();
                    // A record with fewer fields than the table leaves the pushed slot as it is.
                    if (c < r.size()) setCell(row, c, r[c]);
                }
                ++row;
            });
        }
    } catch (...) {
        discard();
        throw;
    }
    if (!first && row != live_.size()) {
        discard();
        ThrowChanged(*source_);
    }
    for (const size_t c : wanted) {
        // The batch loops write null flags straight into nulls without touching anyNull, so this
        // is settled once per column after the read.
        columns_[c].settleNulls();
        columns_[c].loaded = true;
    }
    rowsRead_ = true;
}

// Adds a slot to every column and to live_ together, which keeps them equally long. All columns
// should be loaded by then: one that is not would fall out of step with the rows.
size_t TableData::appendBlank() {
    for (auto& col : columns_) col.push();
    live_.push_back(1);
    return live_.size() - 1;
}

// Fields beyond the table's columns are ignored, and columns beyond the record's fields keep their
// blank slot.
void TableData::append(const Record& record) {
    const size_t row = appendBlank();
    for (size_t c = 0; c < columns_.size() && c < record.size(); ++c) setCell(row, c, record[c]);
}

// Numbers go from the batch straight into the column's cells, texts into
// the arena an entry each, dates, times and date-times through their
// TDateTime numbers; a value these loops cannot place goes the general way.
bool TableData::storeBatch(TableColumn& col, ScanWorker& worker, TextArena& arena, TFieldType type,
                           size_t at, const tables::RecordBatch& batch, size_t field) {
    const size_t n = batch.Count();
    std::uint8_t* nulls = col.nulls.data() + at;
    // The general way for row i of the batch; false when the column is too
    // narrow for the value.
    const auto general = [&](size_t i) {
        // Decodes the whole record for the sake of one field, which is why only values the loops
        // cannot place come here.
        batch.Decode(i, worker.record);
        if (field >= worker.record.size()) {
            col.markNull(at + i);
            return true;
        }
        const tables::Value& v = worker.record[field];
        // The file's own value is tried first, and only a kind that does not suit the column is
        // converted to a Value for storeCell.
        Stored s = storeFileCell(col, worker, arena, type, at + i, v);
        if (s == Stored::Other)
            s = storeCell(col, arena, at + i, FromTableValue(v)) ? Stored::Done : Stored::TooNarrow;
        return s == Stored::Done;
    };
    if (col.storage == StorageClass::Number) {
        if (col.holding == Holding::Real) {
            worker.reals.resize(n);
            batch.Reals(field, worker.reals.data(), nulls);
            // The cells are plain bytes, hence the offset in bytes. Cells of null rows are copied
            // too, which does no harm, as readers ask for the null flag first.
            std::memcpy(col.cells.data() + at * sizeof(double), worker.reals.data(),
                        n * sizeof(double));
            return true;
        }
        worker.ints.resize(n);
        batch.Integers(field, worker.ints.data(), nulls);
        // One value that does not fit ends the batch for this column; the rows after it may stay
        // unset, since the column is read again.
        for (size_t i = 0; i < n; ++i)
            if (!nulls[i] && !col.setInt(at + i, worker.ints[i])) return false;
        return true;
    }
    if (col.storage == StorageClass::Text && !IsTextType(type)) {
        worker.reals.resize(n);
        batch.Reals(field, worker.reals.data(), nulls);
        // The longest text is a date-time: 10 characters of date, a space and 12 of time make 23,
        // with one to spare.
        char buffer[24];
        for (size_t i = 0; i < n; ++i) {
            if (nulls[i]) continue;
            const TDateTime d = worker.reals[i];
            const char* entry = nullptr;
            if (col.holding == Holding::Day) {
                // The TDateTime day count is moved to Julian days by adding the epoch's day, so
                // day 2 becomes kEpochJulianDay + 2. A day that does not fit leaves entry null and
                // goes the general way below.
                if (col.setDay(at + i, rtl::kEpochJulianDay + DateTimeDays(d))) continue;
            } else if (type == ftDate) {
                if (JulianDayToSqlChars(rtl::kEpochJulianDay + DateTimeDays(d), buffer))
                    entry = arena.add(buffer, 10);
            } else if (type == ftTime) {
                TimeToSqlChars(DateTimeToQTime(d), buffer);
                entry = arena.add(buffer, 12);
            } else {
                const QDateTime dt = DateTimeToQDateTime(d);
                if (DateToSqlChars(dt.date(), buffer)) {
                    buffer[10] = ' ';
                    TimeToSqlChars(dt.time(), buffer + 11);
                    entry = arena.add(buffer, 23);
                }
            }
            // A null entry means that the quick conversion failed, so the record is decoded and
            // tried again; false from there reports the column as too narrow.
            if (entry != nullptr) {
                col.setEntry(at + i, entry);
            } else if (!general(i)) {
                return false;
            }
        }
        return true;
    }
    // Texts and bytes alike: the batch gives text as UTF-8, bytes as they are,
    // a null flag and a cell for every row.
    worker.ends.resize(n);
    batch.Texts(field, worker.scratch, worker.ends.data(), nulls);
    // Each cell is a pointer to an arena entry, so the first one written lies at that many bytes:
    // with pointers of 8 bytes, row 512 begins at byte 4096.
    arena.addBatch(worker.scratch.data(), worker.ends.data(), nulls, n,
                   col.cells.data() + at * sizeof(const char*));
    return true;
}

// Stores a file value without making a Value of it. Other means that its kind does not suit the
// column and nothing was stored; TooNarrow means that the kind suits but the column's present form
// cannot hold it.
TableData::Stored TableData::storeFileCell(TableColumn& col, ScanWorker& worker, TextArena& arena,
                                           TFieldType type, size_t row, const tables::Value& v) {
    using tables::ValueKind;
    if (v.IsNull()) return Stored::Done;  // the slot starts null
    const ValueKind kind = v.Kind();
    if (col.storage == StorageClass::Number) {
        if (!v.IsNumeric()) return Stored::Other;
        if (col.holding == Holding::Real) {
            col.setReal(row, v.Number());
            return Stored::Done;
        }
        const qint64 i = (kind == ValueKind::Int || kind == ValueKind::Bool)
                             ? v.AsInt()
                             : std::llround(v.Number());
        return col.setInt(row, i) ? Stored::Done : Stored::TooNarrow;
    }
    if (col.storage == StorageClass::Text) {
        char buffer[24];
        const char* entry = nullptr;
        if (v.IsTextual() && IsTextType(type)) {
            entry = AddUtf16(arena, worker.scratch, v.AsText());
        } else if (kind == ValueKind::Date && type == ftDate) {
            const qint64 day = rtl::kEpochJulianDay + DateTimeDays(v.AsDouble());
            if (col.holding == Holding::Day)
                return col.setDay(row, day) ? Stored::Done : Stored::TooNarrow;
            if (!JulianDayToSqlChars(day, buffer)) return Stored::Other;
            entry = arena.add(buffer, 10);
        } else if (col.holding == Holding::Day) {
            // Anything but a date goes through storeCell, which takes the day of a date or
            // date-time and reports the rest as not fitting.
            return Stored::Other;
        } else if (kind == ValueKind::Time && type == ftTime) {
            TimeToSqlChars(DateTimeToQTime(v.AsDouble()), buffer);
            entry = arena.add(buffer, 12);
        } else if (kind == ValueKind::DateTime && type == ftDateTime) {
            const QDateTime dt = DateTimeToQDateTime(v.AsDouble());
            if (!DateToSqlChars(dt.date(), buffer)) return Stored::Other;
            buffer[10] = ' ';
            TimeToSqlChars(dt.time(), buffer + 11);
            entry = arena.add(buffer, 23);
        } else {
            return Stored::Other;
        }
        col.setEntry(row, entry);
        return Stored::Done;
    }
    if (!v.IsBinary()) return Stored::Other;
    const QByteArray& bytes = v.AsBytes();
    col.setEntry(row, arena.add(bytes.constData(), static_cast<size_t>(bytes.size())));
    return Stored::Done;
}

// Stores a value in a loaded column, whatever its form. When the narrow form cannot take it, the
// whole column is widened and the store repeated, so callers need not care about ranges.
void TableData::setCell(size_t row, size_t column, const Value& value) {
    TableColumn& col = columns_[column];
    if (!storeCell(col, col.arena, row, value)) {
        col.generalise();
        storeCell(col, col.arena, row, value);
    }
    // Only ever raised here. Overwriting the last null leaves it set, so it tells that there may
    // be nulls, not that there are.
    if (col.nulls[row] != 0) col.anyNull = true;
}

// Returns false, with nothing stored, when the column's form cannot hold the value: setCell then
// widens the column, and a scan reads it again. The arena is passed apart from the column so that
// scan threads can use their own.
bool TableData::storeCell(TableColumn& col, TextArena& arena, size_t row, const Value& value) {
    if (IsNull(value)) {
        col.markNull(row);
        return true;
    }
    if (col.storage == StorageClass::Number) {
        // In a number column, a value that has no number is kept as null and counts as stored.
        const auto d = NumberOfValue(value);
        if (!d) {
            col.markNull(row);
            return true;
        }
        if (col.holding == Holding::Real) {
            col.setReal(row, *d);
            return true;
        }
        // By way of a double, 9007199254740993 would turn into 9007199254740992.
        if (const auto* i = std::get_if<qint64>(&value))
            return col.setInt(row, *i);  // exact, also beyond a double's precision
        // Rounds halves away from zero: 2.5 is stored as 3 and -2.5 as -3.
        return col.setInt(row, std::llround(*d));
    }
    // A date-time gives its date and loses its time. Any other kind leaves date invalid, so the
    // result is false and the column has to take its general form.
    if (col.holding == Holding::Day) {
        QDate date;
        if (const auto* d = std::get_if<QDate>(&value)) date = *d;
        if (const auto* dt = std::get_if<QDateTime>(&value)) date = dt->date();
        return date.isValid() && col.setDay(row, date.toJulianDay());
    }
    const QByteArray bytes = AsBytes(value);
    col.setEntry(row, arena.add(bytes.constData(), static_cast<size_t>(bytes.size())));
    return true;
}

// Gives the value back in the kind of its field type, whatever form the column holds it in; dates
// and times kept as text are parsed again on every call.
Value TableData::cell(size_t row, size_t column) const {
    const TableColumn& col = columns_[column];
    if (!col.loaded)
        throw EDBEngineError(QStringLiteral("Column %1 is not decoded").arg(defs_[column].name));
    if (col.isNull(row)) return Value{};
    const TFieldType type = defs_[column].type;
    if (col.storage == StorageClass::Number) {
        if (col.holding == Holding::Real) return Value{col.realAt(row)};
        if (type == ftBoolean) return Value{col.intAt(row) != 0};
        return Value{col.intAt(row)};
    }
    if (col.holding == Holding::Day) return Value{QDate::fromJulianDay(col.dayAt(row))};
    const char* data = nullptr;
    std::uint32_t length = 0;
    col.spanAt(row, data, length);
    if (col.storage == StorageClass::Blob)
        return Value{QByteArray(data, static_cast<qsizetype>(length))};
    const QString text = QString::fromUtf8(data, static_cast<qsizetype>(length));
    switch (type) {
        case ftDate:
            return Value{DateFromSql(text)};
        case ftTime:
            return Value{TimeFromSql(text)};
        case ftDateTime:
            return Value{DateTimeFromSql(text)};
        default:
            return Value{text};
    }
}

// Raises EDBEngineError when any column is not loaded, as cell does.
Record TableData::record(qint64 row) const {
    Record r;
    r.reserve(columns_.size());
    for (size_t c = 0; c < columns_.size(); ++c) r.push_back(cell(static_cast<size_t>(row), c));
    return r;
}

// Hands a cell to SQLite without building a Value. A column not decoded becomes an error of the
// SQL statement, where cell raises.
void TableData::resultCell(sqlite3_context* context, qint64 row, int column) const {
    const TableColumn& col = columns_[static_cast<size_t>(column)];
    if (!col.loaded) return sqlite3_result_error(context, "column not decoded", -1);
    const auto r = static_cast<size_t>(row);
    if (col.isNull(r)) return sqlite3_result_null(context);
    switch (col.holding) {
        case Holding::Real:
            return sqlite3_result_double(context, col.realAt(r));
        case Holding::Day:
            // SQLITE_STATIC tells SQLite not to copy the text, so here and below the column's
            // memory must stay unchanged for as long as SQLite uses the result.
            return sqlite3_result_text(context, col.dayText(r), 10, SQLITE_STATIC);
        case Holding::Span: {
            const char* data = nullptr;
            std::uint32_t length = 0;
            col.spanAt(r, data, length);
            if (col.storage == StorageClass::Blob)
                return sqlite3_result_blob64(context, data, length, SQLITE_STATIC);
            return sqlite3_result_text64(context, data, length, SQLITE_STATIC, SQLITE_UTF8);
        }
        default:
            return sqlite3_result_int64(context, col.intAt(r));
    }
}

// The undo entry takes the slot count before the append, which is the new row's number: with 5
// slots it logs row 5, appends, and returns 5.
qint64 TableData::insert(const Record& record) {
    if (logging_) undo_.push_back({slotCount(), {}, 0, true});
    append(record);
    changed();
    return slotCount() - 1;
}

void TableData::update(qint64 row, const Record& record) {
    // The old record is copied before any cell is overwritten. This reads every column, so while
    // changes are logged all of them must be loaded.
    if (logging_) undo_.push_back({row, this->record(row), 1, false});
    for (size_t c = 0; c < columns_.size() && c < record.size(); ++c)
        setCell(static_cast<size_t>(row), c, record[c]);
    changed();
}

// The slot and its cells stay, so the numbers of the other rows keep their meaning and an undo has
// only the live flag to restore.
void TableData::remove(qint64 row) {
    if (logging_) undo_.push_back({row, {}, 1, false});
    live_[static_cast<size_t>(row)] = 0;
    anyDeleted_ = true;
    changed();
}

// One more than the highest number among live rows. With 3, 5 and a deleted 7 the result is 6; a
// table without rows, or with negative numbers only, gives 1, as does a column not held as
// integers.
qint64 TableData::nextAutoInc(int column) const {
    const TableColumn& col = columns_[static_cast<size_t>(column)];
    qint64 top = 0;
    if (!col.isInt()) return 1;
    for (size_t i = 0; i < live_.size(); ++i)
        if (live_[i] && !col.isNull(i)) top = std::max<qint64>(top, col.intAt(i));
    return top + 1;
}

std::vector<Record> TableData::liveRecords() const {
    std::vector<Record> out;
    out.reserve(live_.size());
    for (size_t i = 0; i < live_.size(); ++i)
        if (live_[i]) out.push_back(record(static_cast<qint64>(i)));
    return out;
}

// Records that the source now holds these rows at the given version, the one that require compares
// against.
void TableData::markWritten(qint64 version) {
    version_ = version;
    modified_ = false;
}

// Starts a new undo log. One still open is dropped, so these calls do not nest.
void TableData::beginChanges() {
    undo_.clear();
    logging_ = true;
    modifiedBefore_ = modified_;
}

// Keeps the changes made and forgets how to undo them.
void TableData::endChanges() {
    undo_.clear();
    logging_ = false;
}

void TableData::rollbackChanges() {
    // Newest first, for two reasons. Appended rows are popped off the end, so later ones must go
    // before earlier ones. And a cell changed from 1 to 2 to 3 has logged 1 and then 2; going
    // backwards writes 2 and then 1, the value it began with.
    for (auto it = undo_.rbegin(); it != undo_.rend(); ++it) {
        const auto row = static_cast<size_t>(it->row);
        if (it->appended) {
            for (auto& col : columns_) col.pop();
            live_.pop_back();
            continue;
        }
        // A deleted record kept its cells; an updated one gets them back.
        for (size_t c = 0; c < it->before.size(); ++c) setCell(row, c, it->before[c]);
        live_[row] = it->liveBefore;
    }
    endChanges();
    // A table that already had unwritten changes before beginChanges stays marked as modified.
    modified_ = modifiedBefore_;
    // Indexes and orders made since the changes began may name rows that were just popped or hold
    // values taken back.
    indexes_.assign(defs_.size(), nullptr);
    forgetOrders();
}

// To be called after each change to rows: the indexes and orders were made from the records as
// they were and have to be built anew.
void TableData::changed() {
    modified_ = true;
    indexes_.assign(defs_.size(), nullptr);
    forgetOrders();
}

}  // namespace engine
