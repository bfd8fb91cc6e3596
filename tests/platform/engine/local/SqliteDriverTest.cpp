// The SQLite driver: a database file's tables listed and typed, the
// program's generated statements run on them, changes and transactions
// native to the file.
#include <gtest/gtest.h>

#include "engine/Drivers.h"
#include "engine/local/Sqlite.h"
#include "platform/engine/EngineFixture.h"
#include "platform/rtl/TestFiles.h"
#include "rtl/Exceptions.h"
#include "rtl/StringList.h"

namespace enginetest {
namespace {

// Each test gets its own small database file, written through a direct SqliteDatabase, registered
// as alias SHOP and then opened through the driver. Statements go in through db, while fileRows
// checks their effect through a connection of its own, so it sees committed changes only. The last
// test does without the fixture, because there the connect itself has to fail.
class EngineSqlite : public ::testing::Test {
protected:
    EngineSqlite() {
        {
            engine::SqliteDatabase file(path);
            // Only row 2 has no Born and only row 3 has no Amount, so a test for null picks out a
            // single row. The view holds rows 2 and 3.
            file.exec(QStringLiteral(
                "CREATE TABLE CUST (Id INTEGER PRIMARY KEY, Name VARCHAR(20), City TEXT, "
                "Born DATE, Amount MONEY, Note CLOB);"
                "INSERT INTO CUST VALUES (1, 'Иванов', 'Moscow', '1980-05-01', 10.5, NULL),"
                " (2, 'Smith', 'Omsk', NULL, 3, 'x'), (3, 'Name', 'Kazan', '2001-01-31', NULL, "
                "NULL);"
                "CREATE VIEW big AS SELECT * FROM CUST WHERE Id > 1;"));
        }
        TStringList params;
        params.Add(QStringLiteral("DATABASE NAME=") + path);
        aliases->add(QStringLiteral("SHOP"), QStringLiteral("SQLITE"), params);
        engine::OpenOptions options;
        options.rules = std::make_shared<engine::PatternFormatRules>();
        db = engine::OpenDatabase(QStringLiteral("SHOP"), aliases, options);
    }
    QStringList rows(const QString& sql) {
        auto q = db->prepare(sql);
        return ResultText(q->open());
    }
    QStringList fileRows(const QString& sql) const {
        engine::SqliteDatabase file(path);
        engine::SqliteStatement st(file, sql);
        QStringList out;
        while (st.step()) out << st.columnText(0);
        return out;
    }

