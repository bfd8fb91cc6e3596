// A tree of controls made at run time the way the designer makes its
// pages: pages owned by the page control, a tab control on each page, a
// scroll box on it and rows of named controls in the box. Lookups walk the
// tree by name, loops end where a name no longer exists, and freeing a
// page takes everything under it.
#include <gtest/gtest.h>

#include "vcl/ComCtrls.h"
#include "vcl/ExtCtrls.h"
#include "vcl/ListControls.h"
#include "vcl/StdCtrls.h"

namespace {

QString N(const char* prefix, int n) {
    return QString::fromLatin1(prefix) + QString::number(n);
}

class Designer : public testing::Test {
protected:
    TPageControl pages;

    void SetUp() override { pages.SetBounds(0, 0, 640, 400); }

    // A page with its tab control, scroll box and Rows rows.
    TTabSheet* AddPage(int k, int rows) {
        auto* page = NewComponent<TTabSheet>(pages);
        page->SetName(N("MPage", k));
        page->SetPageControl(&pages);
        auto* tcon = NewComponent<TTabControl>(*page);
        tcon->SetName(N("Tcon", k));
        tcon->SetParent(page);
        tcon->Tabs().Add("ИЛИ 1");
        tcon->SetAlign(alClient);
        auto* sb = NewComponent<TScrollBox>(*tcon);
        sb->SetName(N("SB", k));
        sb->SetParent(tcon);
        sb->SetAlign(alClient);
        for (int r = 1; r <= rows; ++r) {
            auto* label = NewComponent<TLabel>(*sb);
            label->SetName(N("LB", r));
            label->SetParent(sb);
            label->SetBounds(sb->Left() + 8, sb->Top() + 16 + (r - 1) * 50, 116, 21);
            label->SetTag(r);
            auto* check = NewComponent<TCheckBox>(*sb);
            check->SetName(N("CH", r));
            check->SetParent(sb);
            auto* combo = NewComponent<TComboBox>(*sb);
            combo->SetName(N("CB", r));
            combo->SetParent(sb);
            combo->SetTagObject(label);
            auto* edit = NewComponent<TEdit>(*sb);
            edit->SetName(N("ED", r));
            edit->SetParent(sb);
            edit->SetTagObject(label);
        }
        return page;
    }
};

TEST_F(Designer, NamesAreFoundWithinTheirOwnerDownTheTree) {
    AddPage(1, 3);
    AddPage(2, 2);
    auto* page = dynamic_cast<TTabSheet*>(pages.FindComponent("mpage2"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Name().mid(5).toInt(), 2);  // the page's number from its name
    auto* tcon = dynamic_cast<TTabControl*>(page->FindComponent("Tcon2"));
    ASSERT_NE(tcon, nullptr);
    auto* sb = dynamic_cast<TScrollBox*>(tcon->FindComponent("SB2"));
    ASSERT_NE(sb, nullptr);
    // The loop of the group save: "CH"+r while it exists.
    int rows = 0;
    while (sb->FindComponent(N("CH", rows + 1))) ++rows;
    EXPECT_EQ(rows, 2);
    auto* edit = dynamic_cast<TEdit*>(sb->FindComponent("ed2"));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->TagObject(), sb->FindComponent("LB2"));
    EXPECT_EQ(edit->TagObject()->Tag(), 2);
    // Other owners hold the same names for their own rows.
    EXPECT_NE(
        pages.FindComponent("MPage1")->FindComponent("Tcon1")->FindComponent("SB1")->FindComponent(
            "ED2"),
        edit);
    EXPECT_EQ(pages.FindComponent("ED2"), nullptr);  // not owned by the page control
    // Rows were placed from the box's own offsets, and the box fills its tab control.
    EXPECT_EQ(dynamic_cast<TLabel*>(sb->FindComponent("LB2"))->Top(), sb->Top() + 66);
    EXPECT_EQ(sb->Width(), tcon->ClientWidth());
}

TEST_F(Designer, FreeingAPageTakesEverythingUnderIt) {
    AddPage(1, 2);
    TTabSheet* second = AddPage(2, 4);
    auto* sb = second->FindComponent("Tcon2")->FindComponent("SB2");
    auto* edit = dynamic_cast<TEdit*>(sb->FindComponent("ED1"));
    bool editGone = false;
    QObject::connect(edit, &QObject::destroyed, [&] { editGone = true; });
    pages.SetActivePage(second);
    second->Free();
    EXPECT_TRUE(editGone);
    EXPECT_EQ(pages.PageCount(), 1);
    EXPECT_EQ(pages.ComponentCount(), 1);
    EXPECT_EQ(pages.FindComponent("MPage2"), nullptr);
    // A new page may take the freed name again.
    AddPage(2, 1);
    EXPECT_EQ(pages.PageCount(), 2);
}

TEST_F(Designer, HiddenRowControlsKeepTheirValuesAndTheirOwnFlag) {
    AddPage(1, 1);
    auto* sb = pages.FindComponent("MPage1")->FindComponent("Tcon1")->FindComponent("SB1");
    auto* edit = dynamic_cast<TEdit*>(sb->FindComponent("ED1"));
    edit->SetText("100");
    edit->Hide();
    EXPECT_FALSE(edit->Visible());
    EXPECT_EQ(edit->Text(), QStringLiteral("100"));
    auto* check = dynamic_cast<TCheckBox*>(sb->FindComponent("CH1"));
    EXPECT_TRUE(check->Visible());  // its own flag, though nothing is on screen
    EXPECT_FALSE(check->isVisible());
}

}  // namespace
