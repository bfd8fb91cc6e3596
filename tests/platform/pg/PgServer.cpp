// Starting and stopping the tests' own PostgreSQL server.
#include "PgServer.h"

#include <fcntl.h>
#include <grp.h>
#include <libpq-fe.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStringList>
#include <QThread>
#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "pg/PgConnection.h"

namespace pgtest {
namespace {

std::unique_ptr<PgServer> gServer;
QString gFailure;  // why the last start failed; a failed start is not tried again

[[noreturn]] void Fail(const QString& what) {
    throw std::runtime_error(what.toStdString());
}

// The newest installed server's programs.
QString FindBinDir() {
    QDir root(QStringLiteral("/usr/lib/postgresql"));
    QStringList versions = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(versions.begin(), versions.end(),
              [](const QString& a, const QString& b) { return a.toInt() > b.toInt(); });
    for (const QString& v : versions) {
        const QString bin = root.filePath(v + QStringLiteral("/bin"));
        if (QFile::exists(bin + QStringLiteral("/initdb")) &&
            QFile::exists(bin + QStringLiteral("/postgres")))
            return bin;
    }
    Fail(
        QStringLiteral("no PostgreSQL server installed (/usr/lib/postgresql/*/bin/initdb); "
                       "install the postgresql package"));
}

struct Account {
    uid_t uid;
    gid_t gid;
};

// The server refuses to run as root; then it runs as the postgres user.
std::optional<Account> RunAs() {
    if (geteuid() != 0) return std::nullopt;
    const passwd* pw = getpwnam("postgres");
    if (pw == nullptr)
        Fail(
            QStringLiteral("running as root and there is no postgres system user to run the "
                           "server as"));
    return Account{pw->pw_uid, pw->pw_gid};
}

QString RandomWord() {
    return QString::number(QRandomGenerator::system()->generate64(), 36);
}

// Starts a program with its output going to a log file. The server child
// gets SIGINT (a fast shutdown) when the test program dies, so no server
// outlives a crashed test.
pid_t Spawn(const QStringList& args, const std::optional<Account>& as, const QString& logFile,
            bool dieWithParent) {
    std::vector<std::string> strings;
    for (const QString& a : args) strings.push_back(a.toStdString());
    std::vector<char*> argv;
    for (std::string& s : strings) argv.push_back(s.data());
    argv.push_back(nullptr);
    const std::string log = logFile.toStdString();
    const pid_t parent = getpid();

    const pid_t pid = fork();
    if (pid < 0) Fail(QStringLiteral("fork failed"));
    if (pid > 0) return pid;
    // The child: only calls that are safe after fork.
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    const int in = open("/dev/null", O_RDONLY);
    if (out < 0 || in < 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    if (as && (setgroups(1, &as->gid) != 0 || setgid(as->gid) != 0 || setuid(as->uid) != 0))
        _exit(126);
    // Set after the change of user, which clears it.
    if (dieWithParent && (prctl(PR_SET_PDEATHSIG, SIGINT) != 0 || getppid() != parent)) _exit(126);
    execv(argv[0], argv.data());
    _exit(127);
}

QString LogTail(const QString& logFile) {
    QFile f(logFile);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray all = f.readAll();
    return QString::fromUtf8(all.right(1500)).trimmed();
}

void WriteFile(const QString& path, const QByteArray& data, const std::optional<Account>& as) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size())
        Fail(QStringLiteral("cannot write %1").arg(path));
    f.close();
    const std::string p = path.toStdString();
    if (as && chown(p.c_str(), as->uid, as->gid) != 0)
        Fail(QStringLiteral("cannot hand %1 to the postgres user").arg(path));
}

}  // namespace

PgServer* PgServer::Shared(QString& reason) {
    if (gServer) return gServer.get();
    if (!gFailure.isEmpty()) {
        reason = gFailure;
        return nullptr;
    }
    std::unique_ptr<PgServer> server(new PgServer);
    try {
        server->start();
    } catch (const std::exception& e) {
        gFailure = QString::fromUtf8(e.what());
        reason = gFailure;
        return nullptr;
    }
    gServer = std::move(server);
    return gServer.get();
}

void PgServer::StopShared() {
    gServer.reset();
}

PgServer::~PgServer() {
    stop();
}

engine::PgConnectParams PgServer::admin(const QString& database) const {
    return {dir_, port(), database, QStringLiteral("qgadmin"), adminPassword_};
}

