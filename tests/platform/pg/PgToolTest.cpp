// qg-engine on a POSTGRESQL alias: the alias catalogue of its Windows
// directory, the password from libpq's password file, a statement of the
// local dialect with a parameter, the result as CSV.
#include <sys/stat.h>

#include <QFile>

#include "PgDriverFixture.h"
#include "support/ToolRunner.h"

namespace pgtest {
namespace {

using PgToolTest = PgDriverTest;

TEST_F(PgToolTest, SqlCommandRunsOnAServerAlias) {
    QString escaped = server->password();
    escaped.replace(u'\\', QStringLiteral("\\\\")).replace(u':', QStringLiteral("\\:"));
    const QString passFile = folder.PathOf(QStringLiteral("pgpass"));
    folder.WriteBytes(QStringLiteral("pgpass"), QStringLiteral("%1:%2:%3:%4:%5\n")
                                                    .arg(server->socketDir(), server->port(),
                                                         database, server->user(), escaped)
                                                    .toUtf8());
    ASSERT_EQ(chmod(passFile.toLocal8Bit().constData(), 0600), 0);

    const testsupport::ToolOutcome o = testsupport::RunTool(
        QStringLiteral(QG_ENGINE_TOOL),
        {QStringLiteral("sql"), QStringLiteral("--alias"), QStringLiteral("PG"),
         QStringLiteral("--short-date"), QStringLiteral("dd.mm.yyyy"), QStringLiteral("--param"),
         QStringLiteral("since=string:01.01.2024"),
         QStringLiteral(
             R"(SELECT c."Id", c."Name", c."Joined" FROM "CUST" c WHERE c."Joined" >= :since AND c."City" <> "Kazan" ORDER BY c."Id")")},
        {{QStringLiteral("QUERYGEN_WINDIR"), folder.Path()},
         {QStringLiteral("PGPASSFILE"), passFile}});
    EXPECT_EQ(o.status, 0) << o.err.toStdString();
    EXPECT_EQ(o.out, QString::fromUtf8("Id,Name,Joined\r\n1,Иванов,2024-02-01\r\n").toUtf8());
}

}  // namespace
}  // namespace pgtest
