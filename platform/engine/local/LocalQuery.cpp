// Preparing and running statements of the local dialect on SQLite: the
// parameters bound, the result stepped into its store (or, for a plain read
// of one decoded table, filled from its column arrays), changes bracketed
// so that a failure half way undoes them.
#include "engine/local/LocalQuery.h"

#include <QElapsedTimer>
#include <optional>

#include "engine/local/ArrayQuery.h"
#include "engine/local/ConnectionImpl.h"
#include "engine/local/LiveEdit.h"
#include "engine/local/ParamBinding.h"
#include "engine/local/SqlValue.h"
#include "engine/sql/Parser.h"
#include "engine/sql/Translator.h"
#include "rtl/Exceptions.h"
#include "rtl/FieldType.h"

namespace engine {

namespace {

// Memos count as well, whatever their storage class. Used only for the byte count in the trace.
bool IsBlobType(TFieldType t) {
    return StorageClassOf(t) == StorageClass::Blob || t == ftMemo || t == ftFmtMemo;
}

// The table columns a SELECT shows when it reads one table as it is: every
// record, columns or * only, no WHERE, GROUP BY, HAVING, ORDER BY, DISTINCT
// or UNION; nothing for any other statement.
std::optional<std::vector<int>> PlainColumns(const Statement& statement,
                                             const Translation& translation) {
    // One entry in FROM is not enough: the translation must also have come out with a single
    // table.
    const Select* s = statement.select.get();
    if (statement.kind != StatementKind::Select || !s || s->from.size() != 1 || s->where ||
        !s->groupBy.empty() || s->having || s->unionNext || !s->orderBy.empty() || s->distinct ||
        translation.tables.size() != 1)
        return std::nullopt;
    const TableRef* table = s->from.front().table.get();
    std::vector<int> columns;
    for (const SelectItem& item : s->items) {
        const Expr& e = *item.expr;
        // Repeats and mixtures are kept in order: on a table of three columns, "*" followed by its
        // second column gives 0, 1, 2, 1.
        if (e.kind == ExprKind::Star) {
            const auto count = static_cast<int>(translation.tables.front()->columns().size());
            for (int c = 0; c < count; ++c) columns.push_back(c);
        } else if (e.kind == ExprKind::Column && e.table == table && e.column >= 0) {
            columns.push_back(e.column);
        } else {
            return std::nullopt;
        }
    }
    // readPlain pairs these columns with the result's fields by position, so the counts must
    // agree.
    if (columns.size() != translation.fields.size()) return std::nullopt;
    return columns;
}

// One prepared statement that can be run repeatedly. A run locks and refreshes its tables, binds
// the parameters, and then either changes the target table or reads a result in one of three ways:
// from the column arrays (readPlain), from the arrays by a grouping plan (readGrouped), or by
// stepping SQLite, which takes over whenever the first two decline. CREATE and DROP TABLE go to
// the catalog and have no SQLite statement.
class LocalQuery : public PreparedQuery {
public:
    // The base class reads statement before it is moved into statement_; live_ and plainColumns_
    // must use the members, which are declared ahead of them. Asking for a live result is not
    // enough: the translation must name a live table, and that table must not be read-only.
    LocalQuery(std::shared_ptr<Connection::Impl> impl, Statement statement, Translation translation,
               bool live)
        : PreparedQuery(statement.kind, statement.paramNames),
          impl_(std::move(impl)),
          statement_(std::move(statement)),
          translation_(std::move(translation)),
          live_(live && translation_.liveTable >= 0 &&
                !translation_.tables[static_cast<size_t>(translation_.liveTable)]->readOnly()),
          plainColumns_(PlainColumns(statement_, translation_)) {
        // CREATE and DROP TABLE arrive with an empty translation, so stmt_ stays null for them;
        // runTraced branches off before anything uses it.
        if (translation_.sql.isEmpty()) return;
        impl_->report(TraceCategory::Vendor,
                      QStringLiteral("sqlite3_prepare_v2: ") + translation_.sql);
        stmt_ = std::make_unique<SqliteStatement>(*impl_->db, translation_.sql);
        // Null when the statement has no such plan, which readResult tests for.
        arrayPlan_ = PlanArrayQuery(statement_, translation_, *impl_->rules, *impl_->db);
    }

