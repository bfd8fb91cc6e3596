// A connection of the local engine to one place of tables (a folder of
// table files, a SQLite database file, tables in memory): statements of the
// local dialect are prepared and run on SQLite, file tables decoded and
// reached as virtual tables, and changes go back to the tables when a
// statement ends, or at commit inside a transaction.
#pragma once

#include <QString>
#include <memory>

#include "engine/DriverConnection.h"
#include "engine/FormatRules.h"

namespace engine {

class Connection : public DriverConnection {
public:
    // Without rules, quoted values read in the process-wide format settings.
    explicit Connection(std::shared_ptr<TableCatalog> catalog,
                        std::shared_ptr<const FormatRules> rules = nullptr, TraceSink trace = {});
    ~Connection() override;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void setFormatRules(std::shared_ptr<const FormatRules> rules);
    const FormatRules& formatRules() const;
    TableCatalog& catalog() const;

    QString driverName() const override;
    bool isSqlBased() const override;
    QStringList tableNames(bool systemTables) override;
    std::vector<ColumnDef> tableColumns(const QString& name) override;
    std::unique_ptr<PreparedQuery> prepare(const QString& text, bool live = false) override;

    // Local tables accept only tiDirtyRead; a SQLite database any level (it
    // is serialisable anyway).
    void startTransaction(TTransIsolation isolation) override;
    // Writes every table changed, created or dropped since the start: all
    // of them or, when one cannot be written, none. The transaction then
    // stays open with its changes, so the commit can be tried again or
    // rolled back. Inside a transaction on table files, CREATE TABLE and
    // DROP TABLE reach the folder only here; statements see their effect
    // at once.
    void commit() override;
    // Forgets the changes; the files were never touched.
    void rollback() override;
    bool inTransaction() const override;

    void setTrace(TraceSink sink) override;

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace engine
