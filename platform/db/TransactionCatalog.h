// Transactions over local tables, until the engine has its own: a
// catalogue that wraps the driver's and, while a transaction runs, keeps
// every table write in memory. Commit writes them to the tables; rollback
// drops them, and the tables are as they were before the start.
#pragma once

#include <QHash>
#include <memory>

#include "engine/TableSource.h"

namespace db {

class TransactionCatalog : public engine::TableCatalog {
public:
    explicit TransactionCatalog(std::shared_ptr<engine::TableCatalog> inner);
    ~TransactionCatalog() override;

    std::shared_ptr<engine::TableSource> openTable(const QString& name) override;
    void createTable(const QString& name, const std::vector<engine::ColumnDef>& columns,
                     const std::vector<QString>& primaryKey) override;
    void dropTable(const QString& name) override;

    bool inTransaction() const { return active_; }
    // Raise EDatabaseError when a transaction runs / does not run.
    void start();
    // A table whose write fails keeps its held records, and the
    // transaction stays open so that it can be tried again or rolled back.
    void commit();
    void rollback();

private:
    class Table;
    std::shared_ptr<engine::TableCatalog> inner_;
    QHash<const engine::TableSource*, std::shared_ptr<Table>> tables_;
    bool active_ = false;
};

}  // namespace db
