// A dataset over records held in memory for the control tests: editable or
// not, counting how many records were read, and able to refuse the next
// write, so that a test sees what a control read and what reached the data.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <memory>
#include <ostream>

#include "db/DataSet.h"
#include "db/DataSource.h"
#include "db/RecordStore.h"
#include "support/QtPrinters.h"

namespace ctrltest {

// What the records' owner sees: the rows, and the reads and writes made.
struct MemData {
    std::vector<engine::ColumnDef> columns;
    std::vector<engine::Record> rows;
    bool editable = true;
    mutable qint64 reads = 0;
    int writes = 0;
    bool failNextWrite = false;
};

class TMemDataSet : public TDataSet {
public:
    explicit TMemDataSet(std::shared_ptr<MemData> data) : data_(std::move(data)) {}
    ~TMemDataSet() override { Close(); }
    MemData& Data() { return *data_; }

protected:
    std::unique_ptr<db::RecordStore> OpenStore() override;

private:
    std::shared_ptr<MemData> data_;
};

// ID integer, NAME string(20), QTY float; Count rows "name<i>", qty i - 2.
std::shared_ptr<MemData> Numbered(int count);

inline QString U(const char* text) {
    return QString::fromUtf8(text);
}

}  // namespace ctrltest
