// Live results of the PostgreSQL driver.
#include "pg/PgLiveEdit.h"

#include "engine/local/ParamBinding.h"
#include "engine/local/VirtualTable.h"
#include "pg/PgSession.h"

namespace engine {
namespace {

// Turns edits of a live result into UPDATE, INSERT and DELETE statements on the table it was read
// from. Each statement runs through change, which raises when no record was touched; update and
// insert then take the stored record back from a RETURNING clause with reread. columns_ maps
// result fields to table columns, and keys_ holds for each record number the key last read, which
// the WHERE clause names. The session is held weakly, so an open result does not by itself keep
// the connection alive.
class PgLiveEditor final : public LiveEditor {
public:
    PgLiveEditor(const std::shared_ptr<PgSession>& session,
                 std::shared_ptr<const PgTableSource> table, std::vector<int> columns,
                 std::vector<Record> keys)
        : session_(session),
          table_(std::move(table)),
          columns_(std::move(columns)),
          keys_(std::move(keys)) {
        // The shown columns come first and the key columns after them, the order in which reread
        // takes the values; the two must change together. For columns_ {2, -1, 0} and key {0} the
        // clause names columns 2, 0 and 0, so a key column that is also shown appears twice.
        QStringList names;
        for (const int c : columns_)
            if (c >= 0) names << QuoteIdentifier(def(c).name);
        for (const int c : info().key) names << QuoteIdentifier(def(c).name);
        returning_ = QStringLiteral(" RETURNING ") + names.join(QStringLiteral(", "));
    }

    // A field that shows no table column, marked -1, cannot be written; update and insert skip
    // such fields without an error.
    bool canModify(int field) const override {
        return field >= 0 && field < static_cast<int>(columns_.size()) &&
               columns_[static_cast<size_t>(field)] >= 0;
    }

    // Sets only the fields that differ from current, so what others have meanwhile stored in the
    // remaining columns is not overwritten. current must be at least as wide as values. A value's
    // place is the size of binds just after it was added, so the first one is $1.
    Record update(qint64 rowId, const Record& current, const Record& values) override {
        checkWidth(values);
        const auto session = lock();
        QStringList sets;
        std::vector<Value> binds;
        for (size_t f = 0; f < values.size(); ++f) {
            if (!canModify(static_cast<int>(f)) || values[f] == current[f]) continue;
            const int c = columns_[f];
            binds.push_back(bind(*session, c, values[f]));
            sets << QuoteIdentifier(def(c).name) + QStringLiteral(" = $%1").arg(binds.size());
        }
        // An UPDATE with an empty SET list is not valid SQL, so an edit that changes nothing ends
        // here without asking the server.
        if (binds.empty()) return current;
        // The key is bound after the new values and continues their numbering: after two changed
        // fields a one-column key is $3. It is the key as last read, so an edit of a key column
        // still finds its record.
        const QString where = keyCondition(rowId, binds);
        const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                .arg(table_->nativeName(), sets.join(QStringLiteral(", ")), where) +
                            returning_;
        return reread(change(*session, sql, binds), rowId, current);
    }

    // Null fields are left out of the column list, so the column's default applies to them, and
    // RETURNING brings back what the server filled in.
    Record insert(const Record& values, qint64& rowId) override {
        checkWidth(values);
        const auto session = lock();
        QStringList names, places;
        std::vector<Value> binds;
        for (size_t f = 0; f < values.size(); ++f) {
            if (!canModify(static_cast<int>(f)) || IsNull(values[f])) continue;
            const int c = columns_[f];
            binds.push_back(bind(*session, c, values[f]));
            names << QuoteIdentifier(def(c).name);
            places << QStringLiteral("$%1").arg(binds.size());
        }
        // An empty column list is not valid in an INSERT, so a record of nulls alone needs the
        // DEFAULT VALUES form.
        const QString sql =
            (names.isEmpty()
                 ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table_->nativeName())
                 : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                       .arg(table_->nativeName(), names.join(QStringLiteral(", ")),
                            places.join(QStringLiteral(", ")))) +
            returning_;
        const PgResult r = change(*session, sql, binds);
        // The new record takes the next free number: with three keys held it becomes 3. This
        // happens after the statement has succeeded, so a refused insert uses up no number, and
        // the empty entry must exist before reread stores the key in it.
        rowId = static_cast<qint64>(keys_.size());
        keys_.emplace_back();
        return reread(r, rowId, Record(columns_.size()));
    }

