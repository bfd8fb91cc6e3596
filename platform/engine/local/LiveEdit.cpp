// Live results of the local connection.
#include "engine/local/LiveEdit.h"

#include "engine/local/ConnectionImpl.h"
#include "engine/local/ParamBinding.h"
#include "engine/local/SqlValue.h"
#include "rtl/Exceptions.h"

namespace engine {

namespace {

// Each edit takes the same path: lock turns the weak connection into a held one, change writes
// under the writer lock after catchUp has settled whether the record number still holds, and
// reread (for update and insert) fetches what the table made of it. Field numbers of the result go
// through columns_ to reach defs_. generation_ and compare_ carry over from one edit to the next.
class SqlLiveEditor : public LiveEditor {
public:
    // source is moved from, so defs_ is read through the member source_; that works only while
    // source_ is declared before defs_.
    SqlLiveEditor(const std::shared_ptr<Connection::Impl>& impl,
                  std::shared_ptr<TableSource> source, std::vector<int> columns)
        : impl_(impl),
          source_(std::move(source)),
          defs_(source_->columns()),
          columns_(std::move(columns)) {
        // Notes which reading of the table the result's record numbers belong to; catchUp refuses
        // edits once the generation differs.
        const auto it = impl->tables.find(source_.get());
        if (it != impl->tables.end() && it->second.data)
            generation_ = it->second.data->generation();
    }

    // Also the filter by which update and insert pass over fields. With columns_ {2, -1}, field 0
    // can be edited unless column 2 is ftAutoInc, field 1 shows no column, and field 2 is out of
    // range.
    bool canModify(int field) const override {
        if (field < 0 || field >= static_cast<int>(columns_.size())) return false;
        const int c = columns_[static_cast<size_t>(field)];
        return c >= 0 && defs_[static_cast<size_t>(c)].type != ftAutoInc;
    }

    // Writes only the fields that differ from current, which is indexed without a width check and
    // so must be as wide as values.
    Record update(qint64 rowId, const Record& current, const Record& values) override {
        const auto impl = lock();
        checkWidth(values);
        QStringList sets;
        std::vector<std::pair<int, Value>> binds;
        for (size_t f = 0; f < values.size(); ++f) {
            if (!canModify(static_cast<int>(f)) || values[f] == current[f]) continue;
            const int c = columns_[f];
            binds.emplace_back(c, values[f]);
            // The bind is appended first, so its count is the placeholder's number: two changed
            // fields give ?1 and ?2, and the record number below becomes ?3.
            sets << QuoteIdentifier(defs_[static_cast<size_t>(c)].name) +
                        QStringLiteral(" = ?%1").arg(binds.size());
        }
        // Nothing to write: no lock is taken and no statement run.
        if (binds.empty()) return current;
        const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?%3")
                                .arg(tableSql(*impl), sets.join(QStringLiteral(", ")))
                                .arg(binds.size() + 1);
        change(*impl, sql, binds, rowId, &current);
        return reread(*impl, rowId, current);
    }

    // Null fields are left out of the column list instead of being written as NULL, so that the
    // table fills them itself, as it does an ftAutoInc column.
    Record insert(const Record& values, qint64& rowId) override {
        const auto impl = lock();
        checkWidth(values);
        QStringList names, places;
        std::vector<std::pair<int, Value>> binds;
        for (size_t f = 0; f < values.size(); ++f) {
            if (!canModify(static_cast<int>(f)) || IsNull(values[f])) continue;
            const int c = columns_[f];
            binds.emplace_back(c, values[f]);
            names << QuoteIdentifier(defs_[static_cast<size_t>(c)].name);
            places << QStringLiteral("?%1").arg(binds.size());
        }
        // SQLite has no INSERT with empty parentheses, so a record without a single value needs
        // the DEFAULT VALUES form.
        const QString sql =
            names.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(tableSql(*impl))
                            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                  .arg(tableSql(*impl), names.join(QStringLiteral(", ")),
                                       places.join(QStringLiteral(", ")));
        // The -1 stands for "no record yet": change binds no record number and catchUp compares
        // nothing. Reading the record back then shows what the table filled in.
        rowId = change(*impl, sql, binds, -1, nullptr);
        return reread(*impl, rowId, Record(columns_.size()));
    }

