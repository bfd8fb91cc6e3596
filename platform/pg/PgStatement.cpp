// Prepared statements on the PostgreSQL server.
#include "pg/PgStatement.h"

#include <libpq-fe.h>

#include "pg/PgConnection.h"

namespace engine {

PgStatement::PgStatement(PgConnection& connection, const QString& name, const QString& text)
    : connection_(connection), name_(name.toLatin1()), text_(text) {
    connection_.trace(TraceCategory::Prepare, QStringLiteral("Prepare %1: %2").arg(name, text));
    QElapsedTimer timer;
    timer.start();
    pg_conn* conn = connection_.handle();
    const QByteArray sql = connection_.statementText(text);
    connection_.check(PQprepare(conn, name_.constData(), sql.constData(), 0, nullptr));
    const PgResult description = connection_.check(PQdescribePrepared(conn, name_.constData()));
    const int n = PQnparams(description.handle());
    paramTypes_.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) paramTypes_.push_back(PQparamtype(description.handle(), i));
    fields_ = description.fields();
    connection_.trace(TraceCategory::Prepare,
                      QStringLiteral("Prepared %1 in %2 ms with %3 parameters")
                          .arg(name)
                          .arg(TraceMilliseconds(timer))
                          .arg(n));
}

PgStatement::~PgStatement() {
    // Inside a failed transaction the server refuses even this; the
    // statement then lives on until the session ends, which does no harm.
    if (PQtransactionStatus(connection_.handle()) == PQTRANS_INERROR) return;
    try {
        connection_.trace(TraceCategory::Statement,
                          QStringLiteral("Free %1").arg(QString::fromLatin1(name_)));
        connection_.runInternal(QByteArray("DEALLOCATE ").append(name_).constData());
    } catch (const EDBEngineError&) {
    }
}

PgResult PgStatement::execute(const std::vector<Value>& params) {
    if (params.size() != paramTypes_.size())
        connection_.fail(QStringLiteral("The statement has %1 parameters, %2 values were given")
                             .arg(paramTypes_.size())
                             .arg(params.size()));
    return connection_.execPrepared(name_, params, paramTypes_);
}

}  // namespace engine
