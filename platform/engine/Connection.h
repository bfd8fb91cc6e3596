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
    std::unique_ptr<Query> prepare(const QString& text, bool live = false) override;

    // Local tables accept only tiDirtyRead; a SQLite database any level (it
    // is serialisable anyway).
    void startTransaction(TTransIsolation isolation) override;
    // Writes every table changed since the start, each atomically. A table
    // that cannot be written keeps its changes and the transaction stays
    // open, so the commit can be tried again or rolled back.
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
