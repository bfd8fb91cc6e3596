// Connecting to PostgreSQL, sending statements and server transactions.
#include "pg/PgConnection.h"

#include <libpq-fe.h>

#include "pg/PgStatement.h"
#include "pg/PgTypes.h"

namespace engine {
namespace {

// The session settings the driver reads results in: ISO dates and money
// without a locale's grouping, whatever the server's defaults are; and
// string literals in which a backslash is an ordinary character, as the
// statements the driver writes expect.
constexpr const char* kSessionOptions =
    "-c DateStyle=ISO,YMD -c lc_monetary=C -c standard_conforming_strings=on";

QString Trimmed(const char* text) {
    return QString::fromUtf8(text).trimmed();
}

const char* IsolationSql(TTransIsolation isolation) {
    switch (isolation) {
        case tiRepeatableRead:
            return "REPEATABLE READ";
        case tiDirtyRead:
        case tiReadCommitted:
            break;
    }
    return "READ COMMITTED";
}

// Keeps the texts of the parameters alive while libpq reads them.
struct ParamArrays {
    std::vector<QByteArray> texts;
    std::vector<const char*> values;
    std::vector<int> lengths;
    std::vector<int> formats;
    std::vector<Oid> types;
    // A text that holds a NUL would end at it on the way to the server, so
    // the stored value would be cut short: the 1-based place of the first
    // such value, 0 when there is none.
    int nulPlace = 0;

