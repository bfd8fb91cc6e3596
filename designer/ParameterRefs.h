// Parameter references in condition values, general conditions and
// calculated fields: "\\" + name + "\\" of a library parameter becomes the
// statement parameter ":" + name, and the first place that uses a name
// makes its used-parameter record (name, type, description, default value,
// LIKE subgroup code, joined by "\\").
#pragma once

#include <QString>
#include <QStringList>

#include "rtl/Exceptions.h"

namespace designer {

// Where a text with references stands; a field row compares the types of
// later uses with the record made first.
struct ReferencePlace {
    enum class Form { FieldRow, GeneralRow, Calculated };
    Form form = Form::Calculated;
    QString fieldTypeName;  // a field row's type display name
    int op = 0;             // a field row's operator
};

// A parameter used again with another type or LIKE subgroup; the message
// is the one the user sees.
class EParameterConflict : public Exception {
public:
    using Exception::Exception;
};

// The messages of a conflict; text is the text being replaced at that moment.
QString ParamTypeMessage(const QString& text);
QString ParamSubgroupMessage(const QString& text);

// "1" for the "начинается" operators, "2" for "оканчивается", "3" for
// "содержит", empty for the rest.
QString SubgroupCode(int op);

// Replaces every reference of a parameter of library (the designer's
// "Par" + i + "=" + record lines) in text, appending new records to used.
// True when at least one was replaced. References of names not in the
// library stay as typed.
bool ReplaceParameterRefs(QString& text, const QStringList& library, QStringList& used,
                          const ReferencePlace& place);

}  // namespace designer
