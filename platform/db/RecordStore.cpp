// The result store.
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

namespace {

class ResultStore : public RecordStore {
public:
    explicit ResultStore(engine::Result result) : result_(std::move(result)) {
        for (const auto& f : result_.fields()) columns_.push_back({f.name, f.type, f.size});
    }

    const std::vector<engine::ColumnDef>& columns() const override { return columns_; }
    qint64 count() const override { return result_.recordCount(); }
    // The result packs its records; the one read last is kept unpacked.
    const engine::Record& record(qint64 index) const override {
        if (index != cachedIndex_) {
            cached_ = result_.record(index);
            cachedIndex_ = index;
        }
        return cached_;
    }
    const engine::Result* result() const override { return &result_; }
    bool canModify() const override { return result_.isLive(); }
    bool canModifyField(int field) const override {
        return result_.isLive() && result_.canModify(field);
    }

    void update(qint64 index, const engine::Record& record) override {
        requireLive();
        forget();
        result_.edit(index, record);
    }
    // A live result takes new records at its end.
    qint64 insert(qint64, const engine::Record& record) override {
        requireLive();
        forget();
        return result_.insert(record);
    }
    void remove(qint64 index) override {
        requireLive();
        forget();
        result_.remove(index);
    }

private:
    void requireLive() const {
        if (!result_.isLive()) DatabaseError(msg::kReadOnly);
    }
    void forget() { cachedIndex_ = -1; }

    engine::Result result_;
    std::vector<engine::ColumnDef> columns_;
    mutable engine::Record cached_;
    mutable qint64 cachedIndex_ = -1;
};

}  // namespace

std::unique_ptr<RecordStore> MakeResultStore(engine::Result result) {
    return std::make_unique<ResultStore>(std::move(result));
}

}  // namespace db
