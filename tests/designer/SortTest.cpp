// The sort order dialog on the main window: the lists it opens with, the
// moves between them, what OK writes and Cancel does not, and the ORDER BY
// that the next run of the stored statement carries.
#include "designer/DesignerCommands.h"
#include "designer/Sorti.h"
#include "rtl/StringList.h"
#include "workspace/MainWindowFixture.h"

namespace mainwin {
namespace {

// A test writes a one-table query to the work file, starts the main window, loads the query and
// queues its action on the sort dialog before the click that opens it. The dialog moves columns
// between a source list and a chosen list, whose items begin with + for ascending or - for
// descending. OK must leave the same order in three places: numbered items in the Sort section,
// the joined list in Text SORT, and the form's SortText. The last test follows that order into the
// statement that is run.
const QString kOrderNo = QStringLiteral("orders_db_1.\"OrderNo\"");
const QString kCustNo = QStringLiteral("orders_db_1.\"CustNo\"");
const QString kNotes = QStringLiteral("orders_db_1.\"Notes\"");

class SortTest : public MainWindowTest {
protected:
    // A one-table query of orders with its sortable columns, loaded.
    TForm1& Load(const std::vector<std::pair<QString, QString>>& sort = {}) {
        // The order of steps matters: the work file must be complete before Start, and the inner
        // block ends the file object that wrote it before the window opens the same file. With no
        // sort pairs given, no Sort entry is written.
        PutDemoWorkFile();
        {
            const auto file = WorkFileOnDisk();
            file->WriteString(
                QStringLiteral("Text SQL"), QStringLiteral("1"),
                QStringLiteral("SELECT orders_db_1.\"OrderNo\", orders_db_1.\"CustNo\" "
                               " From \"orders.db\" orders_db_1"));
            const QString columns[] = {kOrderNo, kCustNo, kNotes};
            for (int i = 0; i < 3; ++i)
                file->WriteString(QStringLiteral("SortChoice"), QString::number(i), columns[i]);
            for (const auto& [key, value] : sort)
                file->WriteString(QStringLiteral("Sort"), key, value);
        }
        TForm1& f = Start();
        designer::BindCommands(f);
        f.LastBtn->Click();
        return f;
    }
    // Opens the dialog with the toolbar button; Act works on it.
    void Sort(TForm1& f, std::function<void(TFSort&)> act) {
        // Queued before the click, since the dialog runs to its end inside it.
        script.Modal<TFSort>(std::move(act));
        f.SortBtn->Click();
    }
    static QStringList Items(const TListBox& list) {
        QStringList items;
        for (int i = 0; i < list.Items().Count(); ++i) items << list.Items()[i];
        return items;
    }
    // The lists allow several selected rows, and selecting one does not clear the others, so all
    // are cleared first.
    static void SelectOnly(TListBox& list, std::initializer_list<int> rows) {
        for (int i = 0; i < list.Items().Count(); ++i) list.SetSelected(i, false);
        for (const int row : rows) list.SetSelected(row, true);
    }
    // Gives key=value lines as stored in the file, not the form's view of it; a section that does
    // not exist gives an empty list.
    static QStringList Section(const char* name) {
        TStringList lines;
        WorkFileOnDisk()->ReadSectionValues(QString::fromLatin1(name), lines);
        QStringList result;
        for (int i = 0; i < lines.Count(); ++i) result << lines[i];
        return result;
    }
};

TEST_F(SortTest, OpensWithTheChosenOrderAndTheOtherColumns) {
    TForm1& f = Load({{"0", kCustNo + " DESC"}});
    Sort(f, [](TFSort& d) {
        EXPECT_EQ(d.Caption(), QStringLiteral("Сортировка выборки"));
        // The chosen column is left out of the source list, so a column is offered on one side
        // only.
        EXPECT_EQ(Items(*d.SrcList), QStringList({kOrderNo, kNotes}));
        EXPECT_EQ(Items(*d.DstList), QStringList({"-" + kCustNo}));
        EXPECT_TRUE(d.IncludeBtn->isEnabled());
        EXPECT_TRUE(d.ExAllBtn->isEnabled());
        d.CancelBtn->Click();
    });
    EXPECT_EQ(Section("Sort"), QStringList({"0=" + kCustNo + " DESC"}));
}

TEST_F(SortTest, WithoutSortChoiceTheStoredOrderCanStillBeCleared) {
    TForm1& f = Load({{"0", kCustNo + " ASC"}});
    WorkFileOnDisk()->EraseSection(QStringLiteral("SortChoice"));
    // The section was erased through another file object, so the form gets a new one on the same
    // path and reads the file as it now is.
    f.WorkFile = std::make_unique<TIniFile>(f.WorkFile->FileName());
    Sort(f, [](TFSort& d) {
        EXPECT_TRUE(Items(*d.SrcList).isEmpty());
        EXPECT_FALSE(d.IncludeBtn->isEnabled());
        EXPECT_FALSE(d.IncAllBtn->isEnabled());
        d.ExAllBtn->Click();
        // The column returns without its sign, although SortChoice no longer names it.
        EXPECT_EQ(Items(*d.SrcList), QStringList({kCustNo}));
        EXPECT_FALSE(d.ExcludeBtn->isEnabled());
        d.OKBtn->Click();
    });
    EXPECT_TRUE(Section("Sort").isEmpty());
    EXPECT_TRUE(Section("Text SORT").isEmpty());
    EXPECT_TRUE(f.SortText.isEmpty());
}

TEST_F(SortTest, AscendingAndDescendingMakeTheSortListAndTheDirectionIsFixedWhenMoved) {
    TForm1& f = Load();
    Sort(f, [](TFSort& d) {
        SelectOnly(*d.SrcList, {0});
        d.IncludeBtn->Click();
        d.CheckBox1->SetChecked(true);
        // Index 0 is another column now: OrderNo has left the list and CustNo has moved up. The
        // box ticked in between applies to this move only, so OrderNo keeps its +.
        SelectOnly(*d.SrcList, {0});
        d.IncludeBtn->Click();
        EXPECT_EQ(Items(*d.DstList), QStringList({"+" + kOrderNo, "-" + kCustNo}));
        d.OKBtn->Click();
    });
    // The joined form has a comma with no blank after it, and ASC is written out even though SQL
    // would assume it.
    const QString list = kOrderNo + " ASC," + kCustNo + " DESC";
    EXPECT_EQ(f.SortText, list);
    EXPECT_EQ(Section("Text SORT"), QStringList({"1=" + list}));
    EXPECT_EQ(Section("Sort"), QStringList({"0=" + kOrderNo + " ASC", "1=" + kCustNo + " DESC"}));
}

TEST_F(SortTest, SeveralMovedAtOnceArriveLastFirstAndTheSelectionStaysInPlace) {
    TForm1& f = Load();
    Sort(f, [](TFSort& d) {
        // Rows 1 and 2 are CustNo and Notes; they arrive in reverse, Notes first.
        SelectOnly(*d.SrcList, {1, 2});
        d.IncludeBtn->Click();
        EXPECT_EQ(Items(*d.DstList), QStringList({"+" + kNotes, "+" + kCustNo}));
        EXPECT_EQ(Items(*d.SrcList), QStringList({kOrderNo}));
        // The remembered position is past the end: the last item is selected.
        EXPECT_EQ(d.SrcList->ItemIndex(), 0);
        EXPECT_TRUE(d.SrcList->Selected(0));
        d.IncAllBtn->Click();
        EXPECT_FALSE(d.IncludeBtn->isEnabled());
        // The chosen list is now Notes, CustNo, OrderNo, so rows 0 and 2 are Notes and OrderNo.
        // They too go back last first.
        SelectOnly(*d.DstList, {0, 2});
        d.ExcludeBtn->Click();
        EXPECT_EQ(Items(*d.SrcList), QStringList({kOrderNo, kNotes}));
        EXPECT_EQ(Items(*d.DstList), QStringList({"+" + kCustNo}));
        d.CancelBtn->Click();
    });
    EXPECT_TRUE(Section("Sort").isEmpty());
    EXPECT_TRUE(f.SortText.isEmpty());
}

TEST_F(SortTest, TheDirectionIsReadFromTheItemsEndAndEmptyOrMissingItemsAreSkipped) {
    // Names picked to mislead a search inside the text: one contains a plus sign, the other the
    // letters ASC. Only a direction at the very end counts, so the bare second name is read as
    // ascending.
    const QString plus = QStringLiteral("t.\"A+B\"");
    const QString ascii = QStringLiteral("t.\"X ASCII\"");
    // Key 1 is empty and key 3 is absent; neither may end the reading, so keys 4 and 5 still
    // arrive. The same column may stand in the list twice with different directions.
    TForm1& f = Load({{"0", plus + " DESC"},
                      {"1", ""},
                      {"2", ascii},
                      {"4", ascii + " DESC"},
                      {"5", kOrderNo + " ASC"}});
    Sort(f, [&](TFSort& d) {
        EXPECT_EQ(Items(*d.DstList),
                  QStringList({"-" + plus, "+" + ascii, "-" + ascii, "+" + kOrderNo}));
        SelectOnly(*d.DstList, {0});
        d.ExcludeBtn->Click();
        // Removing the item takes off only the leading sign; the plus inside the name stays.
        EXPECT_TRUE(Items(*d.SrcList).contains(plus));
        d.OKBtn->Click();
    });
    EXPECT_EQ(f.SortText, ascii + " ASC," + ascii + " DESC," + kOrderNo + " ASC");
}

TEST_F(SortTest, TheNextRunOfTheStoredStatementIsOrderedSo) {
    TForm1& f = Load();
    f.N18->SetEnabled(true);
    // Queued directly because this test opens the dialog from the menu item N18, not from the
    // toolbar button.
    script.Modal<TFSort>([](TFSort& d) {
        d.CheckBox1->SetChecked(true);
        SelectOnly(*d.SrcList, {0});
        d.IncludeBtn->Click();
        d.OKBtn->Click();
    });
    f.N18->Click();
    f.RunBtn->Click();
    ASSERT_TRUE(f.Query1->Active());
    EXPECT_TRUE(f.Query1->SQL().Text().trimmed().endsWith(" ORDER BY " + kOrderNo + " DESC"));
    // Descending order puts 101 first and 100 last; checking both ends shows that the rows were
    // really sorted and not just the text changed.
    EXPECT_EQ(f.Query1->Fields(0)->AsInteger(), 101);
    f.Query1->Last();
    EXPECT_EQ(f.Query1->Fields(0)->AsInteger(), 100);
}

}  // namespace
}  // namespace mainwin
