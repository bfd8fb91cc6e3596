// Choosing the driver for a database name.
#include "engine/Drivers.h"

#include <QFileInfo>

#include "engine/local/Connection.h"
#include "engine/local/FileCatalog.h"
#include "engine/local/SqliteCatalog.h"
#include "rtl/Exceptions.h"
#include "rtl/Paths.h"
#include "rtl/StringList.h"

namespace engine {

std::shared_ptr<TableCatalog> OpenCatalog(const QString& name,
                                          std::shared_ptr<const AliasCatalog> aliases) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) return std::make_shared<FileCatalog>(GetCurrentDir(), aliases);
    if (!aliases || !aliases->contains(trimmed)) {
        if (QFileInfo(trimmed).isDir()) return std::make_shared<FileCatalog>(trimmed, aliases);
        throw EDBEngineError(QStringLiteral("Unknown alias: %1").arg(trimmed));
    }
    const QString driver = aliases->driver(trimmed);
    if (driver == QLatin1String("STANDARD") || driver.isEmpty()) {
        const QString folder = aliases->param(trimmed, QStringLiteral("PATH"));
        const bool dbase = aliases->param(trimmed, QStringLiteral("DEFAULT DRIVER"))
                               .trimmed()
                               .compare(QLatin1String("DBASE"), Qt::CaseInsensitive) == 0;
        return std::make_shared<FileCatalog>(
            folder, aliases, dbase ? QStringLiteral(".dbf") : QStringLiteral(".db"));
    }
    if (driver == QLatin1String("SQLITE"))
        return std::make_shared<SqliteCatalog>(
            aliases->param(trimmed, QStringLiteral("DATABASE NAME")));
    throw EDBEngineError(
        QStringLiteral("The %1 driver of alias %2 is not available").arg(driver, trimmed));
}

std::unique_ptr<DriverConnection> OpenDatabase(const QString& name,
                                               std::shared_ptr<const AliasCatalog> aliases,
                                               const OpenOptions& options) {
    try {
        const QString alias = name.trimmed();
        if (aliases && aliases->contains(alias)) {
            const QString driver = aliases->driver(alias);
            for (const ServerDriver& server : options.servers) {
                if (driver != server.name) continue;
                TStringList aliasParams;
                aliases->params(alias, aliasParams);
                const TStringList noLogin;
                return server.open(aliasParams, options.login ? *options.login : noLogin, options);
            }
        }
        return std::make_unique<Connection>(OpenCatalog(name, std::move(aliases)), options.rules,
                                            options.trace);
    } catch (const EDBEngineError& e) {
        if (options.trace.wants(TraceCategory::Error))
            options.trace.callback(TraceCategory::Error,
                                   QStringLiteral("Connect failed: ") + e.Message());
        throw;
    }
}

}  // namespace engine
