// TQBEQuery: a Paradox QBE query as a dataset. Its QBE lines are plain
// text; they reach the engine in the OEM code page, where the session's
// QBE translator turns them into a statement of the local dialect, which
// then runs like an SQL dataset's: Open for a query that answers, ExecQBE
// for one that changes data.
#pragma once

#include "db/Query.h"

class TQBEQuery : public TQuery {
public:
    explicit TQBEQuery(TSession* session = nullptr);

    // Changing the text closes and unprepares the query.
    TStringList& QBE() { return qbe_; }
    const TStringList& QBE() const { return qbe_; }
    // Blank fields read as zero in calculations.
    bool BlankAsZero() const { return blankAsZero_; }
    void SetBlankAsZero(bool blankAsZero) { blankAsZero_ = blankAsZero; }
    void ExecQBE() { ExecSQL(); }

protected:
    // Raises EDBEngineError when the session has no QBE translator.
    QString StatementText(TDatabase& database) override;
    bool HasText() const override;

private:
    TStringList qbe_;
    bool blankAsZero_ = false;
};
