// The load dialog as a picker of table files: a new query's tables from a
// folder (at most three, no duplicates, removal from the chosen list), the
// one table a QBE text names that the folder lacks, the preview of a
// picked table, and the run command asking for a missing table through it.
#include "LoadFixture.h"
#include "workspace/MainWindowFixture.h"

namespace loadtest {
namespace {

// The refusal that the fourth pick brings up. The test queues it just before that click, so the
// text has to match to the letter.
const QString kFourthTable = QStringLiteral("Нельзя больше трёх таблиц выбирать. пока");

// Each test starts the window itself instead of getting a ready one, so a test can first put a
// working file in place, as the missing-table test does. The folders hold files whose names matter
// here, not their contents; tests that open a table use the demo fixture further down.
class Picker : public mainwin::MainWindowTest {
protected:
    // The commands are bound to the form that Start has just made, so the order is fixed.
    TForm1& StartBound() {
        TForm1& f = Start();
        storage::BindCommands(f);
        return f;
    }
    CurrentFolderGuard currentFolder;
};

TEST_F(Picker, TablesAreChosenInTheirOrderAtMostThreeAndOnlyOnce) {
    TForm1& f = StartBound();
    const Folder folder({"Orders.DB", "items.db", "parts.dbf", "vendors.db", "notes.txt", "q.qdf"});
    // The handler is queued first and runs inside PickTableFiles below, which shows the dialog.
    // That is why the clicks stand above the call that they belong to.
    script.Modal<TF_LoadQ>([&](TF_LoadQ& d) {
        EXPECT_EQ(d.TabControl1->Tabs().ToStringList(), QStringList{TF_LoadQ::kTablePickTab});
        EXPECT_EQ(d.Label3->Caption(), QStringLiteral("Таблицы"));
        EXPECT_EQ(d.Label4->Caption(), QStringLiteral("Выбранные таблицы"));
        EXPECT_EQ(d.BitBtn1->Caption(), QStringLiteral("Готово"));
        EXPECT_EQ(d.FilterComboBox1->ItemIndex(), 1);
        EXPECT_FALSE(d.BitBtn3->Visible());
        EXPECT_FALSE(d.Memo1->Visible());
        EXPECT_TRUE(d.ListBox1->Visible());
        EXPECT_TRUE(d.SpeedButton1->Visible());

        d.DirectoryListBox1->SetDirectory(folder.Path());
        // The list shows names in lower case and sorted: "Orders.DB" appears as "orders.db". The
        // text and query files are filtered out.
        EXPECT_EQ(Texts(*d.FileListBox1),
                  QStringList({"items.db", "orders.db", "parts.dbf", "vendors.db"}));
        // Four clicks leave three tables. The second "orders.db" is dropped without a message, so
        // "parts.dbf" still fits as the third.
        for (const char* name : {"orders.db", "orders.db", "items.db", "parts.dbf"}) {
            ClickItem(d, *d.FileListBox1, QString::fromLatin1(name));
            d.SpeedButton1->Click();
        }
        // The chosen list holds full paths in the spelling on disk, "Orders.DB", although the
        // click named "orders.db".
        const QStringList three = {folder.PathOf("Orders.DB"), folder.PathOf("items.db"),
                                   folder.PathOf("parts.dbf")};
        EXPECT_EQ(d.ChosenTables(), three);

        script.Message(kFourthTable);
        ClickItem(d, *d.FileListBox1, QStringLiteral("vendors.db"));
        d.SpeedButton1->Click();
        EXPECT_EQ(d.ChosenTables(), three);

        // A click in the chosen list gives it the focus: the button removes.
        ClickItem(d, *d.ListBox1, folder.PathOf("items.db"));
        d.SpeedButton1->Click();
        // Taking out the middle entry keeps the order of the other two.
        EXPECT_EQ(d.ChosenTables(), QStringList({three[0], three[2]}));
        d.BitBtn1->Click();
    });
    const auto picked = f.PickTableFiles();
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->folder, folder.Path());
    EXPECT_EQ(picked->files, QStringList({folder.PathOf("Orders.DB"), folder.PathOf("parts.dbf")}));
}

// Two ways to end up with nothing: the add button without a selected file leaves the list empty
// and shows no message, and leaving through the exit button gives an empty result, not an empty
// list of files.
TEST_F(Picker, WithoutASelectedFileNothingIsAddedAndExitChoosesNothing) {
    TForm1& f = StartBound();
    const Folder folder({"orders.db"});
    script.Modal<TF_LoadQ>([&](TF_LoadQ& d) {
        d.DirectoryListBox1->SetDirectory(folder.Path());
        d.SpeedButton1->Click();
        EXPECT_TRUE(d.ChosenTables().isEmpty());
        EXPECT_FALSE(d.TabSheet2->TabVisible());
        d.BitBtn2->Click();
    });
    EXPECT_FALSE(f.PickTableFiles());
}

TEST_F(Picker, TheMissingTableIsSelectedWhereverItIsWhateverTheCaseOfItsName) {
    PutDemoWorkFile();
    TForm1& f = StartBound();
    // Opens the demo query, so that the window has a table to lose. The checks after the first
    // pick rely on it.
    f.LastBtn->Click();
    ASSERT_TRUE(f.Table1->Active());
    const Folder with({"Orders.db", "items.db"});
    const Folder without({"parts.db"});
    script.Modal<TF_LoadQ>([&](TF_LoadQ& d) {
        EXPECT_EQ(d.TabControl1->Tabs().ToStringList(), QStringList{TF_LoadQ::kMissingTableTab});
        EXPECT_EQ(d.Label3->Caption(), QStringLiteral("ORDERS.DB"));
        EXPECT_EQ(d.BitBtn1->Caption(), QStringLiteral("Готово"));
        for (const TControl* hidden : std::initializer_list<const TControl*>{
                 d.Label4, d.BitBtn3, d.Memo1, d.ListBox1, d.SpeedButton1})
            EXPECT_FALSE(hidden->Visible()) << hidden->Name().toStdString();
        // The dialog opens in the folder passed to PickMissingTable and has already selected the
        // file there: "ORDERS.DB" was asked for, "Orders.db" is on disk, and the disk spelling is
        // what comes back.
        EXPECT_EQ(d.ChosenFolder(), with.Path());
        EXPECT_EQ(d.ChosenFile(), with.PathOf("Orders.db"));
        EXPECT_TRUE(d.TabSheet2->TabVisible());

        // Moving to a folder that lacks the table clears the choice and takes the preview page
        // away with it.
        d.DirectoryListBox1->SetDirectory(without.Path());
        EXPECT_TRUE(d.ChosenFile().isEmpty());
        EXPECT_FALSE(d.TabSheet2->TabVisible());
        // "Готово" without a file would drop the table from the text.
        d.BitBtn1->Click();
        EXPECT_EQ(d.ModalResult(), mrNone);

        // Coming back selects the file again without a click, so the same button now closes the
        // dialog with a result.
        d.DirectoryListBox1->SetDirectory(with.Path());
        d.BitBtn1->Click();
    });
    const auto picked = f.PickMissingTable(with.Path(), QStringLiteral("ORDERS.DB"));
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->folder, with.Path());
    EXPECT_EQ(picked->files, QStringList{with.PathOf("Orders.db")});
    // Picking a file replaces no query: the window keeps its tables.
    EXPECT_TRUE(f.Table1->Active());
    EXPECT_EQ(f.Label5->Caption(), QStringLiteral("Полная загрузка"));

