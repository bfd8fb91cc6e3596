// File-system list controls: masks by the old wildcard rules, lower-case
// names with the real path behind them, a linked folder list that moves
// the current folder, and a filter box whose masks follow its items.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include "vcl/FileCtrl.h"

namespace {

// The first test checks mask matching alone, from a table of names and masks. The others run the
// file, folder and filter lists against a real temporary folder and follow the links between them:
// a filter hands its mask to the file list, and a folder list hands over its folder. Expected
// counts rest on the files that the fixture creates.
TEST(FileMask, OldWildcardRulesWithoutRegardToCase) {
    struct Case {
        const char* name;
        const char* mask;
        bool matches;
    };
    // Either a semicolon or a comma separates masks, and one match is enough. A trailing ".*" also
    // accepts a name without an extension, so "base" fits "base.*", but "basement.db" does not, as
    // the part before the dot must match whole. A question mark stands for one character: "q1"
    // fits "q?", "q10" does not.
    const Case cases[] = {
        {"ORDERS.DB", "*.db", true},
        {"orders.db", "*.DB;*.dbf", true},
        {"items.dbf", "*.db,*.dbf", true},
        {"items.dbf", "*.db", false},
        {"notes.txt", "*.db;*.dbf", false},
        {"base.x.y", "base.*", true},
        {"base", "base.*", true},
        {"basement.db", "base.*", false},
        {"readme", "*.*", true},
        {"q1.qdf", "q?.qdf", true},
        {"q10.qdf", "q?.qdf", false},
        {"Проба.DB", "проба.db", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vcl::MatchesMask(c.name, c.mask), c.matches) << c.name << " " << c.mask;
}

// Each test gets its own folder with three empty files and one empty subfolder.
class FileLists : public testing::Test {
protected:
    void SetUp() override {
        // Saved before the first assertion, because TearDown runs even when the set-up fails and
        // needs a path to return to.
        previous = QDir::currentPath();
        ASSERT_TRUE(dir.isValid());
        for (const char* name : {"ORDERS.DB", "items.dbf", "notes.txt"}) {
            QFile file(dir.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        ASSERT_TRUE(QDir(dir.path()).mkdir("Stor_DB"));
    }
    // This runs before the dir member is destroyed, so the temporary folder is no longer the
    // current one when it is removed.
    void TearDown() override { QDir::setCurrent(previous); }

    QTemporaryDir dir;
    QString previous;
};

TEST_F(FileLists, NamesShowInLowerCaseAndTheFileNameIsTheRealPath) {
    TFileListBox files;
    files.SetMask("*.db;*.dbf");
    files.SetDirectory(dir.path());
    EXPECT_EQ(files.Items().ToStringList(), QStringList({"items.dbf", "orders.db"}));
    EXPECT_EQ(files.FileName(), QString());  // nothing selected
    // The search ignores case, and the path carries the spelling on disk, "ORDERS.DB", rather than
    // the one shown or searched for.
    files.SetItemIndex(files.Items().IndexOf("Orders.DB"));
    EXPECT_EQ(files.FileName(), QDir(dir.path()).filePath("ORDERS.DB"));
    QFile extra(dir.filePath("more.db"));
    ASSERT_TRUE(extra.open(QIODevice::WriteOnly));
    // Update reads the folder again under the same masks, and "more.db" passes "*.db", so two
    // entries become three.
    files.Update();
    EXPECT_EQ(files.Items().Count(), 3);
}

TEST_F(FileLists, FolderListMovesTheCurrentFolderAndItsFileList) {
    TDirectoryListBox folders;
    EXPECT_EQ(folders.Directory(), QDir::currentPath());  // starts where the process is
    TFileListBox files;
    TLabel label;
    folders.SetFileList(&files);
    folders.SetDirLabel(&label);
    int changes = 0;
    folders.OnChange = [&](TComponent*) { ++changes; };

    folders.SetDirectory(dir.path());
    EXPECT_EQ(QDir::current(), QDir(dir.path()));
    EXPECT_EQ(files.Directory(), QDir(dir.path()).absolutePath());
    // No mask was set, so all three files are listed; the subfolder is not among them.
    EXPECT_EQ(files.Items().Count(), 3);
    EXPECT_EQ(label.Caption(), folders.Directory());
    // The selected row is the current folder and its subfolder comes last; blanks around the names
    // are left out of the comparison.
    EXPECT_EQ(folders.Items()[folders.ItemIndex()].trimmed(), QDir(dir.path()).dirName());
    EXPECT_EQ(folders.Items()[folders.Items().Count() - 1].trimmed(), QStringLiteral("Stor_DB"));
    EXPECT_EQ(changes, 1);

    // A failed move must change nothing: the process stays in its folder and no event is counted.
    EXPECT_THROW(folders.SetDirectory(dir.filePath("missing")), EFileError);
    EXPECT_EQ(QDir::current(), QDir(dir.path()));
    EXPECT_EQ(changes, 1);

    folders.SetDirectory("Stor_DB");  // relative to the current folder
    EXPECT_EQ(QDir::current(), QDir(dir.filePath("Stor_DB")));
    EXPECT_EQ(files.Items().Count(), 0);
}

TEST_F(FileLists, FilterBoxMasksFollowItsItemsAndTheUsersChoiceReachesTheFileList) {
    TFilterComboBox filter;
    // Captions and masks alternate between the bars, so six parts make three items.
    filter.SetFilter(
        "Файлы выборок|*.qdf|Таблицы Paradox DBase|*.db,*.dbf|Файлы выборок QBE|*.qbe");
    EXPECT_EQ(filter.Items().Count(), 3);
    EXPECT_EQ(filter.Mask(), QStringLiteral("*.qdf"));
    filter.SetItemIndex(1);
    EXPECT_EQ(filter.Mask(), QStringLiteral("*.db,*.dbf"));
    // The masks must shift with the items: "*.db,*.dbf" moves from index 1 to 0 and "*.qbe" from 2
    // to 1.
    filter.Items().Delete(0);
    EXPECT_EQ(filter.Items()[0], QStringLiteral("Таблицы Paradox DBase"));

    TFileListBox files;
    files.SetDirectory(dir.path());
    // Linking applies the current mask at once, which leaves "ORDERS.DB" and "items.dbf" out of
    // the three files.
    filter.SetFileList(&files);
    EXPECT_EQ(files.Items().Count(), 2);
    int changes = 0;
    filter.OnChange = [&](TComponent*) { ++changes; };
    QTest::keyClick(&filter, Qt::Key_Down);  // the user picks "*.qbe"
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(files.Mask(), QStringLiteral("*.qbe"));
    EXPECT_EQ(files.Items().Count(), 0);
}

}  // namespace
