// Grouped statements of the shape the designer writes, answered from the
// decoded column arrays without SQLite's steps: one table, or two linked by
// equal fields, ANDed comparisons of fields with constants, GROUP BY over
// fields, and COUNT, SUM, MIN, MAX, AVG over fields, optionally sorted by
// result columns. The answer is SQLite's to the bit (its group order, its
// way of adding reals); a statement or a value the direct way does not take
// is left to SQLite whole.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/FormatRules.h"
#include "engine/Result.h"
#include "engine/local/Sqlite.h"
#include "engine/local/TableData.h"
#include "engine/sql/Ast.h"
#include "engine/sql/Translator.h"

namespace engine {

struct ArrayPlan;

// What a prepared statement's shape says, found once at prepare; null when
// the statement is not of the shape. db evaluates number constants as
// SQLite reads them.
std::shared_ptr<const ArrayPlan> PlanArrayQuery(const Statement& statement,
                                                const Translation& translation,
                                                const FormatRules& rules, const SqliteDatabase& db);

// The plan's tables among the translation's tables, in FROM order.
const std::vector<int>& ArrayPlanTables(const ArrayPlan& plan);

// Fills result (made with the statement's fields) from the tables' data,
// in the plan's table order; false, with result left to be thrown away,
// when a column's form or a value is one only SQLite's way takes. Where the
// order of adding reals follows a join's loop order, replan prepares the
// statement (sql) again, so that SQLite's plan for it is the one db tells.
bool RunArrayQuery(const ArrayPlan& plan, const std::vector<const TableData*>& data,
                   const SqliteDatabase& db, const QString& sql,
                   const std::function<void()>& replan, Result& result, qint64& blobBytes);

// Tests compare the direct way with SQLite's on the same statements, and
// count the statements the direct way answered.
void SetArrayQueriesEnabled(bool enabled);
bool ArrayQueriesEnabled();
long ArrayQueriesAnswered();

}  // namespace engine
