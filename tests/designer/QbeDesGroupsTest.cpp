// Condition groups and table instances in the designer: what a group save
// writes, what a load puts back, the connector, new and deleted groups,
// new and removed clones with their pages, counts, clone lists and links.
#include "QbeDesFixture.h"

namespace designertest {
namespace {

// The table's file name is also the name of its section in the working file, where key 0 holds the
// number of clones and key n the name of clone n.
const QString kOrders = QStringLiteral("orders.db");
const QString kCalcBlank = QStringLiteral("Не задано имя Вычисляемого поля 2.");

// Groups are numbered from 0 in the file while the tabs count from 1, so the tab "Группа 2" of
// orders_db_1 is stored in the section "Cond orders_db_1 1".
QString Cond(const char* clone, int group) {
    return QStringLiteral("Cond ") + QString::fromLatin1(clone) + u' ' + QString::number(group);
}

// A row is stored as row=tick,operator,value, so 1=1,4,100 is row 1 ticked, with operator index 4
// and the value 100. Changing the tab first writes the group being left and then fills the same
// controls from the group being entered, so both groups share one scroll box and a wrong order
// would mix their edits.
TEST_F(QbeDesTest, AGroupIsSavedRowByRowWhenItsTabIsLeftAndLoadedBack) {
    LoadOrders(2);
    Look([](TFQbeDes& d) {
        TScrollBox& box = Box(d, 1);
        Tick(d, 1, 1);
        Set(d, 1, 1, 4, QStringLiteral("100"));
        // Only the first two commas of a stored row separate its parts. Everything after the
        // second is the value, so 3=0,15,a,b,c gives back a,b,c.
        Set(d, 1, 3, 15, QStringLiteral("a,b,c"));  // commas come back whole
        At<TEdit>(box, "ED", 4).SetText(QStringLiteral("x>1"));
        TTabControl& tabs = *TFQbeDes::GroupTabs(*d.PageNumbered(1));
        tabs.SelectTab(1);
        EXPECT_EQ(Section(Cond("orders_db_1", 0)),
                  QStringList({"1=1,4,100", "2=0,0,", "3=0,15,a,b,c", "4=0,2,x>1"}));
        // The second group was never saved: every row emptied, its values hidden.
        EXPECT_FALSE(At<TCheckBox>(box, "CH", 1).Checked());
        EXPECT_EQ(At<TComboBox>(box, "CB", 1).ItemIndex(), 0);
        EXPECT_FALSE(At<TEdit>(box, "ED", 1).Visible());
        EXPECT_EQ(At<TEdit>(box, "ED", 3).Text(), QString());
        // An emptied general row goes to operator 2, while emptied field rows go to 0.
        EXPECT_EQ(At<TComboBox>(box, "CB", 4).ItemIndex(), 2);
        EXPECT_TRUE(d.RadioGroup1->Visible());
        EXPECT_EQ(d.RadioGroup1->ItemIndex(), 1);  // no connector stored: "И"

        d.RadioGroup1->SetItemIndex(0);
        Set(d, 1, 2, 8, QStringLiteral("1001"));
        tabs.SelectTab(0);
        // Key 0 holds the connector and is written after the rows. Item 0 is stored as 1, so the
        // number in the file is not the item index. The first group has no connector and wrote no
        // key 0 above.
        EXPECT_EQ(Section(Cond("orders_db_1", 1)),
                  QStringList({"1=0,0,", "2=0,8,1001", "3=0,0,", "4=0,2,", "0=1"}));
        EXPECT_TRUE(At<TCheckBox>(box, "CH", 1).Checked());
        EXPECT_EQ(At<TComboBox>(box, "CB", 1).ItemIndex(), 4);
        EXPECT_TRUE(At<TEdit>(box, "ED", 1).Visible());
        EXPECT_EQ(At<TEdit>(box, "ED", 3).Text(), QStringLiteral("a,b,c"));
        EXPECT_EQ(At<TEdit>(box, "ED", 4).Text(), QStringLiteral("x>1"));
        EXPECT_FALSE(d.RadioGroup1->Visible());
        // The second visit reads 0=1 back as item 0. That differs from the default of 1 which an
        // unsaved group gets, so the value must have come from the file.
        tabs.SelectTab(1);
        EXPECT_EQ(d.RadioGroup1->ItemIndex(), 0);
        EXPECT_EQ(At<TComboBox>(box, "CB", 2).ItemIndex(), 8);
    });
}

// A load goes through the keys that exist and leaves the other rows as they are. With CalcCount at
// 3 and keys for rows 1 and 2 only, row 3 keeps what was typed into it. A calculated row is stored
// as name,expression.
TEST_F(QbeDesTest, ALoadSetsOnlyTheRowsItsSectionHasKeysFor) {
    Load({{kOrders, {{QStringLiteral("orders_db_1"), 1}}}}, [](TIniFile& work) {
        work.WriteInteger(QStringLiteral("CalcCount"), QStringLiteral("1"), 3);
        work.WriteString(QStringLiteral("Cond Calc 0"), QStringLiteral("1"),
                         QStringLiteral("a,x+1"));
        // The name before the comma is empty here, so the load replaces the expression of row 2
        // but not its name.
        work.WriteString(QStringLiteral("Cond Calc 0"), QStringLiteral("2"), QStringLiteral(",y"));
        work.WriteString(QStringLiteral("Cond orders_db_1 0"), QStringLiteral("1"),
                         QStringLiteral("1,1,100"));
        work.WriteString(QStringLiteral("Cond orders_db_1 0"), QStringLiteral("2"),
                         QStringLiteral("1,5,7"));  // the last key: its operator is not applied
    });
    Look([](TFQbeDes& d) {
        TScrollBox& box = Box(d, 1);
        EXPECT_TRUE(At<TCheckBox>(box, "CH", 1).Checked());
        EXPECT_EQ(At<TComboBox>(box, "CB", 1).ItemIndex(), 1);
        // Row 2 is stored with operator 5, yet the combo stays at 0 while the value 7 is loaded.
        // This pins the special treatment of the last key.
        EXPECT_EQ(At<TComboBox>(box, "CB", 2).ItemIndex(), 0);
        EXPECT_EQ(At<TEdit>(box, "ED", 2).Text(), QStringLiteral("7"));

        TScrollBox& calc = Box(d, 0);
        // These texts are typed before page 0 is entered, so the load that follows has something
        // to overwrite or to leave alone.
        At<TEdit>(calc, "Edv", 2).SetText(QStringLiteral("kept"));
        At<TEdit>(calc, "Edv", 3).SetText(QStringLiteral("three"));
        d.PageControl1->SelectTab(0);
        EXPECT_EQ(At<TEdit>(calc, "Edv", 1).Text(), QStringLiteral("a"));
        EXPECT_EQ(At<TEdit>(calc, "Edvex", 1).Text(), QStringLiteral("x+1"));
        EXPECT_EQ(At<TEdit>(calc, "Edv", 2).Text(), QStringLiteral("kept"));  // no stored name
        EXPECT_EQ(At<TEdit>(calc, "Edvex", 2).Text(), QStringLiteral("y"));
        EXPECT_EQ(At<TEdit>(calc, "Edv", 3).Text(), QStringLiteral("three"));
    });
}

// The save of page 0 is all or nothing. Row 2 has a name of blanks only, so the valid edit in row
// 1 is not written either and the section still reads old,1. The error does not veto the page
// change, and the typed texts stay in their edits.
TEST_F(QbeDesTest, ABlankCalculatedNameKeepsTheStoredGroupAndThePageChangeGoesAhead) {
    Load({{kOrders, {{QStringLiteral("orders_db_1"), 1}}}}, [](TIniFile& work) {
        work.WriteInteger(QStringLiteral("CalcCount"), QStringLiteral("1"), 3);
        work.WriteString(QStringLiteral("Cond Calc 0"), QStringLiteral("1"),
                         QStringLiteral("old,1"));
    });
    Look([&](TFQbeDes& d) {
        d.PageControl1->SetActivePage(d.PageNumbered(0));
        TScrollBox& calc = Box(d, 0);
        At<TEdit>(calc, "Edv", 1).SetText(QStringLiteral("a"));
        At<TEdit>(calc, "Edv", 2).SetText(QStringLiteral("  "));
        At<TEdit>(calc, "Edv", 3).SetText(QStringLiteral("c"));
        // The expected error is scripted before the action that raises it, because the dialog
        // comes up inside SelectTab.
        script.Error(kCalcBlank);
        d.PageControl1->SelectTab(1);
        EXPECT_EQ(d.PageControl1->ActivePage(), d.PageNumbered(1));
        EXPECT_EQ(Section(QStringLiteral("Cond Calc 0")), QStringList({"1=old,1"}));
        EXPECT_EQ(
            WorkFileOnDisk()->ReadInteger(QStringLiteral("CalcCount"), QStringLiteral("1"), 0), 3);
        EXPECT_EQ(At<TEdit>(calc, "Edv", 3).Text(), QStringLiteral("c"));
    });
}

// Both buttons work at the end of the list, whichever tab is shown. CountCond holds the number of
// groups under the clone's name and must follow each change, from 2 to 3 and back to 2.
TEST_F(QbeDesTest, GroupsAreAddedAtTheEndAndDeletedFromItKeepingTheVisibleOnesEdits) {
    LoadOrders(2);
    Look([&](TFQbeDes& d) {
        TTabControl& tabs = *TFQbeDes::GroupTabs(*d.PageNumbered(1));
        d.SpeedButton2->Click();
        EXPECT_EQ(tabs.Tabs().ToStringList(), QStringList({"Группа 1", "Группа 2", "Группа 3"}));
        // Adding a group does not move to it.
        EXPECT_EQ(tabs.TabIndex(), 0);
        EXPECT_EQ(WorkFileOnDisk()->ReadInteger(QStringLiteral("CountCond"),
                                                QStringLiteral("orders_db_1"), 0),
                  3);
        // Edits on the third group followed by a tab change write its section, so the check after
        // the deletion proves that a section which did exist was cleared.
        tabs.SelectTab(2);
        Set(d, 1, 1, 1, QStringLiteral("3"));
        tabs.SelectTab(0);
        Set(d, 1, 1, 1, QStringLiteral("100"));
        // The first group stays, so its edits are saved before the third goes.
        d.SpeedButton1->Click();
        EXPECT_EQ(tabs.Tabs().Count(), 2);
        // After the deletion the new last group is shown, not the one that was visible before.
        EXPECT_EQ(tabs.TabIndex(), 1);
        EXPECT_TRUE(Section(Cond("orders_db_1", 2)).isEmpty());
        EXPECT_EQ(Section(Cond("orders_db_1", 0)).first(), QStringLiteral("1=0,1,100"));
        EXPECT_EQ(WorkFileOnDisk()->ReadInteger(QStringLiteral("CountCond"),
                                                QStringLiteral("orders_db_1"), 0),
                  2);
        // This takes the count from 2 to 1 without a message. The next click meets the last group,
        // which stays, and only tells the user so.
        d.SpeedButton1->Click();
        script.Message(QStringLiteral("Добрались до последней группы ?"));
        d.SpeedButton1->Click();
        EXPECT_EQ(tabs.Tabs().Count(), 1);
    });
}

TEST_F(QbeDesTest, ANewCloneGetsTheNextNameAndAPageOfItsOwnInTheEmptyState) {
    LoadOrders();
    Look([](TFQbeDes& d) {
        Tick(d, 1, 1);
        d.SpeedButton5->Click();
        // The group on the page being left is saved before the clone is made, so the tick set
        // above reaches the file.
        EXPECT_EQ(Section(Cond("orders_db_1", 0)).first(), QStringLiteral("1=1,0,"));
        const auto work = WorkFileOnDisk();
        EXPECT_EQ(work->ReadInteger(kOrders, QStringLiteral("0"), 0), 2);
        EXPECT_EQ(work->ReadString(kOrders, QStringLiteral("2"), {}),
                  QStringLiteral("orders_db_2"));
        EXPECT_EQ(work->ReadInteger(QStringLiteral("CountCond"), QStringLiteral("orders_db_2"), 0),
                  1);
        TTabSheet* page = d.PageNumbered(2);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(d.PageControl1->ActivePage(), page);
        EXPECT_EQ(page->Caption(), QStringLiteral("orders_db_2"));
        // The tag is the number of the table, not of the page, so both clones of the first table
        // carry 1.
        EXPECT_EQ(page->Tag(), 1);
        EXPECT_FALSE(At<TCheckBox>(Box(d, 2), "CH", 1).Checked());
        EXPECT_EQ(TFQbeDes::RowCount(Box(d, 2)), 4);
        // On page 0 there is no table to clone or remove.
        d.PageControl1->SetActivePage(d.PageNumbered(0));
        d.SpeedButton5->Click();
        d.SpeedButton6->Click();
        EXPECT_EQ(d.PageControl1->PageCount(), 3);
    });
}

// Links are matched by the whole clone name on either side. Link0 has orders_db_3 on the left and
// Link2 on the right, so both go. Link1 names xorders_db_3, which merely contains the name, and
// stays. The remaining links are renumbered without gaps, so Link1 becomes Link0 and Link3 becomes
// Link1.
TEST_F(QbeDesTest, OnlyTheLastCloneIsRemovedWithItsGroupsAndExactlyItsLinks) {
    Load({{kOrders,
           {{QStringLiteral("orders_db_1"), 1},
            {QStringLiteral("orders_db_2"), 1},
            {QStringLiteral("orders_db_3"), 2}}},
          {QStringLiteral("items.db"), {{QStringLiteral("items_db_1"), 1}}}},
         [](TIniFile& work) {
             const QString links = QStringLiteral("Links Info");
             work.WriteString(links, QStringLiteral("Link0"),
                              QStringLiteral("orders_db_3.\"OrderNo\",items_db_1.\"OrderNo\""));
             work.WriteString(links, QStringLiteral("Link1"),
                              QStringLiteral("xorders_db_3.\"OrderNo\",items_db_1.\"OrderNo\""));
             work.WriteString(links, QStringLiteral("Link2"),
                              QStringLiteral("items_db_1.\"OrderNo\",orders_db_3.\"CustNo\""));
             work.WriteString(links, QStringLiteral("Link3"),
                              QStringLiteral("orders_db_1.\"OrderNo\",items_db_1.\"OrderNo\""));
             work.WriteString(QStringLiteral("Cond orders_db_3 1"), QStringLiteral("1"),
                              QStringLiteral("0,1,5"));
         });
    Look([&](TFQbeDes& d) {
        d.PageControl1->SetActivePage(d.PageNumbered(1));
        d.SpeedButton6->Click();  // a first clone stays
        d.PageControl1->SetActivePage(d.PageNumbered(2));
        script.Message(QStringLiteral("Рекомендуем удалять с последнего клона таблиц."));
        d.SpeedButton6->Click();
        // Nothing was removed by either attempt: page 0, three pages for orders and one for items.
        EXPECT_EQ(d.PageControl1->PageCount(), 5);

        d.PageControl1->SetActivePage(d.PageNumbered(3));
        d.SpeedButton6->Click();
        EXPECT_EQ(d.PageNumbered(3), nullptr);
        EXPECT_EQ(d.PageControl1->ActivePage(), d.PageNumbered(2));
        EXPECT_EQ(Section(QStringLiteral("Links Info")),
                  QStringList({"Link0=xorders_db_3.\"OrderNo\",items_db_1.\"OrderNo\"",
                               "Link1=orders_db_1.\"OrderNo\",items_db_1.\"OrderNo\""}));
        EXPECT_TRUE(Section(Cond("orders_db_3", 1)).isEmpty());
        const auto work = WorkFileOnDisk();
        // The default of 9 tells a stored 0 from an absent key. The count is set to 0, which on
        // opening means a clone without a page.
        EXPECT_EQ(work->ReadInteger(QStringLiteral("CountCond"), QStringLiteral("orders_db_3"), 9),
                  0);
        EXPECT_EQ(work->ReadInteger(kOrders, QStringLiteral("0"), 0), 2);
        // The key of the removed clone stays with an empty value, otherwise the default "none"
        // would come back.
        EXPECT_EQ(work->ReadString(kOrders, QStringLiteral("3"), QStringLiteral("none")),
                  QString());

        // The pages left are 0, 1, 2 and 4: a new clone takes 5, not 4.
        d.SpeedButton5->Click();
        TTabSheet* added = d.PageControl1->ActivePage();
        EXPECT_EQ(added->Name(), QStringLiteral("MPage5"));
        // The clone's name follows the table's clone count, now 2, so the name orders_db_3 is used
        // again. The page number follows the highest page instead, since 4 still belongs to
        // items_db_1.
        EXPECT_EQ(added->Caption(), QStringLiteral("orders_db_3"));
        EXPECT_EQ(d.PageNumbered(4)->Caption(), QStringLiteral("items_db_1"));
    });
}

}  // namespace
}  // namespace designertest
