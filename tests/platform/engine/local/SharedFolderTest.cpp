// Several programs on one folder of tables, as real processes (children
// made by fork, each with connections of its own): writers take turns and
// lose no update, readers never see a table half replaced, a transaction
// keeps others waiting to its end, a live edit of a record that another
// program changed is refused, and a program that dies lets its locks go.
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <csignal>
#include <functional>

#include "engine/Drivers.h"
#include "platform/engine/EngineFixture.h"
#include "platform/rtl/TestFiles.h"
#include "rtl/Exceptions.h"
#include "tables/TableLock.h"

namespace enginetest {
namespace {

std::unique_ptr<engine::DriverConnection> Open(const QString& folder) {
    engine::OpenOptions options;
    options.rules = std::make_shared<engine::PatternFormatRules>();
    return engine::OpenDatabase(folder, nullptr, options);
}

void Exec(engine::DriverConnection& c, const QString& sql) {
    c.prepare(sql)->run();
}

// Runs work in a child process; its exit status is 0 when work returned,
// 2 when it raised (the message goes to the file errors, when given).
pid_t Child(const std::function<void()>& work, const QString& errors = {}) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    int status = 0;
    try {
        work();
    } catch (const Exception& e) {
        if (!errors.isEmpty()) {
            QFile f(errors);
            if (f.open(QIODevice::WriteOnly)) f.write(e.Message().toUtf8());
        }
        status = 2;
    }
    ::_exit(status);
}

int Wait(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

struct Format {
    const char* name;
    const char* table;
};

void PrintTo(const Format& f, std::ostream* os) {
    *os << f.name;
}

class SharedFolder : public ::testing::TestWithParam<Format> {
protected:
    SharedFolder() { tables::SetTableLockWaitMs(20000); }
    ~SharedFolder() override { tables::SetTableLockWaitMs(5000); }

    QString table() const { return QString::fromLatin1(GetParam().table); }
    // Records 1 to count, each with N = 0.
    void make(int count) {
        auto c = Open(folder.Path());
        Exec(*c, QStringLiteral(R"(CREATE TABLE "%1" (Id INTEGER, N INTEGER))").arg(table()));
        for (int i = 1; i <= count; ++i)
            Exec(*c, QStringLiteral(R"(INSERT INTO "%1" (Id, N) VALUES (%2, 0))")
                        .arg(table())
                        .arg(i));
    }
    QStringList rows() const {
        return ResultText(Open(folder.Path())
                              ->prepare(QStringLiteral(R"(SELECT Id, N FROM "%1" ORDER BY Id)")
                                            .arg(table()))
                              ->open());
    }
    // Each of the writers adds one to N of the record its id picks, times
    // times, each in a statement of its own, all at once.
    void increment(int writers, int times, const std::function<int(int)>& idOf) {
        std::vector<pid_t> children;
        for (int w = 0; w < writers; ++w)
            children.push_back(Child([&, w] {
                auto c = Open(folder.Path());
                const QString sql = QStringLiteral(R"(UPDATE "%1" SET N = N + 1 WHERE Id = %2)")
                                        .arg(table())
                                        .arg(idOf(w));
                for (int i = 0; i < times; ++i) Exec(*c, sql);
            }));
        for (const pid_t pid : children) EXPECT_EQ(Wait(pid), 0);
    }

    TempFolder folder;
};

TEST_P(SharedFolder, WritersOfOneRecordLoseNoIncrement) {
    make(3);
    increment(8, 15, [](int) { return 2; });
    EXPECT_EQ(rows(), (QStringList{"1|0", "2|120", "3|0"}));
}

TEST_P(SharedFolder, WritersOfTheirOwnRecordsKeepEveryChange) {
    make(6);
    increment(6, 10, [](int w) { return w + 1; });
    EXPECT_EQ(rows(), (QStringList{"1|10", "2|10", "3|10", "4|10", "5|10", "6|10"}));
}

INSTANTIATE_TEST_SUITE_P(Formats, SharedFolder,
                         ::testing::Values(Format{"Paradox", "counts.db"},
                                           Format{"dBASE", "counts.dbf"},
                                           Format{"Text", "counts.txt"}),
                         [](const auto& p) { return std::string(p.param.name); });

class Locks : public ::testing::Test {
protected:
    Locks() { tables::SetTableLockWaitMs(20000); }
    ~Locks() override { tables::SetTableLockWaitMs(5000); }

    QString errorsFile() const { return folder.PathOf(QStringLiteral("errors.txt")); }
    QString errors() const {
        QFile f(errorsFile());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QStringList rows(const QString& sql) const {
        return ResultText(Open(folder.Path())->prepare(sql)->open());
    }

    TempFolder folder;
};

// Every record of the table holds one generation: N and a memo of as many
// letters. A reader that met a table file of one write and a memo file of
// another would see them disagree.
TEST_F(Locks, AReaderNeverSeesATableHalfReplaced) {
    {
        auto c = Open(folder.Path());
        Exec(*c, QStringLiteral(R"(CREATE TABLE "memo.db" (Id INTEGER, N INTEGER, M MEMO))"));
        for (int i = 1; i <= 20; ++i)
            Exec(*c, QStringLiteral(R"(INSERT INTO "memo.db" (Id, N, M) VALUES (%1, 0, ""))")
                        .arg(i));
    }
    const pid_t writer = Child([&] {
        auto c = Open(folder.Path());
        for (int k = 1; k <= 40; ++k)
            Exec(*c, QStringLiteral(R"(UPDATE "memo.db" SET N = %1, M = "%2")")
                        .arg(k)
                        .arg(QString(300 + k, u'ж')));
    });
    int reads = 0;
    bool done = false;
    while (!done) {
        done = ::waitpid(writer, nullptr, WNOHANG) == writer;
        auto c = Open(folder.Path());
        const engine::Result r =
            c->prepare(QStringLiteral(R"(SELECT N, M FROM "memo.db")"))->open();
        ASSERT_EQ(r.recordCount(), 20);
        const Value first = r.value(0, 0);
        for (qint64 i = 0; i < r.recordCount(); ++i) {
            ASSERT_EQ(r.value(i, 0), first) << "records of two writes at read " << reads;
            const qint64 n = std::get<qint64>(first);
            const Value memo = r.value(i, 1);
            const QString text = std::holds_alternative<QString>(memo) ? std::get<QString>(memo)
                                                                       : QString();
            ASSERT_EQ(text.size(), n == 0 ? 0 : 300 + n) << "a memo of another write";
        }
        ++reads;
    }
    EXPECT_GT(reads, 1);
}

TEST_F(Locks, ATransactionKeepsOtherWritersWaitingUntilItEnds) {
    auto c = Open(folder.Path());
    Exec(*c, QStringLiteral(R"(CREATE TABLE "t.dbf" (Id INTEGER, N INTEGER))"));
    Exec(*c, QStringLiteral(R"(INSERT INTO "t.dbf" (Id, N) VALUES (1, 0))"));
    c->startTransaction(tiDirtyRead);
    Exec(*c, QStringLiteral(R"(UPDATE "t.dbf" SET N = N + 10)"));

    // A writer that waits little gives up, naming the table.
    const auto other = [&](int waitMs) {
        return Child(
            [&, waitMs] {
                tables::SetTableLockWaitMs(waitMs);
                Exec(*Open(folder.Path()), QStringLiteral(R"(UPDATE "t.dbf" SET N = N + 1)"));
            },
            errorsFile());
    };
    EXPECT_EQ(Wait(other(200)), 2);
    EXPECT_TRUE(errors().contains(QStringLiteral("t.dbf"))) << errors().toStdString();
    EXPECT_TRUE(errors().contains(QStringLiteral("locked by another program")))
        << errors().toStdString();

    // One that waits long enough goes on after the commit, from the
    // committed state.
    const pid_t patient = other(20000);
    ::usleep(300 * 1000);
    c->commit();
    EXPECT_EQ(Wait(patient), 0);
    EXPECT_EQ(rows(QStringLiteral(R"(SELECT N FROM "t.dbf")")), QStringList{"11"});
}

TEST_F(Locks, ALiveEditOfARecordAnotherProgramChangedIsRefused) {
    auto c = Open(folder.Path());
    Exec(*c, QStringLiteral(R"(CREATE TABLE "p.db" (Id INTEGER, Name CHAR(10)))"));
    for (int i = 1; i <= 3; ++i)
        Exec(*c, QStringLiteral(R"(INSERT INTO "p.db" (Id, Name) VALUES (%1, "n%1"))").arg(i));
    engine::Result live =
        c->prepare(QStringLiteral(R"(SELECT * FROM "p.db" ORDER BY Id)"), true)->open();

    ASSERT_EQ(Wait(Child([&] {
                  Exec(*Open(folder.Path()),
                      QStringLiteral(R"(UPDATE "p.db" SET Name = "theirs" WHERE Id = 2)"));
              })),
              0);
    const auto edit = [&](qint64 row, const char* name) {
        Record values = live.record(row);
        values[1] = S(name);
        live.edit(row, values);
    };
    try {
        edit(1, "mine");
        FAIL() << "the stale edit was taken";
    } catch (const EDBEngineError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("changed or deleted meanwhile")))
            << e.Message().toStdString();
    }
    // A record that nobody else touched is still edited, on top of the
    // other program's change.
    edit(2, "mine");
    EXPECT_EQ(rows(QStringLiteral(R"(SELECT * FROM "p.db" ORDER BY Id)")),
              (QStringList{"1|n1", "2|theirs", "3|mine"}));
}

TEST_F(Locks, AProgramKilledWhileHoldingALockLetsItGo) {
    {
        auto c = Open(folder.Path());
        Exec(*c, QStringLiteral(R"(CREATE TABLE "k.db" (Id INTEGER, N INTEGER))"));
        Exec(*c, QStringLiteral(R"(INSERT INTO "k.db" (Id, N) VALUES (1, 0))"));
    }
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = Child([&] {
        auto c = Open(folder.Path());
        c->startTransaction(tiDirtyRead);
        Exec(*c, QStringLiteral(R"(UPDATE "k.db" SET N = 100)"));
        (void)::write(ready[1], "x", 1);
        ::pause();
    });
    char x = 0;
    ASSERT_EQ(::read(ready[0], &x, 1), 1);
    ::kill(holder, SIGKILL);
    Wait(holder);
    ::close(ready[0]);
    ::close(ready[1]);

    tables::SetTableLockWaitMs(500);
    auto c = Open(folder.Path());
    Exec(*c, QStringLiteral(R"(UPDATE "k.db" SET N = N + 1)"));
    EXPECT_EQ(rows(QStringLiteral(R"(SELECT N FROM "k.db")")), QStringList{"1"});
}

}  // namespace
}  // namespace enginetest
