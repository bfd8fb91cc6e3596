// TDatabase: one connection of the session, named by its database name.
// The name is an alias, a folder of table files, or empty (tables named by
// full paths); AliasName, when set, names the alias instead. A database
// with no explicit connect connects when its first dataset opens.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "db/DbTypes.h"
#include "engine/DriverConnection.h"
#include "rtl/Object.h"
#include "rtl/StringList.h"

class TDataSet;
class TSession;

class TDatabase : public TObject {
public:
    using TLoginEvent = std::function<void(TDatabase& database, TStrings& loginParams)>;

    // Registers with the session (the default one unless given).
    explicit TDatabase(TSession* session = nullptr);
    ~TDatabase() override;
    TDatabase(const TDatabase&) = delete;
    TDatabase& operator=(const TDatabase&) = delete;

    TSession& Session() const { return session_; }
    QString SessionName() const;
    const QString& DatabaseName() const { return databaseName_; }
    // Both raise EDatabaseError while connected.
    void SetDatabaseName(const QString& name);
    const QString& AliasName() const { return aliasName_; }
    void SetAliasName(const QString& name);

    bool Connected() const { return connection_ != nullptr; }
    void SetConnected(bool connected);
    void Open();
    // Closes the datasets that use the connection first.
    void Close();

    // "USER NAME", "PASSWORD" and the like, as name=value lines.
    TStringList& Params() { return params_; }
    const TStringList& Params() const { return params_; }
    bool LoginPrompt() const { return loginPrompt_; }
    void SetLoginPrompt(bool prompt) { loginPrompt_ = prompt; }
    // Called when a connection with the login prompt on opens to a place
    // that asks for a login; the handler fills "USER NAME" and "PASSWORD"
    // in loginParams, or raises (EAbort) to give up.
    TLoginEvent OnLogin;
    // Without it the connection ends when its last dataset closes.
    bool KeepConnection() const { return keepConnection_; }
    void SetKeepConnection(bool keep) { keepConnection_ = keep; }
    // Made by the session for a dataset that named no database of its own.
    bool Temporary() const { return temporary_; }

    // A server database (not a folder of Paradox and dBASE tables); false
    // while not connected.
    bool IsSQLBased() const;
    TTransIsolation TransIsolation() const { return transIsolation_; }
    void SetTransIsolation(TTransIsolation level) { transIsolation_ = level; }
    // On local tables only tiDirtyRead is accepted. Changes made inside the
    // transaction reach the tables at Commit; Rollback leaves them as they
    // were.
    void StartTransaction();
    void Commit();
    void Rollback();
    bool InTransaction() const;

    int DataSetCount() const { return static_cast<int>(dataSets_.size()); }
    TDataSet* DataSets(int index) const { return dataSets_.at(static_cast<size_t>(index)); }
    // Table names of the connected place (connecting first), with
    // extensions, system tables when asked.
    QStringList TableNames(bool systemTables = true);

    // ---- for the session and datasets
    engine::DriverConnection& Connection();
    // The folder of the database's table files; empty when it has none.
    QString Folder() const;
    void SetTrace(const engine::TraceSink& sink);
    void AttachDataSet(TDataSet* dataSet);
    void DetachDataSet(TDataSet* dataSet);
    int RefCount() const { return refCount_; }
    void AddRef() { ++refCount_; }
    void Release() { --refCount_; }
    void SetTemporary(bool temporary) { temporary_ = temporary; }

private:
    void checkInactive() const;
    void checkConnected() const;

    TSession& session_;
    QString databaseName_;
    QString aliasName_;
    TStringList params_;
    bool loginPrompt_ = true;
    bool keepConnection_ = true;
    bool temporary_ = false;
    TTransIsolation transIsolation_ = tiReadCommitted;
    std::unique_ptr<engine::DriverConnection> connection_;
    std::vector<TDataSet*> dataSets_;
    int refCount_ = 0;
};
