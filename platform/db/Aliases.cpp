// The alias providers that need no engine catalogue.
#include "db/Aliases.h"

#include "db/DbErrors.h"
#include "db/MemoryAliases.h"
#include "rtl/StringList.h"

namespace db {

std::unique_ptr<Driver> NoAliases::connectAlias(const QString& alias, const TStrings&) {
    throw EDBEngineError(msg::kUnknownDatabase.arg(alias));
}

std::unique_ptr<Driver> NoAliases::connectFolder(const QString& folder) {
    throw EDBEngineError(msg::kNotSupported.arg(
        QStringLiteral("папки с таблицами Paradox и dBASE (%1)").arg(folder)));
}

namespace {

class MemoryDriver : public Driver {
public:
    MemoryDriver(std::shared_ptr<engine::MemoryCatalog> catalog, QStringList tables, bool sqlBased)
        : catalog_(std::move(catalog)), tables_(std::move(tables)), sqlBased_(sqlBased) {}
    std::shared_ptr<engine::TableCatalog> catalog() override { return catalog_; }
    QStringList tableNames() const override { return tables_; }
    bool isSQLBased() const override { return sqlBased_; }

private:
    std::shared_ptr<engine::MemoryCatalog> catalog_;
    QStringList tables_;
    bool sqlBased_;
};

}  // namespace

std::shared_ptr<engine::MemoryCatalog> MemoryAliases::add(const QString& alias, bool sqlBased) {
    Entry e;
    e.name = alias;
    e.catalog = std::make_shared<engine::MemoryCatalog>();
    e.sqlBased = sqlBased;
    entries_.insert(alias.toUpper(), e);
    return e.catalog;
}

void MemoryAliases::setTableNames(const QString& alias, const QStringList& names) {
    if (Entry* e = find(alias)) e->tables = names;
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

std::unique_ptr<Driver> MemoryAliases::connectAlias(const QString& alias, const TStrings& params) {
    Entry* e = find(alias);
    if (!e) throw EDBEngineError(msg::kUnknownDatabase.arg(alias));
    if (e->sqlBased && (params.Values(QStringLiteral("USER NAME")) != e->user ||
                        params.Values(QStringLiteral("PASSWORD")) != e->password))
        throw EDBEngineError(QStringLiteral("Неверное имя пользователя или пароль"));
    ++e->connects;
    return std::make_unique<MemoryDriver>(e->catalog, e->tables, e->sqlBased);
}

std::unique_ptr<Driver> MemoryAliases::connectFolder(const QString& folder) {
    return NoAliases().connectFolder(folder);
}

}  // namespace db
