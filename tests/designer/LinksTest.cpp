// The links editor on a loaded query: the stored list, new, change and
// delete through the link editor, the refusals (duplicate, incompatible or
// typed fields), the warning for tables without a link, and what "Готово"
// and "Отмена" leave in the working file.
#include <functional>
#include <utility>
#include <vector>

#include "DemoQueryFile.h"
#include "designer/DesignerCommands.h"
#include "designer/LinkDet.h"
#include "designer/Linkglv.h"
#include "workspace/CloneNames.h"
#include "workspace/MainWindowFixture.h"

namespace {

// The section holds the links under the keys Link0, Link1 and so on.
const QString kLinks = QStringLiteral("Links Info");
const QString kIncompatible = QStringLiteral("Вынужден Вас огорчить. Поля не совместимы.");
const QString kNoLink = QStringLiteral(
    "Вы выбрали более одной таблицы и не установили связь между ними результаты выборки могут "
    "удивить Вас.");
// A link is stored as left instance, quoted field, comma, right instance, quoted field. This one
// is also what the editor offers for a new link between orders and items: their first fields.
const QString kOrdersItems = QStringLiteral("orders_db_1.\"OrderNo\",items_db_1.\"OrderNo\"");

using QueryTable = designertest::DemoTable;

// The tests load a query with Load, work in the link list through OpenLinks and in the editor
// through InEditor, and then compare the file on disk. Both helpers queue a handler, so they come
// before the click that opens the window.
class LinksTest : public mainwin::MainWindowTest {
protected:
    LinksTest() {
        // A field name holding a comma and a period, and a table whose base
        // name holds characters that clone names leave out.
        demo->add(QStringLiteral("odd.db"),
                  {{QStringLiteral("a,b.c"), ftInteger, 0}, {QStringLiteral("Id"), ftInteger, 0}},
                  {});
        demo->add(
            QStringLiteral("ord-x.db"),
            {{QStringLiteral("Code"), ftString, 8}, {QStringLiteral("OrderNo"), ftInteger, 0}}, {});
    }

    // A query over DEMO with these tables and links, loaded as the reload
    // loads it, with the designer's windows bound.
    TForm1& Load(const std::vector<QueryTable>& tables, const QStringList& links = {}) {
        {
            // The block ends the life of this file object before Start() creates the window, so
            // the window finds a finished file.
            const auto work = WorkFileOnDisk();
            designertest::WriteDemoTables(*work, tables);
            for (int k = 0; k < links.size(); ++k)
                work->WriteString(kLinks, QStringLiteral("Link%1").arg(k), links[k]);
        }
        // The commands are bound before anything is clicked, as LinkBtn needs the designer's
        // windows behind it.
        TForm1& f = Start();
        designer::BindCommands(f);
        f.LastBtn->Click();
        // A query that loaded in part would make the later checks fail for reasons that have
        // nothing to do with links, so this is checked first.
        EXPECT_EQ(f.Label5->Caption(), QStringLiteral("Полная загрузка"));
        return f;
    }
    TForm1& LoadOrdersItems(const QStringList& links = {}) {
        return Load({{QStringLiteral("orders.db"), {QStringLiteral("orders_db_1")}},
                     {QStringLiteral("items.db"), {QStringLiteral("items_db_1")}}},
                    links);
    }

    // "Связи" with the user's work on the link list.
    void OpenLinks(const std::function<void(TFLinkGlv&)>& act) {
        // The click returns after the link list has closed, so a test can look at the file right
        // after OpenLinks.
        script.Modal<TFLinkGlv>(act);
        form->LinkBtn->Click();
    }
    // The link editor, as the next window the user meets.
    void InEditor(const std::function<void(TFLinkDet&)>& act) { script.Modal<TFLinkDet>(act); }

    // Does what a user does in the editor: instances first, then fields, because a field can be
    // chosen only from the list of its instance's table. A failed ASSERT leaves this function but
    // not the handler that called it, so the test goes on with whatever was chosen so far.
    static void Pick(TFLinkDet& d, const QString& left, const QString& leftField,
                     const QString& right, const QString& rightField) {
        ASSERT_TRUE(TFLinkDet::SelectInstance(*d.ListBox1, left));
        ASSERT_TRUE(TFLinkDet::SelectInstance(*d.ListBox3, right));
        d.ListBox1Click(d.ListBox1);
        ASSERT_TRUE(TFLinkDet::SelectField(*d.ComboBox2, leftField));
        ASSERT_TRUE(TFLinkDet::SelectField(*d.ComboBox4, rightField));
    }

