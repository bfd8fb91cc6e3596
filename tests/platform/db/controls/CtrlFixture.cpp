// The memory dataset of the control tests.
#include "CtrlFixture.h"

#include "db/DbErrors.h"

namespace ctrltest {

namespace {

class MemStore : public db::RecordStore {
public:
    explicit MemStore(std::shared_ptr<MemData> data) : data_(std::move(data)) {}

    const std::vector<engine::ColumnDef>& columns() const override { return data_->columns; }
    qint64 count() const override { return static_cast<qint64>(data_->rows.size()); }
    const engine::Record& record(qint64 index) const override {
        ++data_->reads;
        return data_->rows.at(static_cast<size_t>(index));
    }
    bool canModify() const override { return data_->editable; }
    void update(qint64 index, const engine::Record& record) override {
        write();
        data_->rows.at(static_cast<size_t>(index)) = record;
    }
    qint64 insert(qint64 index, const engine::Record& record) override {
        write();
        data_->rows.insert(data_->rows.begin() + index, record);
        return index;
    }
    void remove(qint64 index) override {
        write();
        data_->rows.erase(data_->rows.begin() + index);
    }

private:
    void write() {
        if (!data_->editable) db::DatabaseError(QStringLiteral("read only"));
        if (data_->failNextWrite) {
            data_->failNextWrite = false;
            db::DatabaseError(QStringLiteral("Диск переполнен"));
        }
        ++data_->writes;
    }
    std::shared_ptr<MemData> data_;
};

}  // namespace

std::unique_ptr<db::RecordStore> TMemDataSet::OpenStore() {
    return std::make_unique<MemStore>(data_);
}

std::shared_ptr<MemData> Numbered(int count) {
    auto data = std::make_shared<MemData>();
    data->columns = {{"ID", ftInteger, 0}, {"NAME", ftString, 20}, {"QTY", ftFloat, 0}};
    data->rows.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        data->rows.push_back({engine::Value{qint64(i + 1)},
                              engine::Value{QStringLiteral("name%1").arg(i + 1)},
                              engine::Value{double(i - 2)}});
    return data;
}

}  // namespace ctrltest
