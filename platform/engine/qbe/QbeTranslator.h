// Translates a read QBE query into the engine's syntax tree: a SELECT for a
// query with check marks, an INSERT, UPDATE or DELETE for one that changes a
// table. The tree runs like any statement of the local dialect.
#pragma once

#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "engine/TableSource.h"
#include "engine/qbe/QbeModel.h"
#include "engine/sql/Ast.h"

namespace engine {
class DriverConnection;
class PreparedQuery;
}  // namespace engine

namespace engine::qbe {

// The type of a table's field (ftUnknown for a type the driver does not
// know); none when the table has no such field. Raises EDBEngineError for a
// table that does not exist.
using FieldTypeLookup =
    std::function<std::optional<TFieldType>(const QString& table, const QString& field)>;

struct TranslateOptions {
    QDate today = QDate::currentDate();  // what "today" means in the cells
    // When given, a table or field that is not there fails on the line that
    // names it, and constructs that would read a field wrongly for its type
    // (wildcards on dates) are refused.
    FieldTypeLookup fieldType;
    // Blank number fields count as 0 in CALC arithmetic and in summaries
    // (their field types must be known through fieldType).
    bool blankAsZero = false;
    // The ~variables that have a value, matched regardless of case: each
    // becomes a parameter of the statement under its name. Any other fails
    // with an error that names it.
    QStringList variables;
};

// The lookup over the tables a catalogue or connection reads; it opens them
// by name, each table once per lookup.
FieldTypeLookup FieldTypesOf(TableCatalog& catalog);
FieldTypeLookup FieldTypesOf(DriverConnection& connection);

struct Translated {
    Statement statement;
    QString sql;  // the statement in the local dialect
    bool changesData() const { return statement.kind != StatementKind::Select; }
};

// Raises EDBEngineError naming the line and field for cells that do not
// read, example elements that are never bound, ~variables without a value,
// and every construct that is not translated (outer joins over three
// tables, set comparisons in a query that changes a table ...): such a
// query fails rather than give a wrong answer.
Translated ToStatement(const QbeText& text, const TranslateOptions& options = {});

// The whole road for text in the OEM code page: read, translate, prepare.
// Relative table names are joined to folder when one is given, else left to
// the connection, which reads them in its own database. Without a lookup in
// the options the field types come from the connection's tables.
QString QbeStatementText(DriverConnection& connection, QByteArrayView oem,
                         const QString& folder = {}, TranslateOptions options = {});
std::unique_ptr<PreparedQuery> PrepareQbe(DriverConnection& connection, QByteArrayView oem,
                                          const QString& folder = {},
                                          const TranslateOptions& options = {});

}  // namespace engine::qbe
