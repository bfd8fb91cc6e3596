// The operators of a condition row: their captions, when a row shows its
// value controls, and the SQL each one writes after the row's column
// reference (comparisons, value lists, ranges, LIKE patterns, IS NULL).
// No widgets: the statement generator and its tests use this alone.
#pragma once

#include <QString>

#include "rtl/FieldType.h"

namespace designer {

// The operator index is the position in the designer's operator list and
// is what condition rows store.
enum ConditionOperator : int {
    opAny = 0,  // "Любое значение": no condition
    opEqual,
    opIn,
    opNotIn,
    opGreater,
    opLess,
    opGreaterOrEqual,
    opLessOrEqual,
    opNotEqual,
    opBetween,
    opNotBetween,
    opStartsWith,
    opNotStartsWith,
    opEndsWith,
    opNotEndsWith,
    opContains,
    opNotContains,
    opIsNull,
    opIsNotNull,
};
inline constexpr int kOperatorCount = opIsNotNull + 1;

// The caption of an operator in the list; empty outside it.
QString OperatorCaption(int op);

// Whether a row shows its value edit, builder button and replace edit for
// the operator (-1: none selected) and the display name of the row's field
// type (a label without a type name gives its whole caption).
bool ValueControlsShown(int op, const QString& typeName);

// A value that names a statement parameter: ":" and a name, blanks around
// it allowed. A time such as "12:30" is no parameter.
bool IsParameterValue(const QString& value);

// A value as a quoted literal of the statement: between double quotes, a
// double quote inside it doubled, so the value can never end the literal.
QString QuotedValue(const QString& value);

// The SQL of one row's operator, to be put after the row's column reference.
struct OperatorSql {
    QString text;
    // A range list of several pairs: the text closes the row's first range
    // and opens further ones, so the row must be wrapped twice.
    bool chain = false;
};

// The operator text for an operator from 1 to 18 (nothing for any other):
// quoted tells whether comparisons and LIKE patterns quote the value;
// column and type are the row's column reference and field type, which
// range lists use. A range list that fails its checks raises EConvertError
// (a value that is no number or date) or Exception (a wrong count of
// values), with the message the user sees.
OperatorSql OperatorText(int op, const QString& value, bool quoted, const QString& column,
                         TFieldType type);

// The messages of the range checks.
extern const char* const kNumbersBeforeLastMessage;
extern const char* const kNumbersMessage;
extern const char* const kDatesMessage;
extern const char* const kOddRangeMessage;
extern const char* const kTwoValuesMessage;

}  // namespace designer
