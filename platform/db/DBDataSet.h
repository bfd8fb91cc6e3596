// TDBDataSet: a dataset that takes its records from a database of the
// session, named by DatabaseName. It holds the database from its open (or
// a query's prepare) to its close, so the session never frees it meanwhile.
#pragma once

#include "db/DataSet.h"

class TSession;

class TDBDataSet : public TDataSet {
public:
    explicit TDBDataSet(TSession* session = nullptr);
    ~TDBDataSet() override;

    const QString& DatabaseName() const { return databaseName_; }
    // Raises EDatabaseError while open.
    void SetDatabaseName(const QString& name);
    // The database the records come from while open; none when closed
    // (also while a closed query is still prepared).
    TDatabase* Database() const override { return Active() ? database_ : nullptr; }
    TSession& Session() const { return session_; }

protected:
    // Connects through the session (idempotent) and returns the database.
    TDatabase& AcquireDatabase();
    // Gives the hold back; a kind that still needs it (a prepared query)
    // says so through HoldsDatabase.
    void ReleaseDatabase();
    virtual bool HoldsDatabase() const { return false; }
    void AfterCloseStore() override;

private:
    TSession& session_;
    QString databaseName_;
    TDatabase* database_ = nullptr;
};
