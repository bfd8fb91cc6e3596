// The live side of a local result: a record edited, inserted or deleted
// through SQL on its table by record number, so that the virtual table's
// checks and undo apply, then written back as a statement's changes are.
#pragma once

#include <memory>
#include <vector>

#include "engine/Result.h"
#include "engine/local/Connection.h"

namespace engine {

// columns: per result field the table's column it shows, -1 for none.
std::shared_ptr<LiveEditor> MakeLiveEditor(const std::shared_ptr<Connection::Impl>& impl,
                                           const std::shared_ptr<TableSource>& source,
                                           const std::vector<int>& columns);

}  // namespace engine
