// Page and tab controls: the changing hook runs with the old page still
// selected, a refusal keeps it, an error in the hook is shown and the change
// goes ahead, program changes fire nothing; and geometry of pages and their
// client-aligned children holds before anything is shown.
#include <gtest/gtest.h>

#include <QtTest/QTest>

#include "vcl/ComCtrls.h"
#include "vcl/ExtCtrls.h"
#include "vcl/testing/TestScript.h"

namespace {

using vcl::testing::TestScript;

class PageControl : public testing::Test {
protected:
    void SetUp() override {
        control.SetBounds(0, 0, 400, 300);
        for (const char* caption : {"Выбор", "orders_db_1", "items_db_2"}) {
            auto* page = NewComponent<TTabSheet>(control);
            page->SetPageControl(&control);
            page->SetCaption(caption);
        }
        control.show();
        control.OnChanging = [this](TComponent*, bool& allow) {
            log << "changing on " + control.ActivePage()->Caption();
            allow = allowChange;
            if (raiseInChanging) throw Exception("Ошибка в MChanging");
        };
        control.OnChange = [this](TComponent*) {
            log << "change to " + control.ActivePage()->Caption();
        };
    }

    void ClickTab(int index) {
        QTabBar* bar = control.findChild<QTabBar*>();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }

    TPageControl control;
    QStringList log;
    bool allowChange = true;
    bool raiseInChanging = false;
};

TEST_F(PageControl, UserChangeRunsChangingOnTheOldPageThenChange) {
    ClickTab(2);
    EXPECT_EQ(log, QStringList({"changing on Выбор", "change to items_db_2"}));
    EXPECT_EQ(control.ActivePageIndex(), 2);
    EXPECT_TRUE(control.Pages(2)->Visible());
    EXPECT_FALSE(control.Pages(0)->Visible());
}

TEST_F(PageControl, ProgramChangeFiresNeither) {
    control.SetActivePage(control.Pages(1));
    control.SetActivePageIndex(2);
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(control.ActivePage(), control.Pages(2));
    EXPECT_TRUE(control.Pages(2)->Visible());
    // The user's way from code, when a command wants the events.
    control.SelectTab(0);
    EXPECT_EQ(log, QStringList({"changing on items_db_2", "change to Выбор"}));
}

TEST_F(PageControl, RefusedChangeKeepsTheOldPage) {
    allowChange = false;
    ClickTab(1);
    EXPECT_EQ(log, QStringList({"changing on Выбор"}));
    EXPECT_EQ(control.ActivePageIndex(), 0);
}

TEST_F(PageControl, ErrorInTheChangingHookIsShownAndTheChangeGoesAhead) {
    raiseInChanging = true;
    TestScript script;
    script.Error("Ошибка в MChanging");
    ClickTab(1);
    EXPECT_EQ(log, QStringList({"changing on Выбор", "change to orders_db_1"}));
    EXPECT_EQ(control.ActivePageIndex(), 1);
}

TEST_F(PageControl, FreedPageLeavesItsControlWithoutEvents) {
    control.SetActivePageIndex(2);
    control.Pages(2)->Free();
    EXPECT_EQ(control.PageCount(), 2);
    EXPECT_EQ(control.ComponentCount(), 2);
    EXPECT_TRUE(log.isEmpty());
    control.Pages(1)->SetTabVisible(false);
    EXPECT_FALSE(control.Pages(1)->TabVisible());
}

// The designer places rows from the sizes of a page's client-filling
// children in the same handler that made them, before anything shows.
TEST(Geometry, ClientAlignedChildrenHaveTheirSizeAtOnce) {
    TPageControl control;
    control.SetBounds(0, 0, 420, 320);
    auto* page = NewComponent<TTabSheet>(control);
    page->SetPageControl(&control);
    auto* tabs = NewComponent<TTabControl>(*page);
    tabs->SetParent(page);
    tabs->Tabs().Add("ИЛИ 1");
    tabs->SetAlign(alClient);
    auto* box = NewComponent<TScrollBox>(*tabs);
    box->SetParent(tabs);
    box->SetAlign(alClient);

    ASSERT_FALSE(control.isVisible());
    EXPECT_EQ(page->Width(), control.ClientWidth());
    EXPECT_GT(page->Width(), 400);
    EXPECT_EQ(tabs->Width(), page->ClientWidth());
    EXPECT_EQ(tabs->Height(), page->ClientHeight());
    EXPECT_EQ(box->Left(), tabs->ClientRect().left());
    EXPECT_EQ(box->Top(), tabs->ClientRect().top());
    EXPECT_EQ(box->Width(), tabs->ClientWidth());

    // A resize from code reaches the whole chain at once as well.
    control.SetWidth(300);
    EXPECT_EQ(box->Width(), tabs->ClientWidth());
    EXPECT_LT(box->Width(), 300);

    // Rows placed in the box make its scrolled area grow to hold them.
    auto* row = NewComponent<TPanel>(*box);
    row->SetParent(box);
    row->SetBounds(10, 500, 100, 40);
    EXPECT_GE(box->ClientArea()->height(), 540);
}

TEST(Geometry, AlignedChildrenShareTheParentInTheOldOrder) {
    TPanel parent;
    parent.SetBevelOuter(bvNone);
    parent.SetBounds(0, 0, 200, 100);
    TPanel top, left, client;
    for (TPanel* p : {&top, &left, &client}) p->SetParent(&parent);
    top.SetHeight(20);
    left.SetWidth(30);
    client.SetAlign(alClient);
    left.SetAlign(alLeft);
    top.SetAlign(alTop);
    EXPECT_EQ(top.Widget().geometry(), QRect(0, 0, 200, 20));
    EXPECT_EQ(left.Widget().geometry(), QRect(0, 20, 30, 80));
    EXPECT_EQ(client.Widget().geometry(), QRect(30, 20, 170, 80));
    top.Hide();  // a hidden control gives its room away
    EXPECT_EQ(client.Widget().geometry(), QRect(30, 0, 170, 100));
}

}  // namespace