    ~LocalQuery() override {
        if (stmt_) impl_->report(TraceCategory::Statement, QStringLiteral("Statement freed"));
    }

    QString nativeText() const override { return translation_.sql; }

    // Engine errors are traced on their way out and thrown on unchanged; other exceptions pass
    // without a trace line.
    Outcome run() override {
        try {
            return runTraced();
        } catch (const EDBEngineError& e) {
            impl_->report(TraceCategory::Error, QStringLiteral("Error: ") + e.Message());
            throw;
        }
    }

private:
    Outcome runTraced();
    Outcome runDefinition();
    Outcome runChange();
    Result readResult();
    // A plain read (see PlainColumns) of a decoded table straight from its
    // column arrays, each value as SQLite would hand it over; false when a
    // column's form or a value is one that only SQLite's way takes. The
    // records' numbers (SQLite's row ids of the table) go to rowIds.
    bool readPlain(const TableData& data, Result& result, qint64& blobBytes,
                   std::vector<qint64>& rowIds) const;
    // A grouped statement of the designer's shape (see PlanArrayQuery)
    // answered from the column arrays; false when it is left to SQLite.
    bool readGrouped(Result& result, qint64& blobBytes);
    void bindParams();

    std::shared_ptr<Connection::Impl> impl_;  // before stmt_: outlives it
    Statement statement_;
    Translation translation_;
    // True when the statement also selects the record number, as one more column after the fields,
    // and the table can be edited.
    bool live_;
    std::optional<std::vector<int>> plainColumns_;
    std::shared_ptr<const ArrayPlan> arrayPlan_;
    // Not fixed for the query's lifetime: readGrouped may put a newly prepared statement here, so
    // a raw handle must not be kept across it.
    std::unique_ptr<SqliteStatement> stmt_;
};

// First settles for each column how it is read, then walks the records. It may give up in the
// middle, with records, bytes and row ids already added, so the caller must hand in a result it
// can throw away and clear the rest.
bool LocalQuery::readPlain(const TableData& data, Result& result, qint64& blobBytes,
                           std::vector<qint64>& rowIds) const {
    enum class How { Int, Real, Day, Text };
    struct Cell {
        const TableColumn* column;
        How how;
        bool blob;  // counted as BLOB and memo bytes
    };
    std::vector<Cell> cells;
    for (size_t c = 0; c < plainColumns_->size(); ++c) {
        const TFieldType type = result.fields()[c].type;
        const TableColumn& col = data.cells((*plainColumns_)[c]);
        // Only the columns the statement uses are asked for before a run, so a column need not be
        // decoded.
        if (!col.loaded) return false;
        // The field's type and the column's form must both fit. An integer column shown as a float
        // field, for example, matches no branch and sends the whole read to SQLite.
        if (col.isInt() && IsIntegerType(type)) {
            cells.push_back({&col, How::Int, false});
        } else if (col.holding == Holding::Real && IsFloatType(type)) {
            cells.push_back({&col, How::Real, false});
        } else if (col.holding == Holding::Day && type == ftDate) {
            cells.push_back({&col, How::Day, false});
        } else if (col.holding == Holding::Span && col.storage == StorageClass::Text &&
                   IsTextType(type)) {
            // ftString is left out of the byte count; the other text types, memos among them, are
            // counted.
            cells.push_back({&col, How::Text, type != ftString});
        } else {
            return false;
        }
    }
    // Dates of year 1 on: SQLite's text of an earlier day reads as no date.
    constexpr std::int32_t kFirstDateDay = 1721426;
    RecordStore& store = result.store();
    const qint64 slotCount = data.slotCount();
    for (qint64 row = 0; row < slotCount; ++row) {
        // A slot's number is its record number, so dead slots leave gaps: with slot 1 of 0, 1, 2
        // not live, the row ids are 0 and 2.
        if (!data.isLive(row)) continue;
        const auto r = static_cast<size_t>(row);
        store.begin();
        for (const Cell& cell : cells) {
            const TableColumn& col = *cell.column;
            if (col.isNull(r)) {
                store.addNull();
                continue;
            }
            switch (cell.how) {
                case How::Int:
                    store.addInt(col.intAt(r));
                    break;
                case How::Real:
                    store.addDouble(col.realAt(r));
                    break;
                case How::Day:
                    // A single day of 1721425 or less abandons the whole read, not just this
                    // value.
                    if (col.dayAt(r) < kFirstDateDay) return false;
                    store.addDate(col.dayAt(r));
                    break;
                case How::Text: {
                    const char* text = nullptr;
                    std::uint32_t length = 0;
                    col.spanAt(r, text, length);
                    store.addText(text, length);
                    if (cell.blob) blobBytes += length;
                    break;
                }
            }
        }
        store.finish();
        // Kept in step with store.finish, one number per record in the same order, as the live
        // result finds a record's number by its position.
        rowIds.push_back(row);
    }
    return true;
}

// The tables are passed in the order the plan lists them, with a null pointer for one that has no
// decoded data.
bool LocalQuery::readGrouped(Result& result, qint64& blobBytes) {
    std::vector<const TableData*> data;
    for (const int t : ArrayPlanTables(*arrayPlan_))
        data.push_back(impl_->entry(translation_.tables[static_cast<size_t>(t)]).data.get());
    // Lets the array query have the statement prepared anew; the old one is freed by the
    // assignment.
    const auto replan = [this] {
        stmt_ = std::make_unique<SqliteStatement>(*impl_->db, translation_.sql);
    };
    return RunArrayQuery(*arrayPlan_, data, *impl_->db, translation_.sql, replan, result,
                         blobBytes);
}

// The reset comes first because SQLite refuses to bind to a statement that is still being stepped,
// as one is after a read broken off by an exception.
void LocalQuery::bindParams() {
    stmt_->reset();
    for (size_t i = 0; i < params().size(); ++i) {
        const Param& p = params()[i];
        if (!p.assigned)
            throw EDBEngineError(QStringLiteral("No value for parameter %1").arg(p.name));
        // SQLite counts parameters from 1, params() from 0. The type the parameter meets in the
        // statement, not the one it was given with, decides the form in which it is bound.
        Bind(*stmt_, static_cast<int>(i) + 1,
             AsDeclared(p, translation_.paramContext[i], *impl_->rules));
    }
}

PreparedQuery::Outcome LocalQuery::runTraced() {
    QElapsedTimer timer;
    timer.start();
    // Has to leave before the locking below, as these statements have no translated tables and no
    // stmt_ to bind.
    if (kind() == StatementKind::CreateTable || kind() == StatementKind::DropTable)
        return runDefinition();
    // A change works on its table as the file holds it under the writer
    // lock, so that no other program's update in between is lost; the
    // tables it only reads are decoded under their file locks, never while
    // another program replaces their files.
    tables::TableLock writing;
    if (kind() != StatementKind::Select && translation_.target >= 0)
        writing = impl_->lockForChange(
            impl_->entry(translation_.tables[static_cast<size_t>(translation_.target)]));
    {
        // These locks end with the inner block, before the statement runs; writing is declared
        // outside it and lasts until the change has been written back.
        std::vector<tables::TableLock> reading;
        for (size_t i = 0; i < translation_.tables.size(); ++i) {
            const auto& source = translation_.tables[i];
            const bool target =
                kind() != StatementKind::Select && static_cast<int>(i) == translation_.target;
            // The target is already locked for the change, so it takes no second lock.
            if (!target) reading.push_back(impl_->lockForReading(impl_->entry(source)));
            impl_->refresh(source);
            // Looked up after the refresh, so that what follows works on the table as just read.
            auto& entry = impl_->entry(source);
            // The table being changed needs all its columns, one that is only read just those the
            // statement uses.
            if (target)
                impl_->requireAll(entry);
            else
                impl_->require(entry, translation_.usedColumns[i]);
        }
    }
    bindParams();
    impl_->report(TraceCategory::Execute, QStringLiteral("Execute: ") + translation_.sql);
    if (kind() != StatementKind::Select) {
        Outcome outcome = runChange();
        impl_->report(TraceCategory::Execute, QStringLiteral("%1 records changed in %2 ms")
                                                  .arg(outcome.changed)
                                                  .arg(TraceMilliseconds(timer)));
        return outcome;
    }
    Result result = readResult();
    impl_->report(TraceCategory::Statement, QStringLiteral("Fetched %1 records in %2 ms")
                                                .arg(result.recordCount())
                                                .arg(TraceMilliseconds(timer)));
    return {std::move(result), 0};
}

// Works on the catalog alone, with the table's name taken from the statement as parsed.
PreparedQuery::Outcome LocalQuery::runDefinition() {
    Connection::Impl& impl = *impl_;
    const QString& name = statement_.targets[0]->name;
    impl.report(TraceCategory::Execute,
                QStringLiteral("Execute: ") +
                    (kind() == StatementKind::CreateTable ? QStringLiteral("CREATE TABLE ")
                                                          : QStringLiteral("DROP TABLE ")) +
                    name);
    if (kind() == StatementKind::CreateTable) {
        std::vector<ColumnDef> columns;
        for (const auto& c : statement_.columns) columns.push_back({c.name, c.type, c.size});
        impl.catalog->createTable(name, columns, statement_.primaryKey);
        // Only once made: a refused name keeps its table's open changes.
        impl.forget(name);
    } else {
        // The reverse of the order above: the connection lets go of the table before the catalog
        // removes it. If the removal then fails, the table's entry has already been forgotten.
        impl.forget(name);
        impl.catalog->dropTable(name);
    }
    return {};
}

// Expects the writer lock held and the target's columns decoded, both of which runTraced sees to.
// The change is made in the decoded data first; changesDone comes only after it succeeded as a
// whole.
PreparedQuery::Outcome LocalQuery::runChange() {
    Connection::Impl& impl = *impl_;
    const auto& source = translation_.tables[static_cast<size_t>(translation_.target)];
    Connection::Impl::Entry& entry = impl.entry(source);
    if (entry.data) entry.data->beginChanges();
    qint64 changed = 0;
    try {
        // A change gives no rows to read; stepping to the end is what carries it out.
        while (stmt_->step()) {
        }
        // SQLite keeps this count per connection and for the latest change, so it is read before
        // anything else can run there.
        changed = impl.db->changes();
    } catch (...) {
        // Resetting first closes the cursors the statement still has on the tables, before the
        // data beneath them is rolled back.
        stmt_->reset();
        if (entry.data) entry.data->rollbackChanges();
        throw;
    }
    stmt_->reset();
    if (entry.data) entry.data->endChanges();
    impl.changesDone(entry);
    return {std::nullopt, changed};
}

// Tries the two array readers first, each into a Result of its own, so that one that gives up half
// way leaves nothing behind in the result returned.
Result LocalQuery::readResult() {
    // A copy, because types are filled in below for this run only: the same query run with a
    // number and later with a text gets the fitting type each time.
    std::vector<ResultField> fields = translation_.fields;
    // A column whose type the statement does not tell (a bare parameter)
    // takes the type of the value given.
    for (auto& f : fields)
        if (f.type == ftUnknown && f.param >= 0)
            f.type = params()[static_cast<size_t>(f.param)].dataType;
    const int n = static_cast<int>(fields.size());
    Result result(fields);
    qint64 blobBytes = 0;
    // A plain read of a decoded table spares SQLite's steps; one that meets
    // what only SQLite's way takes is left for it, whole.
    bool readPlainly = false;
    std::vector<qint64> rowIds;
    if (plainColumns_) {
        const auto& data = impl_->entry(translation_.tables.front()).data;
        Result plain(fields);
        if (data && readPlain(*data, plain, blobBytes, rowIds)) {
            result = std::move(plain);
            readPlainly = true;
        } else {
            // A read that gave up may already have counted bytes and numbers; left in, they would
            // be added to those of the next way.
            blobBytes = 0;
            rowIds.clear();
        }
    }
    if (arrayPlan_) {
        Result grouped(fields);
        if (readGrouped(grouped, blobBytes)) {
            result = std::move(grouped);
            readPlainly = true;
        } else {
            blobBytes = 0;
        }
    }
    // readPlain gathers the numbers without looking at live_, so they are dropped here when nobody
    // will edit.
    if (!live_) rowIds.clear();
    RecordStore& store = result.store();
    // Fetched only now, since readGrouped may have replaced stmt_ and with it the handle.
    sqlite3_stmt* raw = stmt_->handle();
    while (!readPlainly && stmt_->step()) {
        store.begin();
        for (int c = 0; c < n; ++c) {
            const TFieldType type = fields[static_cast<size_t>(c)].type;
            // Asked before any value is fetched: once SQLite has converted a value, the type it
            // reports is no longer defined.
            const int storage = sqlite3_column_type(raw, c);
            if (storage == SQLITE_NULL) {
                store.addNull();
            } else if (storage == SQLITE_TEXT && IsTextType(type)) {
                const std::string_view text = ColumnTextBytes(raw, c);
                const auto length = static_cast<qsizetype>(text.size());
                store.addText(text.data(), length);
                if (type != ftString) blobBytes += length;
            } else if (const std::string_view day = storage == SQLITE_TEXT && type == ftDate
                                                        ? ColumnTextBytes(raw, c)
                                                        : std::string_view();
                       !day.empty() &&
                       store.addSqlDate(day.data(), static_cast<qsizetype>(day.size()))) {
                // Dates of decoded tables, read without a conversion each.
            } else if (storage == SQLITE_INTEGER && IsIntegerType(type)) {
                store.addInt(sqlite3_column_int64(raw, c));
            } else if ((storage == SQLITE_FLOAT || storage == SQLITE_INTEGER) &&
                       IsFloatType(type)) {
                // SQLite may hand over a whole number for a float field: an integer 5 is stored as
                // 5.0.
                store.addDouble(sqlite3_column_double(raw, c));
            } else {
                // Takes whatever no branch above did: blobs, a date text that addSqlDate refused,
                // or a value whose storage does not match its field, such as text in an integer
                // field.
                if (IsBlobType(type)) blobBytes += sqlite3_column_bytes(raw, c);
                store.add(ValueFromStatement(raw, c, type));
            }
        }
        store.finish();
        // Fields occupy columns 0 to n - 1, so the record number is column n: with three fields,
        // column 3.
        if (live_) rowIds.push_back(sqlite3_column_int64(raw, n));
    }
    // Ends the statement's reading of its tables; left open, it would stay active until the next
    // run.
    stmt_->reset();
    if (blobBytes > 0)
        impl_->report(TraceCategory::Blob,
                      QStringLiteral("BLOB and memo values read: %1 bytes").arg(blobBytes));
    // What is still unknown takes its type from the first value that is not null: NULL, NULL, 12
    // gives the type of 12. A column of nulls only stays ftUnknown.
    for (int c = 0; c < n; ++c) {
        auto& f = result.fields()[static_cast<size_t>(c)];
        if (f.type != ftUnknown) continue;
        for (qint64 i = 0; i < result.recordCount(); ++i) {
            const Value v = result.value(i, c);
            if (!IsNull(v)) {
                f.type = TypeOfValue(v);
                break;
            }
        }
    }
    // The editor is made once the records are complete, and it notes the table's generation at
    // that moment; rowIds must hold one number per record.
    if (live_) {
        const auto& source = translation_.tables[static_cast<size_t>(translation_.liveTable)];
        result.makeLive(MakeLiveEditor(impl_, source, translation_.liveColumns), std::move(rowIds));
    }
    return result;
}

}  // namespace

// Tries a live statement first when one is asked for and falls back to an ordinary one, so the
// caller gets a result it can read even where it cannot edit.
std::unique_ptr<PreparedQuery> PrepareLocal(const std::shared_ptr<Connection::Impl>& impl,
                                            const QString& text, bool live) {
    impl->report(TraceCategory::Prepare, QStringLiteral("Prepare: ") + text);
    // Parses the text again on each attempt, because the query takes the statement over and a
    // second attempt needs one of its own.
    const auto build = [&](bool withRowId) -> std::unique_ptr<PreparedQuery> {
        Statement statement = ParseStatement(text);
        Translation translation;
        // CREATE and DROP TABLE keep the default translation, whose empty SQL tells LocalQuery to
        // prepare nothing.
        if (statement.kind != StatementKind::CreateTable &&
            statement.kind != StatementKind::DropTable) {
            translation = Translate(
                statement, text, *impl->catalog, *impl->rules,
                [&impl](const std::shared_ptr<TableSource>& source) {
                    return impl->entry(source).sqlName;
                },
                withRowId);
        }
        // withRowId is passed on as the wish for a live result; the constructor may still decline
        // it, and the extra column is then selected but not read.
        return std::make_unique<LocalQuery>(impl, std::move(statement), std::move(translation),
                                            withRowId);
    };
    if (!live) return build(false);
    try {
        return build(true);
    } catch (const EDBEngineError&) {
        // A table without record numbers (a view) gives a read-only result;
        // any other fault shows again below.
        return build(false);
    }
}

}  // namespace engine
