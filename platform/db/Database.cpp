// Connecting a database, its login, its datasets and its transactions.
#include "db/Database.h"

#include "db/Aliases.h"
#include "db/DataSet.h"
#include "db/DbErrors.h"
#include "db/Session.h"
#include "db/TransactionCatalog.h"
#include "engine/Connection.h"
#include "rtl/Convert.h"

namespace {

const QString kUserName = QStringLiteral("USER NAME");
const QString kPassword = QStringLiteral("PASSWORD");

// Quoted dates and numbers in statements read by the program's format
// settings as they are at the moment of reading.
class SettingsFormatRules : public engine::FormatRules {
public:
    std::optional<QDate> readDate(const QString& text) const override {
        TDateTime v = 0;
        if (!TryStrToDate(text, v)) return std::nullopt;
        return DateTimeToQDate(v);
    }
    std::optional<QTime> readTime(const QString& text) const override {
        TDateTime v = 0;
        if (!TryStrToTime(text, v)) return std::nullopt;
        return DateTimeToQTime(v);
    }
    std::optional<QDateTime> readDateTime(const QString& text) const override {
        TDateTime v = 0;
        if (!TryStrToDateTime(text, v)) return std::nullopt;
        return DateTimeToQDateTime(v);
    }
    std::optional<double> readNumber(const QString& text) const override {
        double v = 0;
        if (!TryStrToFloat(text, v)) return std::nullopt;
        return v;
    }
};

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
    const QString alias = !aliasName_.isEmpty()            ? aliasName_
                          : aliases.isAlias(databaseName_) ? databaseName_
                                                           : QString();
    std::unique_ptr<db::Driver> driver;
    if (alias.isEmpty()) {
        driver = aliases.connectFolder(databaseName_);
    } else if (loginPrompt_ && aliases.needsLogin(alias)) {
        TStringList login;
        login.SetValue(kUserName, params_.Values(kUserName));
        if (OnLogin) OnLogin(*this, login);
        // What the handler gave goes to the driver; whether it is kept in
        // Params is the handler's choice.
        TStringList effective;
        effective.Assign(params_);
        effective.SetValue(kUserName, login.Values(kUserName));
        effective.SetValue(kPassword, login.Values(kPassword));
        driver = aliases.connectAlias(alias, effective);
    } else {
        driver = aliases.connectAlias(alias, params_);
    }
    auto catalog = std::make_shared<db::TransactionCatalog>(driver->catalog());
    connection_ =
        std::make_unique<engine::Connection>(catalog, std::make_shared<SettingsFormatRules>());
    catalog_ = std::move(catalog);
    driver_ = std::move(driver);
}

void TDatabase::Close() {
    if (!Connected()) return;
    const auto dataSets = dataSets_;
    for (TDataSet* ds : dataSets) ds->DatabaseClosing();
    // The last dataset to go may have closed it already.
    if (!Connected()) return;
    // Closing never writes half a transaction: what was not committed is
    // dropped.
    if (catalog_->inTransaction()) catalog_->rollback();
    connection_.reset();
    catalog_.reset();
    driver_.reset();
}

bool TDatabase::IsSQLBased() const {
    return driver_ && driver_->isSQLBased();
}

void TDatabase::StartTransaction() {
    checkConnected();
    if (!IsSQLBased() && transIsolation_ != tiDirtyRead) db::DatabaseError(db::msg::kIsolation);
    catalog_->start();
}

void TDatabase::Commit() {
    checkConnected();
    if (!catalog_->inTransaction()) db::DatabaseError(db::msg::kNoTransaction);
    // An edit still open belongs to the transaction.
    for (TDataSet* ds : std::vector<TDataSet*>(dataSets_))
        if (ds->State() == dsEdit || ds->State() == dsInsert) ds->Post();
    catalog_->commit();
    for (TDataSet* ds : std::vector<TDataSet*>(dataSets_)) ds->ReloadRecords();
}

void TDatabase::Rollback() {
    checkConnected();
    catalog_->rollback();
    // The datasets show what the tables hold again.
    for (TDataSet* ds : std::vector<TDataSet*>(dataSets_)) ds->ReloadRecords();
}

bool TDatabase::InTransaction() const {
    return catalog_ && catalog_->inTransaction();
}

QStringList TDatabase::TableNames() {
    Open();
    return driver_->tableNames();
}

engine::Connection& TDatabase::Connection() {
    checkConnected();
    return *connection_;
}

engine::TableCatalog& TDatabase::Catalog() {
    checkConnected();
    return *catalog_;
}

void TDatabase::AttachDataSet(TDataSet* dataSet) {
    if (std::find(dataSets_.begin(), dataSets_.end(), dataSet) == dataSets_.end())
        dataSets_.push_back(dataSet);
}

void TDatabase::DetachDataSet(TDataSet* dataSet) {
    dataSets_.erase(std::remove(dataSets_.begin(), dataSets_.end(), dataSet), dataSets_.end());
}