    // With no binds the record number itself lands on ?1. The shown record goes along only for the
    // comparison in catchUp.
    void remove(qint64 rowId, const Record& current) override {
        const auto impl = lock();
        change(*impl, QStringLiteral("DELETE FROM %1 WHERE rowid = ?1").arg(tableSql(*impl)), {},
               rowId, &current);
    }

private:
    // The caller must keep the returned pointer for the whole edit, since it is what keeps the
    // connection alive meanwhile.
    std::shared_ptr<Connection::Impl> lock() const {
        auto impl = impl_.lock();
        if (!impl) throw EDBEngineError(QStringLiteral("The database of this result is closed"));
        const auto it = impl->tables.find(source_.get());
        if (it == impl->tables.end())
            throw EDBEngineError(QStringLiteral("The table of this result is no longer open"));
        return impl;
    }

    // update and insert use a field's position in values as an index into columns_, so the two
    // must be equally long.
    void checkWidth(const Record& values) const {
        if (values.size() != columns_.size())
            throw EDBEngineError(QStringLiteral("%1 values for a record of %2 fields")
                                     .arg(values.size())
                                     .arg(columns_.size()));
    }

    QString tableSql(Connection::Impl& impl) const { return impl.entry(source_).sqlName; }

    // Under the writer lock, the table as its file holds it now. Record
    // numbers of the result hold only while the table is as it was read.
    // Once another program changed the file, the table is read again, and
    // from then on the record an edit is about must still hold what the
    // grid shows, or the edit is refused as the server driver refuses it.
    // A table this connection read again for its own reasons (after a
    // rollback, a failed write) refuses the result's edits.
    void catchUp(Connection::Impl& impl, Connection::Impl::Entry& entry, qint64 rowId,
                 const Record* shown) {
        // A reference to the entry's pointer, not a copy, so that after refresh it shows whatever
        // data the entry then holds. A table without decoded data has no generation to compare and
        // passes.
        const auto& data = entry.data;
        if (!data) return;
        // Must come before the refresh below, whose new generation is taken over as the result's
        // own; records are told apart by content from then on.
        if (data->generation() != generation_)
            throw EDBEngineError(
                QStringLiteral("The table %1 has changed since the result was read; open it "
                               "again")
                    .arg(source_->tableName()));
        if (!data->modified() && data->loadedVersion() != source_->version()) {
            impl.refresh(source_);
            generation_ = data->generation();
            compare_ = true;
        }
        // compare_ is not reset, so later updates and deletes through this editor are compared
        // too. An insert, with rowId -1, has no record to compare.
        if (!compare_ || rowId < 0) return;
        impl.requireAll(entry);
        bool found = false;
        const Record now = reread(impl, rowId, Record(columns_.size()), &found);
        if (!shown || !found || !sameShown(now, *shown))
            throw RecordChangedMeanwhile(source_->tableName());
    }

    // Fields showing no column are ignored; a field that either record is too short to hold counts
    // as different.
    bool sameShown(const Record& a, const Record& b) const {
        for (size_t f = 0; f < columns_.size(); ++f)
            if (columns_[f] >= 0 && (f >= a.size() || f >= b.size() || !(a[f] == b[f])))
                return false;
        return true;
    }

