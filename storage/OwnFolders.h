// The program's own folders for saved queries and exported results, which
// live in the Windows directory because an installed program's folder is
// not writable, and the folder a failed load falls back to.
#pragma once

#include <QString>

namespace storage {

// Name ("Stor_QDF") in the Windows directory.
QString OwnFolder(const QString& name);
// Makes the folders that are missing; a folder that cannot be made is left
// to the dialog that enters it, which then stays where it was.
void CreateOwnFolders();
// Where the current folder goes after a query file could not be copied in:
// the setting "Load Dialog"/"FallbackDir" of the options file, by default
// the user's home folder.
QString FallbackFolder();

}  // namespace storage
