// INI files through real files on disk in a temporary Windows directory: the
// private-profile reading rules, writes that keep order, comments and other
// lines, long values and long key lists, Cyrillic in Windows-1251, and
// failed or interrupted writes that leave the old file whole.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <memory>

#include "FileSizeLimit.h"
#include "TestFiles.h"
#include "rtl/CodePage.h"
#include "rtl/Exceptions.h"
#include "rtl/IniFile.h"
#include "rtl/StringList.h"

namespace {

QString U(const char* utf8) {
    return QString::fromUtf8(utf8);
}

QStringList Q(std::initializer_list<const char*> lines) {
    QStringList out;
    for (const char* line : lines) out.append(U(line));
    return out;
}

class IniFileTest : public testing::Test {
protected:
    void SetUp() override { qputenv("QUERYGEN_WINDIR", dir_.Path().toLocal8Bit()); }

    QString PathOf(const QString& name) const { return dir_.PathOf(name); }
    void WriteBytes(const QString& name, const QByteArray& bytes) const {
        dir_.WriteBytes(name, bytes);
    }
    QByteArray ReadBytes(const QString& name) const { return dir_.ReadBytes(name); }
    // The file as UTF-8 text, for readable expectations.
    QString ReadText(const QString& name) const { return rtl::FromAnsi(ReadBytes(name)); }
    void WriteText(const QString& name, const QString& text) const {
        WriteBytes(name, rtl::ToAnsi(text));
    }
    static QStringList SectionOf(const TIniFile& ini, const QString& section) {
        TStringList list;
        ini.ReadSection(section, list);
        return list.ToStringList();
    }

    const EnvGuard winDir_{"QUERYGEN_WINDIR"};
    TempFolder dir_;
};

const char* const kSample =
    "; saved by hand\r\n"
    "[Data Base]\r\n"
    "Alias = :DEMO: \r\n"
    "Empty=\r\n"
    "Blank=   \r\n"
    "Tabs=\t x y \t\r\n"
    "Quoted=\"  inside  \"\r\n"
    "Single='x'\r\n"
    "Mixed=\"x'\r\n"
    "OnlyOne=\"\r\n"
    "TwoQuotes=\"\"\r\n"
    "Twice=\"\"a\"\"\r\n"
    "Inner=a \"b\" c\r\n"
    "Cond=x=1\r\n"
    "Path=C:\\DATA\\\\cust.db\r\n"
    ";Hidden=comment\r\n"
    "no equals sign here\r\n"
    "dup=first\r\n"
    "DUP=second\r\n"
    "\r\n"
    "[ Секция ]\r\n"
    "Ключ=Значение\r\n"
    "[Other]\r\n"
    "Alias=other\n"
    "Hex=0x1F\r"
    "[data base]\r\n"
    "Late=hidden by the first section\r\n";

TEST_F(IniFileTest, ReadStringFollowsTheProfileRules) {
    WriteText("a.ini", U(kSample));
    const TIniFile ini(PathOf("a.ini"));
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {"data base", "ALIAS", ":DEMO:"},       // names without regard to case, blanks trimmed
        {"Data Base", "Empty", ""},             // empty value is not the default
        {"Data Base", "Blank", ""},             //
        {"Data Base", "Tabs", "x y"},           // tabs are blanks too
        {"Data Base", "Quoted", "  inside  "},  // one pair of quotes dropped, inside kept
        {"Data Base", "Single", "x"},           //
        {"Data Base", "Mixed", "\"x'"},         // quotes must match
        {"Data Base", "OnlyOne", "\""},         //
        {"Data Base", "TwoQuotes", ""},         //
        {"Data Base", "Twice", "\"a\""},        // only one pair
        {"Data Base", "Inner", "a \"b\" c"},    //
        {"Data Base", "Cond", "x=1"},           // "=" inside a value
        {"Data Base", "Path", "C:\\DATA\\\\cust.db"},  // backslashes pass unchanged
        {"Data Base", "Missing", "<def>"},             //
        {"Data Base", ";Hidden", "<def>"},             // a comment is no key
        {"Data Base", "dup", "first"},                 // the first of two keys wins
        {"Data Base", "Late", "<def>"},                // the first of two sections wins
        {"секция", "КЛЮЧ", "Значение"},                // Cyrillic names fold too
        {"Other", "Alias", "other"},                   // sections do not leak into each other
        {"Other", "hex", "0x1F"},                      // LF and CR line ends
        {"No Such", "Alias", "<def>"},                 //
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini.ReadString(U(c.section), U(c.key), QStringLiteral("<def>")), U(c.expected))
            << c.section << "/" << c.key;
}

