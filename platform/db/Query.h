// TQuery: an SQL statement of the local dialect as a dataset. Its SQL lines
// are prepared by the engine into parameter places (Params, one entry per
// place in text order); Open runs a SELECT into records, ExecSQL runs any
// statement. With RequestLive a single-table SELECT gives a live result.
#pragma once

#include <memory>

#include "db/DBDataSet.h"
#include "db/Params.h"
#include "rtl/StringList.h"

namespace engine {
class PreparedQuery;
}

class TQuery : public TDBDataSet {
public:
    explicit TQuery(TSession* session = nullptr);
    ~TQuery() override;

    // Changing the text closes the query, unprepares it and reads the
    // parameter names from the new text (values kept by name).
    TStringList& SQL() { return sql_; }
    const TStringList& SQL() const { return sql_; }
    bool RequestLive() const { return requestLive_; }
    // Raises EDatabaseError while open.
    void SetRequestLive(bool live);

    // Raises EDBEngineError for text that is no statement; the query stays
    // unprepared then.
    void Prepare();
    void UnPrepare();
    bool Prepared() const { return statement_ != nullptr; }

    TParams& Params() { return params_; }
    int ParamCount() const { return params_.Count(); }
    TParam& ParamByName(const QString& name) { return params_.ParamByName(name); }

    // Runs a statement that gives no records (or ignores them).
    void ExecSQL();
    // Records the last ExecSQL or Open of a changing statement changed.
    qint64 RowsAffected() const { return rowsAffected_; }

    void DatabaseClosing() override;

protected:
    // The statement to prepare, in the local dialect.
    virtual QString StatementText(TDatabase& database);
    virtual bool HasText() const;
    // Closes and unprepares, for a change of the text.
    void TextChanged();
    // A statement without records runs and then raises ENoResultSet.
    std::unique_ptr<db::RecordStore> OpenStore() override;
    bool HoldsDatabase() const override { return Prepared(); }
    void AfterCloseStore() override;

private:
    void sqlChanged();
    void bindParams();
    void prepareStatement();

    TStringList sql_;
    bool requestLive_ = false;
    TParams params_;
    std::unique_ptr<engine::PreparedQuery> statement_;
    QString preparedText_;
    bool preparedByOpen_ = false;
    qint64 rowsAffected_ = 0;
};
