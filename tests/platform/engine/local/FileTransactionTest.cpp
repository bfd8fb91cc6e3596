// Transactions on table files: a commit that changes several tables
// changes all of them or, when one cannot be written, no file at all; and
// CREATE TABLE and DROP TABLE inside a transaction reach the folder only at
// commit while the statements in it see their effect at once.
#include <QDir>
#include <QFileInfo>
#include <map>

#include "engine/Drivers.h"
#include "platform/engine/EngineFixture.h"
#include "platform/rtl/TestFiles.h"
#include "rtl/Exceptions.h"
#include "tables/FileSet.h"

namespace enginetest {
namespace {

// Every entry of the folder, hidden ones and folders included, with the
// bytes of the files.
std::map<QString, QByteArray> Snapshot(const QString& folder) {
    // Keyed by name, so two snapshots compare equal whatever order the folder lists its entries
    // in; a file added, removed or changed by one byte makes them differ.
    std::map<QString, QByteArray> files;
    for (const QFileInfo& f :
         QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        QFile file(f.filePath());
        // A folder gets a marker in place of bytes, so a file replaced by a folder of the same
        // name shows up. What lies inside a folder is not looked at.
        files[f.fileName()] =
            f.isDir() ? QByteArray("<folder>")
                      : (file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("?"));
    }
    return files;
}

// Each test starts from its own folder with two keyed tables and one with a memo field, a single
// row in each. Changes go through db; fileRows opens another connection, which shows what has
// reached the folder and not what db still holds in its transaction.
class FileTransaction : public ::testing::Test {
protected:
    // No transaction is open here, so each statement reaches the folder at once. The primary keys
    // give a.db and b.db their index files a.px and b.px, which later tests remove or look for.
    FileTransaction() {
        db = open();
        run(QStringLiteral(R"(CREATE TABLE "a.db" (Id INTEGER, Name CHAR(10), PRIMARY KEY (Id)))"));
        run(QStringLiteral(R"(CREATE TABLE "b.db" (Id INTEGER, Name CHAR(10), PRIMARY KEY (Id)))"));
        run(QStringLiteral(R"(CREATE TABLE "c.dbf" (Id INTEGER, Note MEMO))"));
        for (const char* t : {"a.db", "b.db"})
            run(QStringLiteral(R"(INSERT INTO "%1" VALUES (1, "one"))").arg(QLatin1String(t)));
        run(QStringLiteral(R"(INSERT INTO "c.dbf" VALUES (1, "memo"))"));
    }
    std::unique_ptr<engine::DriverConnection> open() {
        engine::OpenOptions options;
        options.rules = std::make_shared<engine::PatternFormatRules>();
        return engine::OpenDatabase(folder.Path(), nullptr, options);
    }
    qint64 run(const QString& sql) { return db->prepare(sql)->run().changed; }
    // What a fresh connection reads from the files.
    QStringList fileRows(const QString& table) {
        // The temporary connection lives until the end of the whole expression, so the rows are
        // turned into text before it closes.
        return ResultText(
            open()->prepare(QStringLiteral(R"(SELECT * FROM "%1")").arg(table))->open());
    }
    // Runs the statement for real: if it succeeds, its effect stays and the text returned holds
    // none of the messages the tests look for. Exceptions of other types pass through and fail the
    // test.
    QString error(const QString& sql) {
        try {
            run(sql);
        } catch (const EDBEngineError& e) {
            return e.Message();
        }
        return QStringLiteral("<no error>");
    }