TEST_F(IniFileTest, ReadIntegerAndReadBool) {
    struct Case {
        const char* value;
        int expected;  // with default -99
    };
    const Case cases[] = {
        {"0x1F", 31},
        {"0X1f", 31},
        {"0x", -99},
        {"0xZ", -99},
        {"0x1G", -99},
        {"0x-1", -99},
        {"12", 12},
        {"-7", -7},
        {"+8", 8},
        {"abc", -99},
        {"12abc", -99},
        {"", -99},
        {"99999999999", -99},
        {"\"5\"", 5},
        {" 42 ", 42},
        {"0xFFFFFFFF", -1},
        {"0x7fffffff", 2147483647},
        {"0x100000000", -99},
        {"1.5", -99},
    };
    QString text = QStringLiteral("[S]\r\n");
    for (size_t i = 0; i < std::size(cases); ++i)
        text += QStringLiteral("k%1=%2\r\n").arg(i).arg(U(cases[i].value));
    text += QStringLiteral("yes=2\r\nno=0\r\nword=x\r\n");
    WriteText("n.ini", text);
    const TIniFile ini(PathOf("n.ini"));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(ini.ReadInteger("S", QStringLiteral("k%1").arg(i), -99), cases[i].expected)
            << cases[i].value;
    EXPECT_EQ(ini.ReadInteger("S", "missing", 7), 7);
    EXPECT_TRUE(ini.ReadBool("S", "yes", false));
    EXPECT_FALSE(ini.ReadBool("S", "no", true));
    EXPECT_TRUE(ini.ReadBool("S", "word", true));
    EXPECT_FALSE(ini.ReadBool("S", "word", false));
    EXPECT_TRUE(ini.ReadBool("S", "missing", true));
}

TEST_F(IniFileTest, WritesAppendKeysToTheirSectionAndSectionsToTheFile) {
    TIniFile ini(PathOf("w.ini"));
    ini.WriteString("Data Base", "Alias", ":DEMO:");
    ini.WriteInteger("Table Count", "Count", 1);
    ini.WriteString("data base", "Table1", U("заказы_db"));
    ini.WriteString("DATA BASE", "alias", "::");  // replaces in place
    ini.WriteBool("Opts", "Live", true);
    ini.WriteBool("Opts", "Dead", false);
    ini.WriteString("Opts", "Empty", "");
    EXPECT_EQ(ReadText("w.ini"), U("[Data Base]\r\nalias=::\r\nTable1=заказы_db\r\n"
                                   "[Table Count]\r\nCount=1\r\n"
                                   "[Opts]\r\nLive=1\r\nDead=0\r\nEmpty=\r\n"));
    EXPECT_TRUE(ReadBytes("w.ini").contains("Table1=\xE7\xE0\xEA\xE0\xE7\xFB_db\r\n"));
    EXPECT_EQ(ini.ReadString("Opts", "Empty", "def"), "");
    EXPECT_TRUE(ini.ValueExists("opts", "EMPTY"));
    EXPECT_FALSE(ini.ValueExists("opts", "none"));
    EXPECT_FALSE(ini.ValueExists("none", "Empty"));
    EXPECT_TRUE(ini.SectionExists("table count"));
    EXPECT_FALSE(ini.SectionExists("Table"));
    EXPECT_EQ(ini.ReadInteger("Table Count", "Count", 0), 1);
}

