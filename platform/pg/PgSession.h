// The inside of a PostgreSQL driver connection, shared by its prepared
// statements and live results: the server connection, the table catalogue
// of the resolver, the format rules quoted values are read in, and the
// guard that keeps a failed statement from ending an open transaction.
#pragma once

#include <memory>

#include "engine/FormatRules.h"
#include "pg/PgConnection.h"
#include "pg/PgTables.h"

namespace engine {

struct PgSession {
    PgSession(const PgConnectParams& params, std::shared_ptr<const FormatRules> r, TraceSink t)
        : connection(params, std::move(t)),
          catalog(connection),
          rules(r ? std::move(r) : std::make_shared<SettingsFormatRules>()) {}

    PgConnection connection;
    PgTableCatalog catalog;
    std::shared_ptr<const FormatRules> rules;  // never null

    // Runs work that sends statements. Inside a transaction a failing
    // statement would make the server refuse everything up to the end of
    // the transaction and drop its changes at commit; a savepoint around
    // it undoes just that statement, as the old engine's servers did.
    template <class Work>
    auto guarded(Work work) -> decltype(work()) {
        if (!connection.inTransaction()) return work();
        connection.exec(QStringLiteral("SAVEPOINT qg_statement"));
        try {
            auto result = work();
            connection.exec(QStringLiteral("RELEASE SAVEPOINT qg_statement"));
            return result;
        } catch (const EDBEngineError&) {
            connection.exec(QStringLiteral("ROLLBACK TO SAVEPOINT qg_statement"));
            connection.exec(QStringLiteral("RELEASE SAVEPOINT qg_statement"));
            throw;
        }
    }
};

}  // namespace engine
