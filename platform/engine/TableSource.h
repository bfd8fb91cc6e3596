// What the engine needs of a table and of the place tables come from. The
// standard driver implements these over the table files; MemoryTable is the
// in-memory kind.
#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "engine/Value.h"
#include "rtl/FieldType.h"

namespace engine {

struct ColumnDef {
    QString name;
    TFieldType type = ftUnknown;
    int size = 0;  // characters of a string, bytes of a byte field; 0 when it has none
};

class TableSource {
public:
    virtual ~TableSource() = default;

    virtual std::vector<ColumnDef> columns() const = 0;
    virtual qint64 recordCount() const = 0;
    // One record's values in column order; blank fields are null.
    virtual Record record(qint64 index) const = 0;
    // Changes whenever the data behind the source changes (for a file: its
    // size and modification time), so decoded copies know when to reload.
    virtual qint64 version() const = 0;
    // Replaces all records at once; either every record is written or the
    // data stays as it was (and an exception says why).
    virtual void writeRecords(const std::vector<Record>& records) = 0;
};

class TableCatalog {
public:
    virtual ~TableCatalog() = default;

    // A table by the name a statement gives (relative, full path,
    // :ALIAS:name); the same table gives the same object while it is open.
    // Raises EDBEngineError for a table that does not exist.
    virtual std::shared_ptr<TableSource> openTable(const QString& name) = 0;
    // Creates an empty table, replacing one of that name; primaryKey names
    // the key's columns in key order (empty: no key).
    virtual void createTable(const QString& name, const std::vector<ColumnDef>& columns,
                             const std::vector<QString>& primaryKey) = 0;
    virtual void dropTable(const QString& name) = 0;
};

}  // namespace engine
