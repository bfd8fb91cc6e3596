// Finding the server's tables for the resolver.
#include "pg/PgTables.h"

namespace engine {
namespace {

[[noreturn]] void ServerData(const QString& table) {
    throw EDBEngineError(
        QStringLiteral("The records of %1 are read through statements on the server").arg(table));
}

}  // namespace

qint64 PgTableSource::recordCount() const {
    ServerData(tableName());
}

Record PgTableSource::record(qint64) const {
    ServerData(tableName());
}

void PgTableSource::writeRecords(const std::vector<Record>&) {
    ServerData(tableName());
}

std::unique_ptr<StagedWrite> PgTableSource::stageRecords(const std::vector<Record>&) {
    ServerData(tableName());
}

std::shared_ptr<TableSource> PgTableCatalog::openTable(const QString& name) {
    auto& slot = open_[name];
    if (!slot) {
        PgTableInfo info = connection_.describeTable(name);
        const QString sqlName = connection_.quoteIdentifier(info.schema) + u'.' +
                                connection_.quoteIdentifier(info.name);
        slot = std::make_shared<PgTableSource>(std::move(info), sqlName);
    }
    return slot;
}

// Table definitions of the dialect go to the server as written, so these
// are never reached through a statement.
void PgTableCatalog::createTable(const QString& name, const std::vector<ColumnDef>&,
                                 const std::vector<QString>&) {
    throw EDBEngineError(QStringLiteral("Create the table %1 with a statement").arg(name));
}

void PgTableCatalog::dropTable(const QString& name) {
    throw EDBEngineError(QStringLiteral("Drop the table %1 with a statement").arg(name));
}

QStringList PgTableCatalog::tableNames(bool systemTables) const {
    QStringList names;
    for (const PgTable& t : connection_.tables(systemTables)) names << t.displayName;
    return names;
}

}  // namespace engine
