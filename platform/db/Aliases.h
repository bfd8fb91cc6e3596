// Where databases come from: the alias catalogue and the drivers behind
// it, as the session sees them. The engine's catalogue and drivers plug in
// here; until they exist the session has none and says so (NoAliases), and
// MemoryAliases (MemoryAliases.h) serves tables held in memory.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "engine/TableSource.h"

class TStrings;

namespace db {

// One connected database: its tables and what kind of place it is.
class Driver {
public:
    virtual ~Driver() = default;
    virtual std::shared_ptr<engine::TableCatalog> catalog() = 0;
    // Table names as statements give them (file tables with extensions),
    // system tables included.
    virtual QStringList tableNames() const = 0;
    // A server (not a folder of Paradox and dBASE tables).
    virtual bool isSQLBased() const = 0;
};

class AliasProvider {
public:
    virtual ~AliasProvider() = default;
    virtual QStringList aliasNames() const = 0;
    virtual bool isAlias(const QString& name) const = 0;
    // A server alias asks for a user name and password when it connects.
    virtual bool needsLogin(const QString& alias) const = 0;
    // Params hold "USER NAME" and "PASSWORD" when the alias needs them.
    // Both raise EDBEngineError when the place cannot be reached.
    virtual std::unique_ptr<Driver> connectAlias(const QString& alias, const TStrings& params) = 0;
    // A folder of table files given as the database name ("" for tables
    // named by full paths).
    virtual std::unique_ptr<Driver> connectFolder(const QString& folder) = 0;
};

// No aliases at all, and no folders: every connection fails, naming what
// the engine does not offer yet.
class NoAliases : public AliasProvider {
public:
    QStringList aliasNames() const override { return {}; }
    bool isAlias(const QString&) const override { return false; }
    bool needsLogin(const QString&) const override { return false; }
    std::unique_ptr<Driver> connectAlias(const QString& alias, const TStrings& params) override;
    std::unique_ptr<Driver> connectFolder(const QString& folder) override;
};

}  // namespace db
