// Where an open dataset's records live: a read-only engine result, or a
// table's records that changes are written back to. The dataset navigates,
// filters and edits through this interface only.
#pragma once

#include <memory>
#include <vector>

#include "engine/Result.h"
#include "engine/TableSource.h"

namespace db {

class RecordStore {
public:
    virtual ~RecordStore() = default;

    virtual const std::vector<engine::ColumnDef>& columns() const = 0;
    virtual qint64 count() const = 0;
    virtual const engine::Record& record(qint64 index) const = 0;

    virtual bool canModify() const { return false; }
    // Each writes through to the records' source before it returns; when
    // that fails it raises and the store holds what it held before.
    virtual void update(qint64 index, const engine::Record& record);
    // Returns where the new record stands.
    virtual qint64 insert(qint64 index, const engine::Record& record);
    virtual void remove(qint64 index);
};

// Raises EDatabaseError when the table changed since the version a store
// read: writing its records then would undo that change.
void CheckUnchanged(const engine::TableSource& table, qint64 version);

// A SELECT's result, read-only.
std::unique_ptr<RecordStore> MakeResultStore(engine::Result result);
// A table's records, editable; every change rewrites the table through its
// source.
std::unique_ptr<RecordStore> MakeTableStore(std::shared_ptr<engine::TableSource> table,
                                            bool readOnly);

}  // namespace db
