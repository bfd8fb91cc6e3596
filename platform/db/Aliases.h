// Where databases come from, as the session sees them: alias names, and a
// connection for a database name (an alias, or a folder of table files).
// EngineAliases is the engine's alias catalogue; MemoryAliases
// (MemoryAliases.h) serves tables held in memory.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "engine/DriverConnection.h"

class TStrings;

namespace engine {
class AliasCatalog;
}

namespace db {

class AliasProvider {
public:
    virtual ~AliasProvider() = default;
    // When the session opens: the place for aliases is made ready.
    virtual void start() {}
    virtual QStringList aliasNames() const = 0;
    virtual bool isAlias(const QString& name) const = 0;
    // A server alias asks for a user name and password when it connects.
    virtual bool needsLogin(const QString& alias) const = 0;
    // An alias, or else a folder of table files ("" for tables named by
    // full paths). login holds "USER NAME" and "PASSWORD" for the aliases
    // that need them. Trace hears the connection from its first step.
    // Raises EDBEngineError when the place cannot be reached.
    virtual std::unique_ptr<engine::DriverConnection> connect(
        const QString& name, const TStrings& login, const engine::TraceSink& trace) = 0;
    // The folder a database's table files are in; empty when it has none.
    virtual QString folderOf(const QString& name) const = 0;
};

// The aliases of aliases.ini in the Windows directory (or the catalogue
// given), and folders given directly.
class EngineAliases : public AliasProvider {
public:
    explicit EngineAliases(std::shared_ptr<const engine::AliasCatalog> catalog = nullptr);
    ~EngineAliases() override;

    // On the first start, with no catalogue yet, writes one with the alias
    // DEMO on a writable copy of the bundled demo tables.
    void start() override;
    QStringList aliasNames() const override;
    bool isAlias(const QString& name) const override;
    bool needsLogin(const QString& alias) const override;
    std::unique_ptr<engine::DriverConnection> connect(const QString& name, const TStrings& login,
                                                      const engine::TraceSink& trace) override;
    QString folderOf(const QString& name) const override;

private:
    std::shared_ptr<const engine::AliasCatalog> catalog() const;
    mutable std::shared_ptr<const engine::AliasCatalog> catalog_;
};

}  // namespace db
