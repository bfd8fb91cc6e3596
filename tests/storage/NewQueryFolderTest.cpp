// "Новый запрос." without an alias, through the load dialog's picker, on
// real table files: the files chosen in the folder become the query's
// tables by their full paths and the connection goes to that folder.
#include "LoadFixture.h"
#include "workspace/Alias.h"

namespace loadtest {
namespace {

class NewQueryInFolder : public LoadOnDemo {};

TEST_F(NewQueryInFolder, TheFilesPickedAreOpenedByTheirPathsWithTheirLinkProposed) {
    TForm1& f = *form;
    const QString orders = demoDir + QStringLiteral("/orders.db");
    const QString items = demoDir + QStringLiteral("/items.db");
    script.Modal<TAliasForm>([](TAliasForm& a) { a.Button1->Click(); });
    script.Modal<TF_LoadQ>([&](TF_LoadQ& d) {
        d.DirectoryListBox1->SetDirectory(demoDir);
        for (const char* name : {"orders.db", "items.db"}) {
            ClickItem(d, *d.FileListBox1, QString::fromLatin1(name));
            d.SpeedButton1->Click();
        }
        d.BitBtn1->Click();
    });
    f.SpeedItem1->Click();

    const TIniFile work(QStringLiteral("aaaaaa.qdf"));
    EXPECT_EQ(work.ReadString(QStringLiteral("Data Base"), QStringLiteral("Alias"), {}),
              QStringLiteral("::"));
    EXPECT_EQ(work.ReadString(QStringLiteral("Table Info"), QStringLiteral("Table1"), {}), orders);
    EXPECT_EQ(work.ReadString(QStringLiteral("Table Info"), QStringLiteral("Table2"), {}), items);
    EXPECT_EQ(work.ReadString(items, QStringLiteral("1"), {}), QStringLiteral("items_db_1"));
    EXPECT_EQ(work.ReadString(QStringLiteral("Links Info"), QStringLiteral("Link0"), {}),
              QStringLiteral("orders_db_1.\"OrderNo\",items_db_1.\"OrderNo\""));
    EXPECT_EQ(f.Database1->DatabaseName(), demoDir);
    ASSERT_TRUE(f.Table2->Active());
    EXPECT_EQ(f.Table2->RecordCount(), 8);
    EXPECT_EQ(f.Label5->Caption(), QStringLiteral("Полная загрузка"));
    EXPECT_EQ(f.RxLabel2->Caption(), demoDir);
    EXPECT_EQ(f.RxLabel1->Caption(), QStringLiteral("Новая выборка (не сохранена)"));
}

}  // namespace
}  // namespace loadtest
