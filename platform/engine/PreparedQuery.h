// A prepared statement of any driver: its parameter places in text order,
// and a run that gives a result, or the number of records it changed.
#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "engine/Result.h"
#include "engine/sql/Ast.h"
#include "rtl/Exceptions.h"

namespace engine {

class ENoResultSet : public EDBEngineError {
public:
    explicit ENoResultSet(qint64 changed);
    qint64 changed() const { return changed_; }

private:
    qint64 changed_;
};

class PreparedQuery {
public:
    virtual ~PreparedQuery() = default;
    PreparedQuery(const PreparedQuery&) = delete;
    PreparedQuery& operator=(const PreparedQuery&) = delete;

    StatementKind kind() const { return kind_; }
    bool hasResultSet() const { return kind_ == StatementKind::Select; }
    // One entry per parameter place, in text order.
    std::vector<Param>& params() { return params_; }
    const std::vector<Param>& params() const { return params_; }
    // The statement as the driver runs it.
    virtual QString nativeText() const = 0;

    struct Outcome {
        std::optional<Result> result;  // a SELECT's; empty: no result set
        qint64 changed = 0;            // records inserted, updated or deleted
    };
    // Runs the statement. Changes reach the tables before it returns (at
    // commit inside a transaction); a failure leaves them as they were.
    virtual Outcome run() = 0;

    // Opens the statement's result. One without a result set still runs,
    // and ENoResultSet then says so and how many records it changed.
    Result open();

protected:
    PreparedQuery(StatementKind kind, const std::vector<QString>& paramNames);

private:
    StatementKind kind_;
    std::vector<Param> params_;
};

}  // namespace engine
