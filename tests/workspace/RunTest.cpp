// The run command's SQL road on the demo tables: typed text or the stored
// statement by where the focus is, the preparation's own error message, the
// result controls, a changing statement, and the options applied to the
// open result.
#include "RunFixture.h"
#include "db/Field.h"

namespace runtest {
namespace {

const QString kOrders = QStringLiteral("SELECT * FROM \"orders.db\"");
// QStringLiteral keeps the text as UTF-16 fixed at build time, so the Cyrillic compares the same
// whatever the locale of the machine.
const QString kNoStatement = QStringLiteral(
    "Это не запрос, а какой-то Вертоплюх, посмотрите связи, сортировку, вычисл.поля !");

// The typed and the stored text name different tables, so the columns tell which one ran: CustNo
// and City come from the typed text. After a run that returns records the combo box holds the
// result's column names with the first one chosen, and the controls that work on a result are on.
TEST_F(RunTest, TypedSqlRunsWithTheFocusInTheEditorEvenOverAStoredStatement) {
    TForm1& f = *form;
    f.SQLText = QStringLiteral("SELECT * FROM \"parts.db\"");
    Type(QStringLiteral("SELECT CustNo, City FROM \"customer.db\""));
    Run();
    EXPECT_EQ(f.DataSource1->DataSet(), f.Query1.get());
    ASSERT_TRUE(f.Query1->Active());
    EXPECT_EQ(f.Query1->RecordCount(), 6);
    EXPECT_EQ(ComboItems(), QStringList({"CustNo", "City"}));
    EXPECT_EQ(f.ComboBox1->ItemIndex(), 0);
    EXPECT_EQ(f.Memo1->Text(), QStringLiteral("SELECT CustNo, City FROM \"customer.db\""));
    // Records came back, so the button is off again. With an empty result it stays on; see the
    // test of the empty result below.
    EXPECT_FALSE(f.CancelBtn->Enabled());
    for (TControl* c : std::initializer_list<TControl*>{f.PrnBtn, f.SaveQBtn, f.ComboBox1, f.Edit1})
        EXPECT_TRUE(c->Enabled()) << c->Name().toStdString();
    EXPECT_TRUE(f.N32->Enabled());
    // The menu table in StartStateTest has N34 enabled and both transaction entries disabled at
    // start, so these three states are the work of the run.
    EXPECT_FALSE(f.N34->Enabled());
    EXPECT_TRUE(f.QuerySessionMenu->Enabled());
    EXPECT_TRUE(f.StartTransQueryItem->Enabled());
}

// One way of completing a stored statement: the group and sort texts that go into the form, the
// tail they must produce and the outcome of running it.
struct StoredCase {
    const char* what;
    const char* group;
    const char* sort;
    const char* statement;  // what runs after the stored text
    // A negative count marks a case whose run must end in an error; the checks on the open result
    // are then skipped.
    int records;
};

// GoogleTest finds this function through the namespace of StoredCase, so it has to stay beside the
// struct. A failing case then prints its name instead of its raw bytes.
void PrintTo(const StoredCase& c, std::ostream* os) {
    *os << c.what;
}

// RunTest already brings the test base class, so only the parameter interface is added;
// TestWithParam would bring a second one.
class StoredStatement : public RunTest, public ::testing::WithParamInterface<StoredCase> {};

// The run appends the group part, then the sort part, to the stored text. With "CustNo" and
// "CustNo DESC" the tail is " GROUP BY CustNo ORDER BY CustNo DESC"; a part that is empty or reads
// "ERROR" adds nothing, not even its keyword.
TEST_P(StoredStatement, IsJoinedFromItsPartsWhenTheFocusIsElsewhere) {
    const StoredCase& c = GetParam();
    TForm1& f = *form;
    const QString stored = QStringLiteral("SELECT CustNo, COUNT(*) FROM \"orders.db\"");
    f.SQLText = stored;
    f.GroupText = QString::fromUtf8(c.group);
    f.SortText = QString::fromUtf8(c.sort);
    // Another statement stands in the editor, so the check on Memo1 shows that the run replaced it
    // with the joined text.
    Type(QStringLiteral("SELECT * FROM \"parts.db\""));
    LeaveEditor();
    // The expected error is announced before Run, because it comes up while Run is working.
    if (c.records < 0) script.Error(vcl::Script::Any);
    Run();
    const QString expected = stored + QString::fromUtf8(c.statement);
    EXPECT_EQ(f.Memo1->Text(), expected);
    // The trim takes off white space around the statement, such as the line break a string list
    // puts after its last line.
    EXPECT_EQ(f.Query1->SQL().Text().trimmed(), expected);
    if (c.records >= 0) {
        ASSERT_TRUE(f.Query1->Active());
        EXPECT_EQ(f.Query1->RecordCount(), c.records);
        EXPECT_TRUE(f.SecretPanel1->Active());
        EXPECT_FALSE(f.CancelBtn->Enabled());
    }
}

// GoogleTest builds the test names from the returned text, so each "what" must be unique and hold
// nothing but letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Parts, StoredStatement,
    ::testing::Values(StoredCase{"GroupAndSort", "CustNo", "CustNo DESC",
                                 " GROUP BY CustNo ORDER BY CustNo DESC", 5},
                      StoredCase{"GroupOnly", "CustNo", "", " GROUP BY CustNo", 5},
                      StoredCase{"SortMarkedAsMissing", "CustNo", "ERROR", " GROUP BY CustNo", 5},
                      // Without its GROUP BY the aggregate fails, as the engine says.
                      StoredCase{"GroupMarkedAsMissing", "ERROR", "CustNo", " ORDER BY CustNo",
                                 -1}),
    [](const auto& param) { return std::string(param.param.what); });

// Each round first opens a result from the editor, then runs with the focus elsewhere and no
// usable stored text. That second run closes the query, empties its SQL and clears the leftovers
// of the first, yet keeps the typed text in Memo1.
TEST_F(RunTest, WithoutAStoredStatementNothingRunsOutsideTheEditor) {
    TForm1& f = *form;
    // A null string and the mark "ERROR" both count as no stored statement.
    for (const QString& stored : {QString(), QStringLiteral("ERROR")}) {
        Type(kOrders);
        Run();
        ASSERT_TRUE(f.Query1->Active());
        // Leftovers planted on purpose: without them the later checks for an empty caption and a
        // hidden memo could pass with nothing having been reset.
        f.RxLabel3->SetCaption(QStringLiteral("старое"));
        f.DBMemo1->SetVisible(true);
        f.SQLText = stored;
        LeaveEditor();
        Run();
        EXPECT_FALSE(f.Query1->Active());
        EXPECT_TRUE(f.Query1->SQL().Text().isEmpty());
        EXPECT_TRUE(f.RxLabel3->Caption().isEmpty());
        EXPECT_FALSE(f.DBMemo1->isVisible());
        EXPECT_TRUE(f.CancelBtn->Enabled());
        EXPECT_EQ(f.Memo1->Text(), kOrders);
    }
}

// After this failure the data source has no dataset at all, unlike a successful run, which leaves
// Query1 attached.
TEST_F(RunTest, TextThatIsNoStatementFailsWithTheProgramsOwnMessageAndLeavesTheGridDetached) {
    TForm1& f = *form;
    Type(QStringLiteral("SELEKT из ниоткуда"));
    script.Error(kNoStatement);
    Run();
    EXPECT_EQ(f.DataSource1->DataSet(), nullptr);
    EXPECT_FALSE(f.Query1->Prepared());
    EXPECT_TRUE(f.CancelBtn->Enabled());
}

// The message gives the parameter's name without the colon that marks it in the SQL.
TEST_F(RunTest, AnUnboundParameterFailsAtTheOpenNamingIt) {
    TForm1& f = *form;
    Type(QStringLiteral("SELECT * FROM \"orders.db\" WHERE OrderNo = :Номер"));
    script.Error(QStringLiteral("Нет значения для параметра 'Номер'"));
    Run();
    EXPECT_FALSE(f.Query1->Active());
}

// The second query opens and is attached to the grid although it has no records, but the combo box
// still lists PartNo and Descr from the first one instead of City.
TEST_F(RunTest, AnEmptyResultKeepsThePreviousSearchFieldsAndTheCancelButton) {
    TForm1& f = *form;
    Type(QStringLiteral("SELECT PartNo, Descr FROM \"parts.db\""));
    Run();
    Type(QStringLiteral("SELECT City FROM \"customer.db\" WHERE CustNo = 0"));
    Run();
    ASSERT_TRUE(f.Query1->Active());
    EXPECT_EQ(f.Query1->RecordCount(), 0);
    EXPECT_EQ(f.DataSource1->DataSet(), f.Query1.get());
    EXPECT_EQ(ComboItems(), QStringList({"PartNo", "Descr"}));
    EXPECT_TRUE(f.CancelBtn->Enabled());
}

// Two records belong to order 100, so the message says 2 and the later sum is 2 * 99 = 198.
TEST_F(RunTest, AChangingStatementRunsOnceAndSaysHowManyRecordsItChanged) {
    TForm1& f = *form;
    // The bytes are read before the update, so the comparison shows that the change reached the
    // table file itself.
    const QByteArray before = FileBytes(QStringLiteral("items.db"));
    Type(QStringLiteral("UPDATE \"items.db\" SET Qty = 99 WHERE OrderNo = 100"));
    script.Message(QStringLiteral("Запрос выполнен. Изменено записей: 2"));
    Run();
    // Written with EXPECT_TRUE because EXPECT_NE would print both byte arrays when it fails.
    EXPECT_TRUE(FileBytes(QStringLiteral("items.db")) != before);
    Type(QStringLiteral("SELECT SUM(Qty) FROM \"items.db\" WHERE OrderNo = 100"));
    Run();
    EXPECT_EQ(f.Query1->Fields(0)->AsInteger(), 198);
}

TEST_F(RunTest, OptionsFormatTheOpenResultOnly) {
    TForm1& f = *form;
    f.FloatFormat = QStringLiteral("0.000");
    f.DateFormat = QStringLiteral("yyyy-mm-dd");
    f.ApplyOptions();  // nothing open: nothing to format
    Type(QStringLiteral("SELECT OrderNo, SaleDate, Paid FROM \"orders.db\""));
    Run();
    // Joins display and edit format with a slash for each field, so "/" stands for a field with
    // neither.
    const auto formats = [&] {
        QStringList shown;
        for (const char* name : {"OrderNo", "SaleDate", "Paid"}) {
            const TField& field = f.Query1->FieldByName(QString::fromLatin1(name));
            shown << field.DisplayFormat() + u'/' + field.EditFormat();
        }
        return shown;
    };
    EXPECT_EQ(formats(), QStringList({"/", "/", "/"}));
    f.ApplyOptions();
    // Setting the options did not touch the open result; ApplyOptions does. OrderNo gets no
    // format, SaleDate the date format for display alone, and Paid the float format plus an edit
    // format that comes from neither setting.
    EXPECT_EQ(formats(), QStringList({"/", "yyyy-mm-dd/", "0.000/#.##"}));
    EXPECT_EQ(f.Query1->FieldByName(QStringLiteral("SaleDate")).DisplayText(),
              QStringLiteral("2024-01-15"));
}

TEST_F(RunTest, TraceReachesTheTraceComponentInTheChosenCategoriesOnly) {
    TForm1& f = *form;
    std::vector<engine::TraceCategory> seen;
    f.DBProgress->OnTrace = [&](TComponent*, engine::TraceCategory flag, const QString&) {
        seen.push_back(flag);
    };
    // The flags are held as a 16-bit number, hence the cast from the enum.
    const auto prepare = static_cast<quint16>(engine::TraceCategory::Prepare);
    f.SQLTraceFlags = prepare;
    f.SetSQLTrace(true);
    EXPECT_TRUE(f.DBProgress->Trace());
    EXPECT_EQ(f.DBProgress->TraceFlags(), prepare);
    Type(kOrders);
    Run();
    // Without this check the loop below would pass on an empty list, having compared nothing.
    ASSERT_FALSE(seen.empty());
    for (const engine::TraceCategory flag : seen) EXPECT_EQ(flag, engine::TraceCategory::Prepare);

    // The list is cleared after tracing is switched off and before the next run, so anything found
    // in it would come from that run. The editor still holds the same statement.
    f.SetSQLTrace(false);
    seen.clear();
    Run();
    EXPECT_TRUE(seen.empty());
}

TEST_F(RunTest, TheAbortCommandOnlyFlagsAQueryMarkedAsRunning) {
    TForm1& f = *form;
    f.CancelBtn->SetEnabled(true);
    f.CancelBtn->Click();  // a run cannot be interrupted: nothing happens
    for (const bool running : {false, true}) {
        f.QueryRunning = running;
        // The click leaves the item disabled whether or not a query was marked as running, so each
        // round has to enable it again.
        f.CancelItem->SetEnabled(true);
        f.CancelItem->Click();
        EXPECT_EQ(f.AbortRequested, running);
        EXPECT_FALSE(f.CancelItem->Enabled());
    }
    f.QueryRunning = false;
    // The bar parts the short hint from the long one, which is empty here.
    EXPECT_EQ(f.QueryAnimation->Hint(),
              f.Database1->DatabaseName() + QStringLiteral(": query aborting...|"));
    // QueryAborting reports through this reference. It stays false over the first two calls, so
    // the true at the end comes from the third, where the option is on and the dataset is Query1.
    bool abort = false;
    f.QueryAborting(f.Query1.get(), abort);  // the option is off
    EXPECT_FALSE(abort);
    f.EnableQueryAbort = true;
    f.QueryAborting(f.Query10.get(), abort);  // only the SQL dataset is asked about
    EXPECT_FALSE(abort);
    f.QueryAborting(f.Query1.get(), abort);
    EXPECT_TRUE(abort);
}

}  // namespace
}  // namespace runtest
