// The POSTGRESQL driver behind the engine's connection interface: the
// alias's tables, statements of the local dialect written as PostgreSQL
// SQL (and any other text sent to the server as written), results with
// exact counts and random access, live results on tables with a primary
// key, server transactions and the trace.
#pragma once

#include <memory>

#include "engine/DriverConnection.h"
#include "engine/Drivers.h"
#include "engine/FormatRules.h"
#include "pg/PgParams.h"

namespace engine {

struct PgSession;

class PgDriverConnection : public DriverConnection {
public:
    // Connects at once; raises EPgError (an EDBEngineError) with the
    // server's message when it cannot. Without rules, quoted values read
    // in the process-wide format settings.
    PgDriverConnection(const PgConnectParams& params, std::shared_ptr<const FormatRules> rules,
                       TraceSink trace);
    ~PgDriverConnection() override;
    PgDriverConnection(const PgDriverConnection&) = delete;
    PgDriverConnection& operator=(const PgDriverConnection&) = delete;

    QString driverName() const override { return QStringLiteral("POSTGRESQL"); }
    bool isSqlBased() const override { return true; }
    // Tables and views, bare where the search path finds them, else
    // "schema.name"; pg_catalog and information_schema only when asked.
    QStringList tableNames(bool systemTables) override;
    std::vector<ColumnDef> tableColumns(const QString& name) override;
    // Text of the local dialect is written as PostgreSQL SQL; text it cannot
    // read, and CREATE and DROP TABLE, go to the server as written (without
    // parameters). Either way the server prepares it, so a fault shows here.
    std::unique_ptr<PreparedQuery> prepare(const QString& text, bool live = false) override;

    // tiDirtyRead runs as read committed, the least a server gives.
    void startTransaction(TTransIsolation isolation) override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override;

    void setTrace(TraceSink sink) override;

private:
    std::shared_ptr<PgSession> session_;
};

// This driver's entry in a program's table of server drivers (OpenOptions).
extern const ServerDriver kPgServerDriver;

}  // namespace engine
