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

namespace {

QString SelectAll(const QString& tableName) {
    if (tableName.contains(u'"')) db::DatabaseErrorFmt(db::msg::kBadTableName, tableName);
    return QStringLiteral("SELECT * FROM \"%1\"").arg(tableName);
}

}  // namespace

// The table as the live result of a statement that selects all of it.
std::unique_ptr<db::RecordStore> TTable::OpenStore() {
    if (rtl::Trim(tableName_).isEmpty()) db::DatabaseError(db::msg::kNoTableName);
    const QString text = SelectAll(tableName_);
    TDatabase& database = AcquireDatabase();
    try {
        return db::MakeResultStore(database.Connection().prepare(text, !readOnly_)->open());
    } catch (...) {
        if (!Active()) ReleaseDatabase();
        throw;
    }
}

bool TTable::ReadFieldDefs(TFieldDefs& defs) {
    if (rtl::Trim(tableName_).isEmpty()) db::DatabaseError(db::msg::kNoTableName);
    TDatabase& database = AcquireDatabase();
    std::vector<engine::ColumnDef> columns;
    try {
        columns = database.Connection().tableColumns(tableName_);
    } catch (...) {
        ReleaseDatabase();
        throw;
    }
    ReleaseDatabase();
    defs.Clear();
    for (size_t i = 0; i < columns.size(); ++i)
        defs.Add({columns[i].name, columns[i].type, columns[i].size, static_cast<int>(i) + 1});
    return true;
}
