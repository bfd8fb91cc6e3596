// Opening a database by the name a program gives: an alias of the
// catalogue (standard, SQLite, or server driver), or a folder of table
// files given directly. The standard and SQLite drivers are the engine's
// own; a server driver lives in its own folder above the engine and comes
// in through the table of server drivers the caller hands over.
#pragma once

#include <QLatin1StringView>
#include <memory>
#include <span>

#include "engine/AliasCatalog.h"
#include "engine/DriverConnection.h"
#include "engine/FormatRules.h"

class TStrings;

namespace engine {

struct OpenOptions;

// A driver for the aliases whose DRIVER is its name: opened with the
// alias's parameters and the login.
struct ServerDriver {
    QLatin1StringView name;
    std::unique_ptr<DriverConnection> (*open)(const TStrings& aliasParams, const TStrings& login,
                                              const OpenOptions& options);
};

struct OpenOptions {
    std::shared_ptr<const FormatRules> rules;  // none: the process-wide format settings
    TraceSink trace;
    // "USER NAME" and "PASSWORD" of a login, for drivers that ask for them;
    // never stored and never traced.
    const TStrings* login = nullptr;
    // The server drivers this program has; an alias of any other server
    // driver is refused as not available.
    std::span<const ServerDriver> servers;
};

// An empty name or an existing folder opens that folder with the standard
// driver; any other name must be an alias. Raises EDBEngineError for an
// unknown alias, a missing folder or database file, and a driver this
// build cannot open.
std::unique_ptr<DriverConnection> OpenDatabase(const QString& name,
                                               std::shared_ptr<const AliasCatalog> aliases,
                                               const OpenOptions& options = {});

// The table catalogue of an alias or folder as OpenDatabase would use it.
std::shared_ptr<TableCatalog> OpenCatalog(const QString& name,
                                          std::shared_ptr<const AliasCatalog> aliases);

}  // namespace engine
