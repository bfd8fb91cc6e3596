// Builders of the syntax-tree pieces the QBE translator assembles, and its
// error raisers.
#pragma once

#include <QString>
#include <vector>

#include "engine/qbe/QbeModel.h"
#include "engine/sql/Ast.h"

namespace engine::qbe {

// EDBEngineError naming the line of the QBE text.
[[noreturn]] void FailLine(int line, const QString& what);
// The same for a construct that is not translated.
[[noreturn]] void Unsupported(int line, const QString& construct);

// Table and field names compare regardless of case.
bool SameName(const QString& a, const QString& b);

ExprPtr Make(ExprKind kind, const QString& text = {});
// correlation."field"
ExprPtr ColumnRef(const QString& correlation, const QString& field);
ExprPtr Op(ExprKind kind, const QString& op, std::vector<ExprPtr> args);
ExprPtr Binary(const QString& op, ExprPtr a, ExprPtr b);
ExprPtr Upper(ExprPtr a);
// a IS NULL, or a IS NOT NULL when negated.
ExprPtr IsBlank(ExprPtr a, bool negated = false);
ExprPtr Not(ExprPtr a);

// Joins the parts with op; null for no parts.
ExprPtr Fold(std::vector<ExprPtr> parts, const char* op);

// Paradox's ".." and "@" as a LIKE pattern; escape tells whether "\" marks
// literal "%", "_" or "\" in it.
QString LikePattern(const QString& pattern, bool& escape);
// The text as a LIKE pattern that matches it alone.
QString LiteralPattern(const QString& text, bool& escape);

// "Sum", "Average" ...: how answer fields of summaries are named.
QString SummaryName(Summary s);
// SUM, AVG ...: the SQL aggregate.
QString SummaryFunction(Summary s);

}  // namespace engine::qbe
