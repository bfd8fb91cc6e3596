// Typed values to and from SQLite: what the virtual tables hand out, what
// they take back on a change, and how result columns read.
#pragma once

#include <sqlite3.h>

#include <string_view>

#include "engine/Value.h"
#include "rtl/FieldType.h"

namespace engine {

void SetSqliteResult(sqlite3_context* context, const Value& value);

// The bytes of a value's text as SQLite holds them (a number's as its text).
// Unlike sqlite3_value_text this makes no copy to end a text the virtual
// tables handed over without a terminating zero.
inline std::string_view TextBytes(sqlite3_value* value) {
    const void* data = sqlite3_value_blob(value);
    const int length = sqlite3_value_bytes(value);
    return data ? std::string_view(static_cast<const char*>(data), static_cast<size_t>(length))
                : std::string_view();
}
inline std::string_view ColumnTextBytes(sqlite3_stmt* stmt, int column) {
    const void* data = sqlite3_column_blob(stmt, column);
    const int length = sqlite3_column_bytes(stmt, column);
    return data ? std::string_view(static_cast<const char*>(data), static_cast<size_t>(length))
                : std::string_view();
}

// A value SQLite gives back, as a value of the column's type; false when it
// does not fit the type (text in a number column and the like).
bool ValueForColumn(sqlite3_value* value, TFieldType type, Value& out);

// A value read from a result row, taking the column's type where it fits.
Value ValueFromStatement(sqlite3_stmt* stmt, int column, TFieldType type);

}  // namespace engine
