// Statements prepared on a PostgreSQL driver connection.
#pragma once

#include <memory>

#include "engine/PreparedQuery.h"

namespace engine {

struct PgSession;

std::unique_ptr<PreparedQuery> PreparePg(const std::shared_ptr<PgSession>& session,
                                         const QString& text, bool live);

}  // namespace engine
