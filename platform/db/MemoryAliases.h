// Aliases over tables held in memory, for tests: each alias is a catalogue
// of memory tables, a local one or one that stands for a server (it asks
// for a login and keeps its transaction isolation).
#pragma once

#include <QMap>

#include "db/Aliases.h"
#include "engine/local/MemoryTable.h"

namespace db {

class MemoryAliases : public AliasProvider {
public:
    // Adds (or replaces) an alias; the returned catalogue takes its tables.
    std::shared_ptr<engine::MemoryCatalog> add(const QString& alias, bool sqlBased = false);
    // The table names the alias lists, in the order given (by default the
    // names of its tables, sorted).
    void setTableNames(const QString& alias, const QStringList& names);
    // A server alias accepts only this user and password.
    void setLogin(const QString& alias, const QString& user, const QString& password);
    // How many connections were made to the alias.
    int connectCount(const QString& alias) const;

    QStringList aliasNames() const override;
    bool isAlias(const QString& name) const override;
    bool needsLogin(const QString& alias) const override;
    std::unique_ptr<engine::DriverConnection> connect(const QString& name, const TStrings& login,
                                                      const engine::TraceSink& trace) override;
    QString folderOf(const QString&) const override { return {}; }

private:
    struct Entry {
        QString name;
        std::shared_ptr<engine::MemoryCatalog> catalog;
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