    // Declared before db, so it exists when the constructor opens the connection and is destroyed
    // only after the connection is gone.
    TempFolder folder;
    std::unique_ptr<engine::DriverConnection> db;
};

struct Fault {
    const char* name;
    // Makes b.db fail at commit: a value its code page lacks fails the
    // write; a folder where its index file goes fails putting it in place,
    // after a.db is in place already.
    const char* bName;
    bool indexInTheWay;
};

class CommitFault : public FileTransaction, public ::testing::WithParamInterface<Fault> {};

TEST_P(CommitFault, LeavesEveryFileAsItWasAndTheTransactionOpen) {
    const Fault& fault = GetParam();
    if (fault.indexInTheWay) {
        // The index file has to go first, since a folder cannot be made under a name a file holds.
        ASSERT_TRUE(QFile::remove(folder.PathOf(QStringLiteral("b.px"))));
        ASSERT_TRUE(QDir(folder.Path()).mkdir(QStringLiteral("b.px")));
    }
    // Taken after the folder is put in the way, so the obstacle itself belongs to the state the
    // failed commit must leave.
    const auto before = Snapshot(folder.Path());
    db->startTransaction(tiDirtyRead);
    run(QStringLiteral(R"(UPDATE "a.db" t SET t.Name = "changed")"));
    run(QStringLiteral(R"(UPDATE "c.dbf" t SET t.Note = "changed")"));
    // Stands outside the EXPECT_THROW: even the value that cannot be written is accepted by the
    // statement, and the failure comes only from commit.
    run(QStringLiteral(R"(UPDATE "b.db" t SET t.Name = "%1")").arg(QString::fromUtf8(fault.bName)));
    EXPECT_THROW(db->commit(), EDBEngineError);
    EXPECT_EQ(Snapshot(folder.Path()), before);
    // The three updates are still held after the failure, which is why the second commit below
    // needs only b.db put right.
    EXPECT_TRUE(db->inTransaction());

    // With the fault gone the same commit writes all three.
    if (fault.indexInTheWay) {
        // rmdir removes only an empty folder, so this also shows that the failed commit put
        // nothing inside it.
        ASSERT_TRUE(QDir(folder.Path()).rmdir(QStringLiteral("b.px")));
    } else {
        // A second update of the same row in the same transaction replaces the unwritable value
        // before anything is written.
        run(QStringLiteral(R"(UPDATE "b.db" t SET t.Name = "changed")"));
    }
    db->commit();
    EXPECT_EQ(fileRows(QStringLiteral("a.db")), QStringList({"1|changed"}));
    EXPECT_EQ(fileRows(QStringLiteral("b.db")), QStringList({"1|changed"}));
    EXPECT_EQ(fileRows(QStringLiteral("c.dbf")), QStringList({"1|changed"}));
    // For the index fault this shows that the commit made a real file where the folder stood; for
    // the other, that the index file is still there.
    EXPECT_TRUE(QFileInfo(folder.PathOf(QStringLiteral("b.px"))).isFile());
}

INSTANTIATE_TEST_SUITE_P(Faults, CommitFault,
                         ::testing::Values(Fault{"ValueTheCodePageLacks", "漢字", false},
                                           Fault{"IndexFileInTheWay", "changed", true}),
                         [](const auto& p) { return std::string(p.param.name); });

// The same obstacle without startTransaction: a single statement must also leave the folder as it
// was, although its table file could be written.
TEST_F(FileTransaction, AStatementThatCannotPutItsTableInPlaceChangesNoFile) {
    ASSERT_TRUE(QFile::remove(folder.PathOf(QStringLiteral("b.px"))));
    ASSERT_TRUE(QDir(folder.Path()).mkdir(QStringLiteral("b.px")));
    const auto before = Snapshot(folder.Path());
    EXPECT_THROW(run(QStringLiteral(R"(UPDATE "b.db" t SET t.Name = "x")")), EDBEngineError);
    EXPECT_EQ(Snapshot(folder.Path()), before);
    // The old row is still readable while a folder stands in place of the index file.
    EXPECT_EQ(fileRows(QStringLiteral("b.db")), QStringList({"1|one"}));
}

TEST_F(FileTransaction, ATableThatCannotBeRewrittenIsNamedInTheError) {
    // The mere presence of this file beside b.db makes the update fail; its content is just the
    // word "index".
    folder.WriteBytes(QStringLiteral("b.X02"), "index");
    const auto before = Snapshot(folder.Path());
    const QString message = error(QStringLiteral(R"(UPDATE "b.db" t SET t.Name = "x")"));
    EXPECT_TRUE(message.contains(folder.PathOf(QStringLiteral("b.db")))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("secondary indexes"))) << message.toStdString();
    // The message must give the table's own path, not a name containing .qg-stage.
    EXPECT_FALSE(message.contains(QStringLiteral(".qg-stage"))) << message.toStdString();
    EXPECT_EQ(Snapshot(folder.Path()), before);
}

TEST_F(FileTransaction, CreatedAndDroppedTablesReachTheFolderAtCommit) {
    const auto before = Snapshot(folder.Path());
    db->startTransaction(tiDirtyRead);
    run(QStringLiteral(R"(CREATE TABLE "n.db" (Id INTEGER, Name CHAR(10)))"));
    run(QStringLiteral(R"(INSERT INTO "n.db" VALUES (7, "new"))"));
    run(QStringLiteral(R"(DROP TABLE "c.dbf")"));
    // The statements see both; the folder neither.
    EXPECT_EQ(ResultText(db->prepare(QStringLiteral(R"(SELECT * FROM "n.db")"))->open()),
              QStringList({"7|new"}));
    EXPECT_TRUE(error(QStringLiteral(R"(SELECT * FROM "c.dbf")")).contains("does not exist"));
    // The list follows the transaction, not the folder: c.dbf is already missing and n.db present,
    // though the snapshot below is unchanged.
    EXPECT_EQ(db->tableNames(false), QStringList({"a.db", "b.db", "n.db"}));
    EXPECT_EQ(Snapshot(folder.Path()), before);
    EXPECT_EQ(fileRows(QStringLiteral("c.dbf")), QStringList({"1|memo"}));

    db->commit();
    EXPECT_EQ(fileRows(QStringLiteral("n.db")), QStringList({"7|new"}));
    // Nothing is left of the commit but the folder's lock file.
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({".qg-locks", "a.db", "a.px", "b.db", "b.px", "n.db"}));
    // The table created in memory is the file's now.
    run(QStringLiteral(R"(INSERT INTO "n.db" VALUES (8, "more"))"));
    EXPECT_EQ(fileRows(QStringLiteral("n.db")), QStringList({"7|new", "8|more"}));
}

