// The program's own folders in the Windows directory.
#include "storage/OwnFolders.h"

#include <QDir>

#include "rtl/IniFile.h"
#include "rtl/Paths.h"
#include "rtl/WinDir.h"

namespace storage {

QString OwnFolder(const QString& name) {
    return rtl::JoinPath(rtl::WindowsDirectory(), name);
}

void CreateOwnFolders() {
    for (const char* name : {"Stor_QDF", "Stor_DB", "Stor_DBF", "Stor_TXT"})
        ForceDirectories(OwnFolder(QString::fromLatin1(name)));
}

QString FallbackFolder() {
    const TIniFile options(QStringLiteral("querygen.ini"));
    return options.ReadString(QStringLiteral("Load Dialog"), QStringLiteral("FallbackDir"),
                              QDir::homePath());
}

}  // namespace storage