    // types: known types of the places (from a prepared statement), or
    // empty to let the server infer them.
    ParamArrays(const std::vector<Value>& params, const std::vector<unsigned>& known) {
        const size_t n = params.size();
        texts.reserve(n);
        for (size_t i = 0; i < n; ++i) {
            PgParamText p = ParamText(params[i]);
            const unsigned knownType = i < known.size() ? known[i] : 0;
            // Bytes go as binary only where the place takes bytes; elsewhere
            // they are the text they hold.
            const bool binary = p.binary && (knownType == 0 || knownType == pgoid::kBytea);
            if (!binary && nulPlace == 0 && p.data.contains('\0'))
                nulPlace = static_cast<int>(i) + 1;
            texts.push_back(std::move(p.data));
            values.push_back(p.isNull ? nullptr : texts.back().constData());
            lengths.push_back(static_cast<int>(texts.back().size()));
            formats.push_back(binary ? 1 : 0);
            types.push_back(known.empty() && binary ? pgoid::kBytea : 0);
        }
    }
    int count() const { return static_cast<int>(values.size()); }
};

}  // namespace

void PgConnection::Finish::operator()(pg_conn* c) const {
    PQfinish(c);
}

PgConnection::PgConnection(const PgConnectParams& params, TraceSink sink)
    : params_(params), trace_(std::move(sink)) {
    const QByteArray host = params_.host.toUtf8(), port = params_.port.toUtf8(),
                     db = params_.database.toUtf8(), user = params_.user.toUtf8(),
                     password = params_.password.toUtf8();
    // Keywords and values apart: nothing typed into a field can add a
    // connection option of its own, and the database name is never read
    // as a connection string.
    std::vector<const char*> keys, values;
    const auto add = [&](const char* key, const char* value) {
        if (*value == '\0') return;
        keys.push_back(key);
        values.push_back(value);
    };
    add("host", host.constData());
    add("port", port.constData());
    add("dbname", db.constData());
    add("user", user.constData());
    add("password", password.constData());
    add("client_encoding", "UTF8");
    add("fallback_application_name", "querygen");
    add("options", kSessionOptions);
    keys.push_back(nullptr);
    values.push_back(nullptr);

    trace(TraceCategory::Connect, QStringLiteral("Connect: %1").arg(describe()));
    QElapsedTimer timer;
    timer.start();
    conn_.reset(PQconnectdbParams(keys.data(), values.data(), 0));
    if (!conn_) fail(QStringLiteral("Out of memory connecting to the server"));
    if (PQstatus(conn_.get()) != CONNECTION_OK) {
        const QString message = Trimmed(PQerrorMessage(conn_.get()));
        conn_.reset();
        fail(message.isEmpty() ? QStringLiteral("Cannot connect: %1").arg(describe()) : message);
    }
    PQsetNoticeReceiver(conn_.get(), &PgConnection::OnNotice, this);
    trace(TraceCategory::Connect, QStringLiteral("Connected in %1 ms, server version %2")
                                      .arg(TraceMilliseconds(timer))
                                      .arg(serverVersion()));
}

PgConnection::~PgConnection() {
    if (!conn_) return;
    conn_.reset();
    trace(TraceCategory::Connect, QStringLiteral("Disconnect: %1").arg(describe()));
}

int PgConnection::serverVersion() const {
    return PQserverVersion(conn_.get());
}

void PgConnection::OnNotice(void* self, const pg_result* result) {
    static_cast<const PgConnection*>(self)->trace(TraceCategory::Vendor,
                                                  Trimmed(PQresultErrorMessage(result)));
}

void PgConnection::trace(TraceCategory category, const QString& text) const {
    if (!trace_.wants(category)) return;
    trace_.callback(category, ScrubSecret(text, params_.password));
}

void PgConnection::fail(const QString& message, const QString& sqlState) const {
    const QString clean = ScrubSecret(message, params_.password);
    trace(TraceCategory::Error, clean);
    throw EPgError(clean, sqlState);
}

PgResult PgConnection::check(pg_result* raw) {
    PgResult result(raw);
    if (raw == nullptr) fail(Trimmed(PQerrorMessage(conn_.get())));
    switch (PQresultStatus(raw)) {
        case PGRES_COMMAND_OK:
        case PGRES_TUPLES_OK:
            return result;
        case PGRES_EMPTY_QUERY:
            fail(QStringLiteral("Empty statement"));
        case PGRES_COPY_IN:
            // Leaves copy mode so the connection stays usable.
            PQputCopyEnd(conn_.get(), "copying from the client is not supported");
            while (pg_result* r = PQgetResult(conn_.get())) PQclear(r);
            fail(
                QStringLiteral("COPY from the client is not supported; copy from a file on the "
                               "server instead"));
        case PGRES_COPY_OUT: {
            char* buffer = nullptr;
            while (PQgetCopyData(conn_.get(), &buffer, 0) > 0) PQfreemem(buffer);
            while (pg_result* r = PQgetResult(conn_.get())) PQclear(r);
            fail(
                QStringLiteral("COPY to the client is not supported; copy to a file on the "
                               "server instead"));
        }
        default: {
            const char* state = PQresultErrorField(raw, PG_DIAG_SQLSTATE);
            QString message = Trimmed(PQresultErrorMessage(raw));
            if (message.isEmpty()) message = Trimmed(PQerrorMessage(conn_.get()));
            fail(message, state != nullptr ? QString::fromLatin1(state) : QString());
        }
    }
}

QByteArray PgConnection::statementText(const QString& sql) const {
    // The client library sends text up to its first NUL; what follows would
    // silently not run (a WHERE clause, say).
    if (sql.contains(QChar(0))) fail(QStringLiteral("The statement text contains a NUL character"));
    return sql.toUtf8();
}

void PgConnection::checkParams(int nulPlace) const {
    if (nulPlace > 0)
        fail(QStringLiteral("The value of parameter %1 contains a NUL character, which a text "
                            "cannot hold")
                 .arg(nulPlace));
}

PgResult PgConnection::exec(const QString& sql) {
    trace(TraceCategory::Statement, sql);
    return runInternal(statementText(sql).constData());
}

PgResult PgConnection::exec(const QString& sql, const std::vector<Value>& params) {
    trace(TraceCategory::Statement, sql);
    return execParams(sql, params);
}

PgResult PgConnection::execParams(const QString& sql, const std::vector<Value>& params) {
    const QByteArray text = statementText(sql);
    const ParamArrays p(params, {});
    checkParams(p.nulPlace);
    QElapsedTimer timer;
    timer.start();
    PgResult result = check(PQexecParams(conn_.get(), text.constData(), p.count(), p.types.data(),
                                         p.values.data(), p.lengths.data(), p.formats.data(), 0));
    trace(TraceCategory::Execute, QStringLiteral("Executed with %1 parameters in %2 ms: %3")
                                      .arg(p.count())
                                      .arg(TraceMilliseconds(timer), result.commandStatus()));
    return result;
}

PgResult PgConnection::execPrepared(const QByteArray& name, const std::vector<Value>& params,
                                    const std::vector<unsigned>& types) {
    const ParamArrays p(params, types);
    checkParams(p.nulPlace);
    QElapsedTimer timer;
    timer.start();
    PgResult result = check(PQexecPrepared(conn_.get(), name.constData(), p.count(),
                                           p.values.data(), p.lengths.data(), p.formats.data(), 0));
    trace(TraceCategory::Execute, QStringLiteral("Execute %1 with %2 parameters in %3 ms: %4")
                                      .arg(QString::fromLatin1(name))
                                      .arg(p.count())
                                      .arg(TraceMilliseconds(timer), result.commandStatus()));
    return result;
}

std::unique_ptr<PgStatement> PgConnection::prepare(const QString& sql) {
    return std::unique_ptr<PgStatement>(new PgStatement(*this, nextStatementName(), sql));
}

QString PgConnection::nextStatementName() {
    return QStringLiteral("qg_s%1").arg(++statementCounter_);
}

PgResult PgConnection::runInternal(const char* sql) {
    QElapsedTimer timer;
    timer.start();
    PgResult result = check(PQexec(conn_.get(), sql));
    trace(TraceCategory::Execute, QStringLiteral("Executed in %1 ms: %2")
                                      .arg(TraceMilliseconds(timer), result.commandStatus()));
    return result;
}

bool PgConnection::inTransaction() const {
    const PGTransactionStatusType status = PQtransactionStatus(conn_.get());
    return status == PQTRANS_INTRANS || status == PQTRANS_INERROR;
}

void PgConnection::startTransaction(TTransIsolation isolation) {
    if (inTransaction()) fail(QStringLiteral("A transaction is already active"));
    const char* level = IsolationSql(isolation);
    trace(TraceCategory::Transaction,
          QStringLiteral("Start transaction, isolation level %1").arg(QLatin1String(level)));
    runInternal(QByteArray("BEGIN ISOLATION LEVEL ").append(level).constData());
}

void PgConnection::commit() {
    if (!inTransaction()) fail(QStringLiteral("No transaction is active"));
    trace(TraceCategory::Transaction, QStringLiteral("Commit"));
    // A server that finds the transaction failed ends it with a rollback
    // and calls that a successful COMMIT; the changes are gone, so it is
    // an error here.
    const bool failedBefore = PQtransactionStatus(conn_.get()) == PQTRANS_INERROR;
    const PgResult result = runInternal("COMMIT");
    if (failedBefore || result.commandStatus() == QLatin1String("ROLLBACK"))
        fail(QStringLiteral("The transaction was rolled back because a statement in it failed; "
                            "no change was saved"),
             QStringLiteral("25P02"));
}

void PgConnection::rollback() {
    if (!inTransaction()) fail(QStringLiteral("No transaction is active"));
    trace(TraceCategory::Transaction, QStringLiteral("Rollback"));
    runInternal("ROLLBACK");
}

QString PgConnection::quote(const QString& text, Escape escape) const {
    const QByteArray utf8 = text.toUtf8();
    const std::unique_ptr<char, decltype(&PQfreemem)> quoted(
        escape(conn_.get(), utf8.constData(), static_cast<size_t>(utf8.size())), &PQfreemem);
    if (!quoted) fail(Trimmed(PQerrorMessage(conn_.get())));
    return QString::fromUtf8(quoted.get());
}

QString PgConnection::quoteIdentifier(const QString& name) const {
    return quote(name, &PQescapeIdentifier);
}

QString PgConnection::quoteLiteral(const QString& text) const {
    return quote(text, &PQescapeLiteral);
}

}  // namespace engine