TEST_F(IniFileTest, RewriteKeepsCommentsOtherLinesAndBlankSeparators) {
    WriteText("c.ini", U("; head\r\n[A]\r\nx=1\r\n  odd line\r\n;c=3\r\n\r\n[B]\r\ny=2\r\n"));
    TIniFile ini(PathOf("c.ini"));
    ini.WriteString("A", "z", "new");
    ini.WriteString("B", "y", "changed");
    ini.DeleteKey("A", "x");
    ini.DeleteKey("A", "missing");
    ini.DeleteKey("Missing", "x");
    EXPECT_EQ(ReadText("c.ini"),
              U("; head\r\n[A]\r\n  odd line\r\n;c=3\r\nz=new\r\n\r\n[B]\r\ny=changed\r\n"));
}

TEST_F(IniFileTest, LineBreaksInAValueCannotForgeKeysOrSections) {
    TIniFile ini(PathOf("x.ini"));
    ini.WriteString("S", "k", "a\r\n[Evil]\nx=1");
    TStringList sections;
    ini.ReadSections(sections);
    EXPECT_EQ(sections.ToStringList(), Q({"S"}));
    EXPECT_EQ(ini.ReadString("S", "k", ""), "a  [Evil] x=1");
}

TEST_F(IniFileTest, LongValuesComeBackWhole) {
    TIniFile ini(PathOf("long.ini"));
    QString statement = QStringLiteral("SELECT ");
    while (statement.size() < 5000) statement += U("поле, ");
    statement.truncate(5000);
    ini.WriteString("Text SQL", "1", statement);
    EXPECT_EQ(ini.ReadString("Text SQL", "1", "ERROR"), statement);
    EXPECT_EQ(TIniFile(PathOf("long.ini")).ReadString("text sql", "1", "ERROR").size(), 5000);
}

TEST_F(IniFileTest, EverySectionKeyIsListedInFileOrderBeyond8K) {
    TIniFile ini(PathOf("many.ini"));
    QString text = QStringLiteral("[Many]\r\n");
    QStringList expected;
    for (int i = 0; i < 600; ++i) {
        const QString key =
            QStringLiteral("Cond orders_db_1 group key %1").arg(599 - i, 4, 10, QChar(u'0'));
        expected.append(key);
        text += key + QStringLiteral("=v\r\n");
    }
    text += QStringLiteral("MANY KEY=\r\nmany key=again\r\n[Next]\r\nz=1\r\n");
    expected.append(QStringLiteral("MANY KEY"));
    WriteText("many.ini", text);
    ASSERT_GT(text.size(), 16000);
    TStringList list;
    list.Add("stale");
    ini.ReadSection("many", list);
    EXPECT_EQ(list.ToStringList(), expected);
    ini.ReadSections(list);
    EXPECT_EQ(list.ToStringList(), Q({"Many", "Next"}));
}

TEST_F(IniFileTest, ReadSectionValuesMergesIntoTheTarget) {
    WriteText("v.ini", U("[Links Info]\r\nLink0=a.x = b.x\r\nlink1=\r\nLink2=\"q\"\r\n"
                         "Ссылка=да\r\nnone\r\n[Other]\r\nkeep=stolen\r\n"));
    const TIniFile ini(PathOf("v.ini"));
    struct Case {
        const char* what;
        bool sorted;
        bool caseSensitive;
        QStringList before;
        QStringList after;
    };
    const Case cases[] = {
        {"plain", false, false, Q({"LINK0=old", "keep=1", "Link1=gone", "loose line"}),
         Q({"Link0=a.x = b.x", "keep=1", "loose line", "Link2=q", "Ссылка=да"})},
        {"empty target", false, false, {}, Q({"Link0=a.x = b.x", "Link2=q", "Ссылка=да"})},
        {"sorted", true, false, Q({"keep=1", "Link1=gone"}),
         Q({"keep=1", "Link0=a.x = b.x", "Link2=q", "Ссылка=да"})},
        {"case-sensitive", false, true, Q({"LINK0=old", "Link1=gone"}),
         Q({"LINK0=old", "Link1=gone", "Link0=a.x = b.x", "Link2=q", "Ссылка=да"})},
    };
    for (const Case& c : cases) {
        TStringList list;
        list.SetCaseSensitive(c.caseSensitive);
        for (const QString& s : c.before) list.Add(s);
        list.SetSorted(c.sorted);
        int changes = 0;
        list.OnChange = [&](TStrings&) { ++changes; };
        ini.ReadSectionValues("LINKS INFO", list);
        EXPECT_EQ(list.ToStringList(), c.after) << c.what;
        EXPECT_EQ(changes, 1) << c.what;
    }
    TStringList list;
    list.Add("x=1");
    ini.ReadSectionValues("Missing", list);
    EXPECT_EQ(list.ToStringList(), Q({"x=1"}));
}