    // "Link0=..." lines of the file as it is on disk.
    static QStringList StoredLinks() {
        // Reads through a new file object, so it sees what has reached the disk and not what a
        // window still holds.
        TStringList lines;
        WorkFileOnDisk()->ReadSectionValues(kLinks, lines);
        return lines.ToStringList();
    }
};

TEST_F(LinksTest, OpensOnTheStoredLinksInTheirOrderAndCancelLeavesTheFileAlone) {
    TForm1& f = LoadOrdersItems();
    {
        // Gaps and an empty value, as a file edited by hand may have them.
        const auto work = WorkFileOnDisk();
        // Written after the query was loaded, so the list has to be read when the window opens.
        // The empty Link1 and the absent Link2 are passed over and Link3 becomes the second line.
        // Link0 names instances the query does not have and is listed all the same.
        work->WriteString(kLinks, QStringLiteral("Link0"), QStringLiteral("a.\"x\",b.\"y\""));
        work->WriteString(kLinks, QStringLiteral("Link1"), QString());
        work->WriteString(kLinks, QStringLiteral("Link3"), kOrdersItems);
    }
    // Taken after the edits above, so the comparison at the end covers just what the window did.
    const QByteArray before = WorkFileBytes();
    OpenLinks([](TFLinkGlv& links) {
        EXPECT_EQ(links.Caption(), QStringLiteral("Установка связей между таблицами"));
        EXPECT_EQ(links.Lines(), (QStringList{QStringLiteral("a.\"x\",b.\"y\""), kOrdersItems}));
        EXPECT_GT(links.ListBox1->HorizontalExtent(), 0);
        EXPECT_FALSE(links.ListBox2->isVisible());
        EXPECT_FALSE(links.BorderIcons());
        EXPECT_EQ(links.SpeedButton2->toolTip(), QStringLiteral("Определить новую связь"));
        EXPECT_EQ(links.SpeedButton3->toolTip(), QStringLiteral("Удальть связь"));
        links.SpeedButton3->Click();  // no line selected: nothing goes
        EXPECT_EQ(links.Lines().size(), 2);
        links.ListBox1->SetItemIndex(0);
        // The line leaves the window's list, but the file changes only on "Готово", which is never
        // clicked here.
        links.SpeedButton3->Click();
        EXPECT_EQ(links.Lines(), QStringList{kOrdersItems});
        links.SpeedButton5->Click();
    });
    EXPECT_EQ(WorkFileBytes(), before);
    // Cancel leaves the run button as it was, while "Готово" disables it.
    EXPECT_TRUE(f.RunBtn->Enabled());
}

TEST_F(LinksTest, ANewLinkTakesTheEditorsChoiceAndDoneWritesTheListAndStopsTheRun) {
    TForm1& f = LoadOrdersItems();
    OpenLinks([this](TFLinkGlv& links) {
        EXPECT_TRUE(links.Lines().isEmpty());
        // The editor's handler is queued before the click on SpeedButton2, which does not return
        // until the editor has closed.
        InEditor([](TFLinkDet& d) {
            EXPECT_EQ(d.Caption(), QStringLiteral("Связи между полями таблиц"));
            // The first instance on the left, the second on the right, each
            // with its first field.
            EXPECT_EQ(d.ListBox1->Items().ToStringList(),
                      (QStringList{QStringLiteral("orders_db_1"), QStringLiteral("items_db_1")}));
            EXPECT_EQ(d.ListBox1->ItemIndex(), 0);
            // With two instances the right side starts on the second, so accepting at once links
            // the two tables and not a table with itself.
            EXPECT_EQ(d.ListBox3->ItemIndex(), 1);
            EXPECT_EQ(d.ComboBox2->Items().ToStringList(),
                      (QStringList{QStringLiteral("OrderNo"), QStringLiteral("CustNo"),
                                   QStringLiteral("Notes")}));
            EXPECT_EQ(d.ComboBox4->Text(), QStringLiteral("OrderNo"));
            d.SpeedButton1->Click();
        });
        links.SpeedButton2->Click();
        InEditor([](TFLinkDet& d) {
            // Fields with different names may be linked.
            Pick(d, QStringLiteral("orders_db_1"), QStringLiteral("CustNo"),
                 QStringLiteral("items_db_1"), QStringLiteral("PartNo"));
            d.SpeedButton1->Click();
        });
        links.SpeedButton2->Click();
        InEditor([](TFLinkDet& d) { d.SpeedButton2->Click(); });  // cancelled: nothing added
        links.SpeedButton2->Click();
        links.SpeedButton4->Click();
    });
    // The keys are numbered from 0 in list order. The cancelled third link leaves neither a line
    // nor a gap.
    EXPECT_EQ(StoredLinks(),
              (QStringList{QStringLiteral("Link0=") + kOrdersItems,
                           QStringLiteral("Link1=orders_db_1.\"CustNo\",items_db_1.\"PartNo\"")}));
    EXPECT_FALSE(f.RunBtn->Enabled());
}

TEST_F(LinksTest, AnEqualLinkIsRefusedAndItsMirrorIsNot) {
    LoadOrdersItems({kOrdersItems});
    OpenLinks([this](TFLinkGlv& links) {
        // Accepting the editor's first choice gives exactly the stored link, so the new line would
        // be a duplicate.
        InEditor([](TFLinkDet& d) { d.SpeedButton1->Click(); });
        script.Message(QStringLiteral("Эта связь уже имеется"));
        links.SpeedButton2->Click();
        EXPECT_EQ(links.Lines(), QStringList{kOrdersItems});
        InEditor([](TFLinkDet& d) {
            // The same two fields with the sides exchanged give a different line, and that counts
            // as a new link.
            Pick(d, QStringLiteral("items_db_1"), QStringLiteral("OrderNo"),
                 QStringLiteral("orders_db_1"), QStringLiteral("OrderNo"));
            d.SpeedButton1->Click();
        });
        links.SpeedButton2->Click();
        EXPECT_EQ(links.Lines(),
                  (QStringList{kOrdersItems,
                               QStringLiteral("items_db_1.\"OrderNo\",orders_db_1.\"OrderNo\"")}));
        links.SpeedButton5->Click();
    });
}

// What the user leaves in the field boxes before "Готово".
struct Refusal {
    // Becomes the name of the test, so it must be unique and without blanks.
    const char* what;
    // Spoils one thing in the editor, which starts with a valid pair of fields. The refusal can
    // therefore come from nothing but this change.
    std::function<void(TFLinkDet&)> choose;
};

// GoogleTest would otherwise print the bytes of the std::function in its messages.
void PrintTo(const Refusal& r, std::ostream* os) {
    *os << r.what;
}

class RefusedFields : public LinksTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusedFields, KeepTheEditorOpenAndAddNothing) {
    LoadOrdersItems();
    OpenLinks([this](TFLinkGlv& links) {
        InEditor([this](TFLinkDet& d) {
            GetParam().choose(d);
            // Queued right before the click that brings it up, while the editor is still open.
            script.Message(kIncompatible);
            d.SpeedButton1->Click();
            // mrNone keeps a modal window open, so the user can correct the choice. The test then
            // has to leave through "Отмена".
            EXPECT_EQ(d.ModalResult(), mrNone);
            d.SpeedButton2->Click();
        });
        links.SpeedButton2->Click();
        EXPECT_TRUE(links.Lines().isEmpty());
        links.SpeedButton5->Click();
    });
}

