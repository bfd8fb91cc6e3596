// Resolves a parsed statement against its tables and writes it as SQL of
// a dialect (SQLite's, or PostgreSQL's for server aliases). The dialect's
// rules live here: double-quoted texts read by position, quoted values
// converted to the type they are compared with, "+" joining strings, and
// the check that grouped statements name only grouped fields.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "engine/FormatRules.h"
#include "engine/TableSource.h"
#include "engine/sql/Ast.h"
#include "engine/sql/SqlDialect.h"

namespace engine {

struct ResultField {
    QString name;
    TFieldType type = ftUnknown;
    int size = 0;
    int param = -1;  // the parameter place whose value the column shows, if any
};

struct Translation {
    QString sql;
    std::vector<ResultField> fields;  // a SELECT's result columns
    std::vector<std::shared_ptr<TableSource>> tables;
    int target = -1;  // INSERT, UPDATE, DELETE: the changed table among tables
    // Per parameter place: the type of what its value is compared with or
    // assigned to, ftUnknown when nothing says.
    std::vector<TFieldType> paramContext;
    // A live SELECT: the table its records come from (among tables), whose
    // record number follows the result's columns, and per result column the
    // table's column it shows (-1 for an expression). liveTable is -1 for
    // any other statement.
    int liveTable = -1;
    std::vector<int> liveColumns;
    // How many columns after the result's own name the record of a live
    // SELECT (the dialect's record key).
    int liveKeyColumns = 0;
    // Per table (as in tables) the columns the statement reads.
    std::vector<std::vector<int>> usedColumns;
};

// Gives the SQL name (quoted, with its schema) under which an opened table
// is reachable.
using TableNamer = std::function<QString(const std::shared_ptr<TableSource>&)>;

// Raises EDBEngineError for unknown tables and fields, values that do not
// convert, ungrouped fields, and statements of more than one target table.
// CREATE TABLE and DROP TABLE are not translated (they go to the catalogue).
// The SQL is written in the dialect given (SQLite's by default).
Translation Translate(Statement& statement, const QString& text, TableCatalog& catalog,
                      const FormatRules& rules, const TableNamer& namer, bool live = false,
                      const SqlDialect& dialect = SqliteDialect());

}  // namespace engine
