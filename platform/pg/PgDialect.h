// The local SQL dialect written as PostgreSQL SQL: parameters as $1, $2 ...,
// typed literals for dates and times, the dialect's functions by the
// server's names, and live results named by their table's primary key.
#pragma once

#include "engine/sql/SqlDialect.h"

namespace engine {

const SqlDialect& PostgresDialect();

}  // namespace engine