    // Leaving gives no result, even though the file was found and selected when the dialog opened.
    script.Modal<TF_LoadQ>([](TF_LoadQ& d) { d.BitBtn2->Click(); });
    EXPECT_FALSE(f.PickMissingTable(with.Path(), QStringLiteral("ORDERS.DB")));
}

// On the engine's own tables: the preview, and the run command's question.
using PickerOnDemo = LoadOnDemo;

TEST_F(PickerOnDemo, APickedTableIsPreviewedReadOnlyOnItsOwnPage) {
    TForm1& f = *form;
    // Taken before the dialog opens and compared at the end, to show that the preview leaves the
    // table file unchanged to the byte.
    const QByteArray before = FileBytes(QStringLiteral("orders.db"));
    script.Modal<TF_LoadQ>([&](TF_LoadQ& d) {
        EXPECT_FALSE(d.TabSheet2->TabVisible());
        ClickItem(d, *d.FileListBox1, QStringLiteral("orders.db"));
        ASSERT_TRUE(d.TabSheet2->TabVisible());

        // Selecting the second page opens the table, and going back to the first closes it, so the
        // preview does not keep the file open behind the list.
        d.PageControl1->SelectTab(1);
        ASSERT_TRUE(d.Table1->Active());
        EXPECT_EQ(d.Table1->TableName(), demoDir + QStringLiteral("/orders.db"));
        EXPECT_TRUE(d.Table1->ReadOnly());
        EXPECT_GT(d.Table1->RecordCount(), 0);
        EXPECT_FALSE(d.Table1->CanModify());

        d.PageControl1->SelectTab(0);
        EXPECT_FALSE(d.Table1->Active());
        d.BitBtn2->Click();
    });
    EXPECT_FALSE(f.PickTableFiles());
    EXPECT_EQ(FileBytes(QStringLiteral("orders.db")), before);
}

TEST_F(PickerOnDemo, TheRunCommandAsksForAMissingTableThroughTheDialog) {
    TForm1& f = *form;
    const TempFolder elsewhere;
    // The current folder holds no orders.db, so the unqualified name in the query cannot be
    // resolved. The dialog also starts from this folder.
    SetCurrentDir(elsewhere.Path());
    // The question comes first and the dialog follows on Yes, so they are queued in that order.
    script.Dialog(mtConfirmation, {mbYes, mbNo},
                  QStringLiteral("Непонятно где таблица  ORDERS.DB ?\r\n            Попробуете "
                                 "показать ?           Откуда вы вытащили этот запрос ?"),
                  mrYes);
    script.Modal<TF_LoadQ>([&](TF_LoadQ& d) {
        EXPECT_EQ(d.ChosenFolder(), elsewhere.Path());
        d.DirectoryListBox1->SetDirectory(demoDir);
        EXPECT_EQ(d.ChosenFile(), demoDir + QStringLiteral("/orders.db"));
        d.BitBtn1->Click();
    });
    Type(QStringLiteral("Query\n\nOrders.db | OrderNo |\n| Check |\n\nEndQuery"));
    Run();
    EXPECT_EQ(f.Memo1->Lines()[2], demoDir + QStringLiteral("/orders.db | orderno |"));
    ASSERT_TRUE(f.QBEQuery1->Active());
    EXPECT_EQ(f.QBEQuery1->RecordCount(), 6);
    EXPECT_EQ(f.Database1->DatabaseName(), demoDir);
}

}  // namespace
}  // namespace loadtest
