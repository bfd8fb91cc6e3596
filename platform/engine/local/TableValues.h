// Values between the table files and the engine: a field of a file as the
// engine's value, and back in the kind the file's field holds.
#pragma once

#include "engine/TableSource.h"
#include "tables/Value.h"

namespace engine {

Value FromTableValue(const tables::Value& value);
// Raises EDBEngineError when the value does not fit the field.
tables::Value ToTableValue(const Value& value, const tables::FieldDef& field);
// The engine's view of a file's field.
ColumnDef ColumnOfField(const tables::FieldDef& field);

}  // namespace engine
