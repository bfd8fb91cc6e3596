// The server's tables, views and columns, read from its system catalogs.
#include <libpq-fe.h>

#include <algorithm>

#include "pg/PgConnection.h"
#include "pg/PgTypes.h"

namespace engine {
namespace {

// Tables, partitioned tables, views, materialised views and foreign
// tables; other sessions' temporary tables are out of reach and left out.
constexpr const char* kTablesSql = R"(
SELECT n.nspname, c.relname, c.relkind IN ('v', 'm'),
       n.nspname IN ('pg_catalog', 'information_schema'),
       pg_catalog.pg_table_is_visible(c.oid)
FROM pg_catalog.pg_class c
JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace
WHERE c.relkind IN ('r', 'p', 'v', 'm', 'f')
  AND n.nspname NOT LIKE 'pg\_toast%'
  AND (c.relpersistence <> 't' OR pg_catalog.pg_table_is_visible(c.oid))
  AND ($1 OR n.nspname NOT IN ('pg_catalog', 'information_schema')))";

// A name as the table list shows it (bare when the search path finds it,
// else "schema.name"), or one that differs from it only in case. The same
// spelling wins over another, a visible table over a hidden one.
constexpr const char* kFindTableSql = R"(
SELECT c.oid, n.nspname, c.relname
FROM pg_catalog.pg_class c
JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace
WHERE c.relkind IN ('r', 'p', 'v', 'm', 'f')
  AND ((lower(c.relname) = lower(CAST($1 AS text)) AND pg_catalog.pg_table_is_visible(c.oid))
       OR (lower(n.nspname) = lower(CAST($2 AS text))
           AND lower(c.relname) = lower(CAST($3 AS text))))
ORDER BY COALESCE(c.relname = CAST($1 AS text), false) DESC,
         COALESCE(n.nspname = CAST($2 AS text) AND c.relname = CAST($3 AS text), false) DESC,
         pg_catalog.pg_table_is_visible(c.oid) DESC, c.relname
LIMIT 1)";

// A domain's column is read as the type the domain is made from.
constexpr const char* kColumnsSql = R"(
SELECT a.attname,
       CASE WHEN t.typtype = 'd' THEN t.typbasetype ELSE a.atttypid END,
       CASE WHEN t.typtype = 'd' THEN t.typtypmod ELSE a.atttypmod END,
       a.attnum
FROM pg_catalog.pg_attribute a
JOIN pg_catalog.pg_type t ON t.oid = a.atttypid
WHERE a.attrelid = $1 AND a.attnum > 0 AND NOT a.attisdropped
ORDER BY a.attnum)";

// The primary key's columns by their numbers, in key order.
constexpr const char* kKeySql = R"(
SELECT k.attnum
FROM pg_catalog.pg_index i,
     unnest(CAST(i.indkey AS int2[])) WITH ORDINALITY AS k(attnum, ord)
WHERE i.indrelid = $1 AND i.indisprimary
ORDER BY k.ord)";

QString Text(const PgResult& r, int row, int column) {
    return QString::fromUtf8(PQgetvalue(r.handle(), row, column));
}

bool Flag(const PgResult& r, int row, int column) {
    return PQgetvalue(r.handle(), row, column)[0] == 't';
}

}  // namespace

std::vector<PgTable> PgConnection::tables(bool systemTables) {
    const PgResult r = exec(QString::fromLatin1(kTablesSql), {Value{systemTables}});
    std::vector<PgTable> list;
    const int n = static_cast<int>(r.recordCount());
    list.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        PgTable t;
        t.schema = Text(r, i, 0);
        t.name = Text(r, i, 1);
        t.view = Flag(r, i, 2);
        t.system = Flag(r, i, 3);
        t.displayName = Flag(r, i, 4) ? t.name : t.schema + u'.' + t.name;
        list.push_back(std::move(t));
    }
    std::sort(list.begin(), list.end(), [](const PgTable& a, const PgTable& b) {
        return a.displayName.compare(b.displayName, Qt::CaseInsensitive) < 0;
    });
    return list;
}

PgConnection::FoundTable PgConnection::findTable(const QString& table) {
    const qsizetype dot = table.indexOf(u'.');
    const Value schema = dot > 0 ? Value{table.left(dot)} : Value{};
    const Value name = dot > 0 ? Value{table.mid(dot + 1)} : Value{};
    const PgResult r = exec(QString::fromLatin1(kFindTableSql), {Value{table}, schema, name});
    if (r.recordCount() == 0)
        fail(QStringLiteral("Table does not exist: %1").arg(table), QStringLiteral("42P01"));
    return {static_cast<unsigned>(std::get<qint64>(r.value(0, 0))), Text(r, 0, 1), Text(r, 0, 2)};
}

PgTableInfo PgConnection::describeTable(const QString& table) {
    const FoundTable found = findTable(table);
    PgTableInfo info{found.schema, found.name, {}, {}};
    const Value oid{qint64{found.oid}};
    const PgResult r = exec(QString::fromLatin1(kColumnsSql), {oid});
    const int n = static_cast<int>(r.recordCount());
    info.columns.reserve(static_cast<size_t>(n));
    std::vector<qint64> numbers;
    for (int i = 0; i < n; ++i) {
        const PgFieldType t = FieldTypeOf(static_cast<unsigned>(std::get<qint64>(r.value(i, 1))),
                                          static_cast<int>(std::get<qint64>(r.value(i, 2))));
        info.columns.push_back({Text(r, i, 0), t.type, t.size});
        numbers.push_back(std::get<qint64>(r.value(i, 3)));
    }
    const PgResult key = exec(QString::fromLatin1(kKeySql), {oid});
    for (qint64 k = 0; k < key.recordCount(); ++k) {
        const auto at =
            std::find(numbers.begin(), numbers.end(), std::get<qint64>(key.value(k, 0)));
        // A key over an expression has no column to name a record by.
        if (at == numbers.end()) {
            info.key.clear();
            break;
        }
        info.key.push_back(static_cast<int>(at - numbers.begin()));
    }
    return info;
}

std::vector<ColumnDef> PgConnection::columns(const QString& table) {
    return describeTable(table).columns;
}

}  // namespace engine
