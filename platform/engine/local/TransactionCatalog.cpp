// Tables created and dropped inside a transaction.
#include "engine/local/TransactionCatalog.h"

#include <algorithm>

#include "rtl/Exceptions.h"

namespace engine {

namespace {

// Layers a running transaction's created and dropped tables over the base catalogue. While active,
// names are turned into keys by the base and looked up among the created tables first, then the
// dropped ones, then in the base. Tables created in memory move to a retired list when they are
// dropped or the transaction ends, so that hides can still recognise them by pointer.
[[noreturn]] void NoSuchTable(const QString& name) {
    throw EDBEngineError(QStringLiteral("Table does not exist: %1").arg(name));
}

}  // namespace

TransactionCatalog::TransactionCatalog(std::shared_ptr<TableCatalog> base)
    : base_(std::move(base)) {}

// The pointer leads into created_, so it holds only until that list next changes.
const TransactionCatalog::Created* TransactionCatalog::findCreated(const QString& key) const {
    for (const auto& c : created_)
        if (c.key == key) return &c;
    return nullptr;
}

bool TransactionCatalog::isDropped(const QString& key) const {
    return std::any_of(dropped_.begin(), dropped_.end(),
                       [&](const Dropped& d) { return d.key == key; });
}

bool TransactionCatalog::isCreated(const TableSource* source) const {
    return std::any_of(created_.begin(), created_.end(),
                       [&](const Created& c) { return c.table.get() == source; });
}

// Matches by identity, not by name, so a new table under a dropped name is not hidden along with
// the old one.
bool TransactionCatalog::hides(const TableSource* source) const {
    return std::any_of(dropped_.begin(), dropped_.end(),
                       [&](const Dropped& d) { return d.source.get() == source; }) ||
           std::any_of(retired_.begin(), retired_.end(),
                       [&](const auto& r) { return r.get() == source; });
}

// Clears the lists whichever way the transaction went, so a commit has to read created() and
// dropped() before this call.
void TransactionCatalog::end() {
    for (auto& c : created_) retired_.push_back(std::move(c.table));
    created_.clear();
    dropped_.clear();
    active_ = false;
}

std::shared_ptr<TableSource> TransactionCatalog::openTable(const QString& name) {
    if (!active_) return base_->openTable(name);
    const QString key = base_->tableKey(name);
    // Created tables come first because a name dropped and then created again is in both lists.
    if (const Created* c = findCreated(key)) return c->table;
    if (isDropped(key)) NoSuchTable(name);
    return base_->openTable(name);
}

void TransactionCatalog::createTable(const QString& name, const std::vector<ColumnDef>& columns,
                                     const std::vector<QString>& primaryKey) {
    if (!active_) return base_->createTable(name, columns, primaryKey);
    const QString key = base_->tableKey(name);
    bool exists = findCreated(key) != nullptr;
    // A dropped name counts as free without asking the base, which still has the old table until
    // the commit.
    if (!exists && !isDropped(key)) {
        try {
            base_->openTable(name);
            exists = true;
        } catch (const EDBEngineError&) {
        }
    }
    if (exists) throw EDBEngineError(QStringLiteral("Table already exists: %1").arg(name));
    // The empty table made ready and thrown away: what the commit would
    // refuse (a field type, a key, a folder that takes no files) is
    // refused now. The fields are the ones the table will have.
    std::vector<ColumnDef> fields = base_->stageCreate(name, columns, primaryKey, {})->columns();
    // A staged write may report no columns; the requested ones serve then.
    if (fields.empty()) fields = columns;
    auto table = std::make_shared<MemoryTable>(fields);
    table->setPrimaryKey(primaryKey);
    // The entry keeps the columns as requested, while the table in memory has the staged fields.
    created_.push_back({key, name, columns, primaryKey, std::move(table)});
}

void TransactionCatalog::dropTable(const QString& name) {
    if (!active_) return base_->dropTable(name);
    const QString key = base_->tableKey(name);
    const auto it = std::find_if(created_.begin(), created_.end(),
                                 [&](const Created& c) { return c.key == key; });
    if (it != created_.end()) {
        // A table made in this transaction never reached the base, so dropping it just cancels its
        // creation. An earlier drop of the same name stays recorded.
        retired_.push_back(std::move(it->table));
        created_.erase(it);
        return;
    }
    if (isDropped(key)) NoSuchTable(name);
    // The opened source is kept so that hides can compare pointers with it.
    dropped_.push_back({key, name, base_->openTable(name)});
}

QStringList TransactionCatalog::tableNames(bool systemTables) const {
    QStringList names = base_->tableNames(systemTables);
    if (!active_) return names;
    if (!dropped_.empty())
        names.removeIf([this](const QString& n) { return isDropped(base_->tableKey(n)); });
    // A name dropped and created again was removed above and is added once here. Names with a
    // slash or a leading colon are left out of the list.
    for (const auto& c : created_)
        if (!c.name.contains(u'/') && !c.name.startsWith(u':')) names << c.name;
    names.sort(Qt::CaseInsensitive);
    return names;
}

}  // namespace engine
