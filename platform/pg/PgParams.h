// What a PostgreSQL connection is opened with: the alias's server, port,
// database and user, and the password the login gave. Nothing here is
// written anywhere; the password lives only as long as the connection.
#pragma once

#include <QString>

class TStrings;

namespace engine {

struct PgConnectParams {
    QString host;      // a host name, an address, or a Unix socket folder
    QString port;      // empty: the client library's default
    QString database;  // empty: the user's name, as libpq does
    QString user;
    QString password;  // empty: libpq's password file or no password

    // From the alias parameters ("SERVER NAME", "PORT", "DATABASE NAME",
    // "USER NAME") and the login parameters ("USER NAME", "PASSWORD"). The
    // login's user name wins over the alias's; a password is taken from the
    // login only, never from the alias.
    static PgConnectParams FromAlias(const TStrings& alias, const TStrings& login);

    // For messages and the trace: every parameter but the password.
    QString describe() const;
};

}  // namespace engine
