// Tables held in memory.
#include "engine/local/MemoryTable.h"

#include "rtl/Exceptions.h"

namespace engine {

// Keeps whole tables as vectors of records in memory, with a catalogue that finds them by
// lower-cased name. New records are first staged as a copy; installing swaps them with the table's
// own, so that undoing can swap them back. Installing and undoing each raise the version, by which
// a reader can tell that the contents have changed.
MemoryTable::MemoryTable(std::vector<ColumnDef> columns, std::vector<Record> records)
    : columns_(std::move(columns)), records_(std::move(records)) {}

Record MemoryTable::record(qint64 index) const {
    return records_.at(static_cast<size_t>(index));
}

namespace {

// The records to put in place, and after the install the ones they took
// the place of.
class MemoryWrite : public StagedWrite {
public:
    // Refers to the table's own vector and version, so the table must outlive the staged write.
    MemoryWrite(std::vector<Record>& records, qint64& version, std::vector<Record> next)
        : records_(records), version_(version), other_(std::move(next)) {}

    void install() override {
        records_.swap(other_);
        ++version_;
    }
    void undo() noexcept override {
        records_.swap(other_);
        // Up again rather than back: from 1 an install gives 2 and its undo 3, so nothing read at
        // 2 passes for current.
        ++version_;
    }

private:
    std::vector<Record>& records_;
    qint64& version_;
    std::vector<Record> other_;
};

}  // namespace

void MemoryTable::writeRecords(const std::vector<Record>& records) {
    stageRecords(records)->install();
}

std::unique_ptr<StagedWrite> MemoryTable::stageRecords(const std::vector<Record>& records) {
    if (failNextWrite_) {
        // Cleared before the throw, so only one write fails; the records and version stay as they
        // were.
        failNextWrite_ = false;
        throw EDBEngineError(QStringLiteral("Cannot write the table: no space left"));
    }
    return std::make_unique<MemoryWrite>(records_, version_, records);
}

std::shared_ptr<MemoryTable> MemoryCatalog::add(const QString& name, std::vector<ColumnDef> columns,
                                                std::vector<Record> records) {
    auto table = std::make_shared<MemoryTable>(std::move(columns), std::move(records));
    // A name already there, in whatever case, has its entry replaced.
    tables_.insert(name.toLower(), table);
    names_.insert(name.toLower(), name);
    return table;
}

std::shared_ptr<MemoryTable> MemoryCatalog::table(const QString& name) const {
    return tables_.value(name.toLower());
}

std::shared_ptr<TableSource> MemoryCatalog::openTable(const QString& name) {
    auto table = tables_.value(name.toLower());
    if (!table) throw EDBEngineError(QStringLiteral("Table does not exist: %1").arg(name));
    return table;
}

void MemoryCatalog::createTable(const QString& name, const std::vector<ColumnDef>& columns,
                                const std::vector<QString>& primaryKey) {
    add(name, columns)->setPrimaryKey(primaryKey);
}

void MemoryCatalog::dropTable(const QString& name) {
    if (tables_.remove(name.toLower()) == 0)
        throw EDBEngineError(QStringLiteral("Table does not exist: %1").arg(name));
    names_.remove(name.toLower());
}

QStringList MemoryCatalog::tableNames(bool) const {
    QStringList names = names_.values();
    // A hash gives its values in no fixed order.
    names.sort(Qt::CaseInsensitive);
    return names;
}

}  // namespace engine
