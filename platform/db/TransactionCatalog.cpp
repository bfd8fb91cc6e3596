// Table writes held back until commit.
#include "db/TransactionCatalog.h"

#include <optional>

#include "db/DbErrors.h"

namespace db {

class TransactionCatalog::Table : public engine::TableSource {
public:
    Table(std::shared_ptr<engine::TableSource> inner, const bool& active)
        : inner_(std::move(inner)), active_(active) {}

    std::vector<engine::ColumnDef> columns() const override { return inner_->columns(); }
    qint64 recordCount() const override {
        return held_ ? static_cast<qint64>(held_->size()) : inner_->recordCount();
    }
    engine::Record record(qint64 index) const override {
        return held_ ? held_->at(static_cast<size_t>(index)) : inner_->record(index);
    }
    // Our own counter on top of the inner one, so that holding, committing
    // and dropping records each read as a change.
    qint64 version() const override { return inner_->version() * 1024 + own_; }
    void writeRecords(const std::vector<engine::Record>& records) override {
        if (active_) {
            held_ = records;
            ++own_;
        } else {
            inner_->writeRecords(records);
        }
    }

    void commit() {
        if (!held_) return;
        inner_->writeRecords(*held_);
        held_.reset();
        ++own_;
    }
    void drop() {
        if (!held_) return;
        held_.reset();
        ++own_;
    }

private:
    std::shared_ptr<engine::TableSource> inner_;
    const bool& active_;
    std::optional<std::vector<engine::Record>> held_;
    qint64 own_ = 0;
};

TransactionCatalog::TransactionCatalog(std::shared_ptr<engine::TableCatalog> inner)
    : inner_(std::move(inner)) {}

TransactionCatalog::~TransactionCatalog() = default;

std::shared_ptr<engine::TableSource> TransactionCatalog::openTable(const QString& name) {
    auto source = inner_->openTable(name);
    auto& table = tables_[source.get()];
    if (!table) table = std::make_shared<Table>(source, active_);
    return table;
}

void TransactionCatalog::createTable(const QString& name,
                                     const std::vector<engine::ColumnDef>& columns,
                                     const std::vector<QString>& primaryKey) {
    inner_->createTable(name, columns, primaryKey);
}

void TransactionCatalog::dropTable(const QString& name) {
    inner_->dropTable(name);
}

void TransactionCatalog::start() {
    if (active_) DatabaseError(msg::kInTransaction);
    active_ = true;
}

void TransactionCatalog::commit() {
    if (!active_) DatabaseError(msg::kNoTransaction);
    // Writes go to the tables from here on, so a table that fails can be
    // committed again.
    for (auto& table : tables_) table->commit();
    active_ = false;
}

void TransactionCatalog::rollback() {
    if (!active_) DatabaseError(msg::kNoTransaction);
    for (auto& table : tables_) table->drop();
    active_ = false;
}

}  // namespace db
