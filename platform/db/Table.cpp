// Opening a table of a database.
#include "db/Table.h"

#include "db/Database.h"
#include "db/DbErrors.h"
#include "engine/TableSource.h"
#include "rtl/StrFunc.h"

TTable::TTable(TSession* session) : TDBDataSet(session) {}

TTable::~TTable() {
    Close();
}

void TTable::SetTableName(const QString& name) {
    if (name == tableName_) return;
    CheckInactive();
    tableName_ = name;
}

TTableType TTable::TableType() const {
    return tableType_ == ttDefault ? TableTypeFromName(tableName_) : tableType_;
}

void TTable::SetTableType(TTableType type) {
    CheckInactive();
    tableType_ = type;
}

void TTable::SetReadOnly(bool readOnly) {
    CheckInactive();
    readOnly_ = readOnly;
}

std::unique_ptr<db::RecordStore> TTable::OpenStore() {
    if (rtl::Trim(tableName_).isEmpty()) db::DatabaseError(db::msg::kNoTableName);
    TDatabase& database = AcquireDatabase();
    try {
        return db::MakeTableStore(database.Catalog().openTable(tableName_), readOnly_);
    } catch (...) {
        if (!Active()) ReleaseDatabase();
        throw;
    }
}
