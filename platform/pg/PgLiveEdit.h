// The live side of a result read from a server table with a primary key:
// a record edited, inserted or deleted by an UPDATE, INSERT or DELETE that
// names it by its key, the values bound.
#pragma once

#include <memory>
#include <vector>

#include "engine/Result.h"

namespace engine {

struct PgSession;
class PgTableSource;

// columns: per result field the table's column it shows, -1 for none;
// keys: per record of the result the values of the table's key.
std::shared_ptr<LiveEditor> MakePgLiveEditor(const std::shared_ptr<PgSession>& session,
                                             std::shared_ptr<const PgTableSource> table,
                                             std::vector<int> columns, std::vector<Record> keys);

}  // namespace engine