    // Runs one change; answers the record number of an insert. shown: the
    // record an update or delete is about, as the grid read it. An update
    // may be written in place.
    qint64 change(Connection::Impl& impl, const QString& sql,
                  const std::vector<std::pair<int, Value>>& binds, qint64 rowId,
                  const Record* shown) {
        auto& entry = impl.entry(source_);
        // Held until this method returns, so the version checked in catchUp is still the file's
        // version when the change is written back.
        const tables::TableLock writing = impl.lockForChange(entry);
        catchUp(impl, entry, rowId, shown);
        // An insert has no shown record and a delete has no binds, so both tests together single
        // out an update.
        const bool update = shown != nullptr && !binds.empty();
        impl.report(TraceCategory::Execute, QStringLiteral("Live change: ") + sql);
        SqliteStatement st(*impl.db, sql);
        int place = 1;
        // The binds run in the order in which the callers numbered their placeholders, so counting
        // from 1 meets ?1, ?2 and so on.
        for (const auto& [column, value] : binds) {
            const ColumnDef& def = defs_[static_cast<size_t>(column)];
            Param p;
            p.name = def.name;
            p.set(value, TypeOfValue(value));
            Bind(st, place++, AsDeclared(p, def.type, *impl.rules));
            if (StorageClassOf(def.type) == StorageClass::Blob || def.type == ftMemo)
                impl.report(TraceCategory::Blob,
                            QStringLiteral("BLOB value written to %1").arg(def.name));
        }
        // place now stands one past the last value, where the callers put the record number.
        // Numbers start at 0, so only a negative one means there is none.
        if (rowId >= 0) st.bindInt(place, rowId);
        impl.requireAll(entry);
        // Opens the bracket that rollbackChanges or endChanges closes; a step that fails must not
        // leave part of the change in the decoded data.
        if (entry.data) entry.data->beginChanges();
        try {
            while (st.step()) {
            }
        } catch (...) {
            if (entry.data) entry.data->rollbackChanges();
            throw;
        }
        if (entry.data) entry.data->endChanges();
        // Means something only after an insert; otherwise it is left from an earlier one, and
        // update and remove ignore it.
        const qint64 inserted = sqlite3_last_insert_rowid(impl.db->handle());
        if (update) {
            // Numbers of table columns, not of result fields.
            std::vector<int> columns;
            for (const auto& b : binds) columns.push_back(b.first);
            impl.recordChanged(entry, rowId, columns);
        } else {
            impl.changesDone(entry);
        }
        return inserted;
    }

    // The record as the table now holds it; fields that show no column
    // keep what they had.
    // found, when given, tells whether the table has the record.
    Record reread(Connection::Impl& impl, qint64 rowId, Record record,
                  bool* found = nullptr) const {
        // Set before the early return, so a result that shows no column at all counts its record
        // as found.
        if (found) *found = true;
        QStringList names;
        for (const int c : columns_)
            if (c >= 0) names << QuoteIdentifier(defs_[static_cast<size_t>(c)].name);
        if (names.isEmpty()) return record;
        SqliteStatement st(*impl.db, QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?1")
                                         .arg(names.join(QStringLiteral(", ")), tableSql(impl)));
        st.bindInt(1, rowId);
        // The record handed in comes back unchanged when the table has none of that number.
        if (!st.step()) {
            if (found) *found = false;
            return record;
        }
        // The SELECT skips fields without a column, so its positions run separately: with columns_
        // {3, -1, 5}, SELECT column 0 fills field 0 and column 1 fills field 2.
        int at = 0;
        for (size_t f = 0; f < columns_.size(); ++f) {
            if (columns_[f] < 0) continue;
            record[f] =
                ValueFromStatement(st.handle(), at++, defs_[static_cast<size_t>(columns_[f])].type);
        }
        return record;
    }

    // Weak, so that a result kept open does not keep its connection open.
    std::weak_ptr<Connection::Impl> impl_;
    std::shared_ptr<TableSource> source_;
    std::vector<ColumnDef> defs_;
    std::vector<int> columns_;
    int generation_ = 0;
    bool compare_ = false;  // the table was read again after another program's change
};

}  // namespace

// To be called while the table is still as the result read it, because the constructor takes the
// table's present generation as the result's.
std::shared_ptr<LiveEditor> MakeLiveEditor(const std::shared_ptr<Connection::Impl>& impl,
                                           const std::shared_ptr<TableSource>& source,
                                           const std::vector<int>& columns) {
    return std::make_shared<SqlLiveEditor>(impl, source, columns);
}

}  // namespace engine
