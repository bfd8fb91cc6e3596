// The syntax tree of the local SQL dialect. The parser builds it, the
// resolver binds its names to tables and fills in types, the emitter writes
// it out as SQLite SQL.
#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "rtl/FieldType.h"

namespace engine {

struct Select;
struct Expr;
using ExprPtr = std::unique_ptr<Expr>;

enum class ExprKind {
    Column,     // [qualifier.]name; text = name
    Quoted,     // "text" outside a FROM list and not after "name."
    String,     // 'text', or a Quoted text the resolver read as a value
    Integer,    // text = digits
    Float,      // text = digits with a point or exponent
    Null,       // NULL
    Parameter,  // :name; paramIndex = its place among the statement's markers
    Star,       // * in a select list or COUNT(*); qualifier for t.*
    Unary,      // op = "-", "+" or "NOT"; args[0]
    Binary,     // op = arithmetic, comparison, "AND", "OR", "||"; args[0], args[1]
    Like,       // args[0] LIKE args[1] [ESCAPE args[2]]; negated
    Between,    // args[0] BETWEEN args[1] AND args[2]; negated
    InList,     // args[0] IN (args[1..]); negated
    InSelect,   // args[0] IN (select); negated
    Exists,     // EXISTS (select)
    IsNull,     // args[0] IS [NOT] NULL; negated
    Function,   // text = upper-case name; args; distinct for aggregates
    Extract,    // EXTRACT(text FROM args[0]); text = YEAR ... SECOND
    Trim,       // TRIM(text chars FROM x): text = LEADING|TRAILING|BOTH; args = x[, chars]
    Substring,  // SUBSTRING(args[0] FROM args[1] [FOR args[2]])
    Cast,       // CAST(args[0] AS castType [(size)])
    Subquery,   // (select) as a value
};

struct Expr {
    ExprKind kind;
    int pos = 0;  // where the expression starts in the statement text
    int end = 0;  // where it ends
    QString text;
    QString qualifier;        // Column, Star: the correlation or table name before "."
    bool quotedName = false;  // Column: the name was in double quotes
    QString op;
    bool negated = false;
    bool distinct = false;
    TFieldType castType = ftUnknown;
    int castSize = 0;
    int paramIndex = -1;
    int depth = 1;  // levels of binary operators below and at this node
    std::vector<ExprPtr> args;
    std::unique_ptr<Select> select;

    // Filled in by the resolver.
    TFieldType type = ftUnknown;             // the type of the value; ftUnknown while not known
    int size = 0;                            // string columns: their declared size
    const struct TableRef* table = nullptr;  // Column: the FROM entry it belongs to
    int column = -1;                         // Column: its place in that table

    Expr(ExprKind k, int p) : kind(k), pos(p) {}
};

struct TableRef {
    QString name;         // as written, without the quotes
    QString correlation;  // empty when none was given
    int pos = 0;
    // Filled in by the resolver and the connection.
    int source = -1;  // index of the opened table in the statement's table list
    QString alias;    // the name the emitted SQL gives this entry
};

enum class JoinKind { Comma, Inner, Left, Right, Full, Cross };

struct FromItem {
    JoinKind join = JoinKind::Comma;  // how it joins the entries before it
    std::unique_ptr<TableRef> table;
    ExprPtr on;
};

struct SelectItem {
    ExprPtr expr;
    QString alias;  // the AS name, empty when none
};

struct OrderItem {
    ExprPtr expr;
    bool descending = false;
};

struct Select {
    int pos = 0;
    bool distinct = false;
    std::vector<SelectItem> items;
    std::vector<FromItem> from;
    ExprPtr where;
    std::vector<ExprPtr> groupBy;
    ExprPtr having;
    // A compound statement chains its parts; ORDER BY belongs to the first.
    std::unique_ptr<Select> unionNext;
    bool unionAll = false;
    std::vector<OrderItem> orderBy;
};

struct SetItem {
    ExprPtr column;
    ExprPtr value;
};

struct ColumnDecl {
    QString name;
    TFieldType type = ftUnknown;
    int size = 0;
    int scale = 0;
    int pos = 0;
};

enum class StatementKind { Select, Insert, Update, Delete, CreateTable, DropTable };

struct Statement {
    StatementKind kind = StatementKind::Select;
    std::unique_ptr<Select> select;  // Select; Insert ... SELECT
    // Insert, Update, Delete, CreateTable, DropTable: the target first;
    // a second entry makes an UPDATE or DELETE of several tables.
    std::vector<std::unique_ptr<TableRef>> targets;
    std::vector<ExprPtr> insertColumns;
    std::vector<std::vector<ExprPtr>> insertRows;
    std::vector<SetItem> sets;
    ExprPtr where;
    std::vector<ColumnDecl> columns;  // CreateTable
    std::vector<QString> primaryKey;  // CreateTable
    int paramCount = 0;
    std::vector<QString> paramNames;  // in text order, one per place
};

}  // namespace engine
