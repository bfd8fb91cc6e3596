// The reload of the main window from the working file ("Загрузить
// последний"), the copy of a saved query in, and the program's start with
// and without a query file on the command line.
#include <QFileInfo>
#include <functional>

#include "MainWindowFixture.h"
#include "workspace/WorkFile.h"

namespace mainwin {
namespace {

const QString kCannotLoad = QStringLiteral("Не могу зарузить выборку");
const QString kNeverRan = QStringLiteral(
    "Ничего Вы не делали на этом компьютере c данной программой. Но все ещё впереди !");
const QString kDemoSql = QStringLiteral(
    "SELECT orders_db_1.\"OrderNo\", orders_db_1.\"SaleDate\", items_db_1.\"PartNo\", "
    "items_db_1.\"Qty\"  From \"orders.db\" orders_db_1, \"items.db\" items_db_1 Where "
    "(orders_db_1.\"OrderNo\" = items_db_1.\"OrderNo\")");

// What the full load enables; the reload's failure disables a part of it.
void ExpectFullLoad(const TForm1& f, const QString& path) {
    EXPECT_EQ(f.Label5->Caption(), QStringLiteral("Полная загрузка"));
    EXPECT_EQ(f.RxLabel2->Caption(), path);
    for (const TSpeedItem* b : {f.KonsBtn, f.SortBtn, f.SvinBtn, f.LoadQBtn, f.LinkBtn})
        EXPECT_TRUE(b->Enabled()) << b->Name().toStdString();
    for (const TMenuItem* m : {f.N17, f.N32, f.N16, f.N12, f.N8, f.N18, f.N28})
        EXPECT_TRUE(m->Enabled()) << m->Name().toStdString();
    EXPECT_FALSE(f.CancelBtn->Enabled());
    EXPECT_FALSE(f.N31->Enabled());
    EXPECT_TRUE(f.QuerySessionMenu->Enabled());
    EXPECT_FALSE(f.LastBtn->Enabled());
    EXPECT_FALSE(f.N34->Enabled());
}

void ExpectNotLoaded(const TForm1& f) {
    EXPECT_EQ(f.Label5->Caption(), QStringLiteral("Не загружена"));
    EXPECT_EQ(f.RxLabel2->Caption(), QStringLiteral("Путь не определен"));
    for (const TSpeedItem* b : {f.LinkBtn, f.KonsBtn, f.SortBtn, f.SvinBtn, f.RunBtn, f.PrnBtn})
        EXPECT_FALSE(b->Enabled()) << b->Name().toStdString();
    for (const TMenuItem* m : {f.N32, f.N16, f.N12, f.N31})
        EXPECT_FALSE(m->Enabled()) << m->Name().toStdString();
    EXPECT_EQ(f.DataSource1->DataSet(), nullptr);
    EXPECT_FALSE(f.Query1->Active());
    EXPECT_FALSE(f.LastBtn->Enabled());
    EXPECT_FALSE(f.N34->Enabled());
}

TEST_F(MainWindowTest, ReloadOfTheDemoQueryOpensItsTablesAndShowsTheStatement) {
    PutDemoWorkFile();
    TForm1& f = Start();
    f.ColorField = QStringLiteral("Qty");
    f.LastBtn->Click();

    EXPECT_EQ(f.AliasName, QStringLiteral("DEMO"));
    EXPECT_EQ(f.TableCount, 2);
    EXPECT_EQ(f.Database1->DatabaseName(), QStringLiteral("DEMO"));
    EXPECT_EQ(f.Query1->DatabaseName(), QStringLiteral("DEMO"));
    ASSERT_TRUE(f.Table1->Active());
    ASSERT_TRUE(f.Table2->Active());
    EXPECT_EQ(f.Table1->TableName(), QStringLiteral("orders.db"));
    EXPECT_EQ(f.Table2->TableName(), QStringLiteral("items.db"));
    EXPECT_EQ(f.Table2->RecordCount(), 2);
    EXPECT_FALSE(f.Table3->Active());
    EXPECT_EQ(f.Memo1->Text(), kDemoSql);
    EXPECT_EQ(f.SQLText, kDemoSql);
    // Present but empty: empty text, not the missing-value marker.
    EXPECT_EQ(f.GroupText, QString());
    EXPECT_EQ(f.SortText, QString());
    EXPECT_EQ(f.Memo2->Lines().Count(), 2);
    EXPECT_EQ(f.Memo2->Lines()[0],
              QStringLiteral("Заказы и их позиции из демонстрационной базы DEMO."));
    EXPECT_TRUE(f.RunBtn->Enabled());
    EXPECT_TRUE(f.ColorField.isEmpty());
    ExpectFullLoad(f, QStringLiteral("DEMO"));
}

// Files that reload with a defect a missing key stands for.
struct ReloadCase {
    const char* what;
    std::function<void(TIniFile&)> edit;
    const char* sql;
    const char* sort;
    bool runEnabled;
};

void PrintTo(const ReloadCase& c, std::ostream* os) {
    *os << c.what;
}

class ReloadDefaults : public MainWindowTest, public ::testing::WithParamInterface<ReloadCase> {};

TEST_P(ReloadDefaults, MissingKeysTakeTheirReadersDefaults) {
    const ReloadCase& c = GetParam();
    PutDemoWorkFile();
    c.edit(*WorkFileOnDisk());
    TForm1& f = Start();
    f.LastBtn->Click();
    EXPECT_EQ(f.Memo1->Text(), QString::fromUtf8(c.sql));
    EXPECT_EQ(f.SortText, QString::fromUtf8(c.sort));
    EXPECT_EQ(f.RunBtn->Enabled(), c.runEnabled);
    ExpectFullLoad(f, QStringLiteral("DEMO"));
}

const auto kSqlOnly = [](const char* sql) {
    return [sql](TIniFile& ini) { ini.WriteString("Text SQL", "1", QString::fromUtf8(sql)); };
};

INSTANTIATE_TEST_SUITE_P(
    WorkFile, ReloadDefaults,
    ::testing::Values(ReloadCase{"sort section erased",
                                 [](TIniFile& ini) {
                                     ini.WriteString("Text SQL", "1",
                                                     "SELECT * FROM \"orders.db\"");
                                     ini.EraseSection("Text SORT");
                                 },
                                 "SELECT * FROM \"orders.db\"", "ERROR", true},
                      ReloadCase{"never generated",
                                 [](TIniFile& ini) { ini.EraseSection("Text SQL"); }, "ERROR", "",
                                 true},
                      ReloadCase{"empty statement", kSqlOnly(""), "", "", false}),
    [](const auto& param) {
        QString name = QString::fromUtf8(param.param.what);
        return name.replace(u' ', u'_').toStdString();
    });

TEST_F(MainWindowTest, ReloadWithoutAliasWorksOnTheFolderOfTheFirstTable) {
    PutDemoWorkFile();
    {
        const auto ini = WorkFileOnDisk();
        ini->EraseSection("Data Base");
        ini->WriteString("Table Info", "Table1", TableFolder() + "/orders.db");
        ini->WriteString("Table Info", "Table2", TableFolder() + "/items.db");
    }
    TForm1& f = Start();
    f.LastBtn->Click();
    EXPECT_EQ(f.AliasName, QStringLiteral("Error"));
    EXPECT_EQ(f.Database1->DatabaseName(), TableFolder());
    EXPECT_TRUE(f.Table2->Active());
    EXPECT_EQ(f.Table2->DatabaseName(), TableFolder());
    ExpectFullLoad(f, TableFolder());
}

TEST_F(MainWindowTest, ReloadOfNoTablesLoadsTheTextButNotTheDesignerState) {
    PutDemoWorkFile();
    WorkFileOnDisk()->WriteString("Table Count", "Count", "0");
    TForm1& f = Start();
    f.LastBtn->Click();
    EXPECT_EQ(f.Memo1->Text(), kDemoSql);
    EXPECT_EQ(f.Label5->Caption(), QStringLiteral("Не загружена"));
    EXPECT_FALSE(f.KonsBtn->Enabled());
    EXPECT_FALSE(f.LastBtn->Enabled());
}

// Every way a reload fails ends in the same message and reset.
struct FailureCase {
    const char* what;
    std::function<void(TIniFile&, const QString& tableFolder)> edit;
    std::function<void(vcl::Script&)> answers = {};
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.what;
}

class ReloadFailure : public MainWindowTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ReloadFailure, ShowsTheMessageAndResetsTheWindow) {
    const FailureCase& c = GetParam();
    PutDemoWorkFile();
    TForm1& f = Start();
    f.LastBtn->Click();  // a full load first, so that the reset has something to undo
    ExpectFullLoad(f, QStringLiteral("DEMO"));
    f.RunBtn->SetEnabled(true);
    f.PrnBtn->SetEnabled(true);
    f.N31->SetEnabled(true);
    f.LastBtn->SetEnabled(true);
    c.edit(*WorkFileOnDisk(), TableFolder());
    if (c.answers) c.answers(script);
    script.Message(kCannotLoad);

