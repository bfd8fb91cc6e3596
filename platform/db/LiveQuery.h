// Live results of SQL statements: a single-table SELECT of plain columns
// (no DISTINCT, aggregates, grouping or union) whose records can be edited,
// inserted and deleted, the changes written to the table at once.
#pragma once

#include <QString>
#include <memory>

#include "db/RecordStore.h"

namespace db {

// The store for a SELECT's result: live when asked and the statement
// allows it, read-only otherwise (as the old engine gave).
std::unique_ptr<RecordStore> MakeQueryStore(const QString& sqlText, bool requestLive,
                                            engine::TableCatalog& catalog, engine::Result result);

}  // namespace db
