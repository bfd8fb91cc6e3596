// The dataset's Filter text: one comparison of a field with a value, as the
// search panel builds it (Qty>'10', Имя клиента='Петров'): the field name
// unquoted (blanks and Cyrillic allowed) or in [] or "", one of = <> > <
// >= <=, and the value in apostrophes (or bare). The value is read as the
// field's type once, when the filter is set up.
#pragma once

#include <QString>
#include <variant>

#include "db/DbTypes.h"
#include "rtl/DateTime.h"

class TDataSet;
class TField;

namespace db {

class FilterExpression {
public:
    enum class Op { Eq, Ne, Gt, Lt, Ge, Le };

    // Raises EDatabaseError for text of another form, a field the dataset
    // does not have ("Не найдено поле '%s'") or a value that is not of the
    // field's type.
    static FilterExpression Parse(const QString& text, const TDataSet& dataSet);

    // Tests the record the field reads now. A blank field passes no test.
    bool Accept(TFilterOptions options) const;

    int FieldIndex() const { return fieldIndex_; }

private:
    enum class Kind { Text, Number, DateOnly, Time, DateTime, Boolean };

    FilterExpression() = default;

    const TDataSet* dataSet_ = nullptr;
    int fieldIndex_ = -1;
    Op op_ = Op::Eq;
    Kind kind_ = Kind::Text;
    QString text_;
    double number_ = 0;  // numbers, and day counts of the date kinds
    bool boolean_ = false;
};

}  // namespace db
