// Finding the program's own files from the running executable.
#include "rtl/ProgramFiles.h"

#include <QDir>
#include <QFileInfo>

namespace rtl {

// /proc rather than QCoreApplication: the engine's tools and the tests ask
// before, or without, an application object.
QString ExecutableFolder() {
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

QString InstalledDataFolder() {
    return QDir::cleanPath(QDir(ExecutableFolder()).filePath(QStringLiteral(QG_DATA_FROM_BIN)));
}

QString FindProgramFile(const QString& name) {
    for (const QString& folder : {ExecutableFolder(), InstalledDataFolder()}) {
        const QString path = QDir(folder).filePath(name);
        if (!folder.isEmpty() && QFileInfo::exists(path)) return path;
    }
    return {};
}

}  // namespace rtl