TEST_F(IniFileTest, ReadSectionValuesOfALargeSection) {
    QString text = QStringLiteral("[Big]\r\n");
    for (int i = 0; i < 5000; ++i) text += QStringLiteral("Key%1=value %1\r\n").arg(i);
    WriteText("big.ini", text);
    const TIniFile ini(PathOf("big.ini"));
    TStringList list;
    list.Add("key4999=old");
    ini.ReadSectionValues("big", list);
    ASSERT_EQ(list.Count(), 5000);
    EXPECT_EQ(list[0], "Key4999=value 4999");
    EXPECT_EQ(list[1], "Key0=value 0");
    EXPECT_EQ(list.Values("KEY2500"), "value 2500");
}

TEST_F(IniFileTest, EraseSectionThenRewriteGivesWriteOrder) {
    TIniFile ini(PathOf("e.ini"));
    ini.EraseSection("Parameters");  // missing section, missing file: no error
    EXPECT_FALSE(QFile::exists(PathOf("e.ini")));
    ini.WriteString("Parameters", "ParamCount", "2");
    ini.WriteString("Parameters", "Par1", "a");
    ini.WriteString("Parameters", "Par2", "b");
    ini.WriteString("Sort", "0", "x");
    ini.EraseSection("PARAMETERS");
    EXPECT_FALSE(ini.SectionExists("Parameters"));
    EXPECT_EQ(ini.ReadString("Parameters", "Par1", "ERROR"), "ERROR");
    ini.WriteString("Parameters", "ParamCount", "2");
    ini.WriteString("Parameters", "Par2", "b");
    ini.WriteString("Parameters", "Par1", "a");
    EXPECT_EQ(SectionOf(ini, "Parameters"), Q({"ParamCount", "Par2", "Par1"}));
    EXPECT_EQ(ini.ReadString("Sort", "0", ""), "x");
    ini.EraseSection("nothing");

    // Every copy of a section goes, so no older copy surfaces afterwards.
    WriteText("d.ini", U("[S]\r\na=1\r\n[T]\r\nb=2\r\n[s]\r\na=old\r\n"));
    TIniFile dup(PathOf("d.ini"));
    dup.EraseSection("S");
    EXPECT_EQ(ReadText("d.ini"), U("[T]\r\nb=2\r\n"));
}

TEST_F(IniFileTest, WriteSectionReplacesTheSectionWholeWhereItStood) {
    WriteText("w.ini", U("[A]\r\nx=1\r\n\r\n[Opis]\r\n0=old\r\n1=older\r\n2=oldest\r\n\r\n"
                         "[B]\r\ny=2\r\n[opis]\r\n5=stale\r\n"));
    TIniFile ini(PathOf("w.ini"));
    ini.WriteSection("Opis", {{"0", U("новое")}, {"1", ""}});
    // In place, the blank line before [B] kept, the second copy gone.
    EXPECT_EQ(ReadText("w.ini"),
              U("[A]\r\nx=1\r\n\r\n[Opis]\r\n0=новое\r\n1=\r\n\r\n[B]\r\ny=2\r\n"));
    // As it is already: no write, so the file is the same one (a write
    // renames a new file over it).
    const auto inode = [this] {
        struct stat st {};
        return ::stat(PathOf("w.ini").toLocal8Bit().constData(), &st) == 0 ? st.st_ino : 0;
    };
    const auto written = inode();
    ini.WriteSection("Opis", {{"0", U("новое")}, {"1", ""}});
    EXPECT_EQ(inode(), written);
    // No entries: no section; a new section goes at the end.
    ini.WriteSection("OPIS", {});
    EXPECT_EQ(ReadText("w.ini"), U("[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n"));
    ini.WriteSection("C", {{"k", "v\r\n[A]"}});
    EXPECT_EQ(ReadText("w.ini"), U("[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n[C]\r\nk=v  [A]\r\n"));
}

