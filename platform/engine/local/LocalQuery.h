// Statements of the local dialect prepared on a local connection.
#pragma once

#include <memory>

#include "engine/local/Connection.h"

namespace engine {

std::unique_ptr<PreparedQuery> PrepareLocal(const std::shared_ptr<Connection::Impl>& impl,
                                            const QString& text, bool live);

}  // namespace engine
