// A throwaway PostgreSQL server for the driver's tests: a fresh cluster in
// a temporary folder, reached only through a Unix socket there, with
// password logins, stopped and removed when the tests end. As root it runs
// as the postgres system user, since the server refuses to run as root.
#pragma once

#include <sys/types.h>

#include <QString>
#include <memory>

#include "pg/PgParams.h"

namespace pgtest {

class PgServer {
public:
    // The server of this test program, started on first use. Null when no
    // server can be started here; reason then says why.
    static PgServer* Shared(QString& reason);
    // Stops the shared server; the next Shared() starts a new one.
    static void StopShared();

    ~PgServer();
    PgServer(const PgServer&) = delete;
    PgServer& operator=(const PgServer&) = delete;

    const QString& socketDir() const { return dir_; }
    QString port() const { return QStringLiteral("54329"); }
    // The superuser, with password login like everyone else.
    engine::PgConnectParams admin(const QString& database = QStringLiteral("postgres")) const;
    // The ordinary login role the tests connect as.
    const QString& user() const { return user_; }
    const QString& password() const { return password_; }
    engine::PgConnectParams login(const QString& database) const;

private:
    PgServer() = default;
    void start();  // raises std::runtime_error saying what failed
    void stop();

    QString dir_;
    pid_t pid_ = -1;
    QString adminPassword_;
    QString user_ = QStringLiteral("qguser");
    QString password_;
};

}  // namespace pgtest
