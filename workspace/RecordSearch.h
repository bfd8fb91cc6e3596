// The search and filter panel's rules without its controls: the operator
// lists, the filter expression's operators, the record tests a search or a
// filter runs over every record, and the filter text the panel sets.
//
// A record test reads the user's value once, when it is made, and finds
// its field by position: over a million records it costs one read of the
// field per record and a comparison.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "db/DataSet.h"
#include "rtl/FieldType.h"

namespace workspace {

// How a field is searched: a text by its beginning, a date by its day, a
// time or a moment by its milliseconds, anything else as a number.
enum class SearchKind { Prefix, Number, Date, Time, DateTime };

SearchKind SearchKindOf(TFieldType type);

// The operator list: "похожие на .." for a text field, the six comparisons
// for any other.
QStringList SearchOperatorItems(TFieldType type);

// SearchOperators: the filter expression's operator of each item of the six,
// in list order; an index outside them reads as the first.
QString SearchOperatorText(int index);

// Whether the value is one of the field's kind (the record tests reject
// every record when it is not); a prefix takes any text.
bool SearchValueFits(SearchKind kind, const QString& value);

// The error a value that does not fit ends a search with.
QString SearchValueError(SearchKind kind);

// The record tests, as the dataset's OnFilterRecord. Field is the field of
// the dataset the test will run on; Operator the index in the six-item list
// (outside 0..5 every record is accepted). A value that does not fit, or a
// field value that cannot be read, rejects the record.
//   FilterByPrefix: the field's text starts with Value, case ignored
//   (Cyrillic included); an empty value or an empty field never matches.
//   FilterByNumber: numbers, blank reading as 0; time and date-time fields
//   by the milliseconds of a time or date-time text.
//   FilterByDate: the day of a date field against a date text; a blank
//   field never matches.
TDataSet::TFilterRecordEvent FilterByPrefix(const TField& field, const QString& value);
TDataSet::TFilterRecordEvent FilterByNumber(const TField& field, int op, const QString& value);
TDataSet::TFilterRecordEvent FilterByDate(const TField& field, int op, const QString& value);
// The test the field's kind is searched by.
TDataSet::TFilterRecordEvent RecordTestFor(const TField& field, int op, const QString& value);

// The filter text "Field<op>'Value'", the value's apostrophes doubled; the
// name goes in brackets when its own characters would read as an operator
// or a quote. Nothing when the name holds an apostrophe, which no filter
// text can carry.
std::optional<QString> SearchFilterText(const QString& fieldName, int op, const QString& value);

}  // namespace workspace
