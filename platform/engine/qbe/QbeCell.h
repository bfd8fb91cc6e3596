// The language of a QBE cell: check marks, example elements, conditions,
// CALC and summaries, CHANGETO.
#pragma once

#include <QString>

#include "engine/qbe/QbeModel.h"

namespace engine::qbe {

// Raises EDBEngineError naming the construct for text that is no cell of
// the language.
Cell ParseCell(const QString& text);

// A value as written after an operator or CHANGETO: a constant, or an
// expression when it uses example elements or "today".
Term ParseValue(const QString& text);

}  // namespace engine::qbe
