// Connection parameters of a PostgreSQL alias.
#include "pg/PgParams.h"

#include <QStringList>

#include "rtl/StringList.h"

namespace engine {

// Gathers the connection parameters from the alias and login lists, with outer spaces trimmed from
// all but the password, and writes the ones fit to be shown as one line.
PgConnectParams PgConnectParams::FromAlias(const TStrings& alias, const TStrings& login) {
    PgConnectParams p;
    p.host = alias.Values(QStringLiteral("SERVER NAME")).trimmed();
    p.port = alias.Values(QStringLiteral("PORT")).trimmed();
    p.database = alias.Values(QStringLiteral("DATABASE NAME")).trimmed();
    p.user = login.Values(QStringLiteral("USER NAME")).trimmed();
    // Trimming comes first, so a login name of spaces alone also falls back to the alias's.
    if (p.user.isEmpty()) p.user = alias.Values(QStringLiteral("USER NAME")).trimmed();
    // Spaces may belong to a password; it is used exactly as typed.
    p.password = login.Values(QStringLiteral("PASSWORD"));
    return p;
}

QString PgConnectParams::describe() const {
    QStringList parts;
    // Empty parameters are left out: a host and a database alone give "host=db1 dbname=sales".
    const auto add = [&parts](const char* key, const QString& value) {
        if (!value.isEmpty()) parts << QStringLiteral("%1=%2").arg(QLatin1String(key), value);
    };
    add("host", host);
    add("port", port);
    add("dbname", database);
    add("user", user);
    return parts.join(u' ');
}

}  // namespace engine
