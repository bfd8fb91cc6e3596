// Where an open dataset's records live: the engine's result of its
// statement, live (its records changed in their table) or read-only. The
// dataset navigates, filters and edits through this interface only.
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
    // The reference holds until the next call.
    virtual const engine::Record& record(qint64 index) const = 0;
    // The engine's result holding the records one for one, in order, when
    // there is one: its records may be read packed, without a value each.
    virtual const engine::Result* result() const { return nullptr; }

    virtual bool canModify() const { return false; }
    // A live store's fields that show an expression cannot take values.
    virtual bool canModifyField(int field) const {
        (void)field;
        return canModify();
    }
    // Each changes the record where it comes from before it returns; when
    // that fails it raises and the store holds what it held before.
    virtual void update(qint64 index, const engine::Record& record);
    // Returns where the new record stands.
    virtual qint64 insert(qint64 index, const engine::Record& record);
    virtual void remove(qint64 index);
};

// A SELECT's result; editable when the engine made it live.
std::unique_ptr<RecordStore> MakeResultStore(engine::Result result);

}  // namespace db
