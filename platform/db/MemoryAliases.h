// Aliases over tables held in memory, for tests and for the time before
// the engine's alias catalogue: each alias is a catalogue of memory tables,
// a local one or one that stands for a server (asks for a login).
#pragma once

#include <QMap>

#include "db/Aliases.h"
#include "engine/MemoryTable.h"

namespace db {

class MemoryAliases : public AliasProvider {
public:
    // Adds (or replaces) an alias; the returned catalogue takes its tables.
    std::shared_ptr<engine::MemoryCatalog> add(const QString& alias, bool sqlBased = false);
    // The table names the alias lists, in the order given.
    void setTableNames(const QString& alias, const QStringList& names);
    // A server alias accepts only this user and password.
    void setLogin(const QString& alias, const QString& user, const QString& password);
    // How many connections were made to the alias.
    int connectCount(const QString& alias) const;

    QStringList aliasNames() const override;
    bool isAlias(const QString& name) const override;
    bool needsLogin(const QString& alias) const override;
    std::unique_ptr<Driver> connectAlias(const QString& alias, const TStrings& params) override;
    std::unique_ptr<Driver> connectFolder(const QString& folder) override;

private:
    struct Entry {
        QString name;
        std::shared_ptr<engine::MemoryCatalog> catalog;
        QStringList tables;
        bool sqlBased = false;
        QString user;
        QString password;
        int connects = 0;
    };
    const Entry* find(const QString& alias) const;
    Entry* find(const QString& alias);
    QMap<QString, Entry> entries_;  // by upper-case name
};

}  // namespace db
