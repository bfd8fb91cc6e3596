// The designer's run on the demo tables: the controls of every group read,
// the statement generated, stored and run, the grid filled and the window
// closed; the refusals that keep it open; and the replace question.
#include "QbeDesFixture.h"
#include "db/Field.h"

namespace designertest {
namespace {

// A stored link is two quoted columns with a comma between them. The run turns the comma into an
// equals sign and puts brackets around the pair.
const QString kLink = QStringLiteral("orders_db_1.\"OrderNo\",items_db_1.\"OrderNo\"");

// The helpers read a run's result from two sides, the statement in the working file and the
// records the form shows, so a test can tell a stored statement from one that was also executed.
class QbeDesRun : public QbeDesTest {
protected:
    TForm1& LoadLinked() {
        return Load({{QStringLiteral("orders.db"), {{QStringLiteral("orders_db_1"), 1}}},
                     {QStringLiteral("items.db"), {{QStringLiteral("items_db_1"), 1}}}},
                    [](TIniFile& work) {
                        work.WriteString(QStringLiteral("Links Info"), QStringLiteral("Link0"),
                                         kLink);
                    });
    }
    // The statement is read through WorkFileOnDisk and not from the form's own object. "none"
    // stands for a missing key, so a refused run can be checked by comparing the text before and
    // after.
    QString StoredSql() const {
        return WorkFileOnDisk()->ReadString(QStringLiteral("Text SQL"), QStringLiteral("1"),
                                            QStringLiteral("none"));
    }
    // The grid's records as "a|b".
    QStringList Grid() const {
        // A missing or closed data set gives an empty list, just like a query without records.
        // Reading leaves the cursor at the end of the data set.
        QStringList rows;
        TDataSet* data = form->DataSource1->DataSet();
        if (!data || !data->Active()) return rows;
        for (data->First(); !data->Eof(); data->Next()) {
            QStringList values;
            for (int i = 0; i < data->FieldCount(); ++i) values << data->Fields(i)->AsString();
            rows << values.join(u'|');
        }
        return rows;
    }
};

// Page 2 is ticked before page 1, yet the columns come out in page order, orders first. The grid,
// the statement and the stored sections must all agree on that order.
TEST_F(QbeDesRun, FieldsTickedOnBothPagesAndARangeFillTheGridAndComeBackOnReopening) {
    LoadLinked();
    form->Memo2->SetText(QStringLiteral("Заказы с большими строками"));
    Design([](TFQbeDes& d) {
        Tick(d, 2, 4);  // items.Qty
        // Operator 9 takes a range written as low/high, so 2/10 becomes a BETWEEN condition. Its
        // bounds are inclusive, which is why the record with the quantity 10 is in the grid.
        Set(d, 2, 4, 9, QStringLiteral("2/10"));
        Show(d, 1);
        Tick(d, 1, 1);  // orders.OrderNo
        d.SpeedButton3->Click();
        EXPECT_EQ(d.ModalResult(), mrOk);
        EXPECT_EQ(d.ChosenColumns, QStringList({"orders_db_1.\"OrderNo\"", "items_db_1.\"Qty\""}));
    });
    EXPECT_EQ(Grid(), QStringList({"100|10"}));
    const QString statement = form->Memo1->Text();
    EXPECT_TRUE(statement.startsWith(
        QStringLiteral("SELECT  orders_db_1.\"OrderNo\", items_db_1.\"Qty\" From  \"orders.db\" "
                       "orders_db_1, \"items.db\" items_db_1 Where (")))
        << statement.toStdString();
    EXPECT_TRUE(statement.contains(QStringLiteral("BETWEEN")));
    EXPECT_EQ(StoredSql(), statement);
    EXPECT_EQ(form->SQLText, statement);
    // A string list ends its text with a line break, so it is trimmed before it is compared with
    // the memo's text.
    EXPECT_EQ(form->Query1->SQL().Text().trimmed(), statement);
    EXPECT_EQ(form->LinkText, QStringLiteral("(orders_db_1.\"OrderNo\"=items_db_1.\"OrderNo\")"));
    EXPECT_EQ(Section(QStringLiteral("SortChoice")),
              QStringList({"0=orders_db_1.\"OrderNo\"", "1=items_db_1.\"Qty\""}));
    EXPECT_EQ(Section(QStringLiteral("Opis")), QStringList({"0=Заказы с большими строками"}));
    // Retry holds the state of CheckBox1, 0 when the statement has no DISTINCT.
    EXPECT_EQ(Section(QStringLiteral("Retry")), QStringList({"0=0"}));

    Look([](TFQbeDes& d) {
        EXPECT_TRUE(At<TCheckBox>(Box(d, 2), "CH", 4).Checked());
        EXPECT_EQ(At<TComboBox>(Box(d, 2), "CB", 4).ItemIndex(), 9);
        EXPECT_EQ(At<TEdit>(Box(d, 2), "ED", 4).Text(), QStringLiteral("2/10"));
        d.PageControl1->SelectTab(1);
        EXPECT_TRUE(At<TCheckBox>(Box(d, 1), "CH", 1).Checked());
    });
}

// Three refusals follow one another in the same window, so each one also shows that the previous
// refusal left the designer usable. The stored statement is compared with its first value after
// each.
TEST_F(QbeDesRun, ARefusedRunKeepsTheWindowOpenAndStoresNothing) {
    LoadLinked();
    // A stale column list is planted so that its removal can be seen. The run clears it even
    // though it is then refused.
    form->WorkFile->WriteString(QStringLiteral("SortChoice"), QStringLiteral("0"),
                                QStringLiteral("orders_db_1.\"OrderNo\""));
    const QString before = StoredSql();
    Design([&](TFQbeDes& d) {
        script.Message(QStringLiteral("Вы не выбрали какие поля Вам показать !?"));
        d.SpeedButton3->Click();
        EXPECT_EQ(d.ModalResult(), mrNone);
        EXPECT_EQ(StoredSql(), before);
        EXPECT_TRUE(Section(QStringLiteral("SortChoice")).isEmpty());
        EXPECT_EQ(d.PageControl1->ActivePage(), d.PageNumbered(2));

        // A range that is no range: the error, the focus on its value.
        Set(d, 2, 4, 9, QStringLiteral("2"));
        // The run starts from page 1 while the bad value is on page 2, so the error has to bring
        // its own page to the front before it can put the focus there.
        Show(d, 1);
        Tick(d, 1, 1);
        script.Error(vcl::Script::Any);
        d.SpeedButton3->Click();
        EXPECT_EQ(d.ModalResult(), mrNone);
        EXPECT_EQ(d.PageControl1->ActivePage(), d.PageNumbered(2));
        EXPECT_EQ(d.ActiveControl(), &At<TEdit>(Box(d, 2), "ED", 4));
        EXPECT_EQ(StoredSql(), before);

        // A calculated field without an expression, typed on page 0.
        Set(d, 2, 4, 0);
        Show(d, 0);
        d.PlusCal(&d);
        At<TEdit>(Box(d, 0), "Edv", 1).SetText(QStringLiteral("Всего"));
        Show(d, 2);
        script.Error(QStringLiteral("Не задано Выражение Вычисляемого поля 1."));
        d.SpeedButton3->Click();
        EXPECT_EQ(d.PageControl1->ActivePage(), d.PageNumbered(0));
        EXPECT_EQ(d.ActiveControl(), &At<TEdit>(Box(d, 0), "Edvex", 1));
        EXPECT_EQ(StoredSql(), before);
        // No run succeeded, so nothing has closed the window and the callback must do it.
        d.SpeedButton4->Click();
    });
}

// An aggregate in a calculated field makes the statement group by the ticked columns. The GROUP BY
// text holds only the column, while the stored Group section lists the calculated name as well.
TEST_F(QbeDesRun, ACalculatedAggregateGroupsTheTickedColumnsAndDistinctIsKept) {
    LoadOrders();
    Design([](TFQbeDes& d) {
        Tick(d, 1, 3);  // Notes
        Show(d, 0);
        d.PlusCal(&d);
        At<TEdit>(Box(d, 0), "Edv", 1).SetText(QStringLiteral("Заказов"));
        At<TEdit>(Box(d, 0), "Edvex", 1).SetText(QStringLiteral("COUNT(*)"));
        d.CheckBox1->SetChecked(true);
        d.SpeedButton3->Click();
        EXPECT_EQ(d.ModalResult(), mrOk);
    });
    EXPECT_EQ(form->Memo1->Text(),
              QStringLiteral("SELECT DISTINCT  orders_db_1.\"Notes\" , COUNT(*) as Заказов From  "
                             "\"orders.db\" orders_db_1 GROUP BY  orders_db_1.\"Notes\""));
    EXPECT_EQ(Grid(), QStringList({"Pick-up|1", "Доставка|1"}));
    EXPECT_EQ(form->GroupText, QStringLiteral(" orders_db_1.\"Notes\""));
    EXPECT_EQ(Section(QStringLiteral("Group")),
              QStringList({"0=orders_db_1.\"Notes\"", "1=Заказов"}));
    EXPECT_EQ(Section(QStringLiteral("Retry")), QStringList({"0=1"}));
    EXPECT_EQ(Section(QStringLiteral("CalcCount")), QStringList({"1=1"}));
}

// The checks come in a fixed order: the number of instances first, then the question, then the
// update. Answering no leaves the window open with nothing stored and the memo empty.
TEST_F(QbeDesRun, AReplaceAsksFirstAndIsRefusedOnceTheTableHasTwoInstances) {
    LoadOrders();
    const QString before = StoredSql();
    const QString question = QStringLiteral(
        "Внимание!  Вы делаете запрос замены значений.  Надеюсь Вы сделали копию исходной "
        "таблицы на всякий случай ?   Будем продолжать ?");
    Design([&](TFQbeDes& d) {
        Tick(d, 1, 1);
        Set(d, 1, 3, 1, QStringLiteral("Pick-up"));
        auto& value = At<TEdit>(Box(d, 1), "ED", 3);
        // Leng tells the menu command which value edit it is to work on, so it has to come before
        // the click on N1.
        d.Leng(&value);
        d.N1->Click();
        // The replace edit is found by the name of its value edit with Choise in front, here ED3.
        At<TEdit>(Box(d, 1), QStringLiteral("ChoiseED3")).SetText(QStringLiteral("Самовывоз"));
        script.Dialog(mtConfirmation, {mbYes, mbNo}, question, mrNo);
        d.SpeedButton3->Click();
        EXPECT_EQ(d.ModalResult(), mrNone);
        EXPECT_EQ(StoredSql(), before);
        EXPECT_TRUE(form->Memo1->Text().isEmpty());

        // A second instance of the table: the engine could not update it.
        d.SpeedButton5->Click();
        script.Message(
            QStringLiteral("Операцию замены можно проводить только с одной таблицей. Пока."));
        // Only the refusal is scripted here, because the question must not be asked once a second
        // instance exists.
        d.SpeedButton3->Click();
        EXPECT_EQ(StoredSql(), before);
        // Removing the clone leaves a single instance again, and the same replace can now go
        // ahead.
        d.SpeedButton6->Click();

        script.Dialog(question, mrYes);
        script.Message(QStringLiteral("Запрос выполнен. Изменено записей: 1"));
        d.SpeedButton3->Click();
        EXPECT_EQ(d.ModalResult(), mrOk);
    });
    EXPECT_EQ(StoredSql(), QStringLiteral("UPDATE  \"orders.db\" orders_db_1 SET "
                                          "orders_db_1.\"Notes\" = \"Самовывоз\" Where ((( "
                                          "(orders_db_1.\"Notes\" = \"Pick-up\"))))"));
    // The update leaves no records to show, so the form's query is used again to read the table.
    // ORDER BY makes the record order certain, and only order 101, which held Pick-up, has
    // changed.
    form->Query1->Close();
    form->Query1->SQL().SetText(
        QStringLiteral("SELECT OrderNo, Notes FROM \"orders.db\" ORDER BY OrderNo"));
    form->Query1->Open();
    EXPECT_EQ(Grid(), QStringList({"100|Доставка", "101|Самовывоз"}));
}

}  // namespace
}  // namespace designertest
