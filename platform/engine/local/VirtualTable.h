// The SQLite virtual-table module that serves decoded table data: scans
// (grouped for a GROUP BY, with the WHERE terms checked on each row),
// equality lookups through the data's hash indexes, and changes through the
// update method.
#pragma once

#include <QHash>
#include <QString>
#include <memory>

#include "engine/local/Sqlite.h"
#include "engine/local/TableData.h"

namespace engine {

// The tables one database offers to the module, by their SQL name.
class VirtualTableRegistry {
public:
    explicit VirtualTableRegistry(SqliteDatabase& db);

    // Makes the data reachable as temp."name".
    void attach(const QString& name, std::shared_ptr<TableData> data);
    void detach(const QString& name);
    std::shared_ptr<TableData> find(const QString& name) const { return tables_.value(name); }

private:
    SqliteDatabase& db_;
    QHash<QString, std::shared_ptr<TableData>> tables_;
};

// The declared SQLite type of a column of the given field type.
const char* SqliteTypeName(TFieldType type);
QString QuoteIdentifier(const QString& name);

}  // namespace engine
