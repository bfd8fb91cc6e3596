// Logging in to the server: parameters from an alias and a login, refused
// logins and unreachable servers, libpq's password file, and input that
// tries to smuggle connection options in.
#include <sys/stat.h>

#include <QFile>

#include "PgFixture.h"
#include "rtl/StringList.h"

namespace pgtest {
namespace {

using engine::EPgError;
using engine::PgConnection;
using engine::PgConnectParams;

TEST(PgParamsTest, AliasAndLoginMake_TheParameters) {
    struct Case {
        const char* what;
        const char* alias;  // lines of the parameter lists
        const char* login;
        PgConnectParams want;
    };
    const Case cases[] = {
        {"all from the alias and the login",
         "SERVER NAME=db.example\nPORT=5433\nDATABASE NAME=sales\nUSER NAME=anna",
         "USER NAME=anna\nPASSWORD=p w ",
         {"db.example", "5433", "sales", "anna", "p w "}},
        {"the login's user wins",
         "SERVER NAME=h\nUSER NAME=anna",
         "USER NAME=boris",
         {"h", "", "", "boris", ""}},
        {"an empty login user leaves the alias's",
         "USER NAME=anna",
         "USER NAME=",
         {"", "", "", "anna", ""}},
        {"a password in the alias is never used", "PASSWORD=stored", "", {"", "", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TStringList alias, loginParams;
        alias.SetText(QString::fromUtf8(c.alias));
        loginParams.SetText(QString::fromUtf8(c.login));
        const PgConnectParams p = PgConnectParams::FromAlias(alias, loginParams);
        EXPECT_EQ(p.host, c.want.host);
        EXPECT_EQ(p.port, c.want.port);
        EXPECT_EQ(p.database, c.want.database);
        EXPECT_EQ(p.user, c.want.user);
        EXPECT_EQ(p.password, c.want.password);
    }
}

TEST(PgParamsTest, DescriptionLeavesThePasswordOut) {
    const PgConnectParams p{"/run/pg", "5432", "sales", "anna", "Secret-77"};
    EXPECT_EQ(p.describe(), "host=/run/pg port=5432 dbname=sales user=anna");
}

using PgConnectTest = PgTest;

TEST_F(PgConnectTest, LoginFromAliasParametersReachesTheDatabase) {
    TStringList alias;
    alias.SetValue(QStringLiteral("SERVER NAME"), server->socketDir());
    alias.SetValue(QStringLiteral("PORT"), server->port());
    alias.SetValue(QStringLiteral("DATABASE NAME"), database);
    TStringList loginParams;
    loginParams.SetValue(QStringLiteral("USER NAME"), server->user());
    loginParams.SetValue(QStringLiteral("PASSWORD"), server->password());

    PgConnection c(PgConnectParams::FromAlias(alias, loginParams));
    EXPECT_TRUE(c.isSqlBased());
    EXPECT_GE(c.serverVersion(), 100000);
    EXPECT_EQ(ResultText(c.exec(QStringLiteral("SELECT current_user, current_database()"))),
              QStringList{server->user() + u'|' + database});
}

TEST_F(PgConnectTest, FailedLoginsRaiseTheServersMessageWithoutThePassword) {
    const QString wrong = QStringLiteral("Wrong-Pass-93");
    struct Case {
        const char* what;
        PgConnectParams params;
        const char* expected;  // part of the message
    };
    const Case cases[] = {
        {"wrong password",
         {server->socketDir(), server->port(), database, server->user(), wrong},
         "password authentication failed"},
        {"no password",
         {server->socketDir(), server->port(), database, server->user(), ""},
         "no password supplied"},
        {"unknown user",
         {server->socketDir(), server->port(), database, "nobody", wrong},
         "password authentication failed"},
        {"unknown database",
         {server->socketDir(), server->port(), "nosuchdb", server->user(), server->password()},
         "does not exist"},
        {"unreachable server",
         {server->socketDir() + "/none", server->port(), database, server->user(), wrong},
         "No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TraceLog trace;
        try {
            PgConnection connection(c.params, trace.sink());
            ADD_FAILURE() << "connected";
        } catch (const EPgError& e) {
            EXPECT_TRUE(e.Message().contains(QLatin1String(c.expected))) << e.what();
            EXPECT_FALSE(e.Message().contains(wrong)) << e.what();
            EXPECT_FALSE(e.Message().contains(server->password())) << e.what();
            EXPECT_EQ(trace.texts(engine::TraceCategory::Error), QStringList{e.Message()});
        }
        EXPECT_FALSE(trace.all().contains(wrong));
    }
}

// The fields are values, never connection text: a database name that
// looks like options or a URI names a database of that name and nothing
// else.
TEST_F(PgConnectTest, OptionsHiddenInFieldsStayPlainValues) {
    const QString tricks[] = {
        QStringLiteral("%1 user=qgadmin").arg(database),
        QStringLiteral("postgresql://qgadmin@/postgres"),
        QStringLiteral("dbname=postgres"),
    };
    for (const QString& name : tricks) {
        SCOPED_TRACE(name.toStdString());
        PgConnectParams p = login();
        p.database = name;
        try {
            PgConnection c(p);
            ADD_FAILURE() << "connected to "
                          << ResultText(c.exec(QStringLiteral("SELECT current_database()")))
                                 .join(u',')
                                 .toStdString();
        } catch (const EPgError& e) {
            EXPECT_TRUE(e.Message().contains(QLatin1String("does not exist"))) << e.what();
        }
    }
}

// libpq's password file fills in a password the login left empty.
TEST_F(PgConnectTest, PasswordFileServesAnEmptyPassword) {
    QString escaped = server->password();
    escaped.replace(u'\\', QStringLiteral("\\\\")).replace(u':', QStringLiteral("\\:"));
    const QString line =
        QStringLiteral("%1:%2:%3:%4:%5\n")
            .arg(server->socketDir(), server->port(), database, server->user(), escaped);
    const QByteArray path = qgetenv("PGPASSFILE");
    ASSERT_FALSE(path.isEmpty());
    {
        QFile f(QString::fromLocal8Bit(path));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(line.toUtf8());
    }
    ASSERT_EQ(chmod(path.constData(), 0600), 0);

    PgConnectParams p = login();
    p.password.clear();
    PgConnection c(p);
    EXPECT_EQ(ResultText(c.exec(QStringLiteral("SELECT current_user"))),
              QStringList{server->user()});
    QFile::remove(QString::fromLocal8Bit(path));
}

}  // namespace
}  // namespace pgtest
