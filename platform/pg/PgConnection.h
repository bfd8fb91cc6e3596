// One connection to a PostgreSQL server through libpq: statements sent as
// written or prepared with bound parameters, server transactions, the
// server's tables and their columns, and a trace of everything sent. Every
// failure raises EPgError with the server's message; the password never
// appears in a message or in the trace.
#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "engine/DriverConnection.h"
#include "engine/TableSource.h"
#include "engine/Value.h"
#include "pg/PgError.h"
#include "pg/PgParams.h"
#include "pg/PgResult.h"

struct pg_conn;
struct pg_result;

// Servers have no dirty reads: tiDirtyRead runs as read committed.

namespace engine {

class PgStatement;

// A table or view of the server as the table list shows it.
struct PgTable {
    QString schema;
    QString name;
    // The name without its schema when the search path finds it so,
    // "schema.name" otherwise.
    QString displayName;
    bool view = false;
    bool system = false;  // of pg_catalog or information_schema
};

// A table or view as statements use it: where it is, its columns and its
// primary key.
struct PgTableInfo {
    QString schema;
    QString name;
    std::vector<ColumnDef> columns;
    std::vector<int> key;  // the primary key's columns in key order; empty when it has none
};

class PgConnection {
public:
    // Connects at once; raises EPgError when the server cannot be reached
    // or refuses the login.
    explicit PgConnection(const PgConnectParams& params, TraceSink sink = {});
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    void setTrace(TraceSink sink) { trace_ = std::move(sink); }
    // Reports to the trace, with the password taken out of the text.
    void trace(TraceCategory category, const QString& text) const;
    bool isSqlBased() const { return true; }
    // Every connection parameter but the password.
    QString describe() const { return params_.describe(); }
    int serverVersion() const;  // e.g. 150018
    pg_conn* handle() const { return conn_.get(); }

    // Sends text as written; it may hold several statements, and the last
    // one's result comes back.
    PgResult exec(const QString& sql);
    // One statement whose $1, $2 ... places take the values, which travel
    // apart from the text.
    PgResult exec(const QString& sql, const std::vector<Value>& params);
    // Prepares a statement on the server. The statement must not outlive
    // the connection.
    std::unique_ptr<PgStatement> prepare(const QString& sql);

    void startTransaction(TTransIsolation isolation);
    // Raises EPgError when no transaction is open, and when the server
    // rolled the transaction back instead because a statement in it failed.
    void commit();
    void rollback();
    // True from the start of a transaction to its end, also after a
    // statement in it failed (until it is rolled back).
    bool inTransaction() const;

    // The server's tables and views, sorted by their display name; system
    // tables only when asked.
    std::vector<PgTable> tables(bool systemTables);
    // The columns of a table or view named as the table list names it.
    // Raises EPgError when there is none.
    std::vector<ColumnDef> columns(const QString& table);
    // The table named so: the same name first, then one that differs only
    // in case (as unquoted names read in SQL). Raises EPgError when there
    // is none.
    PgTableInfo describeTable(const QString& table);

    QString quoteIdentifier(const QString& name) const;
    QString quoteLiteral(const QString& text) const;

private:
    friend class PgStatement;
    struct Finish {
        void operator()(pg_conn* c) const;
    };

    static void OnNotice(void* self, const pg_result* result);
    [[noreturn]] void fail(const QString& message, const QString& sqlState = {}) const;
    // Takes a result of libpq and raises for anything but success.
    PgResult check(pg_result* result);
    QByteArray statementText(const QString& sql) const;
    void checkParams(int nulPlace) const;
    PgResult execParams(const QString& sql, const std::vector<Value>& params);
    PgResult execPrepared(const QByteArray& name, const std::vector<Value>& params,
                          const std::vector<unsigned>& types);
    // Runs a statement of the driver's own, traced by what it is for.
    PgResult runInternal(const char* sql);
    QString nextStatementName();
    using Escape = char* (*)(pg_conn*, const char*, size_t);
    QString quote(const QString& text, Escape escape) const;
    struct FoundTable {
        unsigned oid = 0;
        QString schema, name;
    };
    FoundTable findTable(const QString& table);

    PgConnectParams params_;
    TraceSink trace_;
    std::unique_ptr<pg_conn, Finish> conn_;
    int statementCounter_ = 0;
};

}  // namespace engine
