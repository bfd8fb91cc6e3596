// A statement prepared on the PostgreSQL server: its parameter places and
// result fields are known before it runs, and it runs again and again with
// new values bound to $1, $2 ...; the values never become part of the text.
#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

#include "engine/Value.h"
#include "pg/PgResult.h"

namespace engine {

class PgConnection;

class PgStatement {
public:
    // Frees the statement on the server.
    ~PgStatement();
    PgStatement(const PgStatement&) = delete;
    PgStatement& operator=(const PgStatement&) = delete;

    const QString& text() const { return text_; }
    int paramCount() const { return static_cast<int>(paramTypes_.size()); }
    // The type the server gave each place, as an object id.
    const std::vector<unsigned>& paramTypes() const { return paramTypes_; }
    // The fields of the rows it returns; empty for a statement without rows.
    const std::vector<ResultField>& fields() const { return fields_; }

    // Runs with one value per place; raises EPgError for a wrong count and
    // for what the server refuses.
    PgResult execute(const std::vector<Value>& params = {});

private:
    friend class PgConnection;
    PgStatement(PgConnection& connection, const QString& name, const QString& text);

    PgConnection& connection_;
    QByteArray name_;
    QString text_;
    std::vector<unsigned> paramTypes_;
    std::vector<ResultField> fields_;
};

}  // namespace engine
