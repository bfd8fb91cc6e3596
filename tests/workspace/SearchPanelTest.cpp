// The search and filter panel in the main window on the demo tables: the
// operator list a run leaves, filtering on and off, searching and
// continuing, text prefixes, bad values, the value history, and the mends:
// a run removes the panel's filter, values with apostrophes, names the
// filter cannot carry, a filter that fails to apply.
#include "RunFixture.h"
#include "db/Field.h"
#include "tables/TableFile.h"

namespace runtest {
namespace {

// Drives the search and filter panel through its own controls and handlers, then checks the open
// query, the buttons and the value history. A test runs a statement, picks a field, an operator
// and a value, and clicks SpeedButton32, which filters when cbUseFilter is checked and otherwise
// searches. SpeedButton35 takes the filter off, and SpeedButton36 goes on to the next match.
// Answers to message boxes are queued in script before the click that raises them. The expected
// counts rest on the demo tables: items.db has 8 records and customer.db has 6.
const QString kItems = QStringLiteral("SELECT OrderNo, ItemNo, Qty FROM \"items.db\"");

class SearchPanelTest : public RunTest {
protected:
    // The user picks the field, the operator, the filter switch and types
    // the value, each firing its handler as the controls do.
    void Choose(const char* field) const {
        // The index is set before the handler is called, because the handler works from the field
        // now chosen. Operator and Value keep the same order.
        TForm1& f = *form;
        f.ComboBox1->SetItemIndex(f.ComboBox1->Items().IndexOf(QString::fromUtf8(field)));
        f.ComboBox1Change(f.ComboBox1);
    }
    // Takes the position in the six-item list of a numeric field: 0 is equal, 2 greater, 4 at most
    // and 5 at least. A text field has a single item, so only 0 fits there.
    void Operator(int index) const {
        form->ComboBox2->SetItemIndex(index);
        form->ComboBox2Change(form->ComboBox2);
    }
    // Unlike the other helpers this one calls no handler itself; the tests rely on SetChecked
    // alone to switch the panel between searching and filtering.
    void UseFilter(bool on) const { form->cbUseFilter->SetChecked(on); }
    void Value(const QString& text) const {
        form->Edit1->SetText(text);
        form->Edit1Change(form->Edit1);
    }
    // Reads the field from the record Query1 stands on, so it tells where a search has stopped. It
    // looks at Query1 only, not at QBEQuery1.
    int Current(const char* field) const {
        return static_cast<int>(form->Query1->FieldByName(QString::fromLatin1(field)).AsInteger());
    }
    QStringList OperatorItems() const { return form->ComboBox2->Items().ToStringList(); }
};

TEST_F(SearchPanelTest, ARunLeavesTheOperatorListOfItsFirstFieldWithTheFirstItemChosen) {
    TForm1& f = *form;
    EXPECT_FALSE(f.SpeedButton32->Enabled());
    EXPECT_FALSE(f.filind->Visible());
    Show(kItems);
    // OrderNo comes first in the statement and is numeric, hence all six operators. The next run
    // starts with Company, a text field, and the list shrinks to the one prefix operator.
    EXPECT_EQ(OperatorItems().size(), 6);
    EXPECT_EQ(f.ComboBox2->ItemIndex(), 0);
    Show(QStringLiteral("SELECT Company, City FROM \"customer.db\""));
    EXPECT_EQ(OperatorItems(), QStringList{QStringLiteral("похожие на ..")});
    EXPECT_EQ(f.ComboBox2->ItemIndex(), 0);
}

TEST_F(SearchPanelTest, AFilterShowsTheIndicatorAndFewerRecordsUntilItIsRemoved) {
    TForm1& f = *form;
    Show(kItems);
    Choose("Qty");
    Operator(2);  // больше
    UseFilter(true);
    Value(QStringLiteral("4"));
    f.SpeedButton32->Click();
    EXPECT_TRUE(f.filind->Visible());
    EXPECT_EQ(f.filind->Caption(), QStringLiteral("Фильтр включен"));
    // The value is quoted although Qty is a number. Four of the eight quantities are above 4: 5,
    // 5, 7 and 10.
    EXPECT_EQ(f.Query1->Filter(), QStringLiteral("Qty>'4'"));
    EXPECT_EQ(f.Query1->RecordCount(), 4);
    EXPECT_TRUE(f.SpeedButton35->Enabled());
    EXPECT_FALSE(f.SpeedButton32->Enabled());
    // Continuing belongs to searching, so SpeedButton36 stays off while a filter is applied.
    EXPECT_FALSE(f.SpeedButton36->Enabled());

    f.SpeedButton35->Click();
    EXPECT_FALSE(f.filind->Visible());
    EXPECT_FALSE(f.Query1->Filtered());
    // Both the Filtered switch and the filter text are reset, so no old condition is left behind
    // for a later switch-on.
    EXPECT_EQ(f.Query1->Filter(), QString());
    EXPECT_EQ(f.Query1->RecordCount(), 8);
    EXPECT_TRUE(f.SpeedButton32->Enabled());
    EXPECT_FALSE(f.SpeedButton35->Enabled());

    // The two inclusive operators as their captions say.
    const struct {
        // Operator 4 with 2 keeps 3 records and with 1 keeps 2, so exactly one record has Qty 2
        // and the bound itself is included. Operator 5 with 5 keeps 4, the two fives among them; a
        // strict comparison would keep only 7 and 10.
        int op;
        const char* value;
        int records;
    } inclusive[] = {{4, "2", 3}, {5, "5", 4}, {4, "1", 2}};
    for (const auto& c : inclusive) {
        Operator(c.op);
        Value(QString::fromLatin1(c.value));
        f.SpeedButton32->Click();
        EXPECT_EQ(f.Query1->RecordCount(), c.records) << c.op << ' ' << c.value;
        // The filter is removed after each case, so the next one is applied to all 8 records.
        f.SpeedButton35->Click();
    }
}

TEST_F(SearchPanelTest, ChangingTheValueOrTheFieldEndsTheFilter) {
    TForm1& f = *form;
    Show(kItems);
    Choose("Qty");
    UseFilter(true);
    Value(QStringLiteral("5"));
    f.SpeedButton32->Click();
    ASSERT_EQ(f.Query1->RecordCount(), 2);
    // No click follows the new value: typing alone must end the filter, since the records shown
    // would no longer match the text in Edit1.
    Value(QStringLiteral("7"));
    EXPECT_FALSE(f.Query1->Filtered());
    EXPECT_FALSE(f.filind->Visible());
    EXPECT_TRUE(f.SpeedButton32->Enabled());
    f.SpeedButton32->Click();
    ASSERT_EQ(f.Query1->RecordCount(), 1);
    Choose("OrderNo");
    EXPECT_FALSE(f.Query1->Filtered());
    // A new field also empties the value, which was meant for the old one. With no value there is
    // nothing to look for, so SpeedButton32 goes off below.
    EXPECT_EQ(f.Edit1->Text(), QString());
    Value(QString());
    EXPECT_FALSE(f.SpeedButton32->Enabled());
}

TEST_F(SearchPanelTest, AnEqualSearchContinuesOverEveryEqualRecordInOrder) {
    TForm1& f = *form;
    Show(kItems);
    Choose("Qty");
    Value(QStringLiteral("5"));
    f.SpeedButton32->Click();
    EXPECT_TRUE(f.SpeedButton36->Enabled());
    // Two records have Qty 5, items 1 and 2 of order 103. The first click stops at item 1, the
    // continuation at item 2, and a further one finds nothing and switches SpeedButton36 off.
    EXPECT_EQ(Current("OrderNo"), 103);
    EXPECT_EQ(Current("ItemNo"), 1);
    f.SpeedButton36->Click();
    EXPECT_TRUE(f.SpeedButton36->Enabled());
    EXPECT_EQ(Current("ItemNo"), 2);
    f.SpeedButton36->Click();
    EXPECT_FALSE(f.SpeedButton36->Enabled());
    EXPECT_EQ(Current("OrderNo"), 103);  // nothing found: the record stays

    // Greater than: the first from the top, then the next ones.
    Operator(2);
    Value(QStringLiteral("6"));
    f.SpeedButton32->Click();
    EXPECT_EQ(Current("Qty"), 10);
    f.SpeedButton36->Click();
    // Matches come in record order, not by size: above 6 the search meets 10 first and 7 after it.
    EXPECT_EQ(Current("Qty"), 7);
    Operator(3);
    // Another operator makes it a different search, so there is no earlier match to continue from.
    EXPECT_FALSE(f.SpeedButton36->Enabled());
}

TEST_F(SearchPanelTest, ATextFieldIsFoundByItsBeginningWithCyrillicAndYo) {
    TForm1& f = *form;
    Show(QStringLiteral("SELECT CustNo, Company FROM \"customer.db\""));
    Choose("Company");
    EXPECT_FALSE(f.ComboBox2->Enabled());
    EXPECT_FALSE(f.Label6->Enabled());
    EXPECT_EQ(OperatorItems(), QStringList{QStringLiteral("похожие на ..")});
    const struct {
        const char* value;
        int custNo;  // 0: not found
    } cases[] = {{"ёл", 1006}, {"ИВАНОВ", 1001}, {"smith", 1004}, {"сыновья", 0}};
    // A word that does not begin the company name must not match, as "сыновья" shows; its custNo
    // of 0 skips the record check, and SpeedButton36 must then be off.
    for (const auto& c : cases) {
        Value(QString::fromUtf8(c.value));
        // Back to the first record, so that the position left by the case before has no part in
        // the result.
        f.Query1->First();
        f.SpeedButton32->Click();
        EXPECT_EQ(f.SpeedButton36->Enabled(), c.custNo != 0) << c.value;
        if (c.custNo) {
            EXPECT_EQ(Current("CustNo"), c.custNo) << c.value;
        }
    }
    Choose("CustNo");
    EXPECT_TRUE(f.ComboBox2->Enabled());
    EXPECT_EQ(OperatorItems().size(), 6);
}

TEST_F(SearchPanelTest, ABadValueEndsWithItsMessageButEntersTheHistoryOnce) {
    TForm1& f = *form;
    Show(QStringLiteral("SELECT OrderNo, SaleDate FROM \"orders.db\""));
    Choose("SaleDate");
    Value(QStringLiteral("31.02.1999"));
    // One queued error for each of the two clicks below: the bad date is reported again every
    // time, while the history takes it only once.
    script.Error(QStringLiteral("Введите нормальную дату, пожалуйста!"))
        .Error(QStringLiteral("Введите нормальную дату, пожалуйста!"));
    f.SpeedButton32->Click();
    f.SpeedButton32->Click();
    EXPECT_FALSE(f.SpeedButton36->Enabled());
    Choose("OrderNo");
    Value(QStringLiteral("сто"));
    script.Error(QStringLiteral("Введите нормальное число, пожалуйста!"));
    f.SpeedButton32->Click();
    Value(QStringLiteral("101"));
    f.SpeedButton32->Click();
    // Values stand in the order of their first use. The rejected "31.02.1999" and "сто" are there
    // too, so a value enters the history whether or not it can be converted.
    EXPECT_EQ(
        f.Edit1->Items().ToStringList(),
        QStringList({QStringLiteral("31.02.1999"), QStringLiteral("сто"), QStringLiteral("101")}));
}

TEST_F(SearchPanelTest, TheHistoryTellsValuesApartByCase) {
    TForm1& f = *form;
    Show(QStringLiteral("SELECT City FROM \"customer.db\""));
    // The third value repeats the first exactly and adds nothing; the second differs only in its
    // first letter's case and gets its own entry.
    for (const char* value : {"Омск", "омск", "Омск"}) {
        Value(QString::fromUtf8(value));
        f.SpeedButton32->Click();
    }
    EXPECT_EQ(f.Edit1->Items().ToStringList(),
              QStringList({QStringLiteral("Омск"), QStringLiteral("омск")}));
}

TEST_F(SearchPanelTest, OpeningTheOperatorListStartsItFromTheFirstItem) {
    TForm1& f = *form;
    Show(kItems);
    Choose("Qty");
    Operator(2);
    // The handler is called directly in place of opening the list, and moves the choice from 2
    // back to 0.
    f.ComboBox2DropDown(f.ComboBox2);
    EXPECT_EQ(f.ComboBox2->ItemIndex(), 0);
}

// ---- the mends

TEST_F(SearchPanelTest, EveryRunRemovesThePanelsFilterFirst) {
    TForm1& f = *form;
    Show(kItems);
    Choose("Qty");
    UseFilter(true);
    Value(QStringLiteral("4"));
    f.SpeedButton32->Click();
    // Without a filter really applied here the checks after the second run would prove nothing.
    ASSERT_TRUE(f.Query1->Filtered());
    // A result without the field opens, whole.
    Show(QStringLiteral("SELECT CustNo, City FROM \"customer.db\""));
    // The second result has no Qty field, so a filter on Qty left in place could not be applied to
    // it. All 6 customers must show.
    EXPECT_EQ(f.Query1->RecordCount(), 6);
    EXPECT_FALSE(f.Query1->Filtered());
    EXPECT_EQ(f.Query1->Filter(), QString());
    EXPECT_FALSE(f.filind->Visible());
    EXPECT_TRUE(f.SpeedButton32->Enabled());
}

TEST_F(SearchPanelTest, AQbeRunRemovesThePanelsFilterToo) {
    TForm1& f = *form;
    const QString qbe = QStringLiteral(
        "Query\nANSWER: :PRIV:ANSWER.DB\n\nitems.db | ItemNo | Qty |\n| Check | Check |\n\n"
        "EndQuery");
    // Type and Run are used instead of Show, because a QBE text opens QBEQuery1 and Show insists
    // on an active Query1.
    Type(qbe);
    Run();
    ASSERT_TRUE(f.QBEQuery1->Active());
    const int all = f.QBEQuery1->RecordCount();
    // The second field of the answer, Qty, is picked by position.
    f.ComboBox1->SetItemIndex(1);
    f.ComboBox1Change(f.ComboBox1);
    UseFilter(true);
    Value(QStringLiteral("4"));
    f.SpeedButton32->Click();
    ASSERT_TRUE(f.QBEQuery1->Filtered());
    // The filter must hide at least one record, otherwise the equal count after the next run would
    // not show that it was removed.
    ASSERT_LT(f.QBEQuery1->RecordCount(), all);
    Type(qbe);
    Run();
    EXPECT_FALSE(f.QBEQuery1->Filtered());
    EXPECT_EQ(f.QBEQuery1->RecordCount(), all);
    EXPECT_FALSE(f.filind->Visible());
}

TEST_F(SearchPanelTest, AValuesApostrophesAreDoubledInTheFilter) {
    TForm1& f = *form;
    Show(QStringLiteral("SELECT Company FROM \"customer.db\""));
    Choose("Company");
    UseFilter(true);
    Value(QStringLiteral("Smith's"));
    f.SpeedButton32->Click();
    // Inside a quoted value two apostrophes stand for one, so Smith's becomes 'Smith''s' and the
    // text does not end early.
    EXPECT_EQ(f.Query1->Filter(), QStringLiteral("Company='Smith''s'"));
    EXPECT_EQ(f.Query1->RecordCount(), 0);
    // The indicator follows the filter and not its result: it stays visible even when no record
    // passes.
    EXPECT_TRUE(f.filind->Visible());
}

TEST_F(SearchPanelTest, ANameTheFilterCannotCarryIsRefusedAndThePanelStays) {
    TForm1& f = *form;
    Show(QStringLiteral("SELECT City AS \"It's\" FROM \"customer.db\""));
    // The alias must reach the field list with its apostrophe, or Choose below would not select
    // it.
    ASSERT_EQ(ComboItems(), QStringList{QStringLiteral("It's")});
    Choose("It's");
    UseFilter(true);
    Value(QStringLiteral("Омск"));
    script.Message(QStringLiteral(
        "По полю It's фильтр не поставить: в его имени есть апостроф. Поищите без фильтра."));
    f.SpeedButton32->Click();
    // The refusal leaves the panel ready for another try: SpeedButton32 stays on, and
    // SpeedButton35 stays off as there is nothing to remove.
    EXPECT_FALSE(f.Query1->Filtered());
    EXPECT_FALSE(f.filind->Visible());
    EXPECT_TRUE(f.SpeedButton32->Enabled());
    EXPECT_FALSE(f.SpeedButton35->Enabled());
    // Searching without the filter still finds it.
    UseFilter(false);
    // The same field and value now work, because a search needs no filter text with the field name
    // in it.
    f.SpeedButton32->Click();
    EXPECT_TRUE(f.SpeedButton36->Enabled());
    EXPECT_EQ(f.Query1->FieldByName(QStringLiteral("It's")).AsString(), QStringLiteral("Омск"));
}

TEST_F(SearchPanelTest, AFilterThatFailsToApplyLeavesThePanelAsItWas) {
    // A logical field takes a number as a search value, but its filter
    // text reads only true and false.
    tables::TableInfo info;
    tables::FieldDef id;
    id.name = QStringLiteral("ID");
    id.type = ftInteger;
    tables::FieldDef flag;
    flag.name = QStringLiteral("Flag");
    flag.type = ftBoolean;
    info.fields = {id, flag};
    {
        // The table object lives only in this block, so it is committed and destroyed before the
        // query opens the file. Values are appended in the order of info.fields: ID, then Flag.
        auto table = tables::CreateTable(demoDir + QStringLiteral("/flags.db"), info);
        table->Append({tables::Value::Int(1), tables::Value::Bool(true)});
        table->Append({tables::Value::Int(2), tables::Value::Bool(false)});
        table->Commit();
    }
    TForm1& f = *form;
    Show(QStringLiteral("SELECT ID, Flag FROM \"flags.db\""));
    ASSERT_EQ(f.Query1->FieldByName(QStringLiteral("Flag")).DataType(), ftBoolean);
    Choose("Flag");
    UseFilter(true);
    Value(QStringLiteral("5"));
    // Any error text is accepted; what matters is the state afterwards.
    script.Error(vcl::Script::Any);
    f.SpeedButton32->Click();
    EXPECT_FALSE(f.Query1->Filtered());
    // The text is cleared as well as the switch, and both records are visible again.
    EXPECT_EQ(f.Query1->Filter(), QString());
    EXPECT_EQ(f.Query1->RecordCount(), 2);
    EXPECT_FALSE(f.filind->Visible());
    EXPECT_TRUE(f.SpeedButton32->Enabled());
    EXPECT_FALSE(f.SpeedButton35->Enabled());
}

}  // namespace
}  // namespace runtest