TEST_F(IniFileTest, BareNameLivesInTheWindowsDirectory) {
    TIniFile ini("aaaaaa.qdf");
    EXPECT_EQ(ini.FileName(), "aaaaaa.qdf");
    EXPECT_EQ(ini.Path(), QDir(dir_.Path()).filePath("aaaaaa.qdf"));
    EXPECT_EQ(ini.ReadString("Data Base", "Alias", "Error"), "Error");  // no file yet
    ini.WriteString("Data Base", "Alias", "::");
    EXPECT_EQ(ReadText("aaaaaa.qdf"), U("[Data Base]\r\nAlias=::\r\n"));
    // A second object on the same file sees every write at once.
    EXPECT_EQ(TIniFile(PathOf("aaaaaa.qdf")).ReadString("data base", "alias", ""), "::");
}

TEST_F(IniFileTest, FailedWritesRaiseWithTheNameAsGiven) {
    WriteBytes("plain", "not a folder");
    const QString underFile = PathOf("plain/q.ini");
    struct Case {
        const char* what;
        std::function<void(TIniFile&)> op;
    };
    const Case cases[] = {
        {"WriteString", [](TIniFile& i) { i.WriteString("S", "k", "v"); }},
        {"WriteInteger", [](TIniFile& i) { i.WriteInteger("S", "k", 1); }},
        {"WriteBool", [](TIniFile& i) { i.WriteBool("S", "k", true); }},
    };
    for (const Case& c : cases) {
        TIniFile ini(underFile);
        try {
            c.op(ini);
            ADD_FAILURE() << c.what << " did not raise";
        } catch (const EIniFileError& e) {
            EXPECT_EQ(e.Message(), U("Не могу записать в ") + underFile) << c.what;
        }
        EXPECT_EQ(ini.ReadString("S", "k", "def"), "def");
    }
    // A Windows directory that cannot exist: the message names the bare name.
    qputenv("QUERYGEN_WINDIR", PathOf("plain/sub").toLocal8Bit());
    TIniFile bare("aaaaaa.qdf");
    try {
        bare.WriteString("Data Base", "Alias", "::");
        ADD_FAILURE() << "no error";
    } catch (const EIniFileError& e) {
        EXPECT_EQ(e.Message(), U("Не могу записать в aaaaaa.qdf"));
    }
    EXPECT_EQ(ReadBytes("plain"), "not a folder");
}

TEST_F(IniFileTest, AFolderInPlaceOfTheFileReadsDefaultsAndRefusesWrites) {
    ASSERT_TRUE(QDir(dir_.Path()).mkdir("folder.ini"));
    TIniFile ini(PathOf("folder.ini"));
    EXPECT_EQ(ini.ReadString("S", "k", "def"), "def");
    EXPECT_THROW(ini.WriteString("S", "k", "v"), EIniFileError);
    EXPECT_THROW(ini.EraseSection("S"), EIniFileError);
}

TEST_F(IniFileTest, AnInterruptedWriteLeavesTheOldFileWhole) {
    TIniFile ini(PathOf("aaaaaa.qdf"));
    ini.WriteString("Text SQL", "1", "SELECT 1");
    ini.WriteString("Opis", "0", U("описание"));
    const QByteArray before = ReadBytes("aaaaaa.qdf");
    {
        const FileSizeLimit limit(4096);
        EXPECT_THROW(ini.WriteString("Text SQL", "1", QString(20000, u'x')), EIniFileError);
        EXPECT_THROW(ini.WriteString("Text SQL", "2", QString(9000, u'y')), EIniFileError);
    }
    EXPECT_EQ(ReadBytes("aaaaaa.qdf"), before);
    EXPECT_EQ(ini.ReadString("Text SQL", "1", "ERROR"), "SELECT 1");
    // No half-written temporary is left beside it.
    EXPECT_EQ(QDir(dir_.Path()).entryList(QDir::Files), Q({"aaaaaa.qdf"}));
    ini.WriteString("Text SQL", "1", QString(20000, u'x'));
    EXPECT_EQ(ini.ReadString("Text SQL", "1", "").size(), 20000);
}

}  // namespace
