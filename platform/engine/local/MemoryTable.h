// Tables held in memory: a table source and a catalogue of them, found by
// name without regard to case.
#pragma once

#include <QHash>

#include "engine/TableSource.h"

namespace engine {

class MemoryTable : public TableSource {
public:
    MemoryTable(std::vector<ColumnDef> columns, std::vector<Record> records = {});

    std::vector<ColumnDef> columns() const override { return columns_; }
    qint64 recordCount() const override { return static_cast<qint64>(records_.size()); }
    Record record(qint64 index) const override;
    qint64 version() const override { return version_; }
    void writeRecords(const std::vector<Record>& records) override;
    std::unique_ptr<StagedWrite> stageRecords(const std::vector<Record>& records) override;

    const std::vector<Record>& records() const { return records_; }
    const std::vector<QString>& primaryKey() const { return primaryKey_; }
    void setPrimaryKey(std::vector<QString> key) { primaryKey_ = std::move(key); }
    // Makes the next write (or stage) fail, as a full disk would.
    void failNextWrite() { failNextWrite_ = true; }

private:
    std::vector<ColumnDef> columns_;
    std::vector<Record> records_;
    std::vector<QString> primaryKey_;
    qint64 version_ = 1;
    bool failNextWrite_ = false;
};

class MemoryCatalog : public TableCatalog {
public:
    std::shared_ptr<MemoryTable> add(const QString& name, std::vector<ColumnDef> columns,
                                     std::vector<Record> records = {});
    std::shared_ptr<MemoryTable> table(const QString& name) const;

    std::shared_ptr<TableSource> openTable(const QString& name) override;
    void createTable(const QString& name, const std::vector<ColumnDef>& columns,
                     const std::vector<QString>& primaryKey) override;
    void dropTable(const QString& name) override;
    QStringList tableNames(bool systemTables) const override;

private:
    QHash<QString, std::shared_ptr<MemoryTable>> tables_;  // by lower-case name
    QHash<QString, QString> names_;                        // as added, by lower-case name
};

}  // namespace engine
