// The drivers' connection interface: what the database layer asks of a
// connection, whichever driver stands behind it (the standard driver over a
// folder of table files, a SQLite database file, a PostgreSQL server).
#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "engine/PreparedQuery.h"
#include "engine/TableSource.h"
#include "engine/Trace.h"

// Isolation levels a connection asks for when it starts a transaction.
enum TTransIsolation : int { tiDirtyRead, tiReadCommitted, tiRepeatableRead };

namespace engine {

class DriverConnection {
public:
    virtual ~DriverConnection() = default;

    // "STANDARD", "SQLITE" or "POSTGRESQL", as the alias catalogue names it.
    virtual QString driverName() const = 0;
    // Server-like databases keep their isolation level; local tables take
    // only dirty reads.
    virtual bool isSqlBased() const = 0;

    // Table names as statements write them: file tables with their
    // extensions, sorted; system tables only when asked.
    virtual QStringList tableNames(bool systemTables) = 0;
    // The fields of a table named as statements name it; raises
    // EDBEngineError when there is none.
    virtual std::vector<ColumnDef> tableColumns(const QString& name) = 0;

    // Parses and prepares; raises EDBEngineError for text that is no valid
    // statement. live asks for a result whose records can be changed; only
    // a single-table SELECT without DISTINCT, aggregates or GROUP BY gets
    // one, any other stays read-only.
    virtual std::unique_ptr<PreparedQuery> prepare(const QString& text, bool live = false) = 0;

    virtual void startTransaction(TTransIsolation isolation) = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual bool inTransaction() const = 0;

    virtual void setTrace(TraceSink sink) = 0;
};

}  // namespace engine