// The refusals cover a wrong field class, text that matches no field and a missing choice on
// either kind of list; the same message answers all of them.
INSTANTIATE_TEST_SUITE_P(
    Links, RefusedFields,
    ::testing::Values(
        // A string field against an integer field.
        Refusal{"OtherClass",
                [](TFLinkDet& d) {
                    d.ComboBox2->SetItemIndex(
                        d.ComboBox2->Items().IndexOf(QStringLiteral("Notes")));
                }},
        // Typed, in another case than the field's: no field of the table.
        Refusal{"TypedText",
                [](TFLinkDet& d) { d.ComboBox4->setEditText(QStringLiteral("orderno")); }},
        // The right field chosen, then its text changed by typing.
        Refusal{"TypedOverAChoice",
                [](TFLinkDet& d) { d.ComboBox2->setEditText(QStringLiteral("OrderNo2")); }},
        Refusal{"NoFieldChosen", [](TFLinkDet& d) { d.ComboBox4->SetItemIndex(-1); }},
        Refusal{"NoInstanceChosen", [](TFLinkDet& d) { d.ListBox3->SetItemIndex(-1); }}),
    [](const auto& param) { return std::string(param.param.what); });

TEST_F(LinksTest, AChangeFindsItsOwnInstancesAndFieldsAndMovesToTheEnd) {
    // Uses the second clone of orders and fields that are not the first of their tables. An editor
    // that just showed its defaults would fail the checks below.
    const QString second = QStringLiteral("orders_db_2.\"CustNo\",items_db_1.\"PartNo\"");
    // The field name holds the comma and the period that also divide the parts of a link, so
    // cutting at the first comma would split the name.
    const QString odd = QStringLiteral("odd_db_1.\"a,b.c\",orders_db_1.\"OrderNo\"");
    Load({{QStringLiteral("orders.db"),
           {QStringLiteral("orders_db_1"), QStringLiteral("orders_db_2")}},
          {QStringLiteral("items.db"), {QStringLiteral("items_db_1")}},
          {QStringLiteral("odd.db"), {QStringLiteral("odd_db_1")}}},
         {second, kOrdersItems, odd});
    OpenLinks([&, this](TFLinkGlv& links) {
        links.ListBox1->SetItemIndex(0);
        InEditor([](TFLinkDet& d) {
            EXPECT_EQ(d.ListBox1->Items()[d.ListBox1->ItemIndex()], QStringLiteral("orders_db_2"));
            EXPECT_EQ(d.ComboBox2->Text(), QStringLiteral("CustNo"));
            EXPECT_EQ(d.ListBox3->Items()[d.ListBox3->ItemIndex()], QStringLiteral("items_db_1"));
            EXPECT_EQ(d.ComboBox4->Text(), QStringLiteral("PartNo"));
            ASSERT_TRUE(TFLinkDet::SelectField(*d.ComboBox4, QStringLiteral("Qty")));
            d.SpeedButton1->Click();
        });
        // SpeedButton1 of the link list is "change"; in the editor the button of the same name
        // accepts the choice.
        links.SpeedButton1->Click();
        const QString changed = QStringLiteral("orders_db_2.\"CustNo\",items_db_1.\"Qty\"");
        // The line is taken out of position 0 and its new text is added at the end, so the two
        // others move up.
        EXPECT_EQ(links.Lines(), (QStringList{kOrdersItems, odd, changed}));

        // A field name with a comma and a period comes back whole.
        links.ListBox1->SetItemIndex(1);
        InEditor([](TFLinkDet& d) {
            EXPECT_EQ(d.ListBox1->Items()[d.ListBox1->ItemIndex()], QStringLiteral("odd_db_1"));
            EXPECT_EQ(d.ComboBox2->Text(), QStringLiteral("a,b.c"));
            EXPECT_EQ(d.ComboBox4->Text(), QStringLiteral("OrderNo"));
            d.SpeedButton1->Click();
        });
        links.SpeedButton1->Click();
        // Accepted without any change, the line moves all the same: odd goes from position 1 to
        // the end.
        EXPECT_EQ(links.Lines(), (QStringList{kOrdersItems, changed, odd}));

        // A change into a line already there is no duplicate test.
        links.ListBox1->SetItemIndex(1);
        InEditor([](TFLinkDet& d) {
            Pick(d, QStringLiteral("orders_db_1"), QStringLiteral("OrderNo"),
                 QStringLiteral("items_db_1"), QStringLiteral("OrderNo"));
            d.SpeedButton1->Click();
        });
        links.SpeedButton1->Click();
        // The line at position 1 became a second kOrdersItems, again at the end. A new link with
        // this text would be refused.
        EXPECT_EQ(links.Lines(), (QStringList{kOrdersItems, odd, kOrdersItems}));
        // Without a selected line the command does nothing.
        links.ListBox1->SetItemIndex(-1);
        // No editor handler is queued, since no editor may open.
        links.SpeedButton1->Click();
        links.SpeedButton4->Click();
    });
    // All three lines are stored, the equal pair included.
    EXPECT_EQ(StoredLinks().size(), 3);
}

