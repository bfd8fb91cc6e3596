// Path helpers and file-system helpers on a temporary folder, and where the
// Windows directory comes from.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "FileSizeLimit.h"
#include "TestFiles.h"
#include "rtl/Paths.h"
#include "rtl/WinDir.h"

namespace {

// Checks path splitting and joining on fixed strings with no disk access, then file helpers that
// create, find, delete and copy real files. The disk tests share a fixture, and gtest builds a new
// one for each test, so no test relies on files left by another. Two of them also change
// process-wide state, the working directory and environment variables. They take hold of the old
// state before the first change.
TEST(Paths, TakeApart) {
    struct Case {
        const char* path;
        const char* filePath;
        const char* folder;
        const char* name;
        const char* ext;
    };
    // The extension starts at the last dot of the name part, so "/a.b/c" has none although its
    // folder holds a dot, and "b.tar.gz" yields just ".gz". The folder column drops the closing
    // slash except for the root, where "/" must stay or the path would become relative.
    const Case cases[] = {
        {"/data/orders.db", "/data/", "/data", "orders.db", ".db"},
        {"/orders.db", "/", "/", "orders.db", ".db"},
        {"/", "/", "/", "", ""},
        {"orders.db", "", "", "orders.db", ".db"},
        {"/a.b/c", "/a.b/", "/a.b", "c", ""},
        {"/a/b.tar.gz", "/a/", "/a", "b.tar.gz", ".gz"},
        {"/a/noext.", "/a/", "/a", "noext.", "."},
        {"rel/dir/", "rel/dir/", "rel/dir", "", ""},
        {"/д/Заказы.DB", "/д/", "/д", "Заказы.DB", ".DB"},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        const QString path = QString::fromUtf8(c.path);
        EXPECT_EQ(ExtractFilePath(path), QString::fromUtf8(c.filePath)) << c.path;
        EXPECT_EQ(rtl::FileFolder(path), QString::fromUtf8(c.folder)) << c.path;
        EXPECT_EQ(ExtractFileName(path), QString::fromUtf8(c.name)) << c.path;
        EXPECT_EQ(ExtractFileExt(path), QString::fromUtf8(c.ext)) << c.path;
    }
}

TEST(Paths, ChangeExtJoinAndAbsolute) {
    EXPECT_EQ(ChangeFileExt("/a/q.sql", ".qbe"), "/a/q.qbe");
    // The dot belongs to the folder, so ".qdf" is appended instead of cutting the path at "/a".
    EXPECT_EQ(ChangeFileExt("/a.b/q", ".qdf"), "/a.b/q.qdf");
    // An empty extension strips one level: ".sql" goes and ".x" stays.
    EXPECT_EQ(ChangeFileExt("/a/q.x.sql", ""), "/a/q.x");
    EXPECT_EQ(rtl::JoinPath("/data", "t.db"), "/data/t.db");
    EXPECT_EQ(rtl::JoinPath("/data/", "t.db"), "/data/t.db");
    EXPECT_EQ(rtl::JoinPath("/", "t.db"), "/t.db");
    // An empty folder adds no slash, since "/t.db" would turn a relative name into one at the
    // root.
    EXPECT_EQ(rtl::JoinPath("", "t.db"), "t.db");
    EXPECT_EQ(rtl::JoinPath("/data", "/abs/t.db"), "/abs/t.db");
    EXPECT_TRUE(rtl::IsAbsolutePath("/x"));
    EXPECT_FALSE(rtl::IsAbsolutePath("x/y"));
    EXPECT_FALSE(rtl::IsAbsolutePath(""));
    EXPECT_EQ(rtl::PathSeparator(), u'/');
}

class FileHelpers : public testing::Test {
protected:
    QString PathOf(const QString& name) const { return dir_.PathOf(name); }
    void Make(const QString& name, const QByteArray& bytes) const { dir_.WriteBytes(name, bytes); }
    QByteArray Bytes(const QString& name) const { return dir_.ReadBytes(name); }
    TempFolder dir_;
};

TEST_F(FileHelpers, FindFileNoCasePrefersTheExactName) {
    Make("orders.db", "a");
    // Needs a case-sensitive file system; elsewhere this would overwrite the first file and leave
    // one name to find.
    Make("ORDERS.DB", "b");
    Make(QString::fromUtf8("Заказы.db"), "c");
    // Without this folder the "sub.db" case would pass merely because nothing matches, so a failed
    // mkdir stops the test.
    ASSERT_TRUE(QDir(dir_.Path()).mkdir("Sub.db"));
    struct Case {
        const char* asked;
        const char* found;  // "" when none
    };
    const Case cases[] = {
        {"ORDERS.DB", "ORDERS.DB"},
        {"orders.db", "orders.db"},
        {"Orders.Db", "ORDERS.DB"},  // the first by name when only case differs
        {"ЗАКАЗЫ.DB", "Заказы.db"},
        {"missing.db", ""},
        {"sub.db", ""},  // a folder is no file
        {"", ""},
    };
    for (const Case& c : cases) {
        const QString found = rtl::FindFileNoCase(dir_.Path(), QString::fromUtf8(c.asked));
        // Qt treats null and empty strings as equal, so a search without a match may return
        // either.
        const QString expected = *c.found ? PathOf(QString::fromUtf8(c.found)) : QString();
        EXPECT_EQ(found, expected) << c.asked;
    }
}

TEST_F(FileHelpers, ExistenceDeleteAndForce) {
    Make("f.txt", "x");
    EXPECT_TRUE(FileExists(PathOf("f.txt")));
    EXPECT_FALSE(FileExists(dir_.Path()));
    EXPECT_FALSE(FileExists(PathOf("none")));
    EXPECT_FALSE(FileExists(""));
    EXPECT_TRUE(DirectoryExists(dir_.Path()));
    EXPECT_FALSE(DirectoryExists(PathOf("f.txt")));
    EXPECT_FALSE(DirectoryExists(""));

    EXPECT_TRUE(DeleteFile(PathOf("f.txt")));
    EXPECT_FALSE(FileExists(PathOf("f.txt")));
    EXPECT_TRUE(DeleteFile(PathOf("f.txt")));  // already gone: no error
    // A folder is refused, and the next check proves it was left in place.
    EXPECT_FALSE(DeleteFile(dir_.Path()));
    EXPECT_TRUE(DirectoryExists(dir_.Path()));

    const QString deep = PathOf(QString::fromUtf8("a/б/c"));
    // Both missing parents are made in one call; the repeat below shows that an existing folder
    // counts as success.
    EXPECT_TRUE(ForceDirectories(deep));
    EXPECT_TRUE(DirectoryExists(deep));
    EXPECT_TRUE(ForceDirectories(deep));
    Make("file", "x");
    EXPECT_FALSE(ForceDirectories(PathOf("file/sub")));
    EXPECT_FALSE(ForceDirectories(""));
}

TEST_F(FileHelpers, CurrentDirectory) {
    // The working directory belongs to the whole process, so it is saved here and put back at the
    // end, or later tests would start in this test's folder.
    const QString old = GetCurrentDir();
    ASSERT_TRUE(ForceDirectories(PathOf("Stor_QDF")));
    EXPECT_TRUE(SetCurrentDir(PathOf("Stor_QDF")));
    // Both sides are resolved because the system may report the directory with symbolic links
    // already followed.
    EXPECT_EQ(QDir(GetCurrentDir()).canonicalPath(), QDir(PathOf("Stor_QDF")).canonicalPath());
    EXPECT_FALSE(SetCurrentDir(PathOf("missing")));
    EXPECT_FALSE(SetCurrentDir(""));
    EXPECT_EQ(QDir(GetCurrentDir()).canonicalPath(), QDir(PathOf("Stor_QDF")).canonicalPath());
    EXPECT_TRUE(SetCurrentDir(old));
}

TEST_F(FileHelpers, CopyFileReplacingIsAllOrNothing) {
    Make("src.qdf", "[Data Base]\r\nAlias=::\r\n");
    Make("dst.qdf", "old");
    EXPECT_TRUE(rtl::CopyFileReplacing(PathOf("src.qdf"), PathOf("dst.qdf")));
    EXPECT_EQ(Bytes("dst.qdf"), Bytes("src.qdf"));
    // Copying a file onto itself must keep its bytes; opening the target for truncation first
    // would empty the source.
    EXPECT_TRUE(rtl::CopyFileReplacing(PathOf("src.qdf"), PathOf("src.qdf")));
    EXPECT_EQ(Bytes("src.qdf"), "[Data Base]\r\nAlias=::\r\n");

    // Restores known content, so that a failing copy which touches the target shows up as anything
    // but "old".
    Make("dst.qdf", "old");
    struct Case {
        const char* what;
        QString src;
        QString dst;
    };
    const Case cases[] = {
        {"missing source", PathOf("none.qdf"), PathOf("dst.qdf")},
        {"folder as source", dir_.Path(), PathOf("dst.qdf")},
        {"empty source", QString(), PathOf("dst.qdf")},
        {"target under a file", PathOf("src.qdf"), PathOf("dst.qdf/x")},
        {"folder as target", PathOf("src.qdf"), dir_.Path()},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(rtl::CopyFileReplacing(c.src, c.dst)) << c.what;
        EXPECT_EQ(Bytes("dst.qdf"), "old") << c.what;
    }

    Make("big.qdf", QByteArray(50000, 'z'));
    {
        // The 50000-byte source is larger than the 8192 given to the limit, so the copy fails
        // while writing rather than on opening. The inner block ends the limit before the checks
        // below.
        const FileSizeLimit limit(8192);
        EXPECT_FALSE(rtl::CopyFileReplacing(PathOf("big.qdf"), PathOf("dst.qdf")));
    }
    EXPECT_EQ(Bytes("dst.qdf"), "old");
    // The exact listing also proves that the failed copies left no partial or temporary file
    // behind.
    EXPECT_EQ(QDir(dir_.Path()).entryList(QDir::Files),
              QStringList({"big.qdf", "dst.qdf", "src.qdf"}));
}

TEST_F(FileHelpers, WindowsDirectoryComesFromTheEnvironmentAndIsCreated) {
    const EnvGuard winDir("QUERYGEN_WINDIR");
    const EnvGuard xdg("XDG_CONFIG_HOME");
    const EnvGuard home("HOME");
    // Points the last fallback into the test folder, so that no step can create folders in the
    // real home.
    qputenv("HOME", PathOf("home").toLocal8Bit());

    qputenv("QUERYGEN_WINDIR", PathOf("win").toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", PathOf("xdg").toLocal8Bit());
    // With both variables set, QUERYGEN_WINDIR wins and is used as it stands, without a "querygen"
    // subfolder.
    EXPECT_EQ(rtl::WindowsDirectory(), PathOf("win"));
    EXPECT_TRUE(DirectoryExists(PathOf("win")));

    // An empty value counts as not set, so the lookup moves on to XDG_CONFIG_HOME and appends
    // "querygen".
    qputenv("QUERYGEN_WINDIR", "");
    EXPECT_EQ(rtl::WindowsDirectory(), PathOf("xdg/querygen"));
    EXPECT_TRUE(DirectoryExists(PathOf("xdg/querygen")));

    qunsetenv("QUERYGEN_WINDIR");
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(rtl::WindowsDirectory(), PathOf("home/.config/querygen"));
    EXPECT_TRUE(DirectoryExists(PathOf("home/.config/querygen")));
}

}  // namespace
