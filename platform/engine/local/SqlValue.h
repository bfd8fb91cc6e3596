// Typed values to and from SQLite: what the virtual tables hand out, what
// they take back on a change, and how result columns read.
#pragma once

#include <sqlite3.h>

#include "engine/Value.h"
#include "rtl/FieldType.h"

namespace engine {

void SetSqliteResult(sqlite3_context* context, const Value& value);

// A value SQLite gives back, as a value of the column's type; false when it
// does not fit the type (text in a number column and the like).
bool ValueForColumn(sqlite3_value* value, TFieldType type, Value& out);

// A value read from a result row, taking the column's type where it fits.
Value ValueFromStatement(sqlite3_stmt* stmt, int column, TFieldType type);

}  // namespace engine
