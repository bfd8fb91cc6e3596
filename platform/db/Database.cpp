// Connecting a database, its login, its datasets and its transactions.
#include "db/Database.h"

#include "db/Aliases.h"
#include "db/DataSet.h"
#include "db/DbErrors.h"
#include "db/Session.h"

namespace {

const QString kUserName = QStringLiteral("USER NAME");
const QString kPassword = QStringLiteral("PASSWORD");

}  // namespace

TDatabase::TDatabase(TSession* session) : session_(session ? *session : ::Session()) {
    session_.AddDatabase(this);
}

TDatabase::~TDatabase() {
    try {
        Close();
    } catch (...) {
        // Nothing can be reported from a destructor; the tables keep what
        // they had before the open transaction.
    }
    session_.RemoveDatabase(this);
}

QString TDatabase::SessionName() const {
    return session_.SessionName();
}

void TDatabase::checkInactive() const {
    if (Connected()) db::DatabaseErrorFmt(db::msg::kDatabaseInUse, databaseName_);
}

void TDatabase::checkConnected() const {
    if (!Connected()) db::DatabaseError(db::msg::kClosed);
}

void TDatabase::SetDatabaseName(const QString& name) {
    if (name == databaseName_) return;
    checkInactive();
    databaseName_ = name;
}

void TDatabase::SetAliasName(const QString& name) {
    if (name == aliasName_) return;
    checkInactive();
    aliasName_ = name;
}

void TDatabase::SetConnected(bool connected) {
    if (connected)
        Open();
    else
        Close();
}

void TDatabase::Open() {
    if (Connected()) return;
    db::AliasProvider& aliases = session_.Aliases();
    const QString name = aliasName_.isEmpty() ? databaseName_ : aliasName_;
    std::unique_ptr<engine::DriverConnection> connection;
    if (loginPrompt_ && aliases.isAlias(name) && aliases.needsLogin(name)) {
        TStringList login;
        login.SetValue(kUserName, params_.Values(kUserName));
        if (OnLogin) OnLogin(*this, login);
        // What the handler gave goes to the driver; whether it is kept in
        // Params is the handler's choice.
        TStringList effective;
        effective.Assign(params_);
        effective.SetValue(kUserName, login.Values(kUserName));
        effective.SetValue(kPassword, login.Values(kPassword));
        connection = aliases.connect(name, effective, session_.TraceSink());
    } else {
        connection = aliases.connect(name, params_, session_.TraceSink());
    }
    connection->setTrace(session_.TraceSink());
    connection_ = std::move(connection);
}

void TDatabase::Close() {
    if (!Connected()) return;
    const auto dataSets = dataSets_;
    for (TDataSet* ds : dataSets) ds->DatabaseClosing();
    // The last dataset to go may have closed it already.
    if (!Connected()) return;
    // Closing never writes half a transaction: what was not committed is
    // dropped.
    if (connection_->inTransaction()) connection_->rollback();
    connection_.reset();
}

bool TDatabase::IsSQLBased() const {
    return connection_ && connection_->isSqlBased();
}

void TDatabase::StartTransaction() {
    checkConnected();
    if (connection_->inTransaction()) db::DatabaseError(db::msg::kInTransaction);
    if (!IsSQLBased() && transIsolation_ != tiDirtyRead) db::DatabaseError(db::msg::kIsolation);
    connection_->startTransaction(transIsolation_);
}

void TDatabase::Commit() {
    checkConnected();
    if (!connection_->inTransaction()) db::DatabaseError(db::msg::kNoTransaction);
    // An edit still open belongs to the transaction.
    for (TDataSet* ds : std::vector<TDataSet*>(dataSets_))
        if (ds->State() == dsEdit || ds->State() == dsInsert) ds->Post();
    connection_->commit();
    for (TDataSet* ds : std::vector<TDataSet*>(dataSets_)) ds->ReloadRecords();
}

void TDatabase::Rollback() {
    checkConnected();
    if (!connection_->inTransaction()) db::DatabaseError(db::msg::kNoTransaction);
    connection_->rollback();
    // The datasets show what the tables hold again.
    for (TDataSet* ds : std::vector<TDataSet*>(dataSets_)) ds->ReloadRecords();
}

bool TDatabase::InTransaction() const {
    return connection_ && connection_->inTransaction();
}

QStringList TDatabase::TableNames(bool systemTables) {
    Open();
    return connection_->tableNames(systemTables);
}

engine::DriverConnection& TDatabase::Connection() {
    checkConnected();
    return *connection_;
}

QString TDatabase::Folder() const {
    return session_.Aliases().folderOf(aliasName_.isEmpty() ? databaseName_ : aliasName_);
}

void TDatabase::SetTrace(const engine::TraceSink& sink) {
    if (connection_) connection_->setTrace(sink);
}

void TDatabase::AttachDataSet(TDataSet* dataSet) {
    if (std::find(dataSets_.begin(), dataSets_.end(), dataSet) == dataSets_.end())
        dataSets_.push_back(dataSet);
}

void TDatabase::DetachDataSet(TDataSet* dataSet) {
    dataSets_.erase(std::remove(dataSets_.begin(), dataSets_.end(), dataSet), dataSets_.end());
}
