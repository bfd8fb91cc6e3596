// "Удалить записи" on the demo table files: the question with the count and
// the table, No and Yes, the refusal of a grouped statement after Yes, a
// deletion rolled back inside a transaction, the connection of the shown
// result, and the refusals that keep it from deleting other records than
// the ones shown.
#include <QDir>

#include "RunFixture.h"
#include "db/Field.h"

namespace runtest {
namespace {

const QString kQuestion = QStringLiteral(
    "Внимание!  Вы уверены что хотите удалить ВСЕ записи которые перед вами из исходной таблицы "
    "?   Будем продолжать ?\n\nИз таблицы \"items.db\" будет удалено записей: %1.");
const QString kGrouped = QStringLiteral(
    "Дело серьёзное и придётся сначала убрать вычисляемые поля и группировки, а потом удалять.");
const QString kNotShown = QStringLiteral(
    "Удалять можно только записи сохранённого запроса, пока перед вами его результат. "
    "Выполните запрос и повторите.");
const QString kFiltered = QStringLiteral(
    "Сначала снимите фильтр: удаляются все записи запроса, а не только те, что видны сейчас.");
const QString kSeveralTables = QStringLiteral(
    "Запрос берёт записи из нескольких таблиц, а удалять их можно только из одной. "
    "Ничего не удалено.");
// The designer's kind of statement: order 100 has two items of eight.
const QString kOrder100 = QStringLiteral(
    "SELECT items_db_1.\"OrderNo\", items_db_1.\"Qty\"  From \"items.db\" items_db_1 "
    "Where (items_db_1.\"OrderNo\" = 100)");
const QString kDeleteOrder100 =
    QStringLiteral("DELETE From \"items.db\" items_db_1 Where (items_db_1.\"OrderNo\" = 100)");

class DeleteTest : public RunTest {
protected:
    // The stored statement runs, as "Выполнить запрос" outside the editor.
    void RunStored(const QString& statement, const QString& group = {}) {
        form->SQLText = statement;
        form->GroupText = group;
        LeaveEditor();
        Run();
        ASSERT_TRUE(form->Query1->Active());
    }
    int ItemsLeft() {
        Type(QStringLiteral("SELECT * FROM \"items.db\""));
        Run();
        return form->Query1->RecordCount();
    }
    QByteArray Items() const { return FileBytes(QStringLiteral("items.db")); }
};

TEST_F(DeleteTest, NoDeletesNothingAndTheQuestionDefaultsToNo) {
    const QByteArray before = Items();
    RunStored(kOrder100);
    script.Dialog(mtConfirmation, {mbYes, mbNo}, kQuestion.arg(2), mrNo);
    form->N20->Click();
    EXPECT_EQ(script.Shown().back().caption, QStringLiteral("confirmation Yes/No default No"));
    EXPECT_TRUE(form->Query1->Active());
    EXPECT_EQ(form->Memo1->Text(), kOrder100);
    EXPECT_TRUE(Items() == before);
}

TEST_F(DeleteTest, YesDeletesWhatTheStoredStatementSelectsAndSaysHowMany) {
    TForm1& f = *form;
    RunStored(kOrder100);
    script.Dialog(kQuestion.arg(2), mrYes)
        .Message(QStringLiteral("Запрос выполнен. Изменено записей: 2"));
    f.N20->Click();
    EXPECT_EQ(f.Memo1->Text(), kDeleteOrder100);
    EXPECT_EQ(f.Query1->SQL().Text().trimmed(), kDeleteOrder100);
    EXPECT_EQ(ItemsLeft(), 6);
    // The next run of the stored statement finds nothing left.
    RunStored(kOrder100);
    EXPECT_EQ(f.Query1->RecordCount(), 0);
}

TEST_F(DeleteTest, TheCountIsOfTheRecordsThatGoNotOfTheRowsShown) {
    // One row shown for the two records of order 100.
    const QString distinct = QStringLiteral(
        "SELECT DISTINCT items_db_1.\"OrderNo\"  From \"items.db\" items_db_1 "
        "Where (items_db_1.\"OrderNo\" = 100)");
    RunStored(distinct);
    ASSERT_EQ(form->Query1->RecordCount(), 1);
    script.Dialog(kQuestion.arg(2), mrNo);
    form->N20->Click();
}

TEST_F(DeleteTest, AGroupedStatementIsRefusedOnlyAfterYes) {
    const QByteArray before = Items();
    RunStored(QStringLiteral("SELECT items_db_1.\"OrderNo\", COUNT(*)  From \"items.db\" "
                             "items_db_1 Where (items_db_1.\"OrderNo\" = 100)"),
              QStringLiteral("items_db_1.\"OrderNo\""));
    script.Dialog(kQuestion.arg(2), mrYes).Message(kGrouped);
    form->N20->Click();
    EXPECT_TRUE(form->Query1->Active());
    EXPECT_TRUE(Items() == before);
}

TEST_F(DeleteTest, InsideATransactionTheRollbackBringsTheRecordsBack) {
    TForm1& f = *form;
    const QByteArray before = Items();
    RunStored(kOrder100);
    f.StartTransQueryItem->Click();
    ASSERT_TRUE(f.CanTrans(2));
    script.Dialog(kQuestion.arg(2), mrYes)
        .Message(QStringLiteral("Запрос выполнен. Изменено записей: 2"));
    f.N20->Click();
    EXPECT_TRUE(f.CanTrans(2));
    EXPECT_TRUE(Items() == before);
    f.RollbackQueryItem->Click();
    EXPECT_TRUE(Items() == before);
    EXPECT_EQ(ItemsLeft(), 8);
}

TEST_F(DeleteTest, TheDeleteRunsWhereTheShownResultCameFromNotInTheCurrentFolder) {
    TForm1& f = *form;
    f.Query1->SetDatabaseName(demoDir);  // as a query of a folder of tables opens
    RunStored(kOrder100);
    // A file dialog moved the current folder to another copy of the tables.
    const QString other = windir.PathOf(QStringLiteral("other"));
    ASSERT_TRUE(QDir().mkpath(other));
    ASSERT_TRUE(
        QFile::copy(demoDir + QStringLiteral("/items.db"), other + QStringLiteral("/items.db")));
    SetCurrentDir(other);
    script.Dialog(kQuestion.arg(2), mrYes)
        .Message(QStringLiteral("Запрос выполнен. Изменено записей: 2"));
    f.N20->Click();
    QFile copy(other + QStringLiteral("/items.db"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    // The other copy keeps its eight items.
    EXPECT_TRUE(copy.readAll() != Items());
    SetCurrentDir(demoDir);
    EXPECT_EQ(ItemsLeft(), 6);
}

TEST_F(DeleteTest, RefusesWhenTheGridShowsAnythingButTheStoredStatementsWholeResult) {
    TForm1& f = *form;
    const QByteArray before = Items();
    // No stored statement at all.
    Type(QStringLiteral("SELECT * FROM \"items.db\""));
    Run();
    script.Message(kNotShown);
    f.N20->Click();
    // A typed statement shown over a stored one.
    f.SQLText = kOrder100;
    Type(QStringLiteral("SELECT * FROM \"items.db\" WHERE Qty > 100"));
    Run();
    script.Message(kNotShown);
    f.N20->Click();
    // The stored result with the search panel's filter on.
    RunStored(kOrder100);
    f.Query1->SetFilter(QStringLiteral("Qty>'5'"));
    f.Query1->SetFiltered(true);
    script.Message(kFiltered);
    f.N20->Click();
    f.Query1->SetFiltered(false);
    f.Query1->SetFilter(QString());
    // A stored statement over two tables.
    RunStored(
        QStringLiteral("SELECT orders_db_1.\"OrderNo\"  From \"orders.db\" orders_db_1, "
                       "\"items.db\" items_db_1 Where (orders_db_1.\"OrderNo\" = "
                       "items_db_1.\"OrderNo\")"));
    script.Message(kSeveralTables);
    f.N20->Click();
    EXPECT_TRUE(f.Query1->Active());
    EXPECT_TRUE(Items() == before);
}

}  // namespace
}  // namespace runtest
