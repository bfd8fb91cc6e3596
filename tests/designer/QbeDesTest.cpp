// The designer window as it opens: its fixed controls, page 0 and the clone
// pages with their numbers, the geometry of the rows, the value controls an
// operator shows, the builder buttons, the replace edits, the calculated
// field rows and the edits that refuse what the working file cannot hold.
#include <cmath>

#include "QbeDesFixture.h"
#include "designer/DesExp.h"
#include "designer/Linkglv.h"
#include "vcl/Buttons.h"
#include "vcl/Menus.h"
#include "vcl/testing/UserInput.h"

namespace designertest {
namespace {

// The type text shown for an integer field. It follows the field name in a row's label and ends
// the parameter entry in the last test.
const QString kIntType = QStringLiteral("Целое число (-+ 2147483647)");

// No modal window is scripted, only the message, so the designer must not open. The stored sort
// order is cleared before or despite that refusal, both as the list in Sort and as the text in
// Text SORT.
TEST_F(QbeDesTest, WithoutTablesNothingOpensAndTheSortOrderIsDroppedAllTheSame) {
    Load({}, [](TIniFile& work) {
        work.WriteString(QStringLiteral("Sort"), QStringLiteral("0"), QStringLiteral("x ASC"));
        work.WriteString(QStringLiteral("Text SORT"), QStringLiteral("1"), QStringLiteral("x ASC"));
    });
    // The button is enabled by hand, so the test does not depend on when the form would enable it.
    form->KonsBtn->SetEnabled(true);
    script.Message(QStringLiteral("Нет выбранных таблиц"));
    form->KonsBtn->Click();
    EXPECT_TRUE(Section(QStringLiteral("Sort")).isEmpty());
    EXPECT_TRUE(Section(QStringLiteral("Text SORT")).isEmpty());
}

TEST_F(QbeDesTest, OpensWithItsFixedControlsAndTheDescription) {
    LoadOrdersItems();
    form->Memo2->SetText(QStringLiteral("Заказы и их строки"));
    // N8 is a second way into the designer, besides the button used in the test above.
    form->N8->SetEnabled(true);
    // The callback is registered before the click because the click returns only after the window
    // has closed. The callback therefore has to close the window itself, which its last line does.
    script.Modal<TFQbeDes>([](TFQbeDes& d) {
        EXPECT_EQ(d.Caption(), QStringLiteral("Собственно построитель запроса."));
        EXPECT_EQ(d.width(), 652);
        EXPECT_EQ(d.height(), 492);
        EXPECT_EQ(d.Label1->Caption(), QStringLiteral("Заказы и их строки"));
        EXPECT_EQ(d.Label2->Caption(), QStringLiteral("Описание запроса"));
        EXPECT_EQ(d.CheckBox1->Caption(), QStringLiteral("Неповтор."));
        EXPECT_FALSE(d.CheckBox1->Checked());
        EXPECT_EQ(d.RadioGroup1->Caption(), QStringLiteral("Условие гр."));
        EXPECT_EQ(d.RadioGroup1->Items().ToStringList(), QStringList({"ИЛИ", "И"}));
        EXPECT_FALSE(d.RadioGroup1->Visible());  // the first group has no connector
        EXPECT_FALSE(d.ComboBox1->Visible());
        // The count is asserted because the next lines index items 0 and 18, the first and last of
        // 19.
        ASSERT_EQ(d.ComboBox1->Items().Count(), 19);
        EXPECT_EQ(d.ComboBox1->Items()[0], QStringLiteral("Любое значение"));
        EXPECT_EQ(d.ComboBox1->Items()[18], QStringLiteral("не пустое значение"));
        EXPECT_EQ(d.SpeedButton6->Hint(),
                  QStringLiteral("Удалить текущую страницу с клоном  таблицы."));
        EXPECT_EQ(d.SpeedButton3->Hint(), QStringLiteral("Выполнить запрос ."));
        EXPECT_EQ(d.N1->Caption(), QStringLiteral("Заменить на .."));
        EXPECT_EQ(d.N2->Caption(), QStringLiteral("Убрать замену"));
        // Page 0, then one page per clone; the last one is shown.
        ASSERT_EQ(d.PageControl1->PageCount(), 3);
        EXPECT_EQ(d.PageControl1->Pages(0)->Caption(), QStringLiteral("Вычисляемые поля"));
        EXPECT_EQ(d.PageControl1->ActivePage(), d.PageNumbered(2));
        EXPECT_EQ(d.PageNumbered(2)->Caption(), QStringLiteral("items_db_1"));
        d.SpeedButton4->Click();
    });
    form->N8->Click();
}

// The number stored for a clone decides whether it gets a page. A 0 gives none, while -1 still
// gives a page with one tab. Page numbers run on without a gap, so orders_db_3 is page 2, although
// it is the third clone.
TEST_F(QbeDesTest, PagesAreNumberedInTableAndCloneOrderSkippingClonesWithoutGroups) {
    Load({{QStringLiteral("orders.db"),
           {{QStringLiteral("orders_db_1"), 2},
            {QStringLiteral("orders_db_2"), 0},
            {QStringLiteral("orders_db_3"), -1}}},
          {QStringLiteral("items.db"), {{QStringLiteral("items_db_1"), 1}}}},
         [](TIniFile& work) {
             // A 1 in Retry comes back as the ticked CheckBox1.
             work.WriteString(QStringLiteral("Retry"), QStringLiteral("0"), QStringLiteral("1"));
         });
    Look([](TFQbeDes& d) {
        const struct {
            int k;
            const char* clone;
            int table;
            int tabs;
        } pages[] = {{1, "orders_db_1", 1, 2}, {2, "orders_db_3", 1, 1}, {3, "items_db_1", 2, 1}};
        EXPECT_EQ(d.PageControl1->PageCount(), 4);
        for (const auto& p : pages) {
            SCOPED_TRACE(p.clone);
            TTabSheet* page = d.PageNumbered(p.k);
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(page->Caption(), QString::fromLatin1(p.clone));
            // The tag counts tables from 1, so pages 1 and 2 share the value 1 and the items page
            // has 2.
            EXPECT_EQ(page->Tag(), p.table);
            EXPECT_EQ(TFQbeDes::GroupTabs(*page)->Tabs().Count(), p.tabs);
        }
        EXPECT_EQ(TFQbeDes::GroupTabs(*d.PageNumbered(1))->Tabs()[1], QStringLiteral("Группа 2"));
        // Asking for a number without a page gives null, so callers have to check the result.
        EXPECT_EQ(d.PageNumbered(4), nullptr);
        EXPECT_TRUE(d.CheckBox1->Checked());
    });
}

// Every position is derived from the scroll box and the row number, so the test follows the box's
// size instead of repeating fixed widths. A change to the row layout has to keep these relations
// or change them here as well.
TEST_F(QbeDesTest, FieldRowsStandAtTheirPlacesWithTheGeneralRowLast) {
    LoadOrders();
    Look([](TFQbeDes& d) {
        TScrollBox& box = Box(d, 1);
        EXPECT_EQ(TFQbeDes::RowCount(box), 4);  // three fields and the general row
        const int bevelWidth = box.Width() - 27;
        // The value edit takes 5/11 of the bevel. A bevel of 583 gives exactly 265. A multiple of
        // 1/11 can never end in one half, so the rule for rounding halves does not matter here.
        const int valueWidth = static_cast<int>(std::lround(bevelWidth * 5 / 11.0));
        for (int r = 1; r <= 4; ++r) {
            SCOPED_TRACE(r);
            // Rows follow at a pitch of 45, so row 4 starts 135 below row 1. The bevel starts 6
            // lower and is 39 high, which makes it end exactly where the next row begins.
            const int y = box.Top() + 45 * (r - 1);
            const auto& bevel = At<TBevel>(box, "B", r);
            EXPECT_EQ(bevel.geometry(), QRect(box.Left() + 2, y + 6, bevelWidth, 39));
            const auto& label = At<TLabel>(box, "LB", r);
            EXPECT_EQ(label.Top(), y);
            EXPECT_EQ(label.Left(), bevel.Left() + 20);
            // The label has a minimum width but grows with its text, so a long field name is not
            // cut off.
            EXPECT_GE(label.Width(), bevelWidth - 351);
            EXPECT_GE(label.Width(), label.sizeHint().width());
            EXPECT_EQ(label.Tag(), r);
            const auto& check = At<TCheckBox>(box, "CH", r);
            // The height is set to 0 on both sides, which leaves it out of the comparison. The
            // rectangles for the calculated rows further down do the same.
            EXPECT_EQ(QRect(check.Left(), check.Top(), check.Width(), 0), QRect(11, y + 18, 77, 0));
            const auto& combo = At<TComboBox>(box, "CB", r);
            const auto& value = At<TEdit>(box, "ED", r);
            const auto& builder = At<TSpeedButton>(box, "BT", r);
            // The tag objects form a chain from the builder button to the value edit and from
            // there to the label. From the control that was clicked, the rest of its row can be
            // reached this way.
            EXPECT_EQ(combo.TagObject(), &label);
            EXPECT_EQ(value.TagObject(), &label);
            EXPECT_EQ(builder.TagObject(), &value);
            EXPECT_EQ(combo.Items().Count(), 19);
            EXPECT_EQ(value.Width(), valueWidth);
            EXPECT_EQ(value.Top(), y + 16);
            EXPECT_EQ(builder.Top(), y + 14);
            EXPECT_EQ(builder.Width(), 25);
            if (r < 4) {
                EXPECT_TRUE(check.Visible());
                EXPECT_EQ(check.Caption(), QStringLiteral("Выбрать"));
                EXPECT_EQ(combo.Left(), 92);
                EXPECT_EQ(combo.Width(), 125);
                EXPECT_EQ(combo.ItemIndex(), 0);
                EXPECT_EQ(value.Left(), 232);
                // The value edit ends at 232 plus its width and the button starts at 247 plus that
                // width, a gap of 15. The general row has the same gap, from 30 to 45.
                EXPECT_EQ(builder.Left(), 77 + 125 + valueWidth + 45);
            } else {
                EXPECT_FALSE(check.Visible());
                EXPECT_EQ(label.Caption(),
                          QStringLiteral("Общее условие для группы или выражение."));
                // The general row keeps its combo hidden at operator 2, the number a group save
                // writes for that row.
                EXPECT_FALSE(combo.Visible());
                EXPECT_EQ(combo.Left(), bevel.Left() + 72);
                EXPECT_EQ(combo.Width(), bevelWidth - 360);
                EXPECT_EQ(combo.ItemIndex(), 2);
                EXPECT_EQ(value.Left(), 30);
                EXPECT_EQ(builder.Left(), valueWidth + 45);
                // The general row has no operator to choose, so its edit is visible from the
                // start, unlike those of the field rows.
                EXPECT_TRUE(value.Visible());
            }
        }
        EXPECT_EQ(At<TLabel>(box, "LB", 1).Caption(), QStringLiteral("OrderNo      ") + kIntType);
        EXPECT_EQ(At<TLabel>(box, "LB", 3).Caption(), QStringLiteral("Notes      Строка"));
        // A never saved group: every value control of a field row hidden.
        EXPECT_FALSE(At<TEdit>(box, "ED", 1).Visible());
        EXPECT_FALSE(At<TSpeedButton>(box, "BT", 1).Visible());
    });
}

TEST_F(QbeDesTest, PageZeroHoldsTheCalculatedRowsAtAPitchOfFifty) {
    // CalcCount alone decides how many calculated rows are made on opening, even when no texts are
    // stored for them.
    Load({{QStringLiteral("orders.db"), {{QStringLiteral("orders_db_1"), 1}}}}, [](TIniFile& work) {
        work.WriteInteger(QStringLiteral("CalcCount"), QStringLiteral("1"), 3);
    });
    Look([](TFQbeDes& d) {
        TTabSheet& page = *d.PageNumbered(0);
        TTabControl& tabs = *TFQbeDes::GroupTabs(page);
        EXPECT_EQ(tabs.Tabs().ToStringList(), QStringList({"Группа 1"}));
        TScrollBox& box = Box(d, 0);
        EXPECT_EQ(box.geometry(),
                  QRect(tabs.Left() + 7, 28, tabs.Width() - 44, tabs.Height() - 32));
        // Plus and Minus are looked up in the tab control and not in the scroll box, so they stay
        // in place when the rows scroll.
        const auto& plus = At<TSpeedButton>(tabs, QStringLiteral("Plus"));
        EXPECT_EQ(plus.Caption(), QStringLiteral("+"));
        EXPECT_EQ(QRect(plus.Left(), plus.Top(), plus.Width(), 0),
                  QRect(box.Width() + 13, 45, 25, 0));
        EXPECT_EQ(At<TSpeedButton>(tabs, QStringLiteral("Minus")).Top(), 90);
        for (int n = 1; n <= 3; ++n) {
            SCOPED_TRACE(n);
            // The rows start at 16, 66 and 116. A bevel starts 6 lower and is 44 high, so it
            // closes at the start of the next row.
            const int y = 16 + 50 * (n - 1);
            const auto& bevel = At<TBevel>(box, "Bev", n);
            EXPECT_EQ(bevel.geometry(), QRect(box.Left(), y + 6, box.Width() - 32, 44));
            const auto& label = At<TLabel>(box, "Labv", n);
            EXPECT_EQ(label.Top(), y);
            EXPECT_EQ(label.Caption(), QStringLiteral("Вычисляемое поле ") + QString::number(n));
            const auto& name = At<TEdit>(box, "Edv", n);
            const auto& expression = At<TEdit>(box, "Edvex", n);
            EXPECT_EQ(QRect(name.Left(), name.Top(), name.Width(), 0),
                      QRect(bevel.Left() + 16, y + 16, 130, 0));
            EXPECT_EQ(QRect(expression.Left(), expression.Top(), expression.Width(), 0),
                      QRect(bevel.Left() + 155, y + 16, bevel.Width() - 210, 0));
            const auto& builder = At<TSpeedButton>(box, "Butv", n);
            // The expression ends at the bevel's left plus 155 plus its own width, and the button
            // starts at 170 plus that width, which keeps the gap of 15 used on the clone pages.
            EXPECT_EQ(builder.Left(), 130 + bevel.Left() + expression.Width() + 40);
            EXPECT_EQ(builder.TagObject(), &expression);
        }
        d.PlusCal(&d);
        EXPECT_EQ(At<TLabel>(box, "Labv", 4).Top(), 166);
        // Page 0 is not the page shown, so plain visibility would be false. The question is
        // whether the edit would show once its page does.
        EXPECT_TRUE(At<TEdit>(box, "Edv", 4).isVisibleTo(&box));
        // The new row ends at 216, and the client area has to grow that far or the row could not
        // be scrolled into view.
        EXPECT_GE(box.ClientArea()->height(), 166 + 50) << box.ClientArea()->height();
        EXPECT_EQ(At<TEdit>(box, "Edv", 4).parentWidget(), box.ClientArea());

        // Deleting row 2 of 4 moves the texts of the rows below it up.
        for (int n = 1; n <= 4; ++n) At<TEdit>(box, "Edv", n).SetText(QStringLiteral("f%1").arg(n));
        // Row 3 gets an expression of its own, so the test sees names and expressions move up
        // together.
        At<TEdit>(box, "Edvex", 3).SetText(QStringLiteral("x*3"));
        // An edit on a hidden page cannot take the focus, so the page comes to the front first.
        // The minus finds the row to delete from the focused edit.
        d.PageControl1->SetActivePage(&page);
        At<TEdit>(box, "Edvex", 2).SetFocus();
        ASSERT_EQ(d.ActiveControl(), &At<TEdit>(box, "Edvex", 2));
        d.MinusCal(&d);
        // The controls destroyed are those of the last row, not of row 2. The texts move up
        // instead: row 2 now holds f3 with x*3 and row 3 holds f4.
        EXPECT_EQ(box.FindComponent(QStringLiteral("Labv4")), nullptr);
        EXPECT_EQ(box.FindComponent(QStringLiteral("Butv4")), nullptr);
        EXPECT_EQ(At<TEdit>(box, "Edv", 2).Text(), QStringLiteral("f3"));
        EXPECT_EQ(At<TEdit>(box, "Edvex", 2).Text(), QStringLiteral("x*3"));
        EXPECT_EQ(At<TEdit>(box, "Edv", 3).Text(), QStringLiteral("f4"));
        // With the focus outside page 0's rows the minus does nothing.
        d.MinusCal(&d);
        EXPECT_NE(box.FindComponent(QStringLiteral("Labv3")), nullptr);
    });
}

// With no row to measure from, the first one has to land at the same 16 that the opening uses,
// with its bevel at 22. Otherwise rows added by hand and rows made on opening would not line up.
TEST_F(QbeDesTest, PlusOnAnEmptyPageZeroStartsWhereTheOpeningWould) {
    LoadOrders();
    Look([](TFQbeDes& d) {
        TScrollBox& box = Box(d, 0);
        EXPECT_EQ(box.ComponentCount(), 0);
        d.PlusCal(&d);
        EXPECT_EQ(At<TLabel>(box, "Labv", 1).Top(), 16);
        EXPECT_EQ(At<TBevel>(box, "Bev", 1).Top(), 22);
    });
}

// Typing and pasting are treated differently. A typed character is judged by itself and dropped
// alone, while a pasted text is taken or refused as a whole.
TEST_F(QbeDesTest, ACalculatedNameTakesNoTypedBlankAndEditsRefuseWhatTheFileCannotHold) {
    Load({{QStringLiteral("orders.db"), {{QStringLiteral("orders_db_1"), 1}}}}, [](TIniFile& work) {
        work.WriteInteger(QStringLiteral("CalcCount"), QStringLiteral("1"), 1);
    });
    Look([](TFQbeDes& d) {
        auto& name = At<TEdit>(Box(d, 0), "Edv", 1);
        vcl::testing::TypeText(name, QStringLiteral("Сумма итог"));
        EXPECT_EQ(name.Text(), QStringLiteral("Суммаитог"));
        // The blank is refused only when typed. The same blank inside a pasted text gets through,
        // so code that reads a name cannot rely on it having none.
        name.insert(QStringLiteral(" x"));  // pasted
        EXPECT_EQ(name.Text(), QStringLiteral("Суммаитог x"));

        auto& value = At<TEdit>(Box(d, 1), "ED", 3);
        // Only the ü is dropped and the letters around it stay.
        vcl::testing::TypeText(value, QStringLiteral("Müller"));
        EXPECT_EQ(value.Text(), QStringLiteral("Mller"));
        value.insert(QStringLiteral("€ü"));  // pasted: refused whole
        EXPECT_EQ(value.Text(), QStringLiteral("Mller"));
        // The euro sign alone is accepted, so the refusal above was caused by the ü beside it.
        value.insert(QStringLiteral("€"));
        EXPECT_EQ(value.Text(), QStringLiteral("Mller€"));
    });
}

// The value controls of a row by its field's type and the operator chosen.
TEST_F(QbeDesTest, AnOperatorShowsOrHidesTheValueControlsByTheFieldsType) {
    // This table offers one field of each kind, so the same operator can be tried on different
    // types.
    Load({{QStringLiteral("kinds.db"), {{QStringLiteral("kinds_db_1"), 1}}}});
    Look([](TFQbeDes& d) {
        // The values are row numbers on the page, starting at 1 in the order of the fields.
        enum { Name = 1, Num, Text, Day };
        // The operator alone does not decide. Number 9 shows the edit for Num and Day but hides it
        // for Name, and 11 shows it for Name but hides it for Day. The cases run in sequence on
        // one window, so several rows are also switched from shown to hidden or back.
        const struct {
            int row;
            int op;
            bool shown;
        } cases[] = {
            {Name, 9, false}, {Num, 9, true},   {Text, 10, false}, {Day, 9, true},
            {Name, 11, true}, {Text, 15, true}, {Day, 11, false},  {Num, 16, false},
            {Num, 17, true},  {Day, 18, true},  {Name, 0, false},  {Num, 4, true},
        };
        TScrollBox& box = Box(d, 1);
        for (const auto& c : cases) {
            SCOPED_TRACE(QStringLiteral("row %1 operator %2").arg(c.row).arg(c.op).toStdString());
            Set(d, 1, c.row, c.op);
            EXPECT_EQ(At<TEdit>(box, "ED", c.row).Visible(), c.shown);
            EXPECT_EQ(At<TSpeedButton>(box, "BT", c.row).Visible(), c.shown);
        }
        // Typed text selects no operator: the value controls show.
        auto& combo = At<TComboBox>(box, "CB", Name);
        // Operator 0 hides the edit first, so the edit being visible afterwards can only come from
        // the call to CalcAnyVal.
        Set(d, 1, Name, 0);
        combo.SetText(QStringLiteral("что-то"));
        d.CalcAnyVal(&combo);
        EXPECT_TRUE(At<TEdit>(box, "ED", Name).Visible());
    });
}

TEST_F(QbeDesTest, AReplaceEditTakesTheRightHalfOfItsValueEditAndGoesWithIt) {
    LoadOrders();
    Look([](TFQbeDes& d) {
        TScrollBox& box = Box(d, 1);
        Set(d, 1, 2, 1, QStringLiteral("1001"));
        auto& value = At<TEdit>(box, "ED", 2);
        // An odd width is forced, so that halving it has to round.
        value.SetWidth(231);
        const int left = value.Left();
        d.Leng(&value);
        // The value edit is halved and the replace edit starts where it now ends. Both come out
        // 116 wide, so together they cover 232, one more than the 231 before.
        d.N1->Click();
        auto& replace = At<TEdit>(box, QStringLiteral("ChoiseED2"));
        EXPECT_EQ(value.Width(), 116);  // 115.5 to the even neighbour
        EXPECT_EQ(QRect(replace.Left(), replace.Top(), replace.Width(), 0),
                  QRect(left + 116, value.Top(), 116, 0));
        EXPECT_EQ(replace.Color(), QColor(Qt::green));
        d.N1->Click();  // a second replace edit is never made
        EXPECT_EQ(value.Width(), 116);

        // The replace edit follows the visibility of its value edit. Operator 0 hides it without
        // destroying it, so choosing operator 1 brings the same edit back.
        Set(d, 1, 2, 0);
        EXPECT_FALSE(replace.Visible());
        Set(d, 1, 2, 1);
        EXPECT_TRUE(replace.Visible());

        d.Collaps(&replace);  // its double click
        EXPECT_EQ(box.FindComponent(QStringLiteral("ChoiseED2")), nullptr);
        // The value edit grows by the width of the removed one, 116 plus 116, and does not return
        // to 231.
        EXPECT_EQ(value.Width(), 232);
        d.Leng(&value);
        d.N2->Click();  // nothing left to remove
        EXPECT_EQ(value.Width(), 232);
    });
}

// The refusal comes as soon as the menu command is used, before any edit is made. Two different
// tables and two clones of one table are refused with the same message.
TEST_F(QbeDesTest, AReplaceIsRefusedForTwoTablesAndForTwoInstancesOfOne) {
    const QString refusal =
        QStringLiteral("Операцию замены можно проводить только с одной таблицей. Пока.");
    LoadOrdersItems();
    Look([&](TFQbeDes& d) {
        Set(d, 1, 1, 1, QStringLiteral("100"));
        script.Message(refusal);
        d.Leng(&At<TEdit>(Box(d, 1), "ED", 1));
        d.N1->Click();
        EXPECT_EQ(Box(d, 1).FindComponent(QStringLiteral("ChoiseED1")), nullptr);
    });
    // The first form is destroyed before the second is loaded, so the second half starts without
    // its state.
    form.reset();
    LoadOrders();
    Look([&](TFQbeDes& d) {
        d.SpeedButton5->Click();  // a second instance of orders
        // The new clone is page 2, and the replace is tried there to show that the rule holds on
        // whichever page the user stands.
        Set(d, 2, 1, 1, QStringLiteral("100"));
        script.Message(refusal);
        d.Leng(&At<TEdit>(Box(d, 2), "ED", 1));
        d.N1->Click();
        EXPECT_EQ(Box(d, 2).FindComponent(QStringLiteral("ChoiseED1")), nullptr);
    });
}

// The marker is the two bars in front of a built expression. The builder gets only the text behind
// them. On OK the lines come back joined, each followed by a blank, with the bars in front, so x
// and y on two lines become ||x y with a blank at the end.
TEST_F(QbeDesTest, TheBuilderEditsTheTextAfterTheMarkerAndPutsTheMarkerBack) {
    Load({{QStringLiteral("kinds.db"), {{QStringLiteral("kinds_db_1"), 1}}}}, [](TIniFile& work) {
        work.WriteInteger(QStringLiteral("CalcCount"), QStringLiteral("1"), 1);
    });
    Look([&](TFQbeDes& d) {
        // The builder opens over the designer on the row's text and the
        // user types Typed, or leaves with "Выход" when it is null.
        const auto build = [&](TSpeedButton& button, const char* opensWith, const char* typed,
                               const QString& caption = {}) {
            script.Modal<TfDesExp>([&](TfDesExp& b) {
                EXPECT_EQ(b.Owner(), &d);
                EXPECT_EQ(b.Memo1->Text(), QString::fromUtf8(opensWith));
                if (!caption.isEmpty()) {
                    EXPECT_EQ(b.Caption(), caption);
                }
                // Leaving by the cancel button must not touch the edit, which the second use below
                // checks.
                if (!typed) return b.CancelBtn->Click();
                b.Memo1->SetText(QString::fromUtf8(typed));
                b.OKBtn->Click();
            });
            button.Click();
        };
        TScrollBox& box = Box(d, 1);
        auto& value = At<TEdit>(box, "ED", 1);
        auto& builder = At<TSpeedButton>(box, "BT", 1);
        // The a before the marker is neither shown in the builder nor kept after OK.
        value.SetText(QStringLiteral("a||b"));
        // The title takes in the label of the row, with the field name and its type.
        build(builder, "b", "x\ny", QStringLiteral("Построитель выражений для   Name      Строка"));
        EXPECT_EQ(value.Text(), QStringLiteral("||x y "));
        build(builder, "x y ", nullptr);
        EXPECT_EQ(value.Text(), QStringLiteral("||x y "));

        // A calculated field's expression takes no marker.
        auto& expression = At<TEdit>(Box(d, 0), "Edvex", 1);
        expression.SetText(QStringLiteral("old"));
        // The line break at the end adds no empty line, so the result has one blank after y and
        // not two.
        build(At<TSpeedButton>(Box(d, 0), "Butv", 1), "old", "x\ny\n");
        EXPECT_EQ(expression.Text(), QStringLiteral("x y "));

        // The general condition row edits its whole text.
        auto& general = At<TEdit>(box, "ED", 6);
        general.SetText(QStringLiteral("Num>1"));
        build(At<TSpeedButton>(box, "BT", 6), "Num>1", "Num>2");
        EXPECT_EQ(general.Text(), QStringLiteral("||Num>2 "));

        // A BLOB field has nothing to build: the builder does not open.
        script.Message(QStringLiteral(
            "Пока для полей этого типа -Поле Блоб- построить выражение невозможно."));
        // The button is clicked directly and not through the helper, because only the message is
        // expected and no builder window.
        At<TSpeedButton>(box, "BT", 5).Click();
    });
}

// The link list is owned by the designer and runs on top of it. The callback has to close it, or
// the click that opened it would not return.
TEST_F(QbeDesTest, TheLinksButtonOpensTheLinkListOverTheDesigner) {
    LoadOrdersItems();
    Look([&](TFQbeDes& d) {
        script.Modal<TFLinkGlv>([&](TFLinkGlv& links) {
            EXPECT_EQ(links.Owner(), &d);
            links.SpeedButton5->Click();
        });
        d.SpeedButton14->Click();
    });
}

// The count is written after the entry it counts, so a reader that took the first line for the
// count would drop Par0 and keep the wrong line.
TEST_F(QbeDesTest, TheLibraryIsReadWithoutItsCountWhereverTheCountStands) {
    LoadOrders();
    {
        // The block ends the life of this writer before the form opens the file again.
        const auto work = WorkFileOnDisk();
        // The doubled backslashes are C++ escapes. In the file each separator is two backslashes,
        // and the designer keeps the entry whole, with its key in front.
        work->WriteString(QStringLiteral("Parameters"), QStringLiteral("Par0"),
                          QStringLiteral("От\\\\описание\\\\1\\\\") + kIntType);
        work->WriteInteger(QStringLiteral("Parameters"), QStringLiteral("ParamCount"), 1);
    }
    // The form's object was created before these entries were written, so a new one is made on the
    // same file. The name is read from the old object before the assignment destroys it.
    form->WorkFile = std::make_unique<TIniFile>(form->WorkFile->FileName());
    Look([&](TFQbeDes& d) {
        EXPECT_EQ(d.DeclaredParams,
                  QStringList({QStringLiteral("Par0=От\\\\описание\\\\1\\\\") + kIntType}));
    });
}

}  // namespace
}  // namespace designertest
