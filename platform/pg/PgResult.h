// A result of the PostgreSQL client library, owned: the rows stay on the
// client, so the record count is exact and any cell is read directly.
#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "engine/Result.h"
#include "engine/Value.h"

struct pg_result;

namespace engine {

class PgResult {
public:
    explicit PgResult(pg_result* result);  // takes ownership; null is an empty result
    ~PgResult();
    PgResult(PgResult&&) noexcept;
    PgResult& operator=(PgResult&&) noexcept;
    PgResult(const PgResult&) = delete;
    PgResult& operator=(const PgResult&) = delete;

    pg_result* handle() const { return result_.get(); }

    // Whether the statement returned rows (a SELECT, or RETURNING).
    bool hasRows() const;
    int columnCount() const;
    qint64 recordCount() const;
    // Records inserted, updated or deleted; 0 for other statements.
    qint64 changed() const;
    // The command tag, e.g. "UPDATE 3" or "COMMIT".
    QString commandStatus() const;

    const std::vector<ResultField>& fields() const { return fields_; }
    unsigned columnTypeOid(int column) const;
    bool isNull(qint64 row, int column) const;
    Value value(qint64 row, int column) const;
    Record record(qint64 row) const;
    // All records, converted, in the engine's own result form.
    Result toResult() const;

private:
    struct Free {
        void operator()(pg_result* r) const;
    };
    void checkColumn(int column) const;

    std::unique_ptr<pg_result, Free> result_;
    std::vector<ResultField> fields_;
};

}  // namespace engine
