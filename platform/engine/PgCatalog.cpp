// The server's tables, views and columns, read from its system catalogs.
#include <libpq-fe.h>

#include <algorithm>

#include "engine/PgConnection.h"
#include "engine/PgTypes.h"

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

// A name as the table list shows it: bare when the search path finds it,
// else "schema.name". A bare name that is visible wins over a split one.
constexpr const char* kFindTableSql = R"(
SELECT c.oid
FROM pg_catalog.pg_class c
JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace
WHERE c.relkind IN ('r', 'p', 'v', 'm', 'f')
  AND ((c.relname = $1 AND pg_catalog.pg_table_is_visible(c.oid))
       OR (n.nspname = $2 AND c.relname = $3))
ORDER BY c.relname = $1 AND pg_catalog.pg_table_is_visible(c.oid) DESC
LIMIT 1)";

// A domain's column is read as the type the domain is made from.
constexpr const char* kColumnsSql = R"(
SELECT a.attname,
       CASE WHEN t.typtype = 'd' THEN t.typbasetype ELSE a.atttypid END,
       CASE WHEN t.typtype = 'd' THEN t.typtypmod ELSE a.atttypmod END
FROM pg_catalog.pg_attribute a
JOIN pg_catalog.pg_type t ON t.oid = a.atttypid
WHERE a.attrelid = $1 AND a.attnum > 0 AND NOT a.attisdropped
ORDER BY a.attnum)";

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

unsigned PgConnection::findTable(const QString& table) {
    const qsizetype dot = table.indexOf(u'.');
    const Value schema = dot > 0 ? Value{table.left(dot)} : Value{};
    const Value name = dot > 0 ? Value{table.mid(dot + 1)} : Value{};
    const PgResult r = exec(QString::fromLatin1(kFindTableSql), {Value{table}, schema, name});
    if (r.recordCount() == 0)
        fail(QStringLiteral("Table does not exist: %1").arg(table), QStringLiteral("42P01"));
    return static_cast<unsigned>(std::get<qint64>(r.value(0, 0)));
}

std::vector<ColumnDef> PgConnection::columns(const QString& table) {
    const unsigned oid = findTable(table);
    const PgResult r = exec(QString::fromLatin1(kColumnsSql), {Value{qint64{oid}}});
    std::vector<ColumnDef> list;
    const int n = static_cast<int>(r.recordCount());
    list.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const PgFieldType t = FieldTypeOf(static_cast<unsigned>(std::get<qint64>(r.value(i, 1))),
                                          static_cast<int>(std::get<qint64>(r.value(i, 2))));
        list.push_back({Text(r, i, 0), t.type, t.size});
    }
    return list;
}

}  // namespace engine