TEST_F(FileTransaction, ATableCreatedInATransactionHasTheFieldsItsFileWillHave) {
    // Folds name, type number and size of each column into one string, in column order, so a
    // single comparison covers the whole layout and a failure prints both sides.
    const auto layout = [](const std::vector<engine::ColumnDef>& columns) {
        QStringList out;
        for (const auto& c : columns)
            out << QStringLiteral("%1:%2:%3").arg(c.name).arg(static_cast<int>(c.type)).arg(c.size);
        return out.join(u' ').toStdString();
    };
    for (const char* table : {"t.dbf", "t.db"}) {
        const QString name = QString::fromLatin1(table);
        db->startTransaction(tiDirtyRead);
        run(QStringLiteral(
                R"(CREATE TABLE "%1" (A AUTOINC, S SMALLINT, M MONEY, B BOOLEAN, N CHAR(5), D DATE))")
                .arg(name));
        // Has to be read before the commit, while the table exists only in the transaction; the
        // other side comes from a fresh connection that knows nothing but the file.
        const std::string inside = layout(db->tableColumns(name));
        db->commit();
        EXPECT_EQ(inside, layout(open()->tableColumns(name))) << table;
    }
}

TEST_F(FileTransaction, RollbackForgetsCreatedAndDroppedTables) {
    const auto before = Snapshot(folder.Path());
    db->startTransaction(tiDirtyRead);
    run(QStringLiteral(R"(CREATE TABLE "n.db" (Id INTEGER))"));
    // Prepared while n.db exists in the transaction. After the rollback, opening it must throw and
    // not return rows of a table that is gone.
    auto stale = db->prepare(QStringLiteral(R"(SELECT * FROM "n.db")"));
    run(QStringLiteral(R"(DROP TABLE "a.db")"));
    // Dropped, then made anew with other fields, in one transaction.
    run(QStringLiteral(R"(CREATE TABLE "a.db" (Code CHAR(3)))"));
    run(QStringLiteral(R"(INSERT INTO "a.db" VALUES ("abc"))"));
    db->rollback();
    EXPECT_EQ(Snapshot(folder.Path()), before);
    // The row has the old fields Id and Name again; had the table made anew survived, this would
    // read "abc".
    EXPECT_EQ(ResultText(db->prepare(QStringLiteral(R"(SELECT * FROM "a.db")"))->open()),
              QStringList({"1|one"}));
    EXPECT_TRUE(error(QStringLiteral(R"(SELECT * FROM "n.db")")).contains("does not exist"));
    EXPECT_THROW(stale->open(), EDBEngineError);
}

