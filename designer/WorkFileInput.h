// The generator's input read from the working file alone, as the designer
// would hold it after opening on the file and loading every group in turn:
// the clone pages in the designer's page order, each group through the
// same load rules as the designer's, the calculated fields of page 0's
// first group, the parameter library, the links, the sort items and the
// DISTINCT flag. The designer window reads the last four the same way.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "designer/GeneratorInput.h"

class TIniFile;

namespace designer {

// The fields of table number i (from 1) with the table name the file
// gives, in field order.
using TableFields = std::function<std::vector<FieldInfo>(int table, const QString& tableName)>;

// No replace edits: they live only in the designer. Raises EConvertError
// for a stored operator that is no number, and what fields raises.
GeneratorInput ReadGeneratorInput(const TIniFile& workFile, const TableFields& fields);

// The parameter library as the designer keeps it: the "Par" + i lines of
// "Parameters" without its count.
QStringList ReadDeclaredParams(const TIniFile& workFile);
// The link lines "Link" + k of "Links Info", k counted up to the number of
// lines the section has; empty ones are skipped.
QStringList ReadLinkLines(const TIniFile& workFile);
// The sort items "0", "1", ... of "Sort", counted the same way; empty ones
// are skipped.
QStringList ReadSortItems(const TIniFile& workFile);

}  // namespace designer