TEST_F(LinksTest, ATableWithLeftOutCharactersListsItsFieldsAndOneInstanceLinksWithItself) {
    TForm1& f = Load({{QStringLiteral("ord-x.db"), {FirstCloneName(QStringLiteral("ord-x.db"))}}});
    // The clone name drops the hyphen and turns the period into an underscore. The table's name
    // cannot be worked out from it, so the fields listed below show that the table was found
    // another way.
    ASSERT_EQ(FirstCloneName(QStringLiteral("ord-x.db")), QStringLiteral("ordx_db_1"));
    // Menu "Связи" opens the same window.
    script.Modal<TFLinkGlv>([this](TFLinkGlv& links) {
        InEditor([](TFLinkDet& d) {
            // With a single instance the right side falls back to it, and accepting at once links
            // the field with itself.
            EXPECT_EQ(d.ListBox3->Items()[d.ListBox3->ItemIndex()], QStringLiteral("ordx_db_1"));
            EXPECT_EQ(d.ComboBox2->Items().ToStringList(),
                      (QStringList{QStringLiteral("Code"), QStringLiteral("OrderNo")}));
            d.SpeedButton1->Click();
        });
        links.SpeedButton2->Click();
        links.SpeedButton4->Click();
    });
    // The menu item takes the place of LinkBtn, which is why the handler is queued directly and
    // OpenLinks is not used.
    f.N17->Click();
    EXPECT_EQ(StoredLinks(),
              QStringList{QStringLiteral("Link0=ordx_db_1.\"Code\",ordx_db_1.\"Code\"")});
}