TEST_F(FileTransaction, DropAndCreateOfOneNameCommitTheNewTable) {
    db->startTransaction(tiDirtyRead);
    run(QStringLiteral(R"(DROP TABLE "a.db")"));
    run(QStringLiteral(R"(CREATE TABLE "a.db" (Code CHAR(3)))"));
    run(QStringLiteral(R"(INSERT INTO "a.db" VALUES ("abc"))"));
    db->commit();
    EXPECT_EQ(fileRows(QStringLiteral("a.db")), QStringList({"abc"}));
    // The old table's index went with it.
    EXPECT_FALSE(QFileInfo::exists(folder.PathOf(QStringLiteral("a.px"))));
}

// A commit whose renames fail once its journal is in place: it counts as
// done, and its tables are completed before they are read again, also by
// the connection that committed.
QString g_journalFolder;
// Does nothing until the journal exists in the watched folder, then throws. Clearing the folder
// name first makes it throw only once, so later steps run undisturbed.
void FailOnceTheJournalIsInPlace(int) {
    if (!g_journalFolder.isEmpty() &&
        QFileInfo::exists(tables::CommitJournalPath(g_journalFolder))) {
        g_journalFolder.clear();
        throw EDBEngineError(QStringLiteral("injected"));
    }
}

TEST_F(FileTransaction, ACommitCutShortAfterItsJournalIsCompletedBeforeItsTablesAreRead) {
    db->startTransaction(tiDirtyRead);
    run(QStringLiteral(R"(UPDATE "a.db" t SET t.Name = "changed")"));
    run(QStringLiteral(R"(UPDATE "c.dbf" t SET t.Note = "changed")"));
    g_journalFolder = folder.Path();
    tables::SetCommitStepHook(FailOnceTheJournalIsInPlace);
    EXPECT_THROW(db->commit(), EDBEngineError);
    // The hook is global and would outlast this test. EXPECT_THROW carries on after a failure, so
    // the reset is reached either way.
    tables::SetCommitStepHook(nullptr);
    // Proves that the commit was stopped after its journal was written and not earlier, which the
    // checks below depend on.
    ASSERT_TRUE(QFileInfo::exists(tables::CommitJournalPath(folder.Path())));
    // Ends the transaction on the connection but does not undo the journaled commit: the reads
    // that follow return "changed" from both tables.
    db->rollback();
    EXPECT_EQ(ResultText(db->prepare(QStringLiteral(R"(SELECT * FROM "a.db")"))->open()),
              QStringList({"1|changed"}));
    EXPECT_EQ(ResultText(db->prepare(QStringLiteral(R"(SELECT * FROM "c.dbf")"))->open()),
              QStringList({"1|changed"}));
    // The journal goes once the tables are complete, so they are not completed a second time.
    EXPECT_FALSE(QFileInfo::exists(tables::CommitJournalPath(folder.Path())));
}

TEST_F(FileTransaction, DefinitionsInsideATransactionRefuseWhatTheCommitWould) {
    db->startTransaction(tiDirtyRead);
    // A pending change to a.db, so that the refused CREATE of that name has something it could
    // lose; the last check reads it back from the file.
    run(QStringLiteral(R"(UPDATE "a.db" t SET t.Name = "kept")"));
    // The second case puts the key on Name, the second field, while a key must be made of the
    // first fields of the table.
    const struct {
        const char* sql;
        const char* message;
    } cases[] = {
        {R"(CREATE TABLE "a.db" (Id INTEGER))", "already exists"},
        {R"(CREATE TABLE "k.db" (Id INTEGER, Name CHAR(5), PRIMARY KEY (Name)))", "leading fields"},
        {R"(DROP TABLE "none.db")", "does not exist"},
    };
    // The statement is run a second time only when a check fails, to print its message.
    for (const auto& c : cases)
        EXPECT_TRUE(error(QString::fromUtf8(c.sql)).contains(QLatin1String(c.message)))
            << c.sql << ": " << error(QString::fromUtf8(c.sql)).toStdString();
    run(QStringLiteral(R"(DROP TABLE "b.db")"));
    // b.db is still in the folder at this point; the refusal comes from the first DROP, which the
    // transaction already counts.
    EXPECT_TRUE(error(QStringLiteral(R"(DROP TABLE "b.db")")).contains("does not exist"));
    db->commit();
    EXPECT_FALSE(QFileInfo::exists(folder.PathOf(QStringLiteral("b.db"))));
    // The refused CREATE of its name left the table's change in the transaction.
    EXPECT_EQ(fileRows(QStringLiteral("a.db")), QStringList({"1|kept"}));
}

}  // namespace
}  // namespace enginetest
