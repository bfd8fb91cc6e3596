// Writes the syntax trees the QBE translator builds as statements of the
// local dialect, the text the connection prepares.
#pragma once

#include <QString>

#include "engine/sql/Ast.h"

namespace engine::qbe {

// Handles the shapes the translator produces (columns, values, arithmetic,
// comparisons, LIKE, IS NULL, CAST, aggregates; SELECT with UNION, INSERT
// ... VALUES, UPDATE, DELETE); raises EDBEngineError for any other.
QString StatementText(const Statement& statement);
QString ExpressionText(const Expr& expr);

}  // namespace engine::qbe
