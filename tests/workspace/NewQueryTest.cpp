// "Новый запрос." on the test machine's aliases and folder: the sections
// each mode leaves in the working file, the automatic links, the alias and
// table dialogs with their refusals, and what the window shows when the
// command ends, is cancelled or fails.
#include <QFile>
#include <QMap>
#include <functional>

#include "MainWindowFixture.h"
#include "pack/LoginDialog.h"
#include "workspace/Alias.h"
#include "workspace/TableForm.h"
#include "workspace/WorkFile.h"

namespace mainwin {
namespace {

// Runs the whole new-query command, from the click to the written working file, with each dialog
// answered by a queued handler. The dialogs come in a fixed order (an open transaction, the alias,
// a login if the server wants one, the tables or the file picker, the links editor), and the
// script has to be filled in that order before the click. Results are read in two places: the
// sections of the working file, compared as a whole where a test covers the layout, and the
// window's captions, buttons and tables. ExpectFullLoad() and ExpectReset() describe the two
// states the window may end in.
const QString kTooMany = QStringLiteral("Нельзя больше трёх таблиц выбирать. пока");
const QString kNewQuery = QStringLiteral("Новая выборка (не сохранена)");
const QString kTransQuestion =
    QStringLiteral("У Вас незавершенная транзакция . Внести изменения в таблицу ?");

using Sections = QMap<QString, QStringList>;

// Every section of the working file with its "key=value" lines in order.
Sections WorkFileSections() {
    // The map sorts sections by name, so their order in the file is not compared, while the lines
    // within a section keep theirs. A missing file gives an empty map, and callers need no check
    // of their own.
    Sections sections;
    if (!QFile::exists(workspace::WorkFilePath())) return sections;
    const TIniFile work(workspace::WorkFilePath());
    TStringList names, keys;
    work.ReadSections(names);
    for (const QString& section : names.ToStringList()) {
        work.ReadSection(section, keys);
        QStringList lines;
        for (const QString& key : keys.ToStringList())
            lines << key + u'=' + work.ReadString(section, key, {});
        sections[section] = lines;
    }
    return sections;
}

// Clears first because the lists allow several selected items. A missing item fails the test, but
// the assertion returns from this helper only, so the caller's next steps still run.
void SelectOnly(TListBox& list, const QString& item) {
    list.clearSelection();
    const int index = list.Items().ToStringList().indexOf(item);
    ASSERT_GE(index, 0) << item.toStdString();
    list.SetSelected(index, true);
}

// Adds small tables to DEMO and puts a stub in place of the links editor, recording what it was
// shown. StartWizard() must come before NewQuery(), which clicks on the form.
class NewQueryTest : public MainWindowTest {
protected:
    NewQueryTest() {
        // Two fields shared in another order, a field of one name and
        // another class, and a table that shares nothing.
        demo->add(QStringLiteral("a.db"),
                  {{QStringLiteral("K2"), ftInteger, 0},
                   {QStringLiteral("K1"), ftInteger, 0},
                   {QStringLiteral("Price"), ftFloat, 0}},
                  {});
        demo->add(QStringLiteral("b.db"),
                  {{QStringLiteral("K1"), ftInteger, 0},
                   {QStringLiteral("K2"), ftInteger, 0},
                   {QStringLiteral("Price"), ftInteger, 0}},
                  {});
        demo->add(QStringLiteral("c.db"), {{QStringLiteral("Z"), ftInteger, 0}}, {});
    }

