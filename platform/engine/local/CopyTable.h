// Copying a result into a new table file: Paradox (.db), dBASE (.dbf) or
// text (.txt with its schema), the type chosen by the target's extension.
#pragma once

#include <QString>
#include <vector>

#include "engine/Result.h"

namespace engine {

struct FieldMapping {
    QString destination;  // the new table's field name
    QString source;       // the result field it takes its values from
};

// Creates the table from the mappings in order, typed from the source
// fields, replacing a table of that name and its companion files, and
// copies every record; answers the number of records. Raises
// EDBEngineError for an unknown source field and whatever the format
// refuses (names, sizes, values); the old table then stays as it was.
qint64 CopyResultToTable(const Result& result, const std::vector<FieldMapping>& mappings,
                         const QString& path);

// Every field under its own name.
std::vector<FieldMapping> SameNames(const Result& result);

}  // namespace engine
