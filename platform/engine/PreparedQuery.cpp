// What every driver's prepared statement shares.
#include "engine/PreparedQuery.h"

namespace engine {

ENoResultSet::ENoResultSet(qint64 changed)
    : EDBEngineError(
          QStringLiteral("The statement has no result set (%1 records changed)").arg(changed)),
      changed_(changed) {}

PreparedQuery::PreparedQuery(StatementKind kind, const std::vector<QString>& paramNames)
    : kind_(kind) {
    for (const auto& name : paramNames) {
        Param p;
        p.name = name;
        params_.push_back(std::move(p));
    }
}

Result PreparedQuery::open() {
    Outcome outcome = run();
    if (!outcome.result) throw ENoResultSet(outcome.changed);
    return std::move(*outcome.result);
}

}  // namespace engine
