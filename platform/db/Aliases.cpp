// The engine's alias catalogue as the session's alias provider.
#include "db/Aliases.h"

#include <QDir>

#include "engine/AliasCatalog.h"
#include "engine/DemoAlias.h"
#include "engine/Drivers.h"
#include "pg/PgDriver.h"
#include "rtl/Exceptions.h"

namespace db {

EngineAliases::EngineAliases(std::shared_ptr<const engine::AliasCatalog> catalog)
    : catalog_(std::move(catalog)) {}

EngineAliases::~EngineAliases() = default;

// Read on first use, so that a program that never connects never touches
// the Windows directory.
std::shared_ptr<const engine::AliasCatalog> EngineAliases::catalog() const {
    // The member is mutable so that const queries can fill it. A catalogue given to the
    // constructor is used as it is, and later calls share the one object.
    if (!catalog_) catalog_ = std::make_shared<const engine::AliasCatalog>();
    return catalog_;
}

void EngineAliases::start() {
    // catalog_ points to a const catalogue, so the demo setup works on a second, writable object
    // for the same path.
    engine::AliasCatalog writable(catalog()->path());
    engine::EnsureAliasCatalogue(writable);
}

QStringList EngineAliases::aliasNames() const {
    return catalog()->names();
}

bool EngineAliases::isAlias(const QString& name) const {
    // An empty name is answered without loading the catalogue.
    return !name.isEmpty() && catalog()->contains(name);
}

bool EngineAliases::needsLogin(const QString& alias) const {
    return isAlias(alias) && catalog()->driver(alias) == QLatin1String("POSTGRESQL");
}

std::unique_ptr<engine::DriverConnection> EngineAliases::connect(const QString& name,
                                                                 const TStrings& login,
                                                                 const engine::TraceSink& trace) {
    engine::OpenOptions options;
    // Only the address is stored here, so login must live until OpenDatabase returns.
    options.login = &login;
    options.servers = std::span(&engine::kPgServerDriver, 1);
    options.trace = trace;
    return engine::OpenDatabase(name, catalog(), options);
}

QString EngineAliases::folderOf(const QString& name) const {
    // An alias wins over a folder of the same name: a server alias yields an empty string even
    // when such a folder exists on disk.
    if (isAlias(name))
        return catalog()->driver(name) == QLatin1String("STANDARD") ? catalog()->aliasPath(name)
                                                                    : QString();
    return !name.isEmpty() && QDir(name).exists() ? name : QString();
}

}  // namespace db