    // The entry in keys_ stays, since erasing it would shift the numbers of all records after it.
    void remove(qint64 rowId, const Record&) override {
        const auto session = lock();
        std::vector<Value> binds;
        const QString where = keyCondition(rowId, binds);
        const QString sql =
            QStringLiteral("DELETE FROM %1 WHERE %2").arg(table_->nativeName(), where);
        change(*session, sql, binds);
    }

private:
    const PgTableInfo& info() const { return table_->info(); }
    const ColumnDef& def(int column) const { return info().columns[static_cast<size_t>(column)]; }

    // Callers hold the returned pointer until their statement and its reading back are done, so
    // the session cannot go away in between.
    std::shared_ptr<PgSession> lock() const {
        auto session = session_.lock();
        if (!session) throw EDBEngineError(QStringLiteral("The database of this result is closed"));
        return session;
    }

    void checkWidth(const Record& values) const {
        if (values.size() != columns_.size())
            throw EDBEngineError(QStringLiteral("%1 values for a record of %2 fields")
                                     .arg(values.size())
                                     .arg(columns_.size()));
    }

    // A value in the form its column takes, read by the format rules where
    // it comes as a string.
    Value bind(const PgSession& session, int column, const Value& v) const {
        Param p;
        p.name = def(column).name;
        p.set(v, TypeOfValue(v));
        return AsDeclared(p, def(column).type, *session.rules);
    }

    // "k1" = $n AND ..., the key's values added to binds.
    QString keyCondition(qint64 rowId, std::vector<Value>& binds) const {
        // A number outside keys_ raises here, before any SQL is sent.
        const Record& key = keys_.at(static_cast<size_t>(rowId));
        QStringList terms;
        for (size_t k = 0; k < info().key.size(); ++k) {
            binds.push_back(key.at(k));
            terms << QuoteIdentifier(def(info().key[k]).name) +
                         QStringLiteral(" = $%1").arg(binds.size());
        }
        return terms.join(QStringLiteral(" AND "));
    }

    // The text is traced before it runs, so a statement the server refuses still shows in the
    // trace.
    PgResult change(PgSession& session, const QString& sql, const std::vector<Value>& binds) {
        session.connection.trace(TraceCategory::Execute, QStringLiteral("Live change: ") + sql);
        PgResult r = session.guarded([&] { return session.connection.exec(sql, binds); });
        // Another user changed the key or removed the record since it was
        // read: nothing was changed, and the edit must not look saved.
        if (r.changed() == 0)
            throw RecordChangedMeanwhile(table_->tableName());
        return r;
    }

    // The record as the table now holds it; fields that show no column
    // keep what they had. The key is taken again, as an edit may change it.
    Record reread(const PgResult& r, qint64 rowId, Record record) {
        // at counts the returned columns, which have no entry for a field marked -1. With columns_
        // {2, -1, 0} and a one-column key, values 0 and 1 go to fields 0 and 2, and value 2
        // becomes the key.
        int at = 0;
        for (size_t f = 0; f < columns_.size(); ++f)
            if (columns_[f] >= 0) record[f] = r.value(0, at++);
        Record key;
        for (size_t k = 0; k < info().key.size(); ++k) key.push_back(r.value(0, at++));
        keys_[static_cast<size_t>(rowId)] = std::move(key);
        return record;
    }

    std::weak_ptr<PgSession> session_;
    std::shared_ptr<const PgTableSource> table_;
    std::vector<int> columns_;
    std::vector<Record> keys_;  // by record number
    QString returning_;
};

}  // namespace

// keys must be in record order, as the editor finds a record's key by using its row id as the
// index.
std::shared_ptr<LiveEditor> MakePgLiveEditor(const std::shared_ptr<PgSession>& session,
                                             std::shared_ptr<const PgTableSource> table,
                                             std::vector<int> columns, std::vector<Record> keys) {
    return std::make_shared<PgLiveEditor>(session, std::move(table), std::move(columns),
                                          std::move(keys));
}

}  // namespace engine
