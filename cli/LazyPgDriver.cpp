// Loading the PostgreSQL driver module beside the tool (a build) or in the
// program's library folder (an installation).
#include "LazyPgDriver.h"

#include <dlfcn.h>

#include <QDir>
#include <QFileInfo>

#include "rtl/Exceptions.h"
#include "rtl/ProgramFiles.h"

namespace qgtool {

namespace {

// Tries both places in turn and returns the driver from the first module that has the entry point.
// That module is never closed, because the driver's code lives in it.
const engine::ServerDriver* LoadDriver() {
    const QDir bin(rtl::ExecutableFolder());
    const QString name = QStringLiteral(QG_PG_MODULE_NAME);
    // Reported only when neither file exists; otherwise the last loading error replaces it.
    QString error = QStringLiteral("no %1").arg(name);
    for (const QString& path :
         {bin.filePath(name), bin.filePath(QStringLiteral(QG_PG_MODULE_FROM_BIN "/") + name)}) {
        if (!QFileInfo::exists(path)) continue;
        // RTLD_NOW resolves every function at once, so an unresolved one fails here rather than in
        // a later call.
        void* module = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            error = QString::fromLocal8Bit(dlerror());
            continue;
        }
        using Entry = const engine::ServerDriver* (*)();
        if (auto entry = reinterpret_cast<Entry>(dlsym(module, "qg_pg_server_driver")))
            return entry();
        error = QString::fromLocal8Bit(dlerror());
    }
    throw EDBEngineError(QStringLiteral("The PostgreSQL driver cannot be loaded: %1").arg(error));
}

std::unique_ptr<engine::DriverConnection> OpenLazily(const TStrings& params, const TStrings& login,
                                                     const engine::OpenOptions& options) {
    // Loaded once, at the first open. If LoadDriver throws, the static stays unset and the next
    // open tries again.
    static const engine::ServerDriver* const driver = LoadDriver();
    return driver->open(params, login, options);
}

}  // namespace

const engine::ServerDriver kLazyPgDriver{QLatin1StringView("POSTGRESQL"), &OpenLazily};

}  // namespace qgtool
