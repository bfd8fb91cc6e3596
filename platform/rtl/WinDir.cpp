// The "Windows directory" taken from the environment.
#include "rtl/WinDir.h"

#include <QDir>
#include <QtGlobal>

#include "rtl/Paths.h"

namespace rtl {

QString WindowsDirectory() {
    QString dir = qEnvironmentVariable("QUERYGEN_WINDIR");
    if (dir.isEmpty()) {
        QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
        if (config.isEmpty()) config = JoinPath(QDir::homePath(), QStringLiteral(".config"));
        dir = JoinPath(config, QStringLiteral("querygen"));
    }
    // Read afresh every time: tests and the options dialog may move it.
    QDir().mkpath(dir);
    return dir;
}

}  // namespace rtl