    // Members are initialised in this order and destroyed in reverse: path and aliases need
    // folder, and db is released before the folder it works in.
    TempFolder folder;
    QString path = folder.PathOf(QStringLiteral("shop.sqlite"));
    std::shared_ptr<engine::AliasCatalog> aliases =
        std::make_shared<engine::AliasCatalog>(folder.PathOf(QStringLiteral("aliases.ini")));
    std::unique_ptr<engine::DriverConnection> db;
};

TEST_F(EngineSqlite, ListsTablesAndTypesTheirFields) {
    EXPECT_EQ(db->driverName(), QStringLiteral("SQLITE"));
    EXPECT_TRUE(db->isSqlBased());
    // Views are listed with the tables, and the order ignores case: by bytes CUST would come
    // before big.
    EXPECT_EQ(db->tableNames(false), QStringList({"big", "CUST"}));
    EXPECT_TRUE(db->tableNames(true).contains(QStringLiteral("sqlite_master")));
    std::vector<TFieldType> types;
    for (const auto& c : db->tableColumns(QStringLiteral("cust"))) types.push_back(c.type);
    EXPECT_EQ(types,
              std::vector<TFieldType>({ftAutoInc, ftString, ftString, ftDate, ftCurrency, ftMemo}));
}

TEST_F(EngineSqlite, GeneratedStatementsRunOnTheFile) {
    // A double-quoted word after a dot is a column, but standing alone it is a value, here 1 and
    // Ив%.
    EXPECT_EQ(
        rows(QStringLiteral(
            R"~(SELECT  CUST__1."Name", CUST__1."Born" From  "CUST" CUST__1 Where (( (CUST__1."Id" = "1") AND ((CUST__1."Name"  LIKE "Ив%")))))~")),
        QStringList({"Иванов|1980-05-01"}));
    // Read as a column, "Name" would equal itself in all three rows. The date has to be compared
    // as a date too: as plain text 1980-05-01 sorts after 01.01.2000 and would bring in row 1.
    EXPECT_EQ(
        rows(QStringLiteral(
            R"~(SELECT c.Name FROM "CUST" c WHERE c.Name = "Name" OR c.Born > "01.01.2000")~")),
        QStringList({"Name"}));
    EXPECT_EQ(rows(QStringLiteral(R"~(SELECT b.Id FROM big b ORDER BY 1)~")),
              QStringList({"2", "3"}));
    // SQLite takes no alias before a column in SET, so the driver has to adapt the statement. Only
    // row 3 matches.
    auto q = db->prepare(QStringLiteral(
        R"~(UPDATE  "CUST" CUST__1 SET CUST__1."City" = "Tver" Where (( (CUST__1."Amount" IS NULL))))~"));
    EXPECT_EQ(q->run().changed, 1);
    EXPECT_EQ(fileRows(QStringLiteral("SELECT City FROM CUST ORDER BY Id")),
              QStringList({"Moscow", "Omsk", "Tver"}));
}

TEST_F(EngineSqlite, TransactionsAreTheFilesOwn) {
    db->startTransaction(tiReadCommitted);
    db->prepare(QStringLiteral(R"~(DELETE FROM "CUST" c WHERE c.Id = 1)~"))->run();
    db->rollback();
    EXPECT_EQ(fileRows(QStringLiteral("SELECT count(*) FROM CUST")), QStringList({"3"}));
    db->startTransaction(tiDirtyRead);
    // The rollback brought row 1 back, so the same delete finds it again and leaves two rows.
    db->prepare(QStringLiteral(R"~(DELETE FROM "CUST" c WHERE c.Id = 1)~"))->run();
    db->commit();
    EXPECT_EQ(fileRows(QStringLiteral("SELECT count(*) FROM CUST")), QStringList({"2"}));
}

TEST_F(EngineSqlite, LiveResultsChangeTheFile) {
    // Id orders the rows but is not selected, so a change has to find its record without help from
    // the visible columns.
    auto r = db->prepare(QStringLiteral(R"~(SELECT c.Name, c.Amount FROM "CUST" c ORDER BY c.Id)~"),
                         true)
                 ->open();
    ASSERT_TRUE(r.isLive());
    r.edit(1, {S("Smyth"), Value{4.25}});
    r.insert({S("New"), kNull});
    // Removing comes last, so the row number given to edit still holds. The inserted row gets Id 4
    // and sorts last.
    r.remove(0);
    // ifnull is needed because joining with NULL makes the whole text NULL.
    EXPECT_EQ(
        fileRows(QStringLiteral("SELECT Name || '/' || ifnull(Amount, '') FROM CUST ORDER BY Id")),
        QStringList({"Smyth/4.25", "Name/", "New/"}));
    EXPECT_FALSE(db->prepare(QStringLiteral(R"~(SELECT * FROM big)~"), true)->open().isLive());
}

TEST_F(EngineSqlite, CreateKeepsAnExistingTableAndDropRemovesIt) {
    EXPECT_THROW(db->prepare(QStringLiteral(R"~(CREATE TABLE "CUST" (A INTEGER))~"))->run(),
                 EDBEngineError);
    EXPECT_EQ(fileRows(QStringLiteral("SELECT count(*) FROM CUST")), QStringList({"3"}));
    db->prepare(
          QStringLiteral(R"~(CREATE TABLE "t2" (Id AUTOINC, Name CHAR(5), PRIMARY KEY (Id)))~"))
        ->run();
    db->prepare(QStringLiteral(R"~(INSERT INTO "t2" (Name) VALUES ("ab"), ("cd"))~"))->run();
    EXPECT_EQ(rows(QStringLiteral(R"~(SELECT * FROM t2)~")), QStringList({"1|ab", "2|cd"}));
    db->prepare(QStringLiteral(R"~(DROP TABLE t2)~"))->run();
    EXPECT_FALSE(db->tableNames(false).contains(QStringLiteral("t2")));
}

TEST(EngineSqliteFile, MissingOrForeignFileFailsAtConnect) {
    TempFolder folder;
    folder.WriteBytes(QStringLiteral("junk.sqlite"), QByteArray(4096, 'x'));
    auto aliases = std::make_shared<engine::AliasCatalog>(folder.PathOf(QStringLiteral("a.ini")));
    for (const char* file : {"none.sqlite", "junk.sqlite"}) {
        TStringList params;
        params.Add(QStringLiteral("DATABASE NAME=") + folder.PathOf(QString::fromUtf8(file)));
        aliases->add(QStringLiteral("X"), QStringLiteral("SQLITE"), params);
        EXPECT_THROW(engine::OpenDatabase(QStringLiteral("X"), aliases), EDBEngineError) << file;
    }
    // SQLite by default creates a missing file on opening, so the failed connect must be shown to
    // leave none behind.
    EXPECT_FALSE(QFileInfo::exists(folder.PathOf(QStringLiteral("none.sqlite"))));
}

}  // namespace
}  // namespace enginetest