    // The stub counts its calls and copies the Links Info section as it stands at that moment, so
    // a test can tell the proposal written before the editor from the list saved after it.
    TForm1& StartWizard() {
        TForm1& f = Start();
        f.EditLinks = [this]() -> std::optional<QStringList> {
            ++editorShown;
            linksWhenShown = WorkFileSections().value(QStringLiteral("Links Info"));
            return editorAnswer;
        };
        return f;
    }
    // Only queues the answer; the handler runs when the command opens the dialog. Hence the alias
    // is captured by value.
    void ChooseAlias(const QString& alias) {
        script.Modal<TAliasForm>([alias](TAliasForm& a) {
            a.ListBox1->SetItemIndex(a.ListBox1->Items().IndexOf(alias));
            a.SpeedButton1->Click();
        });
    }
    // The tables moved one by one, so they come in this order.
    void ChooseTables(const QStringList& tables) {
        script.Modal<TTableForm>([tables](TTableForm& t) {
            for (const QString& table : tables) {
                SelectOnly(*t.SrcList, table);
                t.IncludeBtn->Click();
            }
            t.OKBtn->Click();
        });
    }
    void NewQuery(const QString& alias, const QStringList& tables) {
        ChooseAlias(alias);
        ChooseTables(tables);
        form->SpeedItem1->Click();
    }
    // The window straight after a successful command. One group of buttons must be on and the
    // other off, so a window that simply enables everything fails too.
    void ExpectFullLoad(const QString& path) const {
        const TForm1& f = *form;
        EXPECT_EQ(f.Label5->Caption(), QStringLiteral("Полная загрузка"));
        EXPECT_EQ(f.RxLabel2->Caption(), path);
        EXPECT_EQ(f.RxLabel1->Caption(), kNewQuery);
        for (const TSpeedItem* b : {f.KonsBtn, f.LinkBtn, f.SortBtn, f.SvinBtn, f.LoadQBtn})
            EXPECT_TRUE(b->Enabled()) << b->Name().toStdString();
        for (const TMenuItem* m : {f.N32, f.N16, f.N12, f.N8, f.N18, f.N28, f.N17})
            EXPECT_TRUE(m->Enabled()) << m->Name().toStdString();
        for (const TSpeedItem* b : {f.RunBtn, f.SaveQBtn, f.LastBtn, f.PrnBtn})
            EXPECT_FALSE(b->Enabled()) << b->Name().toStdString();
        EXPECT_FALSE(f.N31->Enabled());
    }
    // The window after a command that was cancelled or failed. Table slots count from 1 to 5, and
    // all must be closed, even if some had been opened before the failure.
    void ExpectReset() const {
        const TForm1& f = *form;
        EXPECT_EQ(f.Label5->Caption(), QStringLiteral("Не загружена"));
        EXPECT_EQ(f.RxLabel2->Caption(), QStringLiteral("Путь не определен"));
        EXPECT_EQ(f.TableCount, 0);
        for (const TSpeedItem* b : {f.LinkBtn, f.KonsBtn, f.SortBtn, f.SvinBtn, f.RunBtn,
                                    f.SaveQBtn, f.LastBtn, f.PrnBtn})
            EXPECT_FALSE(b->Enabled()) << b->Name().toStdString();
        for (int i = 1; i <= 5; ++i) EXPECT_FALSE(f.TableSlot(i)->Active()) << i;
        EXPECT_EQ(f.DataSource1->DataSet(), nullptr);
    }

