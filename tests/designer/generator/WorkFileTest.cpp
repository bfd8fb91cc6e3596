// The generator's input read from a working file, as the designer holds it
// after loading each group: the load rules of condition rows, a whole
// query that reads into the same input as the designer's controls and
// runs; and what a generated statement leaves in the working file.
#include "GeneratorFixture.h"
#include "designer/ConditionRows.h"
#include "designer/GeneratorStore.h"
#include "designer/OperatorTexts.h"
#include "designer/WorkFileInput.h"
#include "rtl/CodePage.h"
#include "rtl/IniFile.h"
#include "rtl/StringList.h"

namespace gentest {
namespace {

using namespace designer;

class WorkFileTest : public GeneratorTest {
protected:
    // Writes the working file from its text, in its code page.
    TIniFile& File(const char* text) {
        files.WriteBytes(QStringLiteral("aaaaaa.qdf"), rtl::ToAnsi(QString::fromUtf8(text)));
        return workFile;
    }
    QByteArray Bytes() const { return files.ReadBytes(QStringLiteral("aaaaaa.qdf")); }
    QStringList Section(const char* name) const {
        TStringList lines;
        workFile.ReadSectionValues(QString::fromUtf8(name), lines);
        return lines.ToStringList();
    }
    GeneratorInput Read() {
        return ReadGeneratorInput(workFile, [this](int, const QString& table) {
            std::vector<FieldInfo> fields;
            for (const auto& c : db->tableColumns(table)) fields.push_back({c.name, c.type});
            return fields;
        });
    }