    f.LastBtn->Click();
    ExpectNotLoaded(f);
}

INSTANTIATE_TEST_SUITE_P(
    WorkFile, ReloadFailure,
    ::testing::Values(FailureCase{"unknown alias",
                                  [](TIniFile& ini, const QString&) {
                                      ini.WriteString("Data Base", "Alias", ":NOWHERE:");
                                  }},
                      FailureCase{"table not in the alias",
                                  [](TIniFile& ini, const QString&) {
                                      ini.WriteString("Table Info", "Table2", "absent.db");
                                  }},
                      FailureCase{"more tables than slots",
                                  [](TIniFile& ini, const QString&) {
                                      ini.WriteString("Table Count", "Count", "6");
                                      for (int i = 3; i <= 6; ++i)
                                          ini.WriteString("Table Info",
                                                          QStringLiteral("Table%1").arg(i),
                                                          "orders.db");
                                  }},
                      FailureCase{"folder that does not exist",
                                  [](TIniFile& ini, const QString&) {
                                      ini.WriteString("Data Base", "Alias", "::");
                                      ini.WriteString("Table Info", "Table1", "/nowhere/orders.db");
                                  }},
                      FailureCase{"login cancelled",
                                  [](TIniFile& ini, const QString&) {
                                      ini.WriteString("Data Base", "Alias", ":SRV:");
                                      ini.WriteString("Table Count", "Count", "1");
                                      ini.WriteString("Table Info", "Table1", "CUST");
                                  },
                                  [](vcl::Script& s) { s.Modal("LoginDialog", mrCancel); }}),
    [](const auto& param) {
        QString name = QString::fromUtf8(param.param.what);
        return name.replace(u' ', u'_').toStdString();
    });

TEST_F(MainWindowTest, ReloadOnAMachineThatNeverRanItSaysSoAndChangesNothing) {
    TForm1& f = Start();
    ASSERT_FALSE(workspace::WorkFileExists());
    script.Message(kNeverRan);
    f.N34->Click();
    EXPECT_TRUE(f.LastBtn->Enabled());
    EXPECT_TRUE(f.N34->Enabled());
    EXPECT_EQ(f.Label5->Caption(), QStringLiteral("Не загружена"));
    EXPECT_EQ(f.DataSource1->DataSet(), f.Query1.get());
}

TEST_F(MainWindowTest, OpenWorkFileCopiesTheQueryInAndNamesIt) {
    TForm1& f = Start();
    ASSERT_TRUE(f.OpenWorkFile(DemoQueryFile()));
    QFile demoFile(DemoQueryFile());
    ASSERT_TRUE(demoFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(WorkFileBytes(), demoFile.readAll());
    EXPECT_EQ(f.QueryFileName, QStringLiteral("demo.qdf"));
    EXPECT_EQ(f.QueryFileDir, QFileInfo(DemoQueryFile()).absolutePath());
    EXPECT_EQ(f.RxLabel1->Caption(), QStringLiteral("demo.qdf"));
    EXPECT_FALSE(f.LastBtn->Enabled());
    ASSERT_NE(f.WorkFile, nullptr);
    EXPECT_EQ(f.WorkFile->ReadString("Table Info", "Table1", "Error"), QStringLiteral("orders.db"));
}

TEST_F(MainWindowTest, OpenWorkFileOfAMissingFileLeavesTheWorkingFileAndReleasesTheObject) {
    PutDemoWorkFile();
    const QByteArray before = WorkFileBytes();
    TForm1& f = Start();
    EXPECT_FALSE(f.OpenWorkFile(windir.PathOf("absent.qdf")));
    EXPECT_EQ(f.WorkFile, nullptr);
    EXPECT_EQ(WorkFileBytes(), before);
    EXPECT_TRUE(f.QueryFileName.isEmpty());
    // The load dialog's full load after a failed copy still finds the file.
    f.LastBtnClick(nullptr);
    ExpectFullLoad(f, QStringLiteral("DEMO"));
}

TEST_F(MainWindowTest, StartWithoutArgumentsOpensTheWorkingFileAndLoadsNothing) {
    PutDemoWorkFile();
    const QByteArray before = WorkFileBytes();
    TForm1& f = Start();
    ASSERT_NE(f.WorkFile, nullptr);
    EXPECT_EQ(WorkFileBytes(), before);
    EXPECT_FALSE(f.Table1->Active());
    EXPECT_EQ(f.Label5->Caption(), QStringLiteral("Не загружена"));
    EXPECT_TRUE(f.RxLabel1->Caption().isEmpty());
    EXPECT_TRUE(f.LastBtn->Enabled());
    EXPECT_TRUE(f.SecretPanel1->Active());
    EXPECT_EQ(f.SQLHistoryIndex, -1);
    ASSERT_NE(f.SQLHistory, nullptr);
    EXPECT_EQ(f.SQLHistory->Count(), 0);
}

TEST_F(MainWindowTest, StartWithAMissingQueryFileOpensTheWorkingFileUnchangedSilently) {
    PutDemoWorkFile();
    const QByteArray before = WorkFileBytes();
    TForm1& f = Start({windir.PathOf("absent.qdf")});
    ASSERT_NE(f.WorkFile, nullptr);
    EXPECT_EQ(WorkFileBytes(), before);
    EXPECT_FALSE(f.Table1->Active());
    EXPECT_EQ(f.Label5->Caption(), QStringLiteral("Не загружена"));
    EXPECT_TRUE(f.RxLabel1->Caption().isEmpty());
}

TEST_F(MainWindowTest, StartWithTheDemoQueryReloadsIt) {
    TForm1& f = Start({DemoQueryFile()});
    EXPECT_TRUE(f.Table1->Active());
    EXPECT_TRUE(f.Table2->Active());
    EXPECT_EQ(f.Memo1->Text(), kDemoSql);
    EXPECT_EQ(f.RxLabel1->Caption(), QStringLiteral("demo.qdf"));
    ExpectFullLoad(f, QStringLiteral("DEMO"));
}

}  // namespace
}  // namespace mainwin
