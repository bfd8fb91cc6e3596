// Parameter values as SQLite takes them: a value in the form its declared
// type asks for, read by the format rules where it comes as a string.
#pragma once

#include "engine/FormatRules.h"
#include "engine/Result.h"
#include "engine/local/Sqlite.h"

namespace engine {

// The parameter's value in the form its declared type asks for; a string
// declared as such takes the type of what it is compared with (context).
// Raises EDBEngineError naming the parameter for a value that does not
// convert.
Value AsDeclared(const Param& p, TFieldType context, const FormatRules& rules);
void Bind(SqliteStatement& st, int index, const Value& v);
// The field type a value of its own kind has.
TFieldType TypeOfValue(const Value& v);

}  // namespace engine