// The number of tables in the query and whether "Готово" with an empty list must bring the
// warning.
struct DoneCase {
    const char* what;
    int tables;
    bool warned;
};

void PrintTo(const DoneCase& c, std::ostream* os) {
    *os << c.what;
}

class DoneWithoutLinks : public LinksTest, public ::testing::WithParamInterface<DoneCase> {};

TEST_P(DoneWithoutLinks, WarnsOnlyForSeveralTablesAndLeavesNoSection) {
    const DoneCase& c = GetParam();
    std::vector<QueryTable> tables{{QStringLiteral("orders.db"), {QStringLiteral("orders_db_1")}}};
    if (c.tables > 1)
        tables.push_back({QStringLiteral("items.db"), {QStringLiteral("items_db_1")}});
    // Both cases start with one stored link, even where items.db is not in the query, so the
    // section exists before the test and its absence afterwards means something.
    Load(tables, {kOrdersItems});
    OpenLinks([&, this](TFLinkGlv& links) {
        links.ListBox1->SetItemIndex(0);
        // Removes the only link, so "Готово" finds an empty list.
        links.SpeedButton3->Click();
        if (c.warned) script.Message(kNoLink);
        links.SpeedButton4->Click();
    });
    // The section's heading must be gone too, not just its keys, so the raw bytes are searched.
    EXPECT_FALSE(WorkFileBytes().contains("[Links Info]"));
}

INSTANTIATE_TEST_SUITE_P(Links, DoneWithoutLinks,
                         ::testing::Values(DoneCase{"TwoTables", 2, true},
                                           DoneCase{"OneTable", 1, false}),
                         [](const auto& param) { return std::string(param.param.what); });

TEST_F(LinksTest, DoneWithoutAChangeWritesTheSameLinksAndStillStopsTheRun) {
    const QString other = QStringLiteral("orders_db_1.\"CustNo\",items_db_1.\"ItemNo\"");
    TForm1& f = LoadOrdersItems({kOrdersItems, other});
    const QStringList before = StoredLinks();
    // Without this the last check would prove nothing, as the button could have been disabled from
    // the start.
    ASSERT_TRUE(f.RunBtn->Enabled());
    // "Готово" is the only click: the list is written back line for line under the same keys, and
    // the run is stopped without asking whether anything changed.
    OpenLinks([](TFLinkGlv& links) { links.SpeedButton4->Click(); });
    EXPECT_EQ(StoredLinks(), before);
    EXPECT_FALSE(f.RunBtn->Enabled());
}

}  // namespace
