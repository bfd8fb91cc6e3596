// The inside of a local connection, shared by its queries and live results:
// the SQLite database, the decoded tables by their source, the transaction
// state and the trace.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/local/Connection.h"
#include "engine/local/Sqlite.h"
#include "engine/local/TableData.h"
#include "engine/local/TransactionCatalog.h"
#include "engine/local/VirtualTable.h"
#include "tables/TableLock.h"

namespace engine {

struct Connection::Impl {
    // The catalogue as statements see it: inside a transaction on decoded
    // tables, with the tables created and dropped in it.
    std::shared_ptr<TransactionCatalog> catalog;
    std::shared_ptr<SqliteDatabase> db;
    std::unique_ptr<VirtualTableRegistry> registry;
    std::shared_ptr<const FormatRules> rules;
    TraceSink trace;
    struct Entry {
        std::shared_ptr<TableSource> source;
        std::shared_ptr<TableData> data;  // null for a native table
        QString sqlName;                  // quoted, with its schema
        QString vtabName;                 // the virtual table's name; empty for a native table
    };
    std::map<const TableSource*, Entry> tables;
    int counter = 0;
    bool inTransaction = false;
    bool nativeTransaction = false;  // BEGIN sent to the SQLite database
    // The writer locks of the tables the open transaction changed, held to
    // its commit or rollback, by file path.
    std::map<QString, tables::TableLock> transactionLocks;

    Impl(std::shared_ptr<TableCatalog> c, std::shared_ptr<const FormatRules> r, TraceSink t);

    void report(TraceCategory category, const QString& text) const {
        if (trace.wants(category)) trace.callback(category, text);
    }

    Entry& entry(const std::shared_ptr<TableSource>& source);
    // Decodes a table again when its data changed since it was read, unless
    // it holds changes of an open transaction.
    void refresh(const std::shared_ptr<TableSource>& source);
    // Decodes the columns a statement reads, or all of them before a change.
    void require(Entry& e, const std::vector<int>& columns);
    void requireAll(Entry& e);
    // Takes the writer lock of a table a change is about to touch, before
    // the change reads it (see refresh): the guard given holds it for one
    // statement, and a transaction keeps it to its end. Raises when another
    // program keeps it past the wait, and when the table changed on disk
    // while this connection holds uncommitted changes of it.
    tables::TableLock lockForChange(Entry& e);
    // The file lock of a table about to be decoded, held while it is read.
    tables::TableLock lockForReading(const Entry& e) const;
    void forget(const QString& name);
    // After a change of a decoded table: written back at once, or left for
    // the commit inside a transaction. A failed write reloads the table, so
    // it holds what the file holds, and raises.
    void changesDone(Entry& e);
    // The same after a change of one record's fields at columns (the
    // table's own): written in place where the file allows it.
    void recordChanged(Entry& e, qint64 row, const std::vector<int>& columns);
    void write(Entry& e);
    // Writes every table the transaction changed, created or dropped: all
    // of them, or none when one fails (which raises).
    void writeTransaction();
    // Forgets the tables that the transaction's end hides.
    void dropHidden();
};

}  // namespace engine
