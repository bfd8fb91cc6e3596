// TTable: one table of a database as a dataset, editable unless ReadOnly.
// TableName is a name the database lists ("orders.db", "CUST") or, with no
// database name, a full path; the table type follows the extension unless
// set.
#pragma once

#include "db/DBDataSet.h"

class TTable : public TDBDataSet {
public:
    explicit TTable(TSession* session = nullptr);
    ~TTable() override;

    const QString& TableName() const { return tableName_; }
    // Both raise EDatabaseError while open.
    void SetTableName(const QString& name);
    // ttDefault: the type the extension names (TableTypeFromName).
    TTableType TableType() const;
    void SetTableType(TTableType type);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly);

protected:
    std::unique_ptr<db::RecordStore> OpenStore() override;
    // From the table's columns, without reading its records.
    bool ReadFieldDefs(TFieldDefs& defs) override;

private:
    QString tableName_;
    TTableType tableType_ = ttDefault;
    bool readOnly_ = false;
};
