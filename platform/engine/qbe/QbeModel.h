// The model of a Paradox query-by-example text: the header lines, the table
// skeletons with their rows of cells, and what each cell says once read.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace engine::qbe {

// ---- the text's layout ------------------------------------------------------

enum class RowOp { None, Insert, Delete, Set };

struct Row {
    RowOp op = RowOp::None;
    std::vector<QString> cells;  // one per field of the skeleton, trimmed
    int line = 0;                // 1-based line of the text
};

struct Skeleton {
    QString table;  // the name as written, or joined to the query's folder
    std::vector<QString> fields;
    std::vector<Row> rows;
    int line = 0;
};

// An entry of the SORT and FIELDORDER lines: table->"field", or the place
// of an answer field (a CALC field has no table field to name).
struct FieldRef {
    QString table;
    QString field;
    int position = 0;  // 1-based; 0 when table and field are given
};

struct QbeText {
    QString answer;  // the ANSWER: table, empty when none is named
    std::vector<FieldRef> sort;
    std::vector<FieldRef> fieldOrder;
    QStringList options;  // OPTIONS: words, upper case
    std::vector<Skeleton> tables;
};

// ---- what a cell says ---------------------------------------------------------

enum class Check { None, Plain, Plus, Descending, Group };

enum class Summary { None, Sum, Average, Count, Min, Max };

// A value or CALC expression: example elements, constants, arithmetic.
struct Term {
    enum class Kind { Element, Number, Text, Today, Blank, Binary, Negate, Variable };
    Kind kind = Kind::Text;
    QString text;  // Element: the name with its "_"; Number, Text: the value; Variable: the
                   // name without its "~"
    QChar op;      // Binary: + - * /
    std::vector<Term> args;
    int depth = 1;  // levels of operators below and at this term
};

enum class CondKind { Compare, Pattern, Blank, NotBlank, Like };

struct Condition {
    CondKind kind = CondKind::Compare;
    QString op = QStringLiteral("=");  // Compare: = < > <= >= <>
    Term value;                        // Compare; Like: a quoted value, matched as it stands
    QString pattern;                   // Pattern, Like: the value with ".." and "@" wildcards
    bool negated = false;              // "not" before a pattern or a like
};

// "only _p", "no _p", "every _p", "exactly _p": the values a group of
// records holds in the field, compared with the set a SET row defines.
enum class SetOp { Only, No, Every, Exactly };

struct SetComparison {
    SetOp op = SetOp::Only;
    QString element;  // bound in a SET row
};

struct Calc {
    Summary summary = Summary::None;  // None: an expression
    bool unique = false;              // the summary's UNIQUE (COUNT's default)
    Term expr;                        // summary None
    QString as;                       // the answer field's name, empty when not given
};

// A condition on a group: "count > 1", "sum all >= 100".
struct GroupCondition {
    Summary summary = Summary::Count;
    bool unique = false;
    QString op;
    Term value;
};

struct Cell {
    Check check = Check::None;
    QString as;                     // the checked field's answer name
    std::vector<QString> elements;  // bare example elements taking the field's value
    bool outer = false;             // "!" after an element: an outer join
    // Conditions; each alternative (joined by "or") is a list that must all hold.
    std::vector<std::vector<Condition>> alternatives;
    std::vector<Calc> calcs;
    std::vector<GroupCondition> groupConditions;
    std::vector<SetComparison> sets;
    bool changes = false;  // "changeto"
    Term changeTo;

    bool empty() const {
        return check == Check::None && elements.empty() && alternatives.empty() && calcs.empty() &&
               groupConditions.empty() && sets.empty() && !changes;
    }
};

}  // namespace engine::qbe
