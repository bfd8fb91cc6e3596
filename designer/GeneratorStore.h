// What a generated statement leaves in the working file: before it runs,
// the statement, its GROUP BY list, the grouped columns, the used
// parameters and the DISTINCT flag; after a successful run, the columns
// the sort dialog offers and the description.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "designer/StatementGenerator.h"

class TIniFile;

namespace designer {

// The question an UPDATE asks, and what it says when it would group.
extern const char* const kUpdateQuestion;
extern const char* const kUpdateGroupsMessage;

// Erases "Group" and "SortChoice" and writes "Group" (only with a GROUP BY
// list), "Text GROUP", "Text SQL", "Real Param" (only with parameters) and
// "Retry". Text the working file cannot hold raises EConvertError before
// anything is written.
void StoreGenerated(TIniFile& workFile, const GeneratedQuery& query);

// The designer's step before a run. An UPDATE goes on only when ask (the
// question, answered Yes or No) says yes, and never with a GROUP BY list,
// which tell reports; then nothing is stored and the answer is false.
// Otherwise the statement is stored and the answer is true.
bool ConfirmAndStore(TIniFile& workFile, const GeneratedQuery& query,
                     const std::function<bool(const QString&)>& ask,
                     const std::function<void(const QString&)>& tell);

// After a successful run: "SortChoice" lists the chosen columns, and
// "Opis" is written whole with the description's lines.
void StoreAfterRun(TIniFile& workFile, const GeneratedQuery& query, const QStringList& description);

}  // namespace designer
