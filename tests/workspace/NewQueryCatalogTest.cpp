// "Новый запрос." on the aliases of the engine's own catalogue: the DEMO
// alias on its table files and a SQLite alias beside it, both listed, their
// tables chosen and opened.
#include "RunFixture.h"
#include "engine/AliasCatalog.h"
#include "engine/local/Sqlite.h"
#include "workspace/Alias.h"
#include "workspace/TableForm.h"

namespace runtest {
namespace {

// Runs the new-query command with aliases from the engine's own catalogue, where a SQLite file
// made in the constructor is registered as SHOP beside DEMO. NewQuery() queues handlers for the
// alias and table dialogs first and clicks last, since both dialogs open and finish inside that
// click. The tests then read the opened tables and the first automatic link from the working file.
class NewQueryOnCatalog : public RunTest {
protected:
    NewQueryOnCatalog() {
        {
            // The inner block closes the database before the alias is registered, so the command
            // later opens a finished file. SALE shares just the field Id with CUST.
            engine::SqliteDatabase file(shop);
            file.exec(
                QStringLiteral("CREATE TABLE CUST (Id INTEGER, Name VARCHAR(20));"
                               "INSERT INTO CUST VALUES (1, 'Иванов'), (2, 'Smith');"
                               "CREATE TABLE SALE (No INTEGER, Id INTEGER, Amount MONEY);"
                               "INSERT INTO SALE VALUES (10, 1, 5), (11, 2, 7), (12, 1, 3);"));
        }
        TStringList params;
        params.Add(QStringLiteral("DATABASE NAME=") + shop);
        engine::AliasCatalog().add(QStringLiteral("SHOP"), QStringLiteral("SQLITE"), params);
    }
    // The alias chosen, then its tables one by one.
    void NewQuery(const QString& alias, const QStringList& tables) {
        // Checks that both aliases are listed, in this order, before choosing one.
        script.Modal<TAliasForm>([alias](TAliasForm& a) {
            EXPECT_EQ(a.ListBox1->Items().ToStringList(),
                      (QStringList{QStringLiteral("DEMO"), QStringLiteral("SHOP")}));
            a.ListBox1->SetItemIndex(a.ListBox1->Items().IndexOf(alias));
            a.SpeedButton1->Click();
        });
        script.Modal<TTableForm>([tables](TTableForm& t) {
            for (const QString& table : tables) {
                // Without clearing, an earlier selection could be moved along with this table.
                t.SrcList->clearSelection();
                t.SrcList->SetSelected(t.SrcList->Items().IndexOf(table), true);
                t.IncludeBtn->Click();
            }
            t.OKBtn->Click();
        });
        form->SpeedItem1->Click();
    }
    QString Link0() const {
        return form->WorkFile->ReadString(QStringLiteral("Links Info"), QStringLiteral("Link0"),
                                          QStringLiteral("none"));
    }

    // Initialised before the constructor's body runs, which already needs the path.
    QString shop = windir.PathOf(QStringLiteral("shop.sqlite"));
};

TEST_F(NewQueryOnCatalog, TheDemoAliasOpensItsTableFiles) {
    NewQuery(QStringLiteral("DEMO"), {QStringLiteral("orders.db"), QStringLiteral("items.db")});
    EXPECT_EQ(form->Label5->Caption(), QStringLiteral("Полная загрузка"));
    EXPECT_EQ(form->Table1->RecordCount(), 6);
    EXPECT_EQ(Link0(), QStringLiteral("orders_db_1.\"OrderNo\",items_db_1.\"OrderNo\""));
}

TEST_F(NewQueryOnCatalog, ASqliteAliasOpensItsTables) {
    NewQuery(QStringLiteral("SHOP"), {QStringLiteral("CUST"), QStringLiteral("SALE")});
    EXPECT_EQ(form->Label5->Caption(), QStringLiteral("Полная загрузка"));
    EXPECT_EQ(form->RxLabel2->Caption(), QStringLiteral("SHOP"));
    ASSERT_TRUE(form->Table2->Active());
    // Table2 is the second table chosen, SALE, with its three rows.
    EXPECT_EQ(form->Table2->RecordCount(), 3);
    EXPECT_EQ(Link0(), QStringLiteral("CUST__1.\"Id\",SALE__1.\"Id\""));
}

}  // namespace
}  // namespace runtest
