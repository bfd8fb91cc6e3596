// A new query with the real links editor bound: the proposed links shown
// in it, and what its "Готово" and "Отмена" leave in the working file.
#include "designer/DesignerCommands.h"
#include "designer/Linkglv.h"
#include "workspace/Alias.h"
#include "workspace/MainWindowFixture.h"
#include "workspace/TableForm.h"

namespace {

// Runs the new-query command on the demo base with its alias, table and link dialogs answered by
// script, then compares the file on disk with what was done in the links editor. NewQuery takes a
// test's action on that editor and checks first that the one link between the two tables was
// proposed. StoredLinks reads the section back from disk, so a test sees what was saved and not
// what a window holds.
const QString kProposed = QStringLiteral("orders_db_1.\"OrderNo\",items_db_1.\"OrderNo\"");

class NewQueryLinksTest : public mainwin::MainWindowTest {
protected:
    // "Новый запрос." on DEMO with orders.db and items.db, the links
    // editor worked by Act.
    TForm1& NewQuery(const std::function<void(TFLinkGlv&)>& act) {
        TForm1& f = Start();
        designer::BindCommands(f);
        script.Modal<TAliasForm>([](TAliasForm& a) {
            a.ListBox1->SetItemIndex(a.ListBox1->Items().IndexOf(QStringLiteral("DEMO")));
            a.SpeedButton1->Click();
        });
        script.Modal<TTableForm>([](TTableForm& t) {
            for (const char* table : {"orders.db", "items.db"}) {
                t.SrcList->clearSelection();
                t.SrcList->SetSelected(t.SrcList->Items().IndexOf(QString::fromLatin1(table)),
                                       true);
                t.IncludeBtn->Click();
            }
            t.OKBtn->Click();
        });
        script.Modal<TFLinkGlv>([act](TFLinkGlv& links) {
            EXPECT_EQ(links.Lines(), QStringList{kProposed});
            act(links);
        });
        // This click runs the dialogs, so their answers are queued above, in the order in which
        // they open.
        f.SpeedItem1->Click();
        return f;
    }
    static QStringList StoredLinks() {
        TStringList lines;
        // The lines keep their keys, so a stored link comes back as Link0= followed by its text.
        WorkFileOnDisk()->ReadSectionValues(QStringLiteral("Links Info"), lines);
        return lines.ToStringList();
    }
};

TEST_F(NewQueryLinksTest, TheProposedLinkAcceptedEndsInTheFullLoad) {
    TForm1& f = NewQuery([](TFLinkGlv& links) { links.SpeedButton4->Click(); });
    EXPECT_EQ(StoredLinks(), QStringList{QStringLiteral("Link0=") + kProposed});
    EXPECT_EQ(f.Label5->Caption(), QStringLiteral("Полная загрузка"));
    EXPECT_EQ(f.RxLabel2->Caption(), QStringLiteral("DEMO"));
    EXPECT_EQ(f.RxLabel1->Caption(), QStringLiteral("Новая выборка (не сохранена)"));
}

TEST_F(NewQueryLinksTest, CancelKeepsTheProposal) {
    NewQuery([](TFLinkGlv& links) {
        // The proposal is taken off the list before cancelling, so a link still found on disk
        // shows that the removal was not saved.
        links.ListBox1->SetItemIndex(0);
        links.SpeedButton3->Click();
        links.SpeedButton5->Click();
    });
    EXPECT_EQ(StoredLinks(), QStringList{QStringLiteral("Link0=") + kProposed});
}

TEST_F(NewQueryLinksTest, AnEmptyListIsWarnedAndStoredEmpty) {
    NewQuery([this](TFLinkGlv& links) {
        links.ListBox1->SetItemIndex(0);
        links.SpeedButton3->Click();
        // Queued before the click on SpeedButton4, which raises it; the empty list is saved all
        // the same.
        script.Message(
            QStringLiteral("Вы выбрали более одной таблицы и не установили связь между "
                           "ними результаты выборки могут удивить Вас."));
        links.SpeedButton4->Click();
    });
    EXPECT_TRUE(StoredLinks().isEmpty());
}

}  // namespace
