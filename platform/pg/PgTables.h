// The server's tables as the resolver of the local dialect sees them: a
// catalogue that finds a table by the name a statement gives, and a source
// that knows the table's columns, primary key and SQL name. The records
// stay on the server; statements read and change them there.
#pragma once

#include <map>
#include <memory>

#include "engine/TableSource.h"
#include "pg/PgConnection.h"

namespace engine {

class PgTableSource final : public TableSource {
public:
    PgTableSource(PgTableInfo info, QString sqlName)
        : info_(std::move(info)), sqlName_(std::move(sqlName)) {}

    const PgTableInfo& info() const { return info_; }

    std::vector<ColumnDef> columns() const override { return info_.columns; }
    // The records are the server's; asking for them here is a fault of the
    // caller.
    qint64 recordCount() const override;
    Record record(qint64 index) const override;
    qint64 version() const override { return 0; }
    void writeRecords(const std::vector<Record>& records) override;
    std::unique_ptr<StagedWrite> stageRecords(const std::vector<Record>& records) override;
    QString nativeName() const override { return sqlName_; }
    bool readOnly() const override { return info_.key.empty(); }
    QString tableName() const override { return info_.schema + u'.' + info_.name; }

private:
    PgTableInfo info_;
    QString sqlName_;  // "schema"."name", quoted
};

class PgTableCatalog final : public TableCatalog {
public:
    explicit PgTableCatalog(PgConnection& connection) : connection_(connection) {}

    // A statement's tables are looked up once each; the next statement
    // looks again, so that it sees tables changed meanwhile.
    void forgetTables() { open_.clear(); }

    std::shared_ptr<TableSource> openTable(const QString& name) override;
    void createTable(const QString& name, const std::vector<ColumnDef>& columns,
                     const std::vector<QString>& primaryKey) override;
    void dropTable(const QString& name) override;
    QString driverName() const override { return QStringLiteral("POSTGRESQL"); }
    QStringList tableNames(bool systemTables) const override;
    QString describe() const override { return connection_.describe(); }

private:
    PgConnection& connection_;
    std::map<QString, std::shared_ptr<PgTableSource>> open_;  // by the name as given
};

}  // namespace engine