    int editorShown = 0;
    QStringList linksWhenShown;
    // Left empty, it stands for an editor closed without OK, and the proposed links stay.
    std::optional<QStringList> editorAnswer;  // what the links editor closes with
};

TEST_F(NewQueryTest, AliasModeWritesTheCoreAndProposesLinksOfSharedFieldsInTheFirstTablesOrder) {
    TForm1& f = StartWizard();
    // The old file holds sections for other tables. As the whole map is compared below, a single
    // leftover would fail the test.
    PutDemoWorkFile();  // the query before, thrown away whole
    NewQuery(QStringLiteral("DEMO"), {QStringLiteral("a.db"), QStringLiteral("b.db")});

    // K2 comes first because a.db lists it first, although b.db begins with K1. Price is in both
    // tables but float in one and integer in the other, so it gives no link.
    const QStringList links{QStringLiteral("Link0=a_db_1.\"K2\",b_db_1.\"K2\""),
                            QStringLiteral("Link1=a_db_1.\"K1\",b_db_1.\"K1\"")};
    // How the names derive: the table a.db becomes a_db with the dot replaced, and its first clone
    // a_db_1. The clone's name is what CountCond and the links use, while the table's own section
    // keeps the name a.db.
    EXPECT_EQ(
        WorkFileSections(),
        (Sections{
            {QStringLiteral("Data Base"),
             {QStringLiteral("Alias=:DEMO:"), QStringLiteral("Table1=a_db"),
              QStringLiteral("Table2=b_db")}},
            {QStringLiteral("Table Count"), {QStringLiteral("Count=2")}},
            {QStringLiteral("Table Info"),
             {QStringLiteral("Table1=a.db"), QStringLiteral("Table2=b.db")}},
            {QStringLiteral("a.db"), {QStringLiteral("0=1"), QStringLiteral("1=a_db_1")}},
            {QStringLiteral("b.db"), {QStringLiteral("0=1"), QStringLiteral("1=b_db_1")}},
            {QStringLiteral("CountCond"), {QStringLiteral("a_db_1=1"), QStringLiteral("b_db_1=1")}},
            {QStringLiteral("Links Info"), links},
        }));
    // The editor saw the proposal; closed without OK it leaves it.
    EXPECT_EQ(editorShown, 1);
    // The proposal was already in the file when the editor opened.
    EXPECT_EQ(linksWhenShown, links);

    EXPECT_EQ(f.AliasName, QStringLiteral("DEMO"));
    EXPECT_EQ(f.TableCount, 2);
    EXPECT_EQ(f.TableNames->ToStringList(),
              (QStringList{QStringLiteral("a.db"), QStringLiteral("b.db")}));
    EXPECT_EQ(f.Database1->DatabaseName(), QStringLiteral("DEMO"));
    ASSERT_TRUE(f.Table1->Active());
    ASSERT_TRUE(f.Table2->Active());
    EXPECT_EQ(f.Table2->TableName(), QStringLiteral("b.db"));
    EXPECT_FALSE(f.Table3->Active());
    // The list is flat with three entries to a field: name, class name and a number. K1, the
    // second field, therefore starts at index 3.
    EXPECT_EQ(
        f.FieldLists[0]->ToStringList(),
        (QStringList{QStringLiteral("K2"), QStringLiteral("TIntegerField"), QStringLiteral("0"),
                     QStringLiteral("K1"), QStringLiteral("TIntegerField"), QStringLiteral("0"),
                     QStringLiteral("Price"), QStringLiteral("TFloatField"), QStringLiteral("0")}));
    EXPECT_TRUE(f.QueryFileName.isEmpty());
    EXPECT_TRUE(f.Memo2->Lines().Text().isEmpty());
    ExpectFullLoad(QStringLiteral("DEMO"));
}

TEST_F(NewQueryTest, TheEditorsListReplacesTheProposalWhenItClosesWithOk) {
    StartWizard();
    // One link where the proposal has two, and its ends swapped, so merging or reordering the
    // lists would show. The answer holds bare links; the Link0 key is added when they are saved.
    editorAnswer = QStringList{QStringLiteral("b_db_1.\"K1\",a_db_1.\"K1\"")};
    NewQuery(QStringLiteral("DEMO"), {QStringLiteral("a.db"), QStringLiteral("b.db")});
    EXPECT_EQ(WorkFileSections().value(QStringLiteral("Links Info")),
              QStringList{QStringLiteral("Link0=b_db_1.\"K1\",a_db_1.\"K1\"")});
}

// Tables in the order chosen, the links expected from them and how many times the editor must
// open.
struct LinkCase {
    const char* what;
    QStringList tables;
    QStringList links;
    int editorShown;
};

void PrintTo(const LinkCase& c, std::ostream* os) {
    *os << c.what;
}

class AutomaticLinks : public NewQueryTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(AutomaticLinks, ComeOnlyFromConsecutiveTablesWithOneNameAndOneClass) {
    const LinkCase& c = GetParam();
    StartWizard();
    NewQuery(QStringLiteral("DEMO"), c.tables);
    // value() gives an empty list for a section that is not there, so the cases without links
    // accept both an empty and a missing section.
    EXPECT_EQ(WorkFileSections().value(QStringLiteral("Links Info")), c.links);
    EXPECT_EQ(editorShown, c.editorShown);
    // Finding no links is no failure: the tables load in full just the same.
    ExpectFullLoad(QStringLiteral("DEMO"));
}

// In the third case the pairs compared are a-c and c-b, which share nothing; a and b share K1 and
// K2 but do not stand next to each other. The editor still opens there, as it depends on having
// more than one table and not on having links.
INSTANTIATE_TEST_SUITE_P(
    NewQuery, AutomaticLinks,
    ::testing::Values(
        LinkCase{"OneTableNoLinksNoEditor", {QStringLiteral("a.db")}, {}, 0},
        // Price: a float field against an integer field.
        LinkCase{"OtherClassGivesNone",
                 {QStringLiteral("b.db"), QStringLiteral("a.db")},
                 {QStringLiteral("Link0=b_db_1.\"K1\",a_db_1.\"K1\""),
                  QStringLiteral("Link1=b_db_1.\"K2\",a_db_1.\"K2\"")},
                 1},
        LinkCase{"FirstAndThirdAreNotCompared",
                 {QStringLiteral("a.db"), QStringLiteral("c.db"), QStringLiteral("b.db")},
                 {},
                 1},
        LinkCase{"EachPairInTurn",
                 {QStringLiteral("orders.db"), QStringLiteral("items.db"), QStringLiteral("c.db")},
                 {QStringLiteral("Link0=orders_db_1.\"OrderNo\",items_db_1.\"OrderNo\"")},
                 1}),
    [](const auto& param) { return std::string(param.param.what); });

TEST_F(NewQueryTest, FolderModeStoresFullPathsAndConnectsToThePickersFolder) {
    TForm1& f = StartWizard();
    const QString orders = TableFolder() + QStringLiteral("/orders.db");
    const QString items = TableFolder() + QStringLiteral("/items.db");
    // The picker stands in for the file dialog and returns the folder with full paths. It refers
    // to this test's local strings, so it may be called only while the test body runs.
    f.PickTableFiles = [&]() -> std::optional<TForm1::PickedTables> {
        return TForm1::PickedTables{TableFolder(), {orders, items}};
    };
    // Button1 is the way on without an alias: the picker follows instead of the table dialog, so
    // no handler for the latter is queued.
    script.Modal<TAliasForm>([](TAliasForm& a) { a.Button1->Click(); });
    f.SpeedItem1->Click();

    // Without an alias nothing stands between the two colons. Table names and their sections carry
    // the full path, but the clone is made from the file name alone: /orders.db at the end of the
    // path gives orders_db_1.
    EXPECT_EQ(WorkFileSections(),
              (Sections{
                  {QStringLiteral("Data Base"),
                   {QStringLiteral("Alias=::"), QStringLiteral("Table1=orders_db"),
                    QStringLiteral("Table2=items_db")}},
                  {QStringLiteral("Table Count"), {QStringLiteral("Count=2")}},
                  {QStringLiteral("Table Info"),
                   {QStringLiteral("Table1=") + orders, QStringLiteral("Table2=") + items}},
                  {orders, {QStringLiteral("0=1"), QStringLiteral("1=orders_db_1")}},
                  {items, {QStringLiteral("0=1"), QStringLiteral("1=items_db_1")}},
                  {QStringLiteral("CountCond"),
                   {QStringLiteral("orders_db_1=1"), QStringLiteral("items_db_1=1")}},
                  {QStringLiteral("Links Info"),
                   {QStringLiteral("Link0=orders_db_1.\"OrderNo\",items_db_1.\"OrderNo\"")}},
              }));
    EXPECT_TRUE(f.AliasName.isEmpty());
    // The connection is named by the folder and has no alias, which is what lets the tables open
    // by path.
    EXPECT_EQ(f.Database1->DatabaseName(), TableFolder());
    EXPECT_TRUE(f.Database1->AliasName().isEmpty());
    EXPECT_TRUE(f.Table2->Active());
    EXPECT_EQ(f.Table2->TableName(), items);
    ExpectFullLoad(TableFolder());
}

TEST_F(NewQueryTest, FolderModeEndsQuietlyWhenThePickerIsLeft) {
    TForm1& f = StartWizard();
    // An empty optional means that the picker was left without a choice.
    f.PickTableFiles = [] { return std::optional<TForm1::PickedTables>{}; };
    script.Modal<TAliasForm>([](TAliasForm& a) { a.Button1->Click(); });
    f.SpeedItem1->Click();
    ExpectReset();
    EXPECT_FALSE(QFile::exists(workspace::WorkFilePath()));
}

TEST_F(NewQueryTest, CancellingTheAliasDialogLeavesTheWindowResetAndNoWorkingFile) {
    PutDemoWorkFile();
    TForm1& f = StartWizard();
    // Loads the demo query first, and the assertion makes sure of it, so that the reset has
    // something to undo.
    f.LastBtn->Click();
    ASSERT_EQ(f.Label5->Caption(), QStringLiteral("Полная загрузка"));
    // Set by hand, as nothing was coloured here, to prove that the command clears it.
    f.ColorField = QStringLiteral("Qty");
    script.Modal<TAliasForm>([](TAliasForm& a) {
        EXPECT_EQ(a.Caption(), QStringLiteral("Выбор псевдонима"));
        a.CancelBtn->Click();
    });
    f.SpeedItem1->Click();
    ExpectReset();
    // The old working file is gone although the user cancelled: the command discards the previous
    // query before it asks for the alias.
    EXPECT_FALSE(QFile::exists(workspace::WorkFilePath()));
    EXPECT_TRUE(f.SQLText.isEmpty());
    EXPECT_TRUE(f.ColorField.isEmpty());
    EXPECT_TRUE(f.Memo2->Lines().Text().isEmpty());
    EXPECT_TRUE(f.TableNames->ToStringList().isEmpty());
    EXPECT_FALSE(f.Database1->Connected());
    EXPECT_FALSE(f.ComboBox1->Enabled());
}

TEST_F(NewQueryTest, TheAliasDialogListsTheAliasesAndWantsOneChosen) {
    TForm1& f = StartWizard();
    script.Modal<TAliasForm>([this](TAliasForm& a) {
        EXPECT_EQ(a.ListBox1->Items().ToStringList(), aliases->aliasNames());
        // Queued from inside the running dialog, just ahead of the click that brings it up. mrNone
        // afterwards means that the dialog refused and is still open.
        script.Message(QStringLiteral("Псевдонимчик-то выбирите !"));
        a.SpeedButton1->Click();
        EXPECT_EQ(a.ModalResult(), mrNone);
        a.CancelBtn->Click();
    });
    f.SpeedItem1->Click();

    // A provider without aliases. The error box is queued ahead of the dialog because it is shown
    // first, and the dialog still opens after it and can be cancelled.
    Session().SetAliasProvider(std::make_shared<db::MemoryAliases>());
    script.Dialog(mtError, {mbOK},
                  QStringLiteral("К сожалению на вашем компьютере не обнаружены псевдонимы. "
                                 "Попытайтесь настроить BDE(IDAPI), или нажмите кнопку -Без "
                                 "Псевдонимов-."),
                  mrOk);
    script.Modal<TAliasForm>([](TAliasForm& a) { a.CancelBtn->Click(); });
    f.SpeedItem1->Click();
    ExpectReset();
}

TEST_F(NewQueryTest, TheTableDialogTakesFiveTablesAndNoMore) {
    StartWizard();
    // With the fixture's five these make eight tables, enough to go past the limit of five.
    for (const char* name : {"t1.db", "t2.db", "t3.db"})
        demo->add(QString::fromLatin1(name), {{QStringLiteral("Id"), ftInteger, 0}}, {});
    ChooseAlias(QStringLiteral("DEMO"));
    script.Modal<TTableForm>([this](TTableForm& t) {
        EXPECT_EQ(t.Caption(), QStringLiteral("Отбор таблиц для выборки"));
        // Sorted, and the buttons that take back disabled while nothing is chosen.
        EXPECT_EQ(t.SrcList->Items().ToStringList(),
                  (QStringList{"a.db", "b.db", "c.db", "items.db", "orders.db", "t1.db", "t2.db",
                               "t3.db"}));
        EXPECT_FALSE(t.ExcludeBtn->Enabled());
        EXPECT_FALSE(t.ExAllBtn->Enabled());
        // OK with nothing chosen brings a message and keeps the dialog open.
        script.Message(QStringLiteral("Табличку-то выбирите-с !"));
        t.OKBtn->Click();
        EXPECT_EQ(t.ModalResult(), mrNone);
        // Too many tables at once are refused as a whole: none of the eight moves, rather than the
        // first five.
        script.Message(kTooMany);
        t.IncAllBtn->Click();  // eight at once
        EXPECT_EQ(t.DstList->Items().Count(), 0);

        // Three selected go over last first.
        for (const char* name : {"t1.db", "t2.db", "t3.db"})
            t.SrcList->SetSelected(t.SrcList->Items().IndexOf(QString::fromLatin1(name)), true);
        t.IncludeBtn->Click();
        // The chosen order counts later, as it numbers the tables in the working file.
        EXPECT_EQ(t.DstList->Items().ToStringList(), (QStringList{"t3.db", "t2.db", "t1.db"}));
        // The item after the moved ones is selected next.
        EXPECT_EQ(t.SrcList->Items()[t.SrcList->ItemIndex()], QStringLiteral("orders.db"));
        EXPECT_TRUE(t.ExcludeBtn->Enabled());
        SelectOnly(*t.SrcList, QStringLiteral("a.db"));
        t.IncludeBtn->Click();
        // Four chosen: two more at once are refused.
        SelectOnly(*t.SrcList, QStringLiteral("b.db"));
        // Four are chosen already, and 4 + 2 = 6 is over five, so neither goes over. One alone
        // then fits and makes exactly five.
        t.SrcList->SetSelected(t.SrcList->Items().IndexOf(QStringLiteral("c.db")), true);
        script.Message(kTooMany);
        t.IncludeBtn->Click();
        EXPECT_EQ(t.DstList->Items().Count(), 4);
        SelectOnly(*t.SrcList, QStringLiteral("b.db"));
        t.IncludeBtn->Click();
        EXPECT_EQ(t.DstList->Items().Count(), 5);
        // A sixth table is refused even on its own.
        SelectOnly(*t.SrcList, QStringLiteral("c.db"));
        script.Message(kTooMany);
        t.IncludeBtn->Click();
        EXPECT_EQ(t.DstList->Items().Count(), 5);

        // "<" takes one back into its sorted place, "<<" all of them.
        SelectOnly(*t.DstList, QStringLiteral("t2.db"));
        t.ExcludeBtn->Click();
        // With five taken the source held c, items and orders; t2 returns behind orders, where
        // sorting puts it.
        EXPECT_EQ(t.SrcList->Items().ToStringList(),
                  (QStringList{"c.db", "items.db", "orders.db", "t2.db"}));
        t.ExAllBtn->Click();
        EXPECT_EQ(t.SrcList->Items().Count(), 8);
        EXPECT_FALSE(t.ExAllBtn->Enabled());
        // Moved one by one to fix the order, since several moved together would arrive reversed.
        // The order here is what Table1 to Table5 must show below.
        for (const char* name : {"t3.db", "t2.db", "t1.db", "a.db", "b.db"}) {
            SelectOnly(*t.SrcList, QString::fromLatin1(name));
            t.IncludeBtn->Click();
        }
        t.OKBtn->Click();
    });
    form->SpeedItem1->Click();
    EXPECT_EQ(form->TableCount, 5);
    EXPECT_EQ(WorkFileSections().value(QStringLiteral("Table Info")),
              (QStringList{"Table1=t3.db", "Table2=t2.db", "Table3=t1.db", "Table4=a.db",
                           "Table5=b.db"}));
    EXPECT_TRUE(form->Table5->Active());
}

TEST_F(NewQueryTest, ThePreviewShowsTheTableUnderTheCursorReadOnly) {
    StartWizard();
    ChooseAlias(QStringLiteral("DEMO"));
    script.Modal<TTableForm>([](TTableForm& t) {
        EXPECT_FALSE(t.TabSheet2->TabVisible());
        t.SrcList->SetItemIndex(t.SrcList->Items().IndexOf(QStringLiteral("orders.db")));
        // Called directly after setting the index, in place of a user's click on the item; the
        // preview tab appears as a result.
        t.SrcListClick(t.SrcList);
        EXPECT_TRUE(t.TabSheet2->TabVisible());
        t.PageControl1->SelectTab(t.TabSheet2->PageIndex());
        // Selecting the tab opens the table, and going back to the first tab closes it again.
        ASSERT_TRUE(t.Table1->Active());
        EXPECT_EQ(t.Table1->TableName(), QStringLiteral("orders.db"));
        EXPECT_EQ(t.Table1->RecordCount(), 2);
        EXPECT_FALSE(t.Table1->CanModify());
        t.PageControl1->SelectTab(t.TabSheet1->PageIndex());
        EXPECT_FALSE(t.Table1->Active());
        t.CancelBtn->Click();
    });
    form->SpeedItem1->Click();
    ExpectReset();
}

TEST_F(NewQueryTest, AnAliasWithoutTablesEndsTheCommandAfterItsMessage) {
    StartWizard();
    // Added after the window was made, yet offered, as the dialog fetches the aliases when the
    // command runs. With no tables to show, no table dialog comes, so none is queued.
    aliases->add(QStringLiteral("EMPTY"));
    ChooseAlias(QStringLiteral("EMPTY"));
    script.Dialog(mtError, {mbOK},
                  QStringLiteral("Таблиц принадлежащим этому псевдониму не обнаружено   Измените "
                                 "выбор псевдонима"),
                  mrOk);
    form->SpeedItem1->Click();
    ExpectReset();
    EXPECT_FALSE(QFile::exists(workspace::WorkFilePath()));
}

TEST_F(NewQueryTest, AServerLoginGivenWhileListingIsReusedAndStaysInMemory) {
    TForm1& f = StartWizard();
    ChooseAlias(QStringLiteral("SRV"));
    // The login falls between the two dialogs because the server must be reached before its tables
    // can be listed.
    script.Modal<TLoginDialog>([](TLoginDialog& d) {
        d.UserName->SetText(QStringLiteral("anna"));
        d.Password->SetText(QStringLiteral("secret"));
        d.OKBtn->Click();
    });
    ChooseTables({QStringLiteral("CUST")});
    f.SpeedItem1->Click();  // a second login box would fail the script
    ExpectFullLoad(QStringLiteral("SRV"));
    EXPECT_TRUE(f.Database1->Connected());
    // The password given for the listing was put into the connection's parameters and its prompt
    // turned off, so opening the tables asks nothing more.
    EXPECT_FALSE(f.Database1->LoginPrompt());
    EXPECT_EQ(f.Database1->Params().Values(QStringLiteral("PASSWORD")), QStringLiteral("secret"));
    EXPECT_TRUE(f.Table1->Active());
    // A name without an extension still gets the underscore: CUST becomes CUST_, and its clone
    // would be CUST__1.
    EXPECT_EQ(WorkFileSections().value(QStringLiteral("Data Base")),
              (QStringList{"Alias=:SRV:", "Table1=CUST_"}));
    // Looks through the raw bytes of the file, so the password would be found under any section or
    // key.
    EXPECT_FALSE(WorkFileBytes().contains("secret"));
}

TEST_F(NewQueryTest, AWrongLoginWhileListingIsToldAndTheCommandEnds) {
    StartWizard();
    ChooseAlias(QStringLiteral("SRV"));
    script.Modal<TLoginDialog>([](TLoginDialog& d) {
        d.UserName->SetText(QStringLiteral("anna"));
        d.Password->SetText(QStringLiteral("wrong"));
        d.OKBtn->Click();
    });
    // The message names the alias, and the command ends there: no table dialog is queued, and the
    // window must be back in its reset state.
    script.Message(
        QStringLiteral("Что-то нехорошо у вашего псевдонима -SRV- пути проверьте в "
                       "ВДЕ,пароли,имена юзарей и т.д."));
    form->SpeedItem1->Click();
    ExpectReset();
}

// Names that would give two tables one clone, and so one set of sections.
struct ClashCase {
    const char* what;
    // The first of these must be named in the refusal.
    QStringList tables;
};

void PrintTo(const ClashCase& c, std::ostream* os) {
    *os << c.what;
}

class CloneClash : public NewQueryTest, public ::testing::WithParamInterface<ClashCase> {};

// Each name can be chosen by itself; the clash is noticed when OK is pressed. The dialog then
// stays open, and the test leaves it by Cancel.
TEST_P(CloneClash, IsRefusedInTheTableDialogBeforeAnythingIsWritten) {
    const ClashCase& c = GetParam();
    // Listed only: the refusal comes before any of them is opened.
    aliases->setTableNames(QStringLiteral("DEMO"), c.tables);
    StartWizard();
    ChooseAlias(QStringLiteral("DEMO"));
    script.Modal<TTableForm>([&, this](TTableForm& t) {
        for (const QString& table : c.tables) {
            SelectOnly(*t.SrcList, table);
            t.IncludeBtn->Click();
        }
        script.Message(vcl::Script::Any);
        t.OKBtn->Click();
        EXPECT_EQ(t.ModalResult(), mrNone);
        // The message was queued as Any, so its text is checked here: it has to name the first of
        // the clashing tables.
        EXPECT_TRUE(script.Shown().back().text.contains(c.tables[0]));
        t.CancelBtn->Click();
    });
    form->SpeedItem1->Click();
    EXPECT_FALSE(QFile::exists(workspace::WorkFilePath()));
    ExpectReset();
}

// In the first pair the hyphen is dropped, so a-b.db and ab.db both give ab_db_1. In the second
// the names differ in case alone, which does not make two clones distinct.
INSTANTIATE_TEST_SUITE_P(NewQuery, CloneClash,
                         ::testing::Values(ClashCase{"LeftOutCharacters", {"a-b.db", "ab.db"}},
                                           ClashCase{"Case", {"Orders2.db", "orders2.db"}}),
                         [](const auto& param) { return std::string(param.param.what); });

TEST_F(NewQueryTest, TwoFilesOfOneNameFromTwoFoldersAreRefusedInFolderMode) {
    TForm1& f = StartWizard();
    // The paths differ but both end in orders.db, so both tables would get the clone orders_db_1.
    // Here no table dialog can catch this, and the command itself shows the message.
    f.PickTableFiles = [this]() -> std::optional<TForm1::PickedTables> {
        return TForm1::PickedTables{TableFolder(),
                                    {TableFolder() + QStringLiteral("/orders.db"),
                                     windir.PathOf(QStringLiteral("orders.db"))}};
    };
    script.Modal<TAliasForm>([](TAliasForm& a) { a.Button1->Click(); });
    script.Message(vcl::Script::Any);
    f.SpeedItem1->Click();
    EXPECT_FALSE(QFile::exists(workspace::WorkFilePath()));
    ExpectReset();
}

TEST_F(NewQueryTest, ATableThatCannotBeOpenedLeavesTheWindowNotLoaded) {
    StartWizard();
    // ghost.db is listed but has no table behind it. It comes second, so orders.db can open first
    // and the reset has to close it again.
    aliases->setTableNames(QStringLiteral("DEMO"),
                           {QStringLiteral("orders.db"), QStringLiteral("ghost.db")});
    ChooseAlias(QStringLiteral("DEMO"));
    ChooseTables({QStringLiteral("orders.db"), QStringLiteral("ghost.db")});
    script.Error(vcl::Script::Any);
    form->SpeedItem1->Click();
    ExpectReset();
    for (const TMenuItem* m : {form->N32, form->N16, form->N12, form->N8, form->N17})
        EXPECT_FALSE(m->Enabled()) << m->Name().toStdString();
    // The command stopped before the links: the editor is offered only once all tables are open.
    EXPECT_EQ(editorShown, 0);
    EXPECT_NE(form->RxLabel1->Caption(), kNewQuery);
}

// An answer to the transaction question, whether the command then goes on to the alias dialog, and
// whether a commit is reported.
struct TransCase {
    const char* what;
    TModalResult answer;
    bool goesOn;
    bool committed;
};

void PrintTo(const TransCase& c, std::ostream* os) {
    *os << c.what;
}

class OpenTransaction : public NewQueryTest, public ::testing::WithParamInterface<TransCase> {};

TEST_P(OpenTransaction, IsSettledFirstAndCancelDiscardsNothing) {
    const TransCase& c = GetParam();
    PutDemoWorkFile();
    TForm1& f = StartWizard();
    f.LastBtn->Click();
    f.Query1->SQL().SetText(QStringLiteral("SELECT * FROM \"items.db\""));
    f.Query1->Open();
    // The demo query is loaded and a result is open before the transaction starts; the assertion
    // makes sure there is one to settle, or the question would not come up.
    f.StartTrans();
    ASSERT_TRUE(f.CanTrans(1));
    // Kept to show that Cancel leaves the working file unchanged to the byte.
    const QByteArray before = WorkFileBytes();
    script.Dialog(mtWarning, {mbYes, mbNo, mbCancel}, kTransQuestion, c.answer);
    if (c.committed)
        script.Dialog(mtInformation, {mbOK},
                      QStringLiteral("Изменения успешно занесены в базу данных."), mrOk);
    // The alias dialog is queued last and only for answers that let the command continue.
    // Cancelling it there is enough, as the test is about what happens before.
    if (c.goesOn) script.Modal<TAliasForm>([](TAliasForm& a) { a.CancelBtn->Click(); });
    f.SpeedItem1->Click();
    if (c.goesOn) {
        EXPECT_FALSE(QFile::exists(workspace::WorkFilePath()));
        ExpectReset();
    } else {
        EXPECT_EQ(WorkFileBytes(), before);
        // After Cancel the transaction is still open and the loaded query still in the window, so
        // the user can go on working.
        EXPECT_TRUE(f.CanTrans(1));
        EXPECT_EQ(f.Label5->Caption(), QStringLiteral("Полная загрузка"));
    }
}

// Yes and No both go on and end in the reset window; they differ in the box that reports the
// commit, which after No must not appear.
INSTANTIATE_TEST_SUITE_P(NewQuery, OpenTransaction,
                         ::testing::Values(TransCase{"Cancel", mrCancel, false, false},
                                           TransCase{"Commit", mrYes, true, true},
                                           TransCase{"Rollback", mrNo, true, false}),
                         [](const auto& param) { return std::string(param.param.what); });

}  // namespace
}  // namespace mainwin