engine::PgConnectParams PgServer::login(const QString& database) const {
    return {dir_, port(), database, user_, password_};
}

void PgServer::start() {
    const QString bin = FindBinDir();
    const std::optional<Account> as = RunAs();

    // As root the folder goes to /tmp, which the postgres user can reach
    // whatever TMPDIR says; the socket path must stay short either way.
    const QString base = as ? QStringLiteral("/tmp") : QDir::tempPath();
    QByteArray pattern = (base + QStringLiteral("/qg-pg-XXXXXX")).toLocal8Bit();
    if (mkdtemp(pattern.data()) == nullptr) Fail(QStringLiteral("cannot make a temporary folder"));
    dir_ = QString::fromLocal8Bit(pattern);
    if (as && chown(pattern.constData(), as->uid, as->gid) != 0)
        Fail(QStringLiteral("cannot hand %1 to the postgres user").arg(dir_));

    // A test must reach this server only, whatever the environment says.
    for (const char* var : {"PGHOST", "PGHOSTADDR", "PGPORT", "PGUSER", "PGPASSWORD", "PGDATABASE",
                            "PGSERVICE", "PGSERVICEFILE", "PGOPTIONS", "PGSSLMODE"})
        unsetenv(var);
    setenv("PGPASSFILE", (dir_ + QStringLiteral("/pgpass")).toLocal8Bit().constData(), 1);

    adminPassword_ = QStringLiteral("adm-") + RandomWord();
    // Quotes, blanks, '=' and a backslash: a password that would break a
    // connection string pasted together.
    password_ = QStringLiteral("pw' %1 =\\x").arg(RandomWord());

    const QString data = dir_ + QStringLiteral("/data");
    const QString log = dir_ + QStringLiteral("/server.log");
    const QString pwFile = dir_ + QStringLiteral("/adminpw");
    WriteFile(pwFile, adminPassword_.toUtf8(), as);
    const pid_t initdb =
        Spawn({bin + QStringLiteral("/initdb"), QStringLiteral("-D"), data, QStringLiteral("-U"),
               QStringLiteral("qgadmin"), QStringLiteral("--pwfile=") + pwFile,
               QStringLiteral("--auth=scram-sha-256"), QStringLiteral("-E"), QStringLiteral("UTF8"),
               QStringLiteral("--locale=C.UTF-8"), QStringLiteral("-N")},
              as, log, false);
    int status = 0;
    waitpid(initdb, &status, 0);
    QFile::remove(pwFile);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        Fail(QStringLiteral("initdb failed: %1").arg(LogTail(log)));

    pid_ = Spawn(
        {bin + QStringLiteral("/postgres"), QStringLiteral("-D"), data, QStringLiteral("-k"), dir_,
         QStringLiteral("-p"), port(), QStringLiteral("-c"), QStringLiteral("listen_addresses="),
         QStringLiteral("-c"), QStringLiteral("fsync=off"), QStringLiteral("-c"),
         QStringLiteral("full_page_writes=off"), QStringLiteral("-c"),
         QStringLiteral("max_connections=20"), QStringLiteral("-c"),
         QStringLiteral("shared_buffers=16MB")},
        as, log, true);

    const QByteArray host = dir_.toLocal8Bit(), portText = port().toLatin1();
    const char* keys[] = {"host", "port", "dbname", nullptr};
    const char* values[] = {host.constData(), portText.constData(), "postgres", nullptr};
    for (int waited = 0;; waited += 20) {
        if (PQpingParams(keys, values, 0) == PQPING_OK) break;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            Fail(QStringLiteral("the server stopped at start: %1").arg(LogTail(log)));
        }
        if (waited > 30000) Fail(QStringLiteral("the server did not start in 30 seconds"));
        QThread::msleep(20);
    }

    engine::PgConnection db(admin());
    db.exec(QStringLiteral("CREATE ROLE %1 LOGIN CREATEDB PASSWORD %2")
                .arg(db.quoteIdentifier(user_), db.quoteLiteral(password_)));
}

void PgServer::stop() {
    if (pid_ > 0) {
        kill(pid_, SIGINT);
        int status = 0;
        bool gone = false;
        for (int waited = 0; waited < 30000 && !gone; waited += 20) {
            gone = waitpid(pid_, &status, WNOHANG) == pid_;
            if (!gone) QThread::msleep(20);
        }
        if (!gone) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
        }
        pid_ = -1;
    }
    if (!dir_.isEmpty()) QDir(dir_).removeRecursively();
}

}  // namespace pgtest
