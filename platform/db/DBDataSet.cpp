// Holding a database of the session while a dataset needs it.
#include "db/DBDataSet.h"

#include "db/Database.h"
#include "db/Session.h"

TDBDataSet::TDBDataSet(TSession* session) : session_(session ? *session : ::Session()) {}

TDBDataSet::~TDBDataSet() {
    ReleaseDatabase();
}

void TDBDataSet::SetDatabaseName(const QString& name) {
    if (name == databaseName_) return;
    CheckInactive();
    // A prepared statement belongs to the old database's connection.
    DatabaseClosing();
    ReleaseDatabase();
    databaseName_ = name;
}

TDatabase& TDBDataSet::AcquireDatabase() {
    if (!database_) {
        database_ = session_.OpenDatabase(databaseName_);
        database_->AttachDataSet(this);
    }
    return *database_;
}

void TDBDataSet::ReleaseDatabase() {
    if (!database_) return;
    TDatabase* database = database_;
    database_ = nullptr;
    database->DetachDataSet(this);
    session_.CloseDatabase(database);
}

void TDBDataSet::AfterCloseStore() {
    if (!HoldsDatabase()) ReleaseDatabase();
}
