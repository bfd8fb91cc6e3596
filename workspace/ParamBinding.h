// The values the parameter prompt hands back and how they go into a
// prepared statement: a statement parameter finds the prompt row of its
// name, and the row's value text is converted by the type display name the
// row carries, compared as exact text.
#pragma once

#include <QString>
#include <vector>

class TParam;

namespace workspace {

// One row of the prompt as the user left it.
struct PromptRow {
    QString name;      // the used parameter's name
    QString value;     // what the user typed or kept
    QString typeName;  // a field-type display name, or any other text
    QString subgroup;  // "", "1" (prefix), "2" (suffix) or "3" (part) of a LIKE pattern
};
using PromptRows = std::vector<PromptRow>;

// The row of a statement parameter: the exact name first, then the name
// without regard to case, since the engine takes ":Номер" and ":номер" for
// one parameter. Null when no row has it.
const PromptRow* FindPromptRow(const PromptRows& rows, const QString& name);

enum class BindResult {
    Bound,
    Unsupported,  // a type whose fields take no parameter: the user is told
    Ignored,      // a text that names no type: nothing bound, nothing said
};

// Binds Row's value to Param by Row's type. A value that does not convert
// to the type raises EConvertError and leaves Param as it was.
BindResult BindPromptValue(TParam& param, const PromptRow& row);

// What the user is told about a parameter of an unsupported type.
QString UnsupportedTypeMessage(const QString& typeName);

}  // namespace workspace
