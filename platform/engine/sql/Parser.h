// The parser of the local SQL dialect: statement text into a syntax tree.
#pragma once

#include <QString>

#include "engine/sql/Ast.h"

namespace engine {

// Parses one statement; raises EDBEngineError saying what was expected and
// where, for any text that is no statement of the dialect.
Statement ParseStatement(const QString& text);

// Reads a type name as CREATE TABLE and CAST write it (CHAR, INTEGER,
// DATE ...); ftUnknown for a name that is none.
TFieldType FieldTypeOfName(const QString& name);

}  // namespace engine
