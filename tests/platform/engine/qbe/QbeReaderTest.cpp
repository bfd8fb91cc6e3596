// The QBE text reader: saved files with their header lines and skeletons,
// OEM Cyrillic text, table names joined to the query's folder, and broken
// texts failing with the line that is wrong.
#include <gtest/gtest.h>

#include "engine/qbe/QbeReader.h"
#include "rtl/CodePage.h"
#include "rtl/Exceptions.h"

namespace {

using namespace engine::qbe;

// Gives the reader's verdict on a text as a string, so that accepted and broken texts can share
// one table: the engine error's message, or "no error" when the reader takes the text. Other kinds
// of exception are not caught here and fail the calling test.
QString Error(const QString& text) {
    try {
        ReadQbeText(text);
    } catch (const EDBEngineError& e) {
        return e.Message();
    }
    return QStringLiteral("no error");
}

TEST(QbeReader, ReadsASavedQueryWithHeaderAndTwoSkeletons) {
    const QbeText q =
        ReadQbeText(QStringLiteral("Query\r\n"
                                   "ANSWER: :PRIV:ANSWER.DB\r\n"
                                   "\r\n"
                                   "OPTIONS: NO AUXILIARY TABLES\r\n"
                                   "SORT: orders.db->\"Name\", 3,\r\n"
                                   "orders.db->\"No\"\r\n"
                                   "\r\n"
                                   "orders.db | No           | Name            |\r\n"
                                   "          | Check _join1 | Check as Client |\r\n"
                                   "Delete    | 7            |                 |\r\n"
                                   "\r\n"
                                   "items.db | OrderNo | Qty \"a|b\" |\r\n"
                                   "         | _join1  | \"x|y\", >2  |\r\n"
                                   "\r\n"
                                   "EndQuery\r\n"));
    EXPECT_EQ(q.answer, QStringLiteral(":PRIV:ANSWER.DB"));
    EXPECT_EQ(q.options, QStringList({"NO", "AUXILIARY", "TABLES"}));
    // The SORT line ends in a comma, so the list goes on in the next line and gives three entries
    // instead of two and a stray line.
    ASSERT_EQ(q.sort.size(), 3u);
    EXPECT_EQ(q.sort[0].table, QStringLiteral("orders.db"));
    EXPECT_EQ(q.sort[0].field, QStringLiteral("Name"));
    // A bare number in SORT is kept as a position in the answer; the entries around it carry table
    // and field instead.
    EXPECT_EQ(q.sort[1].position, 3);
    EXPECT_EQ(q.sort[2].field, QStringLiteral("No"));
    ASSERT_EQ(q.tables.size(), 2u);
    const Skeleton& orders = q.tables[0];
    EXPECT_EQ(orders.table, QStringLiteral("orders.db"));
    EXPECT_EQ(orders.fields, (std::vector<QString>{"No", "Name"}));
    EXPECT_EQ(orders.line, 8);
    ASSERT_EQ(orders.rows.size(), 2u);
    EXPECT_EQ(orders.rows[0].op, RowOp::None);
    EXPECT_EQ(orders.rows[0].cells, (std::vector<QString>{"Check _join1", "Check as Client"}));
    EXPECT_EQ(orders.rows[1].op, RowOp::Delete);
    // The blank cell is kept as an empty string, so a cell's index stays the index of its field.
    EXPECT_EQ(orders.rows[1].cells, (std::vector<QString>{"7", ""}));
    EXPECT_EQ(orders.rows[1].line, 10);
    // A "|" inside quotes belongs to the cell, in field names and in cells.
    EXPECT_EQ(q.tables[1].fields, (std::vector<QString>{"OrderNo", "Qty \"a|b\""}));
    EXPECT_EQ(q.tables[1].rows[0].cells, (std::vector<QString>{"_join1", "\"x|y\", >2"}));
}

TEST(QbeReader, RowOperatorsAndTrimmedLinesWithoutEndQuery) {
    // Lines as the path resolution leaves them (leading blanks gone), the
    // operators in any case, and the text ending without EndQuery.
    const QbeText q =
        ReadQbeText(QStringLiteral("query\n"
                                   "t.db | A | B\n"
                                   "INSERT | 1 | 2\n"
                                   "| x |\n"
                                   "set | | y |\n"));
    ASSERT_EQ(q.tables.size(), 1u);
    const auto& rows = q.tables[0].rows;
    ASSERT_EQ(rows.size(), 3u);
    // Neither this row nor the table line closes with a "|": the end of the line ends the last
    // cell.
    EXPECT_EQ(rows[0].op, RowOp::Insert);
    EXPECT_EQ(rows[1].op, RowOp::None);
    // The row "| x |" has one cell where the table has two fields. The missing one is filled in as
    // empty, so that each row has as many cells as the table has fields.
    EXPECT_EQ(rows[1].cells, (std::vector<QString>{"x", ""}));
    EXPECT_EQ(rows[2].op, RowOp::Set);
}

TEST(QbeReader, OemTextWithCyrillicNamesAndValues) {
    const QString text =
        QStringLiteral("Query\n\nклиенты.db | Имя | Город |\n| Check | Омск |\n\nEndQuery\n");
    // ReadQbe takes the bytes of a saved file and decodes them from the OEM code page, while
    // ReadQbeText in the other tests takes text that is decoded already.
    const QbeText q = ReadQbe(AnsiToOemStr(text));
    ASSERT_EQ(q.tables.size(), 1u);
    EXPECT_EQ(q.tables[0].table, QStringLiteral("клиенты.db"));
    EXPECT_EQ(q.tables[0].fields, (std::vector<QString>{"Имя", "Город"}));
    EXPECT_EQ(q.tables[0].rows[0].cells[1], QStringLiteral("Омск"));
}

TEST(QbeReader, RelativeTableNamesAreJoinedToTheFolder) {
    struct Case {
        const char* folder;
        const char* table;
        const char* expected;
    };
    // Only a relative name gets the folder in front. Names with a leading slash, a drive or an
    // alias such as :WORK: stay as they are, and so does any name when the folder is empty. The
    // separator follows the folder's own style and is not doubled after "/data/q/".
    const Case cases[] = {
        {"/data/q", "orders.db", "/data/q/orders.db"},
        {"/data/q/", "lista grup.DB", "/data/q/lista grup.DB"},
        {"C:\\DATA", "orders.db", "C:\\DATA\\orders.db"},
        {"/data/q", "/other/orders.db", "/other/orders.db"},
        {"/data/q", "C:\\DATA\\orders.db", "C:\\DATA\\orders.db"},
        {"/data/q", ":WORK:t1.DB", ":WORK:t1.DB"},
        {"", "orders.db", "orders.db"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        const QbeText q =
            ReadQbeText(QStringLiteral("Query\nSORT: %1->\"A\"\n\n%1 | A |\n| Check |\nEndQuery\n")
                            .arg(QString::fromUtf8(c.table)),
                        QString::fromUtf8(c.folder));
        EXPECT_EQ(q.tables[0].table, QString::fromUtf8(c.expected));
        // The SORT entry has to be resolved just like the skeleton's name; otherwise the two would
        // no longer name the same table.
        EXPECT_EQ(q.sort[0].table, QString::fromUtf8(c.expected));
    }
}

TEST(QbeReader, MalformedTextsNameTheLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Cell counts in the messages include the first column, which holds the table name or the row
    // operator. For "t.db | A | B |" that makes 3, and for "| Check |  | x |" it makes 4: the
    // empty operator, Check, a blank and x. Too many cells are an error, while a row with too few
    // is accepted, as the "no error" entry shows.
    const Case cases[] = {
        {"", "The QBE text is empty"},
        {"\n\n", "The QBE text is empty"},
        {"t.db | A |\n| Check |\n", "line 1: a QBE query begins with the line \"Query\""},
        {"EndQuery\n", "line 1: EndQuery without Query"},
        {"Query\nt.db | A |\n| Check |\nEndQuery\nEndQuery\n", "line 5: a second EndQuery"},
        {"Query\nt.db | A |\n| Check |\nEndQuery\nu.db | B |\n", "line 5: text after EndQuery"},
        {"Query\nt.db | A | B |\n| Check |  | x |\n",
         "line 3: the row has 4 cells where table t.db has 3 (unbalanced \"|\")"},
        {"Query\nt.db | A | B |\n| Check |\n\n", "no error"},
        {"Query\nt.db | A |\n| Check | 1 | 2\n", "line 3: the row has 4 cells"},
        {"Query\nt.db | A |\n\n", "line 2: the table has no row"},
        {"Query\nt.db | A |\nEndQuery\n", "line 2: the table has no row"},
        {"Query\n| A |\n| x |\n", "line 2: a table line begins with the table's name"},
        {"Query\nt.db | A | | B |\n| x | | y |\n", "line 2: field 2 of table t.db has no name"},
        {"Query\nt.db | A |\n| \"open |\n", "line 3: a quote is not closed"},
        {"Query\nt.db | A |\nx | y |\n", "line 3: unknown row operator \"x\""},
        {"Query\nt.db | A |\n| y |\nsome words\n", "line 4: expected a row of table t.db"},
        {"Query\nt.db | A |\n| y |\n\nsome words\n", "line 5: expected a table line or EndQuery"},
        {"Query\nRUNMODE: fast\nt.db | A |\n| y |\n", "line 2: unknown header line \"RUNMODE:\""},
        {"Query\nSORT: t.db\"A\"\n\nt.db | A |\n| y |\n", "line 2: expected table->\"field\""},
        {"Query\nSORT: 0\n\nt.db | A |\n| y |\n", "line 2: no answer field 0"},
        {"Query\nQuery\nt.db | A |\n| y |\n", "line 2: a second \"Query\" line"},
        {"Query\nANSWER: x.db\nEndQuery\n", "The QBE query names no table"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_TRUE(Error(QString::fromUtf8(c.text)).contains(QString::fromUtf8(c.message)))
            << Error(QString::fromUtf8(c.text)).toStdString();
    }
}

}  // namespace
