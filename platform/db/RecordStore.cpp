// The read-only result store and the table store.
#include "db/RecordStore.h"

#include "db/DbErrors.h"

namespace db {

void RecordStore::update(qint64, const engine::Record&) {
    DatabaseError(msg::kReadOnly);
}
qint64 RecordStore::insert(qint64, const engine::Record&) {
    DatabaseError(msg::kReadOnly);
}
void RecordStore::remove(qint64) {
    DatabaseError(msg::kReadOnly);
}

void CheckUnchanged(const engine::TableSource& table, qint64 version) {
    if (table.version() != version) DatabaseError(msg::kChangedElsewhere);
}

namespace {

std::vector<engine::ColumnDef> ColumnsOf(const engine::Result& result) {
    std::vector<engine::ColumnDef> columns;
    for (const auto& f : result.fields()) columns.push_back({f.name, f.type, f.size});
    return columns;
}

class ResultStore : public RecordStore {
public:
    explicit ResultStore(engine::Result result)
        : result_(std::move(result)), columns_(ColumnsOf(result_)) {}

    const std::vector<engine::ColumnDef>& columns() const override { return columns_; }
    qint64 count() const override { return result_.recordCount(); }
    const engine::Record& record(qint64 index) const override { return result_.record(index); }

private:
    engine::Result result_;
    std::vector<engine::ColumnDef> columns_;
};

class TableStore : public RecordStore {
public:
    TableStore(std::shared_ptr<engine::TableSource> table, bool readOnly)
        : table_(std::move(table)), columns_(table_->columns()), readOnly_(readOnly) {
        const qint64 n = table_->recordCount();
        records_.reserve(static_cast<size_t>(n));
        for (qint64 i = 0; i < n; ++i) records_.push_back(table_->record(i));
        version_ = table_->version();
    }

    const std::vector<engine::ColumnDef>& columns() const override { return columns_; }
    qint64 count() const override { return static_cast<qint64>(records_.size()); }
    const engine::Record& record(qint64 index) const override {
        return records_.at(static_cast<size_t>(index));
    }
    bool canModify() const override { return !readOnly_; }

    void update(qint64 index, const engine::Record& record) override {
        check();
        auto changed = records_;
        changed.at(static_cast<size_t>(index)) = record;
        commit(std::move(changed));
    }
    qint64 insert(qint64 index, const engine::Record& record) override {
        check();
        auto changed = records_;
        index = std::clamp<qint64>(index, 0, count());
        changed.insert(changed.begin() + index, record);
        commit(std::move(changed));
        return index;
    }
    void remove(qint64 index) override {
        check();
        auto changed = records_;
        changed.erase(changed.begin() + index);
        commit(std::move(changed));
    }

private:
    void check() const {
        if (readOnly_) DatabaseError(msg::kReadOnly);
        CheckUnchanged(*table_, version_);
    }
    void commit(std::vector<engine::Record> changed) {
        table_->writeRecords(changed);
        records_ = std::move(changed);
        version_ = table_->version();
    }

    std::shared_ptr<engine::TableSource> table_;
    std::vector<engine::ColumnDef> columns_;
    std::vector<engine::Record> records_;
    qint64 version_ = 0;
    bool readOnly_;
};

}  // namespace

std::unique_ptr<RecordStore> MakeResultStore(engine::Result result) {
    return std::make_unique<ResultStore>(std::move(result));
}

std::unique_ptr<RecordStore> MakeTableStore(std::shared_ptr<engine::TableSource> table,
                                            bool readOnly) {
    return std::make_unique<TableStore>(std::move(table), readOnly);
}

}  // namespace db
