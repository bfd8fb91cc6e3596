// Aliases over memory tables.
#include "db/MemoryAliases.h"

#include "db/DbErrors.h"
#include "engine/Connection.h"
#include "rtl/StringList.h"

namespace db {

namespace {

// Memory tables that the engine takes for a server's.
class ServerCatalog : public engine::MemoryCatalog {
public:
    QString driverName() const override { return QStringLiteral("POSTGRESQL"); }
};

}  // namespace

std::shared_ptr<engine::MemoryCatalog> MemoryAliases::add(const QString& alias, bool sqlBased) {
    Entry e;
    e.name = alias;
    e.catalog =
        sqlBased ? std::make_shared<ServerCatalog>() : std::make_shared<engine::MemoryCatalog>();
    e.sqlBased = sqlBased;
    entries_.insert(alias.toUpper(), e);
    return e.catalog;
}

void MemoryAliases::setLogin(const QString& alias, const QString& user, const QString& password) {
    if (Entry* e = find(alias)) {
        e->user = user;
        e->password = password;
    }
}

int MemoryAliases::connectCount(const QString& alias) const {
    const Entry* e = find(alias);
    return e ? e->connects : 0;
}

const MemoryAliases::Entry* MemoryAliases::find(const QString& alias) const {
    auto it = entries_.constFind(alias.toUpper());
    return it == entries_.constEnd() ? nullptr : &*it;
}

MemoryAliases::Entry* MemoryAliases::find(const QString& alias) {
    auto it = entries_.find(alias.toUpper());
    return it == entries_.end() ? nullptr : &*it;
}

QStringList MemoryAliases::aliasNames() const {
    QStringList names;
    for (const auto& e : entries_) names.append(e.name);
    return names;
}

bool MemoryAliases::isAlias(const QString& name) const {
    return find(name) != nullptr;
}

bool MemoryAliases::needsLogin(const QString& alias) const {
    const Entry* e = find(alias);
    return e && e->sqlBased;
}

std::unique_ptr<engine::DriverConnection> MemoryAliases::connect(const QString& name,
                                                                 const TStrings& login) {
    Entry* e = find(name);
    if (!e) throw EDBEngineError(msg::kUnknownDatabase.arg(name));
    if (e->sqlBased && (login.Values(QStringLiteral("USER NAME")) != e->user ||
                        login.Values(QStringLiteral("PASSWORD")) != e->password))
        throw EDBEngineError(QStringLiteral("Неверное имя пользователя или пароль"));
    ++e->connects;
    return std::make_unique<engine::Connection>(e->catalog);
}

}  // namespace db