    TempFolder files;
    TIniFile workFile{files.PathOf(QStringLiteral("aaaaaa.qdf"))};
};

// Two tables, the second clone of orders removed, two groups on the first
// page (the second using a library parameter), a page never saved, a
// calculated field, a link and a sort item.
const char* const kQuery = R"([Data Base]
Alias=::
[Table Count]
Count=2
[Table Info]
Table1=orders.db
Table2=customer.db
[orders.db]
0=2
1=orders_db_1
2=orders_db_2
[customer.db]
0=1
1=customer_db_1
[CountCond]
orders_db_1=2
orders_db_2=0
customer_db_1=1
[Cond orders_db_1 0]
1=1,1,100
2=0,0,
3=0,0,
4=0,0,
5=1,0,
6=0,0,
7=0,2,orders_db_1."Paid" > 10
[Cond orders_db_1 1]
1=0,1,\\Num\\
2=0,0,
3=0,0,
4=0,0,
5=0,0,
6=0,0,
7=0,2,
0=1
[CalcCount]
1=1
[Cond Calc 0]
1=Twice,orders_db_1."Paid" * 2
[Links Info]
Link0=orders_db_1."CustNo",customer_db_1."CustNo"
[Parameters]
ParamCount=1
Par0=Num\\Номер\\100\\Целое число (-+ 2147483647)
[Sort]
0=orders_db_1."OrderNo" DESC
[Retry]
0=0
)";

TEST_F(WorkFileTest, AQueryReadsAsTheDesignersControlsHoldItAndRuns) {
    File(kQuery);
    const RowControls none{false, opAny, {}, false};
    const auto fields = [&](const char* table) {
        std::vector<FieldInfo> out;
        for (const auto& c : db->tableColumns(QString::fromUtf8(table)))
            out.push_back({c.name, c.type});
        return out;
    };
    GeneratorInput controls;
    PageInput orders{
        1, QStringLiteral("orders_db_1"), QStringLiteral("orders.db"), fields("orders.db"), {}, {}};
    orders.groups.push_back({{{true, opEqual, QStringLiteral("100"), true},
                              none,
                              none,
                              none,
                              {true, opAny, {}, false},
                              none,
                              {false, opIn, QStringLiteral(R"(orders_db_1."Paid" > 10)"), true}},
                             false});
    orders.groups.push_back({{{false, opEqual, QStringLiteral("\\\\Num\\\\"), true},
                              none,
                              none,
                              none,
                              none,
                              none,
                              {false, opIn, {}, true}},
                             true});
    PageInput customer{2,
                       QStringLiteral("customer_db_1"),
                       QStringLiteral("customer.db"),
                       fields("customer.db"),
                       {},
                       {}};
    customer.groups.push_back({{none, none, none, none, none, {false, opIn, {}, true}}, false});
    controls.pages = {orders, customer};
    controls.calculated = {{QStringLiteral("Twice"), QStringLiteral(R"(orders_db_1."Paid" * 2)")}};
    controls.declaredParams =
        QStringList{QStringLiteral(R"(Par0=Num\\Номер\\100\\Целое число (-+ 2147483647))")};
    controls.links = QStringList{QStringLiteral(R"(orders_db_1."CustNo",customer_db_1."CustNo")")};
    controls.sort = QStringList{QStringLiteral(R"(orders_db_1."OrderNo" DESC)")};

    const GeneratorInput read = Read();
    EXPECT_EQ(read, controls);
    const GeneratedQuery q = Generate(read);
    EXPECT_EQ(
        q.select,
        QStringLiteral(
            R"~(SELECT  orders_db_1."OrderNo", orders_db_1."Paid" , orders_db_1."Paid" * 2 as Twice From  "orders.db" orders_db_1, "customer.db" customer_db_1 Where ((((( (orders_db_1."OrderNo" = "100")) AND (orders_db_1."Paid" > 10) OR ( (orders_db_1."OrderNo" = :Num))))) AND (orders_db_1."CustNo"=customer_db_1."CustNo")) ORDER BY orders_db_1."OrderNo" DESC)~"));
    EXPECT_EQ(Rows(q.select, {{"Num", qint64{103}}}),
              QStringList({"103|310|620", "100|1250.5|2501"}));
}

TEST_F(WorkFileTest, GroupLoadsFollowTheDesignersRules) {
    const std::vector<FieldInfo> fields = {{QStringLiteral("A"), ftInteger},
                                           {QStringLiteral("B"), ftString}};
    std::vector<RowControls> rows(3, RowControls{false, opAny, {}, true});
    const auto load = [&](const char* text) {
        TStringList entries;
        entries.SetText(QString::fromUtf8(text));
        LoadGroupRows(entries, rows, fields);
    };
    // Values keep their commas; the last entry, the general row, keeps
    // its operator.
    load("1=1,4,100\n2=0,9,a,b\n3=0,5,x>1");
    EXPECT_EQ(rows[0], (RowControls{true, opGreater, QStringLiteral("100"), true}));
    EXPECT_EQ(rows[1], (RowControls{false, opBetween, QStringLiteral("a,b"), false}));
    EXPECT_EQ(rows[2], (RowControls{false, opAny, QStringLiteral("x>1"), true}));
    // Empty fields keep the state; a record without a comma is all value;
    // rows beyond the count of entries keep their state.
    load("1=,,y\n2=plain");
    EXPECT_EQ(rows[0], (RowControls{true, opGreater, QStringLiteral("y"), true}));
    EXPECT_EQ(rows[1], (RowControls{false, opBetween, QStringLiteral("plain"), false}));
    EXPECT_EQ(rows[2].value, QStringLiteral("x>1"));
    // The connector counts as an entry: the last row counted is applied
    // whole, and one counted without a key is emptied.
    load("0=1\n1=0,1,z");
    EXPECT_EQ(rows[0], (RowControls{false, opEqual, QStringLiteral("z"), true}));
    EXPECT_EQ(rows[1], (RowControls{false, opBetween, {}, false}));
    EXPECT_EQ(rows[2].value, QStringLiteral("x>1"));
    // An operator outside the list selects none.
    load("1=0,25,\n2=1,15,ab\n3=0,2,\n4=0,0,");
    EXPECT_EQ(rows[0], (RowControls{false, -1, {}, true}));
    EXPECT_EQ(rows[1], (RowControls{true, opContains, QStringLiteral("ab"), true}));
    EXPECT_EQ(rows[2], (RowControls{false, opIn, {}, true}));
    // A group never saved empties every row.
    load("");
    EXPECT_EQ(rows[0], (RowControls{false, opAny, {}, false}));
    EXPECT_EQ(rows[1], (RowControls{false, opAny, {}, false}));
    EXPECT_EQ(rows[2], (RowControls{false, opIn, {}, true}));
    EXPECT_THROW(load("1=1,x,100\n2=0,0,"), EConvertError);

    TStringList connector;
    connector.SetText(u"0=1");
    EXPECT_TRUE(StoredConnectorIsOr(connector));
    connector.SetText(u"0=0");
    EXPECT_FALSE(StoredConnectorIsOr(connector));
}

TEST_F(WorkFileTest, AGroupSavedIsLoadedBackAndTextOutsideTheCodePageIsNotSaved) {
    const std::vector<FieldInfo> fields = {{QStringLiteral("A"), ftInteger},
                                           {QStringLiteral("B"), ftString}};
    const GroupInput group{{{true, opGreater, QStringLiteral("1,5"), true},
                            {false, opAny, {}, false},
                            {false, opIn, QStringLiteral("x>1"), true}},
                           true};
    SaveGroup(workFile, QStringLiteral("t_1"), 1, group);
    EXPECT_EQ(Section("Cond t_1 1"), QStringList({"1=1,4,1,5", "2=0,0,", "3=0,2,x>1", "0=1"}));
    TStringList entries;
    workFile.ReadSectionValues(GroupSection(QStringLiteral("t_1"), 1), entries);
    std::vector<RowControls> rows(3);
    LoadGroupRows(entries, rows, fields);
    EXPECT_EQ(rows, group.rows);
    EXPECT_TRUE(StoredConnectorIsOr(entries));

    GroupInput foreign = group;
    foreign.rows[0].value = QStringLiteral("Müller");
    const QByteArray before = Bytes();
    EXPECT_THROW(SaveGroup(workFile, QStringLiteral("t_1"), 1, foreign), EConvertError);
    EXPECT_EQ(Bytes(), before);
}

TEST_F(WorkFileTest, AStatementStoresItsPartsAndErasesTheLastRunsLists) {
    File(R"([Group]
0=old
[SortChoice]
0=old
[Real Param]
ParamCount=2
Par0=a
Par1=b
)");
    PageInput page = Page(QStringLiteral("items.db"));
    Choose(page, 0, QStringLiteral("OrderNo"));
    Set(page, 0, QStringLiteral("Qty"), opGreater, QStringLiteral("\\\\Q\\\\"));
    GeneratorInput input;
    input.pages = {page};
    input.calculated = {{QStringLiteral("Total"), QStringLiteral(R"(SUM(items_db_1."Qty"))")}};
    input.declaredParams = QStringList{QStringLiteral(R"(Par0=Q\\ \\1\\)")};
    input.distinct = true;
    const GeneratedQuery q = Generate(input);
    StoreGenerated(workFile, q);
    EXPECT_EQ(Section("Group"), QStringList({R"(0=items_db_1."OrderNo")", "1=Total"}));
    EXPECT_EQ(Section("SortChoice"), QStringList());
    EXPECT_EQ(workFile.ReadString(QStringLiteral("Text SQL"), QStringLiteral("1"), {}), q.stored);
    EXPECT_EQ(workFile.ReadString(QStringLiteral("Text GROUP"), QStringLiteral("1"), {}),
              q.groupBy.trimmed());
    EXPECT_EQ(Section("Real Param"),
              QStringList({"ParamCount=1", R"(Par0=Q\\Целое число (-+ 2147483647)\\ \\1\\)"}));
    EXPECT_EQ(workFile.ReadString(QStringLiteral("Retry"), QStringLiteral("0"), {}),
              QStringLiteral("1"));

    // Without groups or parameters the sections go.
    Set(input.pages[0], 0, QStringLiteral("Qty"), opAny);
    input.calculated.clear();
    StoreGenerated(workFile, Generate(input));
    EXPECT_EQ(Section("Group"), QStringList());
    EXPECT_EQ(Section("Real Param"), QStringList());

    // Names from outside that the file cannot hold stop the store whole.
    GeneratedQuery foreign = q;
    foreign.chosenColumns << QStringLiteral(R"(t."Größe")");
    const QByteArray before = Bytes();
    EXPECT_THROW(StoreGenerated(workFile, foreign), EConvertError);
    EXPECT_EQ(Bytes(), before);
}

TEST_F(WorkFileTest, AnUpdateIsStoredOnlyWhenConfirmedAndNeverWithGroups) {
    File("[Text SQL]\n1=SELECT 1\n");
    PageInput page = Page(QStringLiteral("customer.db"));
    Set(page, 0, QStringLiteral("City"), opEqual, QStringLiteral("Омск"));
    page.replace[3] = QStringLiteral("Омск-2");
    GeneratorInput input;
    input.pages = {page};
    GeneratedQuery update = Generate(input);
    const QByteArray before = Bytes();
    QStringList asked;
    QStringList told;
    const auto ask = [&](bool answer) {
        return [&asked, answer](const QString& question) {
            asked << question;
            return answer;
        };
    };
    const auto tell = [&told](const QString& message) { told << message; };

    EXPECT_FALSE(ConfirmAndStore(workFile, update, ask(false), tell));
    EXPECT_EQ(asked, QStringList({QString::fromUtf8(kUpdateQuestion)}));
    EXPECT_EQ(Bytes(), before);

    GeneratedQuery grouped = update;
    grouped.groupBy = QStringLiteral(" customer_db_1.\"City\"");
    EXPECT_FALSE(ConfirmAndStore(workFile, grouped, ask(true), tell));
    EXPECT_EQ(told, QStringList({QString::fromUtf8(kUpdateGroupsMessage)}));
    EXPECT_EQ(Bytes(), before);

    EXPECT_TRUE(ConfirmAndStore(workFile, update, ask(true), tell));
    EXPECT_EQ(workFile.ReadString(QStringLiteral("Text SQL"), QStringLiteral("1"), {}),
              update.stored);
    EXPECT_EQ(Rows(update.statement()), QStringList({"changed 1"}));

    // A SELECT asks nothing.
    asked.clear();
    page.replace.clear();
    input.pages = {page};
    EXPECT_TRUE(ConfirmAndStore(workFile, Generate(input), ask(false), tell));
    EXPECT_EQ(asked, QStringList());
}

TEST_F(WorkFileTest, ASuccessfulRunStoresTheSortableColumnsAndTheWholeDescription) {
    File("[Opis]\n0=first\n1=second\n2=third\n");
    GeneratedQuery q;
    q.chosenColumns = QStringList{QStringLiteral(R"(t_1."A")"), QStringLiteral("Calc")};
    StoreAfterRun(workFile, q, QStringList{QStringLiteral("новое")});
    EXPECT_EQ(Section("SortChoice"), QStringList({R"(0=t_1."A")", "1=Calc"}));
    EXPECT_EQ(Section("Opis"), QStringList({"0=новое"}));
}

TEST_F(WorkFileTest, LinksSortItemsAndTheLibraryAreReadByTheirCounts) {
    File(R"([Links Info]
Link0=a."X",b."X"
Link1=
Link2=c."Y",d."Y"
[Sort]
0=a."X" ASC
2=b."Z" DESC
[Parameters]
Par0=N\\d\\1\\Строка
ParamCount=1
)");
    // Whole sections lose their empty values, so the count ends earlier.
    EXPECT_EQ(ReadLinkLines(workFile), QStringList({R"(a."X",b."X")"}));
    EXPECT_EQ(ReadSortItems(workFile), QStringList({R"(a."X" ASC)"}));
    EXPECT_EQ(ReadDeclaredParams(workFile), QStringList({R"(Par0=N\\d\\1\\Строка)"}));
}

}  // namespace
}  // namespace gentest
