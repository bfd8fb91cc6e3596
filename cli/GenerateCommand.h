// The tool's generate command: the statement the designer would make from
// a working file, printed instead of run.
#pragma once

#include <QString>
#include <QStringList>

namespace qgtool {

// Reads the working file at path, opens its database for the tables'
// fields, puts each "CLONE.FIELD=TEXT" of replaces into that field row's
// replace edit, generates, and prints the statement that would run, then
// "GROUP: " and the GROUP BY list, "PARAMS: " and the number of used
// parameters, and their records one a line. Runs nothing. Raises
// Exception with the message for a file, database or generation error.
int RunGenerate(const QString& path, const QStringList& replaces);

}  // namespace qgtool
