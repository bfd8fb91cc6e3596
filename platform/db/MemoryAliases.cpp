// Aliases over memory tables.
#include "db/MemoryAliases.h"

#include <optional>

#include "db/DbErrors.h"
#include "engine/local/Connection.h"
#include "rtl/StringList.h"

namespace db {

namespace {

// Memory tables listed as told, and taken for a server's when asked.
class ListedCatalog : public engine::MemoryCatalog {
public:
    explicit ListedCatalog(bool sqlBased) : sqlBased_(sqlBased) {}
    QString driverName() const override {
        return sqlBased_ ? QStringLiteral("POSTGRESQL") : QStringLiteral("STANDARD");
    }
    QStringList tableNames(bool systemTables) const override {
        return listed_ ? *listed_ : MemoryCatalog::tableNames(systemTables);
    }
    void setListed(QStringList names) { listed_ = std::move(names); }

private:
    bool sqlBased_;
    std::optional<QStringList> listed_;
};

}  // namespace

std::shared_ptr<engine::MemoryCatalog> MemoryAliases::add(const QString& alias, bool sqlBased) {
    Entry e;
    e.name = alias;
    e.catalog = std::make_shared<ListedCatalog>(sqlBased);
    e.sqlBased = sqlBased;
    entries_.insert(alias.toUpper(), e);
    return e.catalog;
}

void MemoryAliases::setTableNames(const QString& alias, const QStringList& names) {
    if (Entry* e = find(alias)) static_cast<ListedCatalog&>(*e->catalog).setListed(names);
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
                                                                 const TStrings& login,
                                                                 const engine::TraceSink&) {
    Entry* e = find(name);
    if (!e) throw EDBEngineError(msg::kUnknownDatabase.arg(name));
    if (e->sqlBased && (login.Values(QStringLiteral("USER NAME")) != e->user ||
                        login.Values(QStringLiteral("PASSWORD")) != e->password))
        throw EDBEngineError(QStringLiteral("Неверное имя пользователя или пароль"));
    ++e->connects;
    return std::make_unique<engine::Connection>(e->catalog);
}

}  // namespace db
