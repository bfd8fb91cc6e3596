// The POSTGRESQL driver connection.
#include "pg/PgDriver.h"

#include "pg/PgQuery.h"
#include "pg/PgSession.h"

namespace engine {

// Forwards the engine's connection interface to one PgSession: table names come from its catalog,
// while columns, transactions and the trace go to its connection. Queries made by prepare share
// the session and keep it alive; the live editors of their results hold it only weakly.
PgDriverConnection::PgDriverConnection(const PgConnectParams& params,
                                       std::shared_ptr<const FormatRules> rules, TraceSink trace)
    : session_(std::make_shared<PgSession>(params, std::move(rules), std::move(trace))) {}

// Gives up this object's share only; a prepared query that still exists keeps the session and its
// connection open.
PgDriverConnection::~PgDriverConnection() = default;

QStringList PgDriverConnection::tableNames(bool systemTables) {
    return session_->catalog.tableNames(systemTables);
}

std::vector<ColumnDef> PgDriverConnection::tableColumns(const QString& name) {
    return session_->connection.columns(name);
}

std::unique_ptr<PreparedQuery> PgDriverConnection::prepare(const QString& text, bool live) {
    return PreparePg(session_, text, live);
}

void PgDriverConnection::startTransaction(TTransIsolation isolation) {
    session_->connection.startTransaction(isolation);
}

void PgDriverConnection::commit() {
    session_->connection.commit();
}

void PgDriverConnection::rollback() {
    session_->connection.rollback();
}

bool PgDriverConnection::inTransaction() const {
    return session_->connection.inTransaction();
}

void PgDriverConnection::setTrace(TraceSink sink) {
    session_->connection.setTrace(std::move(sink));
}

namespace {

// The connection is opened in the constructor, so a refused login leaves here as an exception and
// no object is returned.
std::unique_ptr<DriverConnection> OpenPg(const TStrings& aliasParams, const TStrings& login,
                                         const OpenOptions& options) {
    return std::make_unique<PgDriverConnection>(PgConnectParams::FromAlias(aliasParams, login),
                                                options.rules, options.trace);
}

}  // namespace

const ServerDriver kPgServerDriver{QLatin1StringView("POSTGRESQL"), &OpenPg};

}  // namespace engine
