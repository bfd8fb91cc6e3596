// The working query file "aaaaaa.qdf" in the Windows directory: where it
// is, the copy of a saved query over it, and the discard of the query it
// holds. The query being edited lives only in this file; every window
// reads and writes its own sections there through the one TIniFile object
// the main window keeps, and a saved query file is a byte copy of it.
#pragma once

#include <QString>
#include <memory>

#include "rtl/IniFile.h"

namespace workspace {

// The name the working-file object is opened on (and its error messages show).
QString WorkFileName();
// Where the file is on disk: the Windows directory and the name.
QString WorkFilePath();
bool WorkFileExists();
// A new object on the working file; the file itself comes with the first write.
std::unique_ptr<TIniFile> OpenWorkFileObject();

// Copies a saved query file over the working file; false when it cannot
// be read or the copy cannot be written, the working file then unchanged.
bool CopyOverWorkFile(const QString& queryFile);

// The first steps of a discard: the condition groups of every clone of
// every listed table, the clone lists, and then the query's own sections.
void EraseQuerySections(TIniFile& workFile);
// Removes the working file; no error when it is not there.
void DeleteWorkFile();

}  // namespace workspace
