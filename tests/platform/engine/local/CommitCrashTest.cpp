// Commits of several tables of one folder cut short at every step of their
// writes, the way a crash ends them (the process exits on the spot): after
// the folder is opened again every table of the commit reads all old or all
// new, together, and no stage folder, temporary or journal is left.
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>

#include "engine/Drivers.h"
#include "platform/engine/EngineFixture.h"
#include "platform/rtl/TestFiles.h"
#include "rtl/Exceptions.h"
#include "tables/FileSet.h"

namespace enginetest {
namespace {

int g_steps = 0;
int g_crashAt = -1;

void CrashAtStep(int) {
    if (g_steps++ == g_crashAt) _exit(3);
}

struct CrashCase {
    const char* name;
    std::vector<const char*> statements;  // run in one transaction
};

void PrintTo(const CrashCase& c, std::ostream* os) {
    *os << c.name;
}

std::unique_ptr<engine::DriverConnection> Open(const QString& folder) {
    engine::OpenOptions options;
    options.rules = std::make_shared<engine::PatternFormatRules>();
    return engine::OpenDatabase(folder, nullptr, options);
}

// The rows of each table the commits touch, "<none>" for one that is not
// there.
QStringList TablesOf(const QString& folder) {
    const auto db = Open(folder);
    QStringList state;
    for (const char* t : {"a.db", "b.db", "c.dbf", "d.dbf"}) {
        if (!QFileInfo::exists(QDir(folder).filePath(QLatin1String(t)))) {
            state << QStringLiteral("%1: <none>").arg(QLatin1String(t));
            continue;
        }
        const QStringList rows = ResultText(
            db->prepare(QStringLiteral(R"(SELECT * FROM "%1" ORDER BY 1)").arg(QLatin1String(t)))
                ->open());
        // The long memos shortened, so that a failure reads.
        state << QLatin1String(t) + QStringLiteral(": ") +
                     rows.join(u';').replace(QString(300, u'м'), QStringLiteral("M300"));
    }
    return state;
}

// What a write leaves beside the tables while it is at work (the folder's
// lock file stays for good).
QStringList Leftovers(const QString& folder) {
    QStringList left;
    for (const QString& name :
         QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        if ((name.startsWith(u'.') && name != QLatin1String(".qg-locks")) || name.contains(QStringLiteral(".qgtmp-")) ||
            name.endsWith(QStringLiteral("-journal")) ||
            name.endsWith(QStringLiteral(".qgj"), Qt::CaseInsensitive))
            left << name;
    return left;
}

void MakeTables(const QString& folder) {
    const auto db = Open(folder);
    const QString memo = QString(300, u'м');
    for (const QString& sql : {
             QStringLiteral(R"(CREATE TABLE "a.db" (Id INTEGER, Name CHAR(10), Note MEMO, )"
                            R"(PRIMARY KEY (Id)))"),
             QStringLiteral(R"(CREATE TABLE "b.db" (Id INTEGER, Name CHAR(10), PRIMARY KEY (Id)))"),
             QStringLiteral(R"(CREATE TABLE "c.dbf" (Id INTEGER, Note MEMO))"),
             QStringLiteral(R"(INSERT INTO "a.db" VALUES (1, "old", "%1old"))").arg(memo),
             QStringLiteral(R"(INSERT INTO "a.db" VALUES (2, "old", "%1old"))").arg(memo),
             QStringLiteral(R"(INSERT INTO "b.db" VALUES (1, "old"))"),
             QStringLiteral(R"(INSERT INTO "c.dbf" VALUES (1, "%1old"))").arg(memo),
         })
        db->prepare(sql)->run();
}

// Runs the commit in a child that ends at the hook's call number crashAt
// (-1: never); answers the child's exit status.
int CommitInChild(const QString& folder, const CrashCase& c, int crashAt) {
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        g_steps = 0;
        g_crashAt = crashAt;
        tables::SetCommitStepHook(CrashAtStep);
        try {
            const auto db = Open(folder);
            db->startTransaction(tiDirtyRead);
            for (const char* sql : c.statements)
                db->prepare(
                      QString::fromUtf8(sql).replace(QStringLiteral("MEMO300"), QString(300, u'м')))
                    ->run();
            db->commit();
        } catch (...) {
            _exit(2);
        }
        _exit(0);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

class CommitCrash : public ::testing::TestWithParam<CrashCase> {};

TEST_P(CommitCrash, EveryTableReadsAllOldOrAllNewAfterEveryStep) {
    QStringList before;
    QStringList after;
    {
        TempFolder folder;
        MakeTables(folder.Path());
        before = TablesOf(folder.Path());
        ASSERT_EQ(CommitInChild(folder.Path(), GetParam(), -1), 0);
        after = TablesOf(folder.Path());
        ASSERT_NE(after, before);
        EXPECT_EQ(Leftovers(folder.Path()), QStringList());
    }
    bool finished = false;
    int crashes = 0;
    for (int step = 0; !finished && step < 200; ++step) {
        TempFolder folder;
        MakeTables(folder.Path());
        const int status = CommitInChild(folder.Path(), GetParam(), step);
        ASSERT_TRUE(status == 0 || status == 3) << "step " << step << ": status " << status;
        finished = status == 0;
        crashes += status == 3 ? 1 : 0;
        const QStringList now = TablesOf(folder.Path());
        EXPECT_TRUE(now == before || now == after)
            << "step " << step << ": " << now.join(u'\n').toStdString();
        EXPECT_EQ(Leftovers(folder.Path()), QStringList()) << "step " << step;
    }
    EXPECT_TRUE(finished);
    // The commit's own journal and renames are among the steps.
    EXPECT_GT(crashes, 4);
}

INSTANTIATE_TEST_SUITE_P(
    Commits, CommitCrash,
    ::testing::Values(
        CrashCase{"Rewrites",
                  {R"(UPDATE "a.db" t SET t.Name = "new", t.Note = "MEMO300new")",
                   R"(UPDATE "b.db" t SET t.Name = "new")",
                   R"(UPDATE "c.dbf" t SET t.Note = "MEMO300new")"}},
        CrashCase{"DropCreateAndRewrite",
                  {R"(DROP TABLE "b.db")", R"(CREATE TABLE "d.dbf" (Id INTEGER, Note MEMO))",
                   R"(INSERT INTO "d.dbf" VALUES (1, "MEMO300new"))",
                   R"(UPDATE "a.db" t SET t.Name = "new")"}},
        CrashCase{"DropAndCreateOfOneName",
                  {R"(DROP TABLE "c.dbf")", R"(CREATE TABLE "c.dbf" (Id INTEGER, Note MEMO))",
                   R"(INSERT INTO "c.dbf" VALUES (7, "MEMO300new"))",
                   R"(UPDATE "b.db" t SET t.Name = "new")"}}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace enginetest
