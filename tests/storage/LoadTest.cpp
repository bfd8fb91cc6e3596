// The load command on saved query files: the description preview, the
// starting folder, the two load tabs, the full load that keeps the dialog
// open, the execute-only load (a directory query, an alias query, a file
// without a "Data Base" section) and what fails: no file, a connection that
// cannot be made, and an open transaction in the way.
#include <QDir>

#include "LoadFixture.h"
#include "workspace/WorkFile.h"

namespace loadtest {
namespace {

// The two captions kRunOnly and kFull are what Label5 of the main window shows after the two kinds
// of load, so a test tells from Label5 alone which load took effect. kCannot is the text of the
// box that comes up when a load button is clicked with no file chosen.
const QString kCannot = QStringLiteral("Не могу я!");
const QString kRunOnly = QStringLiteral("Только выполнение");
const QString kFull = QStringLiteral("Полная загрузка");
const char* const kOrdersSql = "SELECT OrderNo, CustNo FROM \"orders.db\"";

QStringList Lines(const TMemo& memo) {
    return memo.Lines().ToStringList();
}

// A file that cannot be opened reads as the text "<no file>", not as empty bytes, so a missing
// work file is not taken for an empty one.
QByteArray Bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
}

class LoadDialog : public LoadOnDemo {
protected:
    // The demo query loaded fully: tables open, "Полная загрузка".
    void LoadDemoFully() {
        // QFile::copy does not overwrite, so a test can call this once for its queries folder.
        ASSERT_TRUE(QFile::copy(QStringLiteral(QG_EXAMPLES "/demo.qdf"),
                                queries.PathOf(QStringLiteral("demo.qdf"))));
        // A full load ends with the dialog still open; Load then closes it with BitBtn2, and the
        // checks below see the main window after that.
        Load(queries.Path(), QStringLiteral("demo.qdf"), &Ui::F_LoadQ::BitBtn1);
        ASSERT_EQ(form->Label5->Caption(), kFull);
        ASSERT_TRUE(form->Table1->Active());
    }
};

TEST_F(LoadDialog, TheDescriptionIsPreviewedOrSaidToBeMissing) {
    WriteQuery(QStringLiteral("none.qdf"), {{"Text SQL", "1", kOrdersSql}});
    WriteQuery(QStringLiteral("empty.qdf"), {{"Opis", "0", ""}, {"Opis", "1", "вторая"}});
    WriteQuery(QStringLiteral("default.qdf"), {{"Opis", "0", "Нет описания"}});
    WriteQuery(QStringLiteral("two.qdf"), {{"Opis", "0", "Заказы"}, {"Opis", "1", "по клиентам"}});
    WriteQuery(QStringLiteral("one.qdf"), {{"Opis", "0", "Только первая"}});
    // The length is given because the data begins with a zero byte, at which a plain C string
    // would end.
    queries.WriteBytes(QStringLiteral("junk.qdf"), QByteArray("\x00\xff[Opis\n0=\x01", 10));
    const QStringList missing = {QStringLiteral("Описаниие отсутствует")};
    // The order matters: one.qdf follows two.qdf, so a preview that was not cleared between clicks
    // would still show "по клиентам" as a second line.
    const std::vector<std::pair<QString, QStringList>> cases = {
        {"none.qdf", missing},
        {"empty.qdf", missing},
        {"default.qdf", missing},
        {"junk.qdf", missing},
        {"two.qdf", {"Заказы", "по клиентам"}},
        {"one.qdf", {"Только первая"}},
    };
    // The handler is queued before LoadQBtn is clicked, because the dialog runs inside that click.
    // It has to close the dialog itself, or the click would not return.
    script.Modal<TF_LoadQ>([&](TF_LoadQ& d) {
        d.DirectoryListBox1->SetDirectory(queries.Path());
        for (const auto& [file, shown] : cases) {
            ClickItem(d, *d.FileListBox1, file);
            EXPECT_EQ(Lines(*d.Memo1), shown) << file.toStdString();
            // The preview page is for table files only.
            EXPECT_FALSE(d.TabSheet2->TabVisible());
        }
        d.BitBtn2->Click();
    });
    form->LoadQBtn->Click();
}

// Three openings in a row, each from a different state: no query opened yet, a query just opened
// from another folder, and a remembered folder that does not exist. The first and the last end up
// in the program's own folder.
TEST_F(LoadDialog, TheDialogStartsInTheLastQueryFoldersOrInTheProgramsOwn) {
    // canonicalPath resolves links and gives an empty string for a folder that does not exist, so
    // Stor_QDF has to be there before the dialog is opened.
    const QString own = QDir(windir.PathOf(QStringLiteral("Stor_QDF"))).canonicalPath();
    const QString query = WriteQuery(QStringLiteral("q.qdf"), {{"Text SQL", "1", kOrdersSql}});
    script.Modal<TF_LoadQ>([&](TF_LoadQ& d) {
        // The tag is 1 while the dialog is up and back to 0 once it has closed, as checked after
        // the click.
        EXPECT_EQ(form->SaveQBtn->Tag(), 1);
        EXPECT_EQ(d.ChosenFolder(), own);
        EXPECT_EQ(d.Label5->Caption(), own);
        EXPECT_EQ(Lines(*d.Memo1), QStringList());
        d.BitBtn2->Click();
    });
    form->LoadQBtn->Click();
    EXPECT_EQ(GetCurrentDir(), own);  // the change of folder lasts
    EXPECT_EQ(form->SaveQBtn->Tag(), 0);
    EXPECT_TRUE(form->WorkFile);

    // Opening the work file from a query is enough to make that query's folder the next starting
    // folder; no load through the dialog is needed.
    ASSERT_TRUE(form->OpenWorkFile(query));
    script.Modal<TF_LoadQ>([&](TF_LoadQ& d) {
        EXPECT_EQ(d.ChosenFolder(), queries.Path());
        d.BitBtn2->Click();
    });
    form->LoadQBtn->Click();

    // Nothing creates "gone", so the dialog has to fall back to its own folder.
    form->QueryFileDir = queries.PathOf(QStringLiteral("gone"));
    script.Modal<TF_LoadQ>([&](TF_LoadQ& d) {
        EXPECT_EQ(d.ChosenFolder(), own);
        d.BitBtn2->Click();
    });
    form->N33->Click();  // "Файл" / "Загрузить" / "Выбрать"
}

TEST_F(LoadDialog, TheQbeTabOffersOneButtonAndTheQueryTabRenamesTheFullLoad) {
    // One file of each kind lies in the same folder, so each tab must list exactly one name and a
    // wrong filter shows at once.
    WriteQuery(QStringLiteral("q.qdf"), {{"Text SQL", "1", kOrdersSql}});
    queries.WriteBytes(QStringLiteral("sales.qbe"), "Query\r\nEndQuery\r\n");
    script.Modal<TF_LoadQ>([&](TF_LoadQ& d) {
        d.DirectoryListBox1->SetDirectory(queries.Path());
        EXPECT_EQ(d.TabControl1->Tabs().ToStringList(),
                  QStringList({TF_LoadQ::kQueryTab, TF_LoadQ::kQbeTab}));
        EXPECT_EQ(d.BitBtn1->Caption(), QStringLiteral("Загрузить полностью"));
        EXPECT_EQ(d.BitBtn1->Hint(),
                  QStringLiteral("Загрузить полностью - доступен конструктор и т.п."));
        EXPECT_EQ(d.BitBtn3->Hint(),
                  QStringLiteral("Загрузить только для выполнения - конструктор недоступен."));
        EXPECT_EQ(Texts(*d.FileListBox1), QStringList{"q.qdf"});

        d.TabControl1->SelectTab(1);
        EXPECT_EQ(Texts(*d.FileListBox1), QStringList{"sales.qbe"});
        // The tab drives the filter box: tab 1 selects entry 2, and going back to tab 0 selects
        // entry 0.
        EXPECT_EQ(d.FilterComboBox1->ItemIndex(), 2);
        for (const TControl* hidden : std::initializer_list<const TControl*>{
                 d.Label4, d.Memo1, d.ListBox1, d.SpeedButton1, d.BitBtn1})
            EXPECT_FALSE(hidden->Visible()) << hidden->Name().toStdString();
        EXPECT_TRUE(d.BitBtn3->Visible());

        d.TabControl1->SelectTab(0);
        EXPECT_EQ(Texts(*d.FileListBox1), QStringList{"q.qdf"});
        EXPECT_EQ(d.FilterComboBox1->ItemIndex(), 0);
        // The caption was "Загрузить полностью" when the dialog opened. Coming back from the other
        // tab leaves the shorter one, so the two checks of this button differ on purpose.
        EXPECT_EQ(d.BitBtn1->Caption(), QStringLiteral("Загрузить"));
        EXPECT_EQ(d.Label4->Caption(), QStringLiteral("Описание выборки (запроса)."));
        for (const TControl* shown :
             std::initializer_list<const TControl*>{d.Label4, d.Memo1, d.BitBtn1, d.BitBtn3})
            EXPECT_TRUE(shown->Visible()) << shown->Name().toStdString();
        d.BitBtn2->Click();
    });
    form->LoadQBtn->Click();
}

TEST_F(LoadDialog, AFullLoadRebuildsTheWindowAndLeavesTheDialogOpen) {
    TForm1& f = *form;
    // Shown beforehand so that finding it hidden after the load proves the load did it.
    f.DBMemo1->SetVisible(true);
    // Copied with a capital letter but clicked below in lower case, as the list shows it; this is
    // what lets the test tell the name on disk from the name in the list.
    ASSERT_TRUE(QFile::copy(QStringLiteral(QG_EXAMPLES "/demo.qdf"),
                            queries.PathOf(QStringLiteral("Demo.qdf"))));
    // These checks run inside the dialog, after the button and before Load closes it, so they show
    // that the window is already rebuilt while the dialog is still up.
    Load(queries.Path(), QStringLiteral("demo.qdf"), &Ui::F_LoadQ::BitBtn1, {}, [&](TF_LoadQ& d) {
        EXPECT_EQ(d.ModalResult(), mrNone);
        EXPECT_EQ(f.Label5->Caption(), kFull);
        EXPECT_EQ(f.RxLabel2->Caption(), QStringLiteral("DEMO"));
        EXPECT_TRUE(f.Table1->Active());
        EXPECT_TRUE(f.KonsBtn->Enabled());
    });
    EXPECT_FALSE(f.DBMemo1->Visible());
    // The name as it is on disk, not as the list shows it.
    EXPECT_EQ(f.QueryFileName, QStringLiteral("Demo.qdf"));
    EXPECT_EQ(f.RxLabel1->Caption(), QStringLiteral("Demo.qdf"));
    // The work file is a byte-for-byte copy of the loaded query.
    EXPECT_EQ(Bytes(workspace::WorkFilePath()), Bytes(queries.PathOf(QStringLiteral("Demo.qdf"))));
}

// An execute-only load by where the query's tables are.
struct RunOnlyCase {
    // Serves both as the test's name suffix and as the printed value, so it may hold only letters
    // and digits.
    const char* what;
    std::vector<Key> keys;  // besides the statement and the description
    const char* database;   // "<demo>" for the folder of the demo tables
    // True when a login handler is expected on Database1 after the load.
    bool alias;
};

// GoogleTest finds this by the argument's type, so it must stay in the namespace of the struct;
// without it a failure would print the raw bytes of the case.
void PrintTo(const RunOnlyCase& c, std::ostream* os) {
    *os << c.what;
}

class RunOnly : public LoadDialog, public ::testing::WithParamInterface<RunOnlyCase> {};

TEST_P(RunOnly, ConnectsWhereTheTablesAreAndRunsTheStoredStatementOnly) {
    const RunOnlyCase& c = GetParam();
    TForm1& f = *form;
    // The full load comes first so that there are open tables, enabled buttons and a connection
    // for the execute-only load to clear away.
    LoadDemoFully();
    std::vector<Key> keys = c.keys;
    // Key holds bare pointers, so this array must outlive the WriteQuery call below. The demo
    // folder is known only at run time, which is why the cases carry a marker: with demoDir
    // "/tmp/demo" the value becomes "/tmp/demo/orders.db".
    const QByteArray firstTable = (demoDir + QStringLiteral("/orders.db")).toUtf8();
    for (Key& k : keys)
        if (QByteArray(k.value) == "<demo>/orders.db") k.value = firstTable.constData();
    keys.push_back({"Text SQL", "1", kOrdersSql});
    keys.push_back({"Text SORT", "1", "OrderNo DESC"});
    keys.push_back({"Opis", "0", "Заказы"});
    const QString file = WriteQuery(QStringLiteral("run.qdf"), keys);
    f.Database1->OnLogin = nullptr;  // the full load installed it

    Load(queries.Path(), QStringLiteral("run.qdf"), &Ui::F_LoadQ::BitBtn3, {},
         [](TF_LoadQ& d) { EXPECT_EQ(d.ModalResult(), mrOk); });
    // An alias is expected without its colons, ":DEMO:" giving "DEMO". With "::" or no section at
    // all, the database is the folder of the first table.
    const QString database = QString::fromUtf8(c.database) == QLatin1String("<demo>")
                                 ? demoDir
                                 : QString::fromUtf8(c.database);
    EXPECT_EQ(Bytes(workspace::WorkFilePath()), Bytes(file));
    EXPECT_EQ(f.Label5->Caption(), kRunOnly);
    EXPECT_EQ(f.Database1->DatabaseName(), database);
    EXPECT_TRUE(f.Database1->Connected());
    EXPECT_EQ(f.Query1->DatabaseName(), database);
    EXPECT_EQ(f.RxLabel2->Caption(), database);
    EXPECT_EQ(static_cast<bool>(f.Database1->OnLogin), c.alias);
    EXPECT_EQ(f.SQLText, QString::fromUtf8(kOrdersSql));
    // The file stores no grouping text, and the missing value reads as "ERROR". It must not reach
    // the statement, which the check after the run confirms.
    EXPECT_EQ(f.GroupText, QStringLiteral("ERROR"));
    EXPECT_EQ(f.SortText, QStringLiteral("OrderNo DESC"));
    EXPECT_EQ(Lines(*f.Memo2), QStringList({"Заказы"}));
    for (int i = 1; i <= 5; ++i) {
        EXPECT_FALSE(f.TableSlot(i)->Active());
        EXPECT_TRUE(f.TableSlot(i)->TableName().isEmpty());
    }
    EXPECT_TRUE(f.RunBtn->Enabled());
    EXPECT_TRUE(f.N32->Enabled());
    for (const TSpeedItem* b : {f.KonsBtn, f.SvinBtn, f.LinkBtn, f.SaveQBtn, f.PrnBtn})
        EXPECT_FALSE(b->Enabled()) << b->Name().toStdString();
    for (const TMenuItem* m : {f.N16, f.N8, f.N28})
        EXPECT_FALSE(m->Enabled()) << m->Name().toStdString();
    EXPECT_FALSE(f.ComboBox1->Enabled());
    EXPECT_FALSE(f.filind->Visible());
    EXPECT_EQ(f.DataSource1->DataSet(), f.Query1.get());
    EXPECT_FALSE(f.Query1->Active());  // nothing runs until the user says so

    f.RunBtn->Click();
    ASSERT_TRUE(f.Query1->Active());
    // The statement is put together at the run from the stored text and the stored sort order.
    EXPECT_EQ(f.Memo1->Text().trimmed(), QString::fromUtf8(kOrdersSql) + " ORDER BY OrderNo DESC");
    EXPECT_GT(f.Query1->RecordCount(), 0);
    // Descending order puts the highest order number first, and field 0 is OrderNo.
    EXPECT_EQ(f.Query1->Fields(0)->AsInteger(), 105);
    // Running the query must not bring the design buttons back.
    EXPECT_FALSE(f.KonsBtn->Enabled());
    EXPECT_FALSE(f.LinkBtn->Enabled());
}

INSTANTIATE_TEST_SUITE_P(
    Places, RunOnly,
    ::testing::Values(
        RunOnlyCase{"Directory",
                    {{"Data Base", "Alias", "::"}, {"Table Info", "Table1", "<demo>/orders.db"}},
                    "<demo>",
                    false},
        RunOnlyCase{"Alias", {{"Data Base", "Alias", ":DEMO:"}}, "DEMO", true},
        RunOnlyCase{
            "NoDataBaseSection", {{"Table Info", "Table1", "<demo>/orders.db"}}, "<demo>", false}),
    [](const auto& param) { return std::string(param.param.what); });

TEST_F(LoadDialog, WithoutAFileTheLoadFailsAndTheWindowKeepsItsQuery) {
    TForm1& f = *form;
    LoadDemoFully();
    const TempFolder fallback;
    // The temporary is destroyed at the end of this statement, so the setting is written before a
    // load looks for it.
    TIniFile(QStringLiteral("querygen.ini"))
        .WriteString(QStringLiteral("Load Dialog"), QStringLiteral("FallbackDir"), fallback.Path());
    const QByteArray work = Bytes(workspace::WorkFilePath());
    for (TBitBtn* Ui::F_LoadQ::*button : {&Ui::F_LoadQ::BitBtn1, &Ui::F_LoadQ::BitBtn3}) {
        // Reset in each round; otherwise the second button would start in the fallback folder and
        // the check after it would prove nothing.
        SetCurrentDir(demoDir);
        Load(queries.Path(), {}, button, [&] { script.Message(kCannot); });
        EXPECT_EQ(GetCurrentDir(), fallback.Path());
        EXPECT_EQ(Bytes(workspace::WorkFilePath()), work);
        EXPECT_TRUE(f.WorkFile);
        // Only the file name label is emptied; the work file, the state caption and the open
        // tables stay as the full load left them.
        EXPECT_TRUE(f.RxLabel1->Caption().isEmpty());
        EXPECT_EQ(f.Label5->Caption(), kFull);
        EXPECT_TRUE(f.Table1->Active());
        EXPECT_TRUE(f.Table2->Active());
    }
}

// The demo load leaves a working connection behind. After the failure Query1 must name no
// database, so that the new statement cannot run against the old one.
TEST_F(LoadDialog, AConnectionThatFailsLeavesTheNotLoadedStateAndNoOldDatabase) {
    TForm1& f = *form;
    LoadDemoFully();
    WriteQuery(QStringLiteral("lost.qdf"),
               {{"Data Base", "Alias", ":НЕТУ:"}, {"Text SQL", "1", kOrdersSql}});
    Load(queries.Path(), QStringLiteral("lost.qdf"), &Ui::F_LoadQ::BitBtn3,
         [&] { script.Error(vcl::Script::Any); });
    EXPECT_EQ(f.Label5->Caption(), QStringLiteral("Не загружена"));
    EXPECT_EQ(f.RxLabel2->Caption(), QStringLiteral("Путь не определен"));
    EXPECT_TRUE(f.Query1->DatabaseName().isEmpty());
    EXPECT_FALSE(f.RunBtn->Enabled());
    EXPECT_FALSE(f.N32->Enabled());
    EXPECT_EQ(f.DataSource1->DataSet(), nullptr);
    EXPECT_FALSE(f.Database1->Connected());
}

// The answer to the transaction question before a load drops the connection.
struct TransactionCase {
    const char* what;
    TModalResult answer;
    // Whether the load goes ahead; false means that the window, the work file and the transaction
    // all stay as they were.
    bool loaded;
    // Whether items.db differs from its first state at the end of the test.
    bool changeKept;
};

void PrintTo(const TransactionCase& c, std::ostream* os) {
    *os << c.what;
}

class OpenTransaction : public LoadDialog, public ::testing::WithParamInterface<TransactionCase> {};

TEST_P(OpenTransaction, IsSettledAsTheUserSaysBeforeTheLoad) {
    const TransactionCase& c = GetParam();
    TForm1& f = *form;
    LoadDemoFully();
    // Taken before the update, as the measure for the last check.
    const QByteArray items = FileBytes(QStringLiteral("items.db"));
    f.Database1->SetTransIsolation(tiDirtyRead);
    f.Database1->StartTransaction();
    // Queued before Run, which brings this box up; the update touches two rows.
    script.Message(QStringLiteral("Запрос выполнен. Изменено записей: 2"));
    Type(QStringLiteral("UPDATE \"items.db\" SET Qty = 0 WHERE OrderNo = 100"));
    Run();
    LeaveEditor();
    const QByteArray work = Bytes(workspace::WorkFilePath());
    WriteQuery(QStringLiteral("run.qdf"),
               {{"Data Base", "Alias", ":DEMO:"}, {"Text SQL", "1", kOrdersSql}});

    // The question comes from the click on the load button, so its answer is queued just before
    // that click. Yes brings a second box that reports the commit, and it has to be queued as
    // well.
    Load(queries.Path(), QStringLiteral("run.qdf"), &Ui::F_LoadQ::BitBtn3, [&] {
        script.Dialog(
            mtWarning, {mbYes, mbNo, mbCancel},
            QStringLiteral("У Вас незавершенная транзакция . Внести изменения в таблицу ?"),
            c.answer);
        if (c.answer == mrYes)
            script.Dialog(QStringLiteral("Изменения успешно занесены в базу данных."), mrOk);
    });

    EXPECT_EQ(f.Label5->Caption(), c.loaded ? kRunOnly : kFull);
    EXPECT_EQ(Bytes(workspace::WorkFilePath()) == work, !c.loaded);
    EXPECT_EQ(f.Table1->Active(), !c.loaded);
    EXPECT_EQ(f.Database1->InTransaction(), !c.loaded);
    // After Cancel the transaction is still open, so the test ends it itself. Traced: loaded is
    // false, InTransaction is true, the rollback restores the rows, and the file equals items
    // again, as changeKept false demands.
    if (!c.loaded) f.Database1->Rollback();
    EXPECT_EQ(FileBytes(QStringLiteral("items.db")) != items, c.changeKept);
}

INSTANTIATE_TEST_SUITE_P(Answers, OpenTransaction,
                         ::testing::Values(TransactionCase{"YesCommits", mrYes, true, true},
                                           TransactionCase{"NoRollsBack", mrNo, true, false},
                                           TransactionCase{"CancelKeepsAll", mrCancel, false,
                                                           false}),
                         [](const auto& param) { return std::string(param.param.what); });

}  // namespace
}  // namespace loadtest
