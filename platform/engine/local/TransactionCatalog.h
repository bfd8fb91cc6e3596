// The tables as a transaction on decoded tables sees them: a table created
// in it lives in memory and a table dropped in it is hidden, until the
// commit makes both in the catalogue behind; a rollback forgets them.
// Outside a transaction every call goes straight to the catalogue behind.
#pragma once

#include <memory>
#include <vector>

#include "engine/TableSource.h"
#include "engine/local/MemoryTable.h"

namespace engine {

class TransactionCatalog : public TableCatalog {
public:
    explicit TransactionCatalog(std::shared_ptr<TableCatalog> base);

    TableCatalog& base() const { return *base_; }
    void begin() { active_ = true; }
    bool active() const { return active_; }

    struct Created {
        QString key;
        QString name;
        std::vector<ColumnDef> columns;
        std::vector<QString> primaryKey;
        std::shared_ptr<MemoryTable> table;
    };
    struct Dropped {
        QString key;
        QString name;
        std::shared_ptr<TableSource> source;
    };
    // In the order the statements ran.
    const std::vector<Created>& created() const { return created_; }
    const std::vector<Dropped>& dropped() const { return dropped_; }
    bool isCreated(const TableSource* source) const;

    // The transaction is over: what it created is in the catalogue behind
    // now (or gone), so its tables in memory are hidden from then on.
    void end();
    // A table that statements can no longer use: dropped in the running
    // transaction, or created in memory by one that ended.
    bool hides(const TableSource* source) const;

    std::shared_ptr<TableSource> openTable(const QString& name) override;
    void createTable(const QString& name, const std::vector<ColumnDef>& columns,
                     const std::vector<QString>& primaryKey) override;
    void dropTable(const QString& name) override;
    std::unique_ptr<StagedWrite> stageCreate(const QString& name,
                                             const std::vector<ColumnDef>& columns,
                                             const std::vector<QString>& primaryKey,
                                             const std::vector<Record>& records) override {
        return base_->stageCreate(name, columns, primaryKey, records);
    }
    std::unique_ptr<StagedWrite> stageDrop(const QString& name) override {
        return base_->stageDrop(name);
    }
    QString tableKey(const QString& name) const override { return base_->tableKey(name); }
    QString driverName() const override { return base_->driverName(); }
    QStringList tableNames(bool systemTables) const override;
    std::shared_ptr<SqliteDatabase> database() const override { return base_->database(); }
    QString describe() const override { return base_->describe(); }

private:
    const Created* findCreated(const QString& key) const;
    bool isDropped(const QString& key) const;

    std::shared_ptr<TableCatalog> base_;
    bool active_ = false;
    std::vector<Created> created_;
    std::vector<Dropped> dropped_;
    // Tables in memory of transactions that ended; kept so that a
    // statement still naming one is told, not pointed at a freed table.
    std::vector<std::shared_ptr<TableSource>> retired_;
};

}  // namespace engine
