// The working file as a whole: the copy of a saved query over it and the
// discard before a new query.
#include <QFile>

#include "MainWindowFixture.h"
#include "rtl/StringList.h"
#include "workspace/WorkFile.h"

namespace mainwin {
namespace {

TEST_F(MainWindowTest, WorkingFileLivesInTheWindowsDirectory) {
    EXPECT_EQ(workspace::WorkFilePath(), windir.PathOf(QStringLiteral("aaaaaa.qdf")));
    EXPECT_EQ(workspace::OpenWorkFileObject()->FileName(), QStringLiteral("aaaaaa.qdf"));
}

TEST_F(MainWindowTest, CopyOverTheWorkingFileIsByteExactOrChangesNothing) {
    windir.WriteBytes(QStringLiteral("aaaaaa.qdf"), "[Old]\r\nKey=1\r\n");
    EXPECT_FALSE(workspace::CopyOverWorkFile(windir.PathOf(QStringLiteral("absent.qdf"))));
    EXPECT_FALSE(workspace::CopyOverWorkFile(windir.Path()));  // a folder is no query file
    EXPECT_EQ(WorkFileBytes(), QByteArray("[Old]\r\nKey=1\r\n"));

    const QByteArray saved("[Text SQL]\r\n1=SELECT \xd0\xd1 FROM \"orders.db\"\r\n");
    windir.WriteBytes(QStringLiteral("saved.qdf"), saved);
    EXPECT_TRUE(workspace::CopyOverWorkFile(windir.PathOf(QStringLiteral("saved.qdf"))));
    EXPECT_EQ(WorkFileBytes(), saved);
}

// A query of two tables, one with a second clone of two condition groups,
// and sections the discard's erase steps leave to the delete.
void WriteDesignedQuery(TIniFile& ini) {
    ini.WriteString("Table Info", "Table1", "orders.db");
    ini.WriteString("Table Info", "Table2", "items.db");
    ini.WriteString("orders.db", "0", "2");
    ini.WriteString("orders.db", "1", "orders_db_1");
    ini.WriteString("orders.db", "2", "orders_db_2");
    ini.WriteString("items.db", "0", "1");
    ini.WriteString("items.db", "1", "items_db_1");
    ini.WriteString("CountCond", "orders_db_1", "1");
    ini.WriteString("CountCond", "orders_db_2", "2");
    ini.WriteString("CountCond", "items_db_1", "1");
    for (const char* s : {"Cond orders_db_1 0", "Cond orders_db_2 0", "Cond orders_db_2 1",
                          "Cond items_db_1 0", "Cond items_db_1 1"})
        ini.WriteString(s, "1", "row");
    for (const char* s : {"Group", "Data Base", "Table Count", "CalcCount", "Opis", "SortChoice",
                          "Sort", "Text SORT", "Parameters", "Text SQL", "Links Info"})
        ini.WriteString(s, "0", "value");
}

TEST_F(MainWindowTest, EraseStepsOfTheDiscardRemoveTheClonesAndTheQuerySections) {
    const auto ini = WorkFileOnDisk();
    WriteDesignedQuery(*ini);
    workspace::EraseQuerySections(*ini);
    TStringList sections;
    ini->ReadSections(sections);
    // Only what the delete takes: the statement, the links, the library,
    // and a group beyond the clone's count, which no reader ever reaches.
    EXPECT_EQ(sections.ToStringList(),
              (QStringList{"Cond items_db_1 1", "Parameters", "Text SQL", "Links Info"}));
}

TEST_F(MainWindowTest, DiscardResetsTheWindowBetweenReleaseAndDelete) {
    TForm1& f = Start();
    WriteDesignedQuery(*f.WorkFile);
    bool reset = false;
    f.DiscardWorkFile([&] {
        reset = true;
        EXPECT_EQ(f.WorkFile, nullptr);
        EXPECT_TRUE(workspace::WorkFileExists());
    });
    EXPECT_TRUE(reset);
    EXPECT_FALSE(workspace::WorkFileExists());
    ASSERT_NE(f.WorkFile, nullptr);
    f.WorkFile->WriteString("Data Base", "Alias", ":DEMO:");
    EXPECT_EQ(WorkFileBytes().trimmed(), QByteArray("[Data Base]\r\nAlias=:DEMO:").trimmed());
}

}  // namespace
}  // namespace mainwin
