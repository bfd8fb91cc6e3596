// The local connection: tables decoded on demand, transactions over them,
// and the trace.
#include "engine/local/Connection.h"

#include <QElapsedTimer>
#include <algorithm>

#include "engine/local/ConnectionImpl.h"
#include "engine/local/Functions.h"
#include "engine/local/LocalQuery.h"
#include "engine/local/StagedFiles.h"
#include "rtl/Exceptions.h"

namespace engine {

namespace {

// The number of fields decoded so far. require() takes it before and after a call to tell whether
// the call decoded anything new.
int DecodedColumns(const TableData& data) {
    int n = 0;
    for (size_t c = 0; c < data.columns().size(); ++c)
        if (data.loaded(static_cast<int>(c))) ++n;
    return n;
}

}  // namespace

// The catalog passed in is wrapped in a TransactionCatalog and moved from, so the body asks the
// wrapper. A catalog with a database of its own lends it to the connection; otherwise the
// connection makes one, which serves the virtual tables put over decoded data.
Connection::Impl::Impl(std::shared_ptr<TableCatalog> c, std::shared_ptr<const FormatRules> r,
                       TraceSink t)
    : catalog(std::make_shared<TransactionCatalog>(std::move(c))),
      rules(std::move(r)),
      trace(std::move(t)) {
    db = catalog->database();
    if (!db) db = std::make_shared<SqliteDatabase>();
    RegisterFunctions(*db);
    registry = std::make_unique<VirtualTableRegistry>(*db);
}

Connection::Impl::Entry& Connection::Impl::entry(const std::shared_ptr<TableSource>& source) {
    auto it = tables.find(source.get());
    if (it != tables.end()) return it->second;
    if (catalog->hides(source.get()))
        throw EDBEngineError(QStringLiteral("Table does not exist: %1").arg(source->tableName()));
    Entry e{source, nullptr, source->nativeName(), {}};
    if (e.sqlName.isEmpty()) {
        e.data = std::make_shared<TableData>(source);
        // The counter goes up for each table attached, so a table attached again after a detach
        // gets a new name.
        e.vtabName = QStringLiteral("qg_t%1").arg(++counter);
        registry->attach(e.vtabName, e.data);
        e.sqlName = QStringLiteral("temp.") + QuoteIdentifier(e.vtabName);
    }
    return tables.emplace(source.get(), std::move(e)).first->second;
}

// Reads a table again when its file's version has moved on. Modified data is left alone, since
// loading would throw away changes not yet written; lockForChange() deals with that conflict.
void Connection::Impl::refresh(const std::shared_ptr<TableSource>& source) {
    Entry& e = entry(source);
    if (!e.data || e.data->modified() || e.data->loadedVersion() == source->version()) return;
    // A copy, not a reference: load() may replace the columns, and the old ones are needed for the
    // comparison.
    const auto before = e.data->columns();
    e.data->load();
    report(TraceCategory::Misc,
           QStringLiteral("Table %1 changed on disk; its records are decoded again")
               .arg(source->tableName()));
    const auto& after = e.data->columns();
    bool same = before.size() == after.size();
    // Names and types must agree position by position. Going from 3 fields to 4 makes same false
    // at once, so the loop never reads past the shorter list.
    for (size_t i = 0; same && i < before.size(); ++i)
        same = before[i].name == after[i].name && before[i].type == after[i].type;
    if (!same) {
        // The virtual table was attached with the old fields, so the entry goes with it and the
        // next entry() call attaches a new one. Detach comes first because the name lives in the
        // entry, and e must not be used after the erase.
        registry->detach(e.vtabName);
        tables.erase(source.get());
        throw EDBEngineError(
            QStringLiteral("The table's fields have changed; prepare the statement again"));
    }
}

void Connection::Impl::require(Entry& e, const std::vector<int>& columns) {
    if (!e.data) return;
    const bool counted = e.data->rowsRead();
    const int before = DecodedColumns(*e.data);
    QElapsedTimer timer;
    timer.start();
    e.data->require(columns);
    const int after = DecodedColumns(*e.data);
    // The first read of the records is reported even if no field was decoded; later calls only
    // when the count grew. With 2 fields decoded before and still 2 after, nothing is traced.
    if (counted && after == before) return;
    report(TraceCategory::Misc,
           QStringLiteral("Table %1 read: %2 records, %3 of %4 fields decoded in %5 ms")
               .arg(e.source->tableName())
               .arg(e.data->slotCount())
               .arg(after)
               .arg(e.data->columns().size())
               .arg(TraceMilliseconds(timer)));
}

void Connection::Impl::requireAll(Entry& e) {
    if (!e.data) return;
    std::vector<int> all(e.data->columns().size());
    for (size_t c = 0; c < all.size(); ++c) all[c] = static_cast<int>(c);
    require(e, all);
}

// The returned lock is the caller's to hold while it changes the table. It is empty for a table
// without a file and for one created in the open transaction.
tables::TableLock Connection::Impl::lockForChange(Entry& e) {
    const QString path = e.source->filePath();
    if (path.isEmpty() || catalog->isCreated(e.source.get())) return {};
    tables::TableLock lock(path, tables::LockKind::Writer, this);
    // Inside a transaction a second lock on the same path is kept, one for each path, so the file
    // stays locked after the caller's lock is gone, until commit or rollback clears the map.
    if (inTransaction && !transactionLocks.count(path))
        transactionLocks.emplace(path, tables::TableLock(path, tables::LockKind::Writer, this));
    // Checked with the lock already taken. Writing changes based on older records would overwrite
    // what the other program wrote. Unmodified data passes, as nothing of it would be lost by
    // reading again.
    if (e.data && e.data->modified() && e.data->loadedVersion() != e.source->version())
        throw EDBEngineError(
            QStringLiteral("Table %1 was changed by another program while this transaction "
                           "held changes of it; roll the transaction back and make the changes "
                           "again")
                .arg(e.source->tableName()));
    return lock;
}

tables::TableLock Connection::Impl::lockForReading(const Entry& e) const {
    const QString path = e.source->filePath();
    if (path.isEmpty() || !e.data) return {};
    return tables::TableLock(path, tables::LockKind::ReadFiles, this);
}

// Drops the connection's entry for a table. A name the catalog cannot open counts as nothing to
// forget, so the error is swallowed.
void Connection::Impl::forget(const QString& name) {
    std::shared_ptr<TableSource> source;
    try {
        source = catalog->openTable(name);
    } catch (const EDBEngineError&) {
        return;
    }
    auto it = tables.find(source.get());
    if (it == tables.end()) return;
    if (it->second.data) registry->detach(it->second.vtabName);
    tables.erase(it);
}

// Rewrites the whole table from its live records. The entry must have data; changesDone() checks
// that before calling.
void Connection::Impl::write(Entry& e) {
    // Changes decode every field first; a table short of one is never
    // written, so no field is lost.
    if (!e.data->allLoaded())
        throw EDBEngineError(QStringLiteral("Table %1 is not fully decoded; not written")
                                 .arg(e.source->tableName()));
    QElapsedTimer timer;
    timer.start();
    const auto records = e.data->liveRecords();
    e.source->writeRecords(records);
    // The version is read after the write, so refresh() and lockForChange() don't take the
    // connection's own write for another program's.
    e.data->markWritten(e.source->version());
    report(TraceCategory::Misc, QStringLiteral("Table %1 written: %2 records in %3 ms")
                                    .arg(e.source->tableName())
                                    .arg(records.size())
                                    .arg(TraceMilliseconds(timer)));
}

// Commits in three stages: prepare every write, install them together, then mark the data written.
// A throw in the first two leaves the catalog's transaction open and the modified data in memory,
// so the caller can still roll back.
void Connection::Impl::writeTransaction() {
    struct Step {
        std::unique_ptr<StagedWrite> write;
        Entry* entry = nullptr;  // a table whose records were written
        QString what;
    };
    std::vector<Step> steps;
    QElapsedTimer timer;
    timer.start();
    // Every table made ready first: a failure here changes no file.
    for (const auto& d : catalog->dropped())
        steps.push_back({catalog->base().stageDrop(d.name), nullptr,
                         QStringLiteral("Table %1 dropped").arg(d.name)});
    for (const auto& c : catalog->created()) {
        const auto it = tables.find(c.table.get());
        // A created table that was filled through its entry has its records there; one never
        // touched that way is staged with the records its source holds.
        const bool changed = it != tables.end() && it->second.data && it->second.data->modified();
        const std::vector<Record> records =
            changed ? it->second.data->liveRecords() : c.table->records();
        steps.push_back(
            {catalog->base().stageCreate(c.name, c.columns, c.primaryKey, records), nullptr,
             QStringLiteral("Table %1 created: %2 records").arg(c.name).arg(records.size())});
    }
    // Created tables are left out because their records are already staged above. The pointers
    // stay good because no entry is added or erased until dropHidden(), after their last use.
    std::vector<Entry*> changed;
    for (auto& [key, e] : tables)
        if (e.data && e.data->modified() && !catalog->isCreated(e.source.get()))
            changed.push_back(&e);
    // In a fixed order, so a commit that fails fails the same way again.
    std::sort(changed.begin(), changed.end(), [](const Entry* a, const Entry* b) {
        // The map is keyed by address, which can differ from run to run; the table name does not.
        return a->source->tableName() < b->source->tableName();
    });
    for (Entry* e : changed) {
        if (!e->data->allLoaded())
            throw EDBEngineError(QStringLiteral("Table %1 is not fully decoded; not written")
                                     .arg(e->source->tableName()));
        const auto records = e->data->liveRecords();
        steps.push_back({e->source->stageRecords(records), e,
                         QStringLiteral("Table %1 written: %2 records")
                             .arg(e->source->tableName())
                             .arg(records.size())});
    }
    // Then put in place, the files of a folder together; one that fails
    // puts back those done before it.
    std::vector<StagedWrite*> writes;
    for (const Step& step : steps) writes.push_back(step.write.get());
    InstallTogether(writes);
    for (const Step& step : steps) {
        if (step.entry) step.entry->data->markWritten(step.entry->source->version());
        // The timer started before staging, so each line shows the time since the commit began,
        // not the time of its own table.
        report(TraceCategory::Misc,
               QStringLiteral("%1 (commit in %2 ms)").arg(step.what).arg(TraceMilliseconds(timer)));
    }
    catalog->end();
    // Runs after the catalog's transaction has ended, so hides() answers for the state after it.
    dropHidden();
    transactionLocks.clear();
}

void Connection::Impl::dropHidden() {
    for (auto it = tables.begin(); it != tables.end();) {
        if (catalog->hides(it->first)) {
            if (it->second.data) registry->detach(it->second.vtabName);
            it = tables.erase(it);
        } else {
            ++it;
        }
    }
}

// Saves a change of one record outside a transaction, in place if the source can do so, otherwise
// by rewriting the table through changesDone(). Inside a transaction it does nothing and leaves
// the change for commit.
void Connection::Impl::recordChanged(Entry& e, qint64 row, const std::vector<int>& columns) {
    if (!e.data || !e.data->modified() || inTransaction) return;
    // The table's slots and the file's records match one for one but for
    // the slots of deleted records, as long as the file is as last read or
    // written.
    if (row >= 0 && row < e.data->slotCount() && e.data->isLive(row) &&
        e.data->loadedVersion() == e.source->version()) {
        qint64 index = 0;
        // Turns a slot number into a record number in the file by skipping deleted slots. With
        // slot 1 deleted, row 3 has live slots 0 and 2 before it, so index is 2 and the trace
        // calls it record 3.
        for (qint64 i = 0; i < row; ++i) index += e.data->isLive(i) ? 1 : 0;
        QElapsedTimer timer;
        timer.start();
        bool done = false;
        try {
            // False means the record was not written this way, and the full rewrite below takes
            // over. An exception instead reloads the file's records, dropping the change, and goes
            // on to the caller.
            done = e.source->writeRecordInPlace(index, e.data->record(row), columns);
        } catch (...) {
            e.data->load();
            throw;
        }
        if (done) {
            e.data->markWritten(e.source->version());
            report(TraceCategory::Misc,
                   QStringLiteral("Table %1: record %2 written in place in %3 ms")
                       .arg(e.source->tableName())
                       .arg(index + 1)
                       .arg(TraceMilliseconds(timer)));
            return;
        }
    }
    changesDone(e);
}

void Connection::Impl::changesDone(Entry& e) {
    if (!e.data || !e.data->modified() || inTransaction) return;
    try {
        write(e);
    } catch (...) {
        // What the table holds is what its file holds.
        e.data->load();
        throw;
    }
}

Connection::Connection(std::shared_ptr<TableCatalog> catalog,
                       std::shared_ptr<const FormatRules> rules, TraceSink trace)
    : impl_(std::make_shared<Impl>(
          std::move(catalog), rules ? std::move(rules) : std::make_shared<SettingsFormatRules>(),
          std::move(trace))) {
    // Trimming removes the space left at the end when the catalog's description is empty.
    impl_->report(TraceCategory::Connect,
                  QStringLiteral("Connect: %1 driver %2")
                      .arg(impl_->catalog->driverName(), impl_->catalog->describe())
                      .trimmed());
}

// A rollback error is caught here because an exception leaving a destructor would end the program.
Connection::~Connection() {
    if (impl_->inTransaction) {
        // An open transaction ends with the connection, its changes unwritten.
        try {
            rollback();
        } catch (const EDBEngineError&) {
        }
    }
    impl_->report(TraceCategory::Connect,
                  QStringLiteral("Disconnect: %1 driver").arg(impl_->catalog->driverName()));
}

// Unlike the constructor, this puts in no default for null, and formatRules() dereferences the
// pointer, so rules must not be null.
void Connection::setFormatRules(std::shared_ptr<const FormatRules> rules) {
    impl_->rules = std::move(rules);
}

const FormatRules& Connection::formatRules() const {
    return *impl_->rules;
}

TableCatalog& Connection::catalog() const {
    return *impl_->catalog;
}

QString Connection::driverName() const {
    return impl_->catalog->driverName();
}

bool Connection::isSqlBased() const {
    return driverName() != QLatin1String("STANDARD");
}

QStringList Connection::tableNames(bool systemTables) {
    return impl_->catalog->tableNames(systemTables);
}

std::vector<ColumnDef> Connection::tableColumns(const QString& name) {
    return impl_->catalog->openTable(name)->columns();
}

std::unique_ptr<PreparedQuery> Connection::prepare(const QString& text, bool live) {
    try {
        return PrepareLocal(impl_, text, live);
    } catch (const EDBEngineError& e) {
        impl_->report(TraceCategory::Error, QStringLiteral("Error: ") + e.Message());
        throw;
    }
}

void Connection::startTransaction(TTransIsolation isolation) {
    Impl& impl = *impl_;
    if (impl.inTransaction) throw EDBEngineError(QStringLiteral("A transaction is already active"));
    // For the STANDARD driver any level but dirty read is refused before any state changes.
    if (!isSqlBased() && isolation != tiDirtyRead)
        throw EDBEngineError(
            QStringLiteral("Local tables support only the dirty read isolation level"));
    if (impl.catalog->database()) {
        impl.report(TraceCategory::Vendor, QStringLiteral("sqlite3_exec: BEGIN"));
        // The flags are set only after BEGIN succeeds, so a failed start leaves no transaction
        // marked active.
        impl.db->exec(QStringLiteral("BEGIN"));
        impl.nativeTransaction = true;
    } else {
        // SQLite's own transaction covers the tables of its database; the
        // table files get theirs here.
        impl.catalog->begin();
    }
    impl.inTransaction = true;
    impl.report(TraceCategory::Transaction, QStringLiteral("Start transaction"));
}

void Connection::commit() {
    Impl& impl = *impl_;
    if (!impl.inTransaction) throw EDBEngineError(QStringLiteral("No transaction is active"));
    try {
        // The table files are written before SQLite's COMMIT. If writing fails, inTransaction
        // stays true and the transaction can be rolled back.
        impl.writeTransaction();
    } catch (const EDBEngineError& error) {
        impl.report(TraceCategory::Error, QStringLiteral("Commit failed: ") + error.Message());
        throw;
    }
    if (impl.nativeTransaction) {
        impl.report(TraceCategory::Vendor, QStringLiteral("sqlite3_exec: COMMIT"));
        impl.db->exec(QStringLiteral("COMMIT"));
        impl.nativeTransaction = false;
    }
    impl.inTransaction = false;
    impl.report(TraceCategory::Transaction, QStringLiteral("Commit"));
}

// Undoes the transaction by reading modified tables again from their sources. The flag is cleared
// first, so an error in a later step still leaves no transaction marked active.
void Connection::rollback() {
    Impl& impl = *impl_;
    if (!impl.inTransaction) throw EDBEngineError(QStringLiteral("No transaction is active"));
    impl.inTransaction = false;
    impl.catalog->end();
    // Entries the catalog hides once its transaction has ended are dropped before the loop, so it
    // does not try to reload them.
    impl.dropHidden();
    for (auto& [key, e] : impl.tables)
        if (e.data && e.data->modified()) e.data->load();
    impl.transactionLocks.clear();
    if (impl.nativeTransaction) {
        impl.nativeTransaction = false;
        impl.report(TraceCategory::Vendor, QStringLiteral("sqlite3_exec: ROLLBACK"));
        impl.db->exec(QStringLiteral("ROLLBACK"));
    }
    impl.report(TraceCategory::Transaction, QStringLiteral("Rollback"));
}

bool Connection::inTransaction() const {
    return impl_->inTransaction;
}

void Connection::setTrace(TraceSink sink) {
    impl_->trace = std::move(sink);
}

}  // namespace engine
