// A connection of the engine to one place of tables: statements of the
// local dialect are prepared into queries and run on SQLite over the
// decoded tables, and changes go back to the tables when a statement ends.
#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "engine/Ast.h"
#include "engine/FormatRules.h"
#include "engine/Result.h"
#include "engine/TableSource.h"

namespace engine {

class Connection;
class SqliteStatement;

class Query {
public:
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    StatementKind kind() const { return kind_; }
    bool hasResultSet() const { return kind_ == StatementKind::Select; }
    // One entry per parameter place, in text order.
    std::vector<Param>& params() { return params_; }
    const std::vector<Param>& params() const { return params_; }
    // The statement as SQLite runs it.
    const QString& sqliteText() const { return translation_.sql; }

    struct Outcome {
        std::optional<Result> result;  // a SELECT's; empty: no result set
        qint64 changed = 0;            // records inserted, updated or deleted
    };
    // Runs the statement. Changes reach the tables before it returns; a
    // failure leaves them as they were.
    Outcome run();

private:
    friend class Connection;
    Query(Connection& connection, Statement statement, Translation translation);

    Result readResult();
    void bindParams();

    Connection& connection_;
    Statement statement_;
    Translation translation_;
    StatementKind kind_;
    std::vector<Param> params_;
    std::unique_ptr<SqliteStatement> stmt_;
};

class Connection {
public:
    explicit Connection(std::shared_ptr<TableCatalog> catalog,
                        std::shared_ptr<const FormatRules> rules = nullptr);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void setFormatRules(std::shared_ptr<const FormatRules> rules);
    const FormatRules& formatRules() const { return *rules_; }

    // Parses, resolves and prepares; raises EDBEngineError for text that is
    // no valid statement, naming what is wrong and where.
    std::unique_ptr<Query> prepare(const QString& text);

private:
    friend class Query;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::shared_ptr<const FormatRules> rules_;
};

}  // namespace engine
