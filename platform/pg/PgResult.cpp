// Reading results of the PostgreSQL client library.
#include "pg/PgResult.h"

#include <libpq-fe.h>

#include "pg/PgTypes.h"
#include "rtl/Exceptions.h"

namespace engine {

void PgResult::Free::operator()(pg_result* r) const {
    PQclear(r);
}

PgResult::PgResult(pg_result* result) : result_(result) {
    const int n = columnCount();
    fields_.reserve(static_cast<size_t>(n));
    for (int c = 0; c < n; ++c) {
        const PgFieldType t = FieldTypeOf(PQftype(result, c), PQfmod(result, c));
        fields_.push_back({QString::fromUtf8(PQfname(result, c)), t.type, t.size});
    }
}

PgResult::~PgResult() = default;
PgResult::PgResult(PgResult&&) noexcept = default;
PgResult& PgResult::operator=(PgResult&&) noexcept = default;

bool PgResult::hasRows() const {
    return result_ && PQresultStatus(result_.get()) == PGRES_TUPLES_OK;
}

int PgResult::columnCount() const {
    return result_ ? PQnfields(result_.get()) : 0;
}

qint64 PgResult::recordCount() const {
    return result_ ? PQntuples(result_.get()) : 0;
}

qint64 PgResult::changed() const {
    if (!result_) return 0;
    // Only INSERT, UPDATE, DELETE, MERGE and the like fill in a count; for a
    // SELECT it is the number of rows, which is no change.
    if (PQresultStatus(result_.get()) == PGRES_TUPLES_OK) {
        const QString tag = commandStatus();
        if (tag.startsWith(QLatin1String("SELECT"))) return 0;
    }
    return QByteArray(PQcmdTuples(result_.get())).toLongLong();
}

QString PgResult::commandStatus() const {
    return result_ ? QString::fromUtf8(PQcmdStatus(result_.get())) : QString();
}

unsigned PgResult::columnTypeOid(int column) const {
    checkColumn(column);
    return PQftype(result_.get(), column);
}

void PgResult::checkColumn(int column) const {
    if (column < 0 || column >= columnCount())
        throw EDBEngineError(QStringLiteral("No field %1 in the result").arg(column));
}

bool PgResult::isNull(qint64 row, int column) const {
    checkColumn(column);
    if (row < 0 || row >= recordCount())
        throw EDBEngineError(QStringLiteral("No record %1 in the result").arg(row));
    return PQgetisnull(result_.get(), static_cast<int>(row), column) != 0;
}

Value PgResult::value(qint64 row, int column) const {
    if (isNull(row, column)) return {};
    const int r = static_cast<int>(row);
    return ValueFromText(PQftype(result_.get(), column), PQgetvalue(result_.get(), r, column),
                         PQgetlength(result_.get(), r, column));
}

Record PgResult::record(qint64 row) const {
    Record rec;
    const int n = columnCount();
    rec.reserve(static_cast<size_t>(n));
    for (int c = 0; c < n; ++c) rec.push_back(value(row, c));
    return rec;
}

Result PgResult::toResult() const {
    std::vector<Record> records;
    const qint64 n = recordCount();
    records.reserve(static_cast<size_t>(n));
    for (qint64 r = 0; r < n; ++r) records.push_back(record(r));
    return Result(fields_, std::move(records));
}

}  // namespace engine
