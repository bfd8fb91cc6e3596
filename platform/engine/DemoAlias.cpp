// Writing the first alias catalogue.
#include "engine/DemoAlias.h"

#include <QDir>
#include <QFileInfo>

#include "engine/AliasCatalog.h"
#include "rtl/Exceptions.h"
#include "rtl/Paths.h"
#include "rtl/ProgramFiles.h"
#include "rtl/StringList.h"

namespace engine {

QString BundledDemoFolder() {
    const QString env = qEnvironmentVariable("QUERYGEN_DEMO_DIR");
    if (!env.isEmpty()) return env;
    const QString found = rtl::FindProgramFile(QStringLiteral("demo"));
    if (!found.isEmpty()) return found;
    return rtl::JoinPath(rtl::InstalledDataFolder(), QStringLiteral("demo"));
}

bool EnsureAliasCatalogue(AliasCatalog& aliases, const QString& demoSource) {
    if (aliases.exists()) return false;
    const QString target = rtl::JoinPath(rtl::FileFolder(aliases.path()), QStringLiteral("demo"));
    if (!ForceDirectories(target))
        throw EDBEngineError(QStringLiteral("Cannot create folder %1").arg(target));
    const QDir source(demoSource);
    const QStringList files = source.entryList(QDir::Files);
    if (files.isEmpty())
        throw EDBEngineError(QStringLiteral("No demo tables in %1").arg(demoSource));
    for (const QString& name : files) {
        const QString to = rtl::JoinPath(target, name);
        // A copy the user already changed stays.
        if (QFileInfo::exists(to)) continue;
        if (!rtl::CopyFileReplacing(source.filePath(name), to))
            throw EDBEngineError(QStringLiteral("Cannot copy %1 to %2").arg(name, target));
        QFile::setPermissions(to, QFile::permissions(to) | QFileDevice::WriteOwner);
    }
    TStringList params;
    params.Add(QStringLiteral("PATH=") + target);
    params.Add(QStringLiteral("DEFAULT DRIVER=PARADOX"));
    aliases.add(QStringLiteral("DEMO"), QStringLiteral("STANDARD"), params);
    return true;
}

}  // namespace engine
