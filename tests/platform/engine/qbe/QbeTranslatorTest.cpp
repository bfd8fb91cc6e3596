// QBE queries into statements of the local dialect: the SQL each kind of
// query becomes, the answers and table changes they give on the sales
// database and on table files, and the constructs refused by name.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "engine/Drivers.h"
#include "engine/local/FileCatalog.h"
#include "engine/local/Sqlite.h"
#include "engine/qbe/QbeReader.h"
#include "engine/qbe/QbeTranslator.h"
#include "engine/sql/Parser.h"
#include "platform/engine/EngineFixture.h"
#include "platform/rtl/TestFiles.h"
#include "rtl/CodePage.h"
#include "rtl/Exceptions.h"
#include "rtl/StringList.h"

namespace {

using namespace engine::qbe;

QString Qbe(const char* body) {
    return QStringLiteral("Query\nANSWER: :PRIV:ANSWER.DB\n\n") + QString::fromUtf8(body) +
           QStringLiteral("\nEndQuery\n");
}

// Translates without any database. The date is fixed so that "today" gives the same SQL on each
// run. No field types are given, so constants from conditions appear as quoted text, such as '10',
// and nothing is checked against real tables.
QString Sql(const char* body) {
    TranslateOptions options;
    options.today = QDate(2024, 2, 1);
    return ToStatement(ReadQbeText(Qbe(body)), options).sql;
}

// The statements are compared as whole texts, so a change in alias numbers, brackets or the order
// of conditions shows up here even if the meaning stays the same.
TEST(QbeTranslator, QueriesBecomeTheseStatements) {
    struct Case {
        const char* qbe;
        const char* sql;
    };
    // Aliases are numbered by row in the order read, not by table. With two alternative rows in
    // orders.db and two in items.db, the first SELECT joins T1 to T3 and the second T2 to T4. In
    // patterns ".." becomes "%" and "@" becomes "_", while a "%" or "_" from the cell is escaped:
    // "not @_%" gives '_\_\%', and the ESCAPE clause is added only in that case. Constants in
    // conditions are quoted, but numbers inside CALC are written bare, as in (T1."Amount" * 2).
    const Case cases[] = {
        // Check: distinct answer sorted by the checked fields.
        {"orders.db | No | Name |\n| Check | Check |",
         R"(SELECT DISTINCT T1."No", T1."Name" FROM "orders.db" T1 ORDER BY 1, 2)"},
        // CheckPlus keeps duplicates and the records' order.
        {"orders.db | Name | Amount |\n| CheckPlus | >10 |",
         R"(SELECT T1."Name" FROM "orders.db" T1 WHERE (T1."Amount" > '10'))"},
        {"orders.db | No | Name |\n| Check | CheckDescending as Client |",
         R"(SELECT DISTINCT T1."No", T1."Name" AS "Client" FROM "orders.db" T1 ORDER BY 1, 2 DESC)"},
        // Commas are AND, "or" alternatives, "not" inverts.
        {"orders.db | No | Amount |\n| Check, >=100, <=102 | <5 or >50 |",
         R"(SELECT DISTINCT T1."No" FROM "orders.db" T1 WHERE (((T1."No" >= '100') AND (T1."No" <= '102')) AND ((T1."Amount" < '5') OR (T1."Amount" > '50'))) ORDER BY 1)"},
        // Text from the cells stays a value whatever it holds.
        {"orders.db | No | Name |\n| Check | O'Brien'); DELETE FROM x; -- |",
         R"(SELECT DISTINCT T1."No" FROM "orders.db" T1 WHERE (T1."Name" = 'O''Brien''); DELETE FROM x; --') ORDER BY 1)"},
        {"orders.db | No | Name |\n| Check | not Smith |",
         R"(SELECT DISTINCT T1."No" FROM "orders.db" T1 WHERE (T1."Name" <> 'Smith') ORDER BY 1)"},
        // Wildcards match regardless of case; "%" and "_" stay literal.
        {"orders.db | No | Name |\n| Check | ив.. |",
         R"(SELECT DISTINCT T1."No" FROM "orders.db" T1 WHERE (UPPER(T1."Name") LIKE UPPER('ив%')) ORDER BY 1)"},
        {"orders.db | No | Name |\n| Check | not @_% |",
         R"(SELECT DISTINCT T1."No" FROM "orders.db" T1 WHERE (UPPER(T1."Name") NOT LIKE UPPER('_\_\%') ESCAPE '\') ORDER BY 1)"},
        {"orders.db | No | Name | Amount |\n| Check | blank | not blank |",
         R"(SELECT DISTINCT T1."No" FROM "orders.db" T1 WHERE ((T1."Name" IS NULL) AND (T1."Amount" IS NOT NULL)) ORDER BY 1)"},
        {"orders.db | No | SaleDate |\n| Check | <today |",
         R"(SELECT DISTINCT T1."No" FROM "orders.db" T1 WHERE (T1."SaleDate" < CAST('2024-02-01' AS DATE)) ORDER BY 1)"},
        // Example elements join tables and carry values.
        {"orders.db | No | OrderNo |\n| Check | _o |\n\nitems.db | OrderNo | Qty |\n| "
         "_o | Check "
         ">_n |\n\nemp.db | EmpNo |\n| _n |",
         R"(SELECT DISTINCT T1."No", T2."Qty" FROM "orders.db" T1, "items.db" T2, "emp.db" T3 WHERE ((T2."OrderNo" = T1."OrderNo") AND (T2."Qty" > T3."EmpNo")) ORDER BY 1, 2)"},
        // "!" keeps the records that have no match.
        {"orders.db | No | OrderNo |\n| Check | _o! |\n\nitems.db | OrderNo | Qty |\n| "
         "_o | Check, "
         "<5 |",
         R"(SELECT DISTINCT T1."No", T2."Qty" FROM "orders.db" T1 LEFT JOIN "items.db" T2 ON ((T2."OrderNo" = T1."OrderNo") AND (T2."Qty" < '5')) ORDER BY 1, 2)"},
        // Each answer field has its own name.
        {"orders.db | Name | No |\n| Check | _n |\n\nemp.db | EmpNo | Name | Hired "
         "|\n| _n | Check "
         "| Check as Name |",
         R"(SELECT DISTINCT T1."Name", T2."Name" AS "Name_1", T2."Hired" AS "Name_2" FROM "orders.db" T1, "emp.db" T2 WHERE (T2."EmpNo" = T1."No") ORDER BY 1, 2, 3)"},
        // Rows not linked to each other are alternatives: OR within a table,
        // a UNION over several.
        {"orders.db | No | Name |\n| Check | Smith |\n| Check | Name |",
         R"(SELECT DISTINCT T1."No" FROM "orders.db" T1 WHERE ((T1."Name" = 'Smith') OR (T1."Name" = 'Name')) ORDER BY 1)"},
        {"orders.db | No | Name |\n| Check | Smith |\n| Check | |",
         R"(SELECT DISTINCT T1."No" FROM "orders.db" T1 ORDER BY 1)"},
        {"orders.db | No | OrderNo |\n| Check | _a |\n| Check | _b |\n\nitems.db | "
         "OrderNo | Qty "
         "|\n| _a | 5 |\n| _b | 1 |",
         R"(SELECT DISTINCT T1."No" FROM "orders.db" T1, "items.db" T3 WHERE ((T3."OrderNo" = T1."OrderNo") AND (T3."Qty" = '5')) UNION SELECT DISTINCT T2."No" FROM "orders.db" T2, "items.db" T4 WHERE ((T4."OrderNo" = T2."OrderNo") AND (T4."Qty" = '1')) ORDER BY 1)"},
        // CALC fields come after the checked ones, named after their fields.
        {"orders.db | No | Amount |\n| Check _n | _a, calc _a*2+_n |",
         R"(SELECT DISTINCT T1."No", ((T1."Amount" * 2) + T1."No") AS "Amount * 2 + No" FROM "orders.db" T1 ORDER BY 1, 2)"},
        {"orders.db | No |\n| Check calc \"+\" as Pr |",
         R"(SELECT DISTINCT T1."No", '+' AS "Pr" FROM "orders.db" T1 ORDER BY 1, 2)"},
        // Summaries group by the checked fields; COUNT counts unique values.
        {"orders.db | Name | Amount | No |\n| Check | calc sum | calc count |",
         R"(SELECT T1."Name", SUM(T1."Amount") AS "Sum of Amount", COUNT(DISTINCT T1."No") AS "Count of No" FROM "orders.db" T1 GROUP BY T1."Name" ORDER BY 1, 2, 3)"},
        {"orders.db | Amount | No |\n| calc average unique as Avg | calc count all, "
         "calc max |",
         R"(SELECT AVG(DISTINCT T1."Amount") AS "Avg", COUNT(T1."No") AS "Count of No", MAX(T1."No") AS "Max of No" FROM "orders.db" T1 ORDER BY 1, 2, 3)"},
        {"C:\\DATA\\cust.db | City | Id |\n| Check | count > 1 |",
         R"(SELECT T1."City" FROM "C:\DATA\cust.db" T1 GROUP BY T1."City" HAVING (COUNT(DISTINCT T1."Id") > '1') ORDER BY 1)"},
        // CheckGroup: a record per group, the field not shown.
        {"orders.db | Name | Amount |\n| CheckGroup | calc sum |",
         R"(SELECT SUM(T1."Amount") AS "Sum of Amount" FROM "orders.db" T1 GROUP BY T1."Name" ORDER BY 1)"},
        // "like": regardless of case, with wildcards; quoted, as it stands.
        {"orders.db | No | Name |\n| Check | like sm@th or like \"5%\" |",
         R"(SELECT DISTINCT T1."No" FROM "orders.db" T1 WHERE ((UPPER(T1."Name") LIKE UPPER('sm_th')) OR (UPPER(T1."Name") LIKE UPPER('5\%') ESCAPE '\')) ORDER BY 1)"},
        // A set query without group fields: the whole table is the group,
        // and none of its records may hold a value of the set, which is
        // read once.
        {"sales.db | Part | Qty |\n| no _p | calc sum |\n\nparts.db | Part | Kind |\nSet | _p | "
         "metal |",
         R"(SELECT SUM(T1."Qty") AS "Sum of Qty" FROM "sales.db" T1 WHERE (NOT EXISTS (SELECT 1 FROM "sales.db" U1 WHERE (U1."Part" IN (SELECT S2."Part" FROM "parts.db" S2 WHERE ((S2."Kind" = 'metal') AND (S2."Part" IS NOT NULL)))))) ORDER BY 1)"},
        // The SORT and FIELDORDER lines.
        {"SORT: orders.db->\"Name\", 1\n\norders.db | No | Name |\n| Check | "
         "CheckDescending |",
         R"(SELECT DISTINCT T1."No", T1."Name" FROM "orders.db" T1 ORDER BY 2 DESC, 1)"},
        {"FIELDORDER: orders.db->\"Name\", 3, orders.db->\"No\"\n\norders.db | No | "
         "Name |\n| "
         "Check _n | Check, calc _n+1 as N1 |",
         R"(SELECT DISTINCT T1."Name", (T1."No" + 1) AS "N1", T1."No" FROM "orders.db" T1 ORDER BY 1, 2, 3)"},
        // A skeleton too wide for a line goes on in the next one.
        {"orders.db | No |\n| Check _x |\n\norders.db | Name |\n| Check |",
         R"(SELECT DISTINCT T1."No", T1."Name" FROM "orders.db" T1 ORDER BY 1, 2)"},
        // As saved files have it: wide skeletons go on in a second block.
        {"SORT: telef.db->\"Pre\",\ncontat.db->\"Code\"\n\ncontat.db | Code | Kind "
         "|\n| Check _j | "
         "Check as KindC | \n\ncontat.db | Name |\n| Check |\n\ntelef.db | Code | Kind "
         "| Pre |\n| "
         "_j | Check as Kind | Check |\n\ntelef.db | Note |\n| Check |",
         R"(SELECT DISTINCT T1."Code", T1."Kind" AS "KindC", T1."Name", T2."Kind", T2."Pre", T2."Note" FROM "contat.db" T1, "telef.db" T2 WHERE (T2."Code" = T1."Code") ORDER BY 5, 1)"},
        // Changes.
        {"orders.db | No | Name |\nDelete | 7 | |\nDelete | >100 | blank |",
         R"(DELETE FROM "orders.db" T1 WHERE ((T1."No" = '7') OR ((T1."No" > '100') AND (T1."Name" IS NULL))))"},
        {"orders.db | No |\nDelete | |", R"(DELETE FROM "orders.db" T1)"},
        {"orders.db | No | Name | Amount |\nInsert | 1 | \"A, B\" | |\nInsert | 2 | | "
         "3.5 |",
         R"(INSERT INTO "orders.db" ("No", "Name", "Amount") VALUES ('1', 'A, B', NULL), ('2', NULL, '3.5'))"},
        {"orders.db | No | Name | Amount |\n| _n, >100 | Smith, changeto Jones | _a, "
         "changeto "
         "_a*1.5+_n |",
         R"(UPDATE "orders.db" T1 SET T1."Name" = 'Jones', T1."Amount" = ((T1."Amount" * 1.5) + T1."No") WHERE ((T1."No" > '100') AND (T1."Name" = 'Smith')))"},
        // Changes with conditions and values from linked rows.
        {"orders.db | OrderNo |\nDelete | _o |\n\nitems.db | OrderNo | Qty |\n| _o | "
         ">3 |",
         R"(DELETE FROM "orders.db" T1 WHERE EXISTS (SELECT 1 FROM "items.db" T2 WHERE ((T2."Qty" > '3') AND (T2."OrderNo" = T1."OrderNo"))))"},
        {"orders.db | OrderNo | No |\n| _o | _n, <100 |\n\nitems.db | OrderNo | Qty "
         "|\n| _o | "
         "changeto _n |",
         R"(UPDATE "items.db" T1 SET T1."Qty" = (SELECT T0."No" FROM "orders.db" T0 WHERE ((T0."No" < '100') AND (T1."OrderNo" = T0."OrderNo"))) WHERE EXISTS (SELECT 1 FROM "orders.db" T0 WHERE ((T0."No" < '100') AND (T1."OrderNo" = T0."OrderNo"))))"},
        {"items.db | OrderNo | Qty |\nInsert | _o | 7 |\n\norders.db | OrderNo | Name "
         "|\n| _o | "
         "Smith |",
         R"(INSERT INTO "items.db" ("OrderNo", "Qty") SELECT DISTINCT T2."OrderNo", '7' FROM "orders.db" T2 WHERE (T2."Name" = 'Smith'))"},
        {"C:\\DATA\\cust.db | Status |\n| blank, changeto \"~\" |",
         R"(UPDATE "C:\DATA\cust.db" T1 SET T1."Status" = '~' WHERE (T1."Status" IS NULL))"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.qbe);
        // Both sides are std::string, so a mismatch is printed as readable SQL.
        EXPECT_EQ(Sql(c.qbe).toStdString(), std::string(c.sql));
    }
}

// Broken texts of every kind are refused with an engine error: cut,
// doubled or stray characters anywhere in real queries never crash the
// reader or the translator, nor give another kind of error.
TEST(QbeTranslator, NamesHoldingADoubleQuoteAreRefused) {
    // One body has the quote inside a table name, the other a doubled quote in a field name. Names
    // are written between double quotes in the SQL, so a quote inside one would end the name early
    // and let the rest be read as SQL.
    for (const char* body : {"a\"b\"c.db | A |\n| Check |", "t.db | \"A\"\"B\" |\n| Check |"}) {
        SCOPED_TRACE(body);
        try {
            Sql(body);
            // Reached only if no error was thrown. Without it a query that translates would pass
            // the test unnoticed.
            ADD_FAILURE() << "translated";
        } catch (const EDBEngineError& e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral("holds a double quote")))
                << e.Message().toStdString();
        }
    }
}

// Thousands of rows, conditions or unlinked tables make a statement the
// dialect still reads: nothing in the translation nests once per row.
TEST(QbeTranslator, LargeQueriesStayReadable) {
    // 3000 alternative rows with different values, N0 to N2999, so they make a long chain of OR
    // conditions on one table.
    QString rows = QStringLiteral("orders.db | No | Name |\n");
    for (int i = 0; i < 3000; ++i) rows += QStringLiteral("| Check | N%1 |\n").arg(i);
    // 3000 conditions in a single cell, which become a chain of AND. The cell is left open here
    // and gets its closing "|" in the loop below.
    QString ands = QStringLiteral("orders.db | No |\n| Check");
    for (int i = 0; i < 3000; ++i) ands += QStringLiteral(", <>%1").arg(i);
    // 1000 skeletons with no common example element, so they all end up side by side in one FROM
    // list and one answer.
    QString tables;
    for (int i = 0; i < 1000; ++i) tables += QStringLiteral("t%1.db | A |\n| Check |\n\n").arg(i);
    for (const QString& body : {rows, ands + QStringLiteral(" |"), tables}) {
        // The UTF-8 bytes are a temporary that lives until the end of this statement, long enough
        // for Qbe to copy them into its own string.
        const QString sql = ToStatement(ReadQbeText(Qbe(body.toUtf8().constData()))).sql;
        // A parser that went one level deeper per row could run out of stack here. Only the first
        // 200 characters are printed on failure, as the statements run to thousands of terms.
        EXPECT_NO_THROW(engine::ParseStatement(sql)) << sql.left(200).toStdString();
    }
}

// Makes 1500 damaged versions of each of six valid queries, 9000 texts in all. A text must either
// be refused with the engine error or give a statement that the dialect can parse.
TEST(QbeTranslator, MutatedTextsFailCleanly) {
    // Each text covers another part of the grammar: alternatives with CALC and sorting, the outer
    // join, a change with values from a linked row, a summary condition, an insert from another
    // table and a set query. A new construct is tried under damage only if a text here uses it.
    const QString texts[] = {
        Qbe("SORT: orders.db->\"Name\", 1\n\norders.db | No | Name | Amount |\n"
            "| Check _n, >5 or <2 | CheckDescending as \"A b\" | _a, calc _a*(_n+1) as X |\n"
            "| Check _m | ив.., not blank | _b, calc _b*(_m+1) as X |"),
        Qbe("orders.db | No | OrderNo |\n| Check | _o! |\n\nitems.db | OrderNo | Qty |\n"
            "| _o | Check, <5 |"),
        Qbe("orders.db | OrderNo | No |\n| _o | _n, <today |\n\nitems.db | OrderNo | Qty |\n"
            "| _o | blank, changeto _n-1 |"),
        Qbe("C:\\DATA\\cust.db | City | Id |\n| Check | count > 1, calc count as \"N\" |"),
        Qbe("items.db | OrderNo | Qty |\nInsert | _o | 7 |\n\norders.db | OrderNo | Name |\n"
            "| _o | \"Smith|x\" |"),
        Qbe("custs.db | Id | Name |\n| _c | Check, like a.. |\n\nsales.db | Cust | Part | Qty |\n"
            "| _c | exactly _p, not blank | CheckGroup |\n\nparts.db | Part | Kind |\n"
            "Set | _p | metal or wood |"),
    };
    // The pieces are separators, operators and keywords, not random letters, because a misplaced
    // "|", quote or "changeto" reaches deeper into the reader and translator than a misspelt name
    // would.
    const QString pieces[] = {"|", "\"", ",",          " or ",      "_x",     "!",    "\n", "(",
                              ")", "..", "calc ",      "changeto ", "Check ", "->",   ":",  "\\",
                              "-", "*",  "EndQuery\n", "Set ",      "only ",  "no _p"};
    // The fixed seed makes the series of damaged texts the same on each run and platform, so a
    // failure can be repeated. Adding a text, a piece or another call to next changes all the
    // texts that follow.
    quint32 seed = 12345;
    // A linear congruential generator; its unsigned 32-bit arithmetic wraps around by definition.
    // The lowest 8 bits are dropped because they repeat after short periods in such a generator.
    // The result lies in 0 to n-1, and n must not be zero.
    const auto next = [&seed](quint32 n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    int refused = 0;
    int translated = 0;
    for (const QString& text : texts) {
        for (int round = 0; round < 1500; ++round) {
            QString t = text;
            // One to three edits are made on the same copy; the number is drawn once, when the
            // loop starts.
            for (int edits = 1 + int(next(3)); edits > 0; --edits) {
                // The position is drawn from 0 to the size less one, so the text must not be
                // empty. Three edits take away at most 12 characters, fewer than the frame from
                // Qbe alone holds.
                const auto at = qsizetype(next(quint32(t.size())));
                if (next(2) == 0) {
                    // Removes one to four characters. Near the end QString::remove takes just what
                    // is left, so no bounds check is needed.
                    t.remove(at, 1 + qsizetype(next(4)));
                } else {
                    t.insert(at, pieces[next(std::size(pieces))]);
                }
            }
            QString sql;
            try {
                // Only this step stands in the try block. An exception of another kind leaves the
                // test and fails it, while an engine error counts as a proper refusal.
                sql = ToStatement(ReadQbeText(t)).sql;
            } catch (const EDBEngineError&) {
                ++refused;
                // A refused text has no statement to parse, so the check below is skipped.
                continue;
            }
            // What translates is a statement the dialect reads.
            ++translated;
            EXPECT_NO_THROW(engine::ParseStatement(sql)) << sql.toStdString();
        }
    }
    // Both counts must be above zero. If all texts were refused, the parser check would never have
    // run; if none were, the damage would have tested no error path.
    EXPECT_GT(refused, 0);
    EXPECT_GT(translated, 0);
}

// The answers and changes of QBE queries on the sales database.
class QbeRun : public enginetest::EngineTest {
protected:
    // Takes the same way as a saved query: the body is framed, encoded in the OEM code page and
    // read back from bytes. The empty folder leaves table names as written, so they match the
    // names in the fixture's catalogue. Field types come from that catalogue, which lets constants
    // be converted to the type of their field and date fields be recognised.
    std::unique_ptr<engine::PreparedQuery> prepare(const char* body) {
        TranslateOptions options;
        options.today = QDate(2024, 2, 1);
        options.fieldType = FieldTypesOf(*catalog);
        return PrepareQbe(*db, AnsiToOemStr(Qbe(body)), {}, options);
    }
    // Gives one string per record with the fields joined by "|" and a blank shown as nothing, so
    // "102|" is a record with a blank second field. A query that returns no records as such, for
    // example a change, gives "no result", which differs from the empty list of a selection
    // without matches.
    QStringList answer(const char* body) {
        // The prepared query is a temporary and is gone after this statement, so the outcome has
        // to hold its records without it.
        auto outcome = prepare(body)->run();
        if (!outcome.result) return {QStringLiteral("no result")};
        return enginetest::ResultText(*outcome.result);
    }
    // Catches errors from both steps, translating and running, so a test need not know which of
    // them refuses the query. If nothing is thrown it gives "no error", which matches none of the
    // expected messages.
    QString failure(const char* body) {
        try {
            prepare(body)->run();
        } catch (const EDBEngineError& e) {
            return e.Message();
        }
        return QStringLiteral("no error");
    }
};

TEST_F(QbeRun, SelectionQueriesGiveTheirAnswers) {
    struct Case {
        const char* qbe;
        QStringList answer;
    };
    // The expected lists also fix the order, since Check sorts by the checked fields. Some results
    // follow from the data: the quantities 2, 3, 5, 1 and 4 average 3, and "1.." on Amount finds
    // 1.25, 100 and 12.5 because a number is matched by its text. In the outer join with "<5",
    // order 101 has only an item of quantity 5, yet it stays as "101|", because the condition
    // belongs to the join and does not filter the orders.
    const Case cases[] = {
        {"C:\\DATA\\cust.db | City |\n| Check |", {"Kazan", "Moscow", "Omsk", "Tver"}},
        {"items.db | OrderNo |\n| CheckPlus |", {"150", "150", "120", "200", "300"}},
        {"items.db | OrderNo | Qty |\n| CheckDescending | Check |",
         {"300|4", "200|1", "150|2", "150|3", "120|5"}},
        {"C:\\DATA\\cust.db | Id | City |\n| Check | Omsk |\n| Check | Kazan |",
         {"2", "3", "1001"}},
        {"C:\\DATA\\cust.db | City | Id |\n| CheckPlus | 1 or 2 |\n| CheckPlus | <3 |",
         {"Moscow", "Omsk"}},
        {"C:\\DATA\\cust.db | City | Id |\n| Check | <2, calc count |\n| Check | >1000, calc count "
         "|",
         {"Kazan|1", "Moscow|1", "Tver|1"}},
        {"orders.db | No | OrderNo |\n| Check | _a |\n| Check | _b |\n\nitems.db | OrderNo | Qty "
         "|\n| _a | 5 |\n| _b | 1 |",
         {"10", "101"}},
        {"C:\\DATA\\cust.db | Id | City |\n| Check, >1, <1002 | not Omsk |", {"1001"}},
        {"orders.db | No | Name |\n| Check | ив.. |", {"7", "100"}},
        {"orders.db | No | Name |\n| Check | @mith or Name |", {"10", "101"}},
        {"orders.db | No | Amount |\n| Check | 1.. |", {"7", "10", "100"}},
        {"orders.db | No | Amount |\n| Check | blank |", {"102"}},
        {"orders.db | No | Name |\n| Check | O'Brien'); DELETE FROM x; -- |", {}},
        {"orders.db | No | SaleDate |\n| Check | 15.01.2024 |", {"10", "100"}},
        {"orders.db | No | SaleDate |\n| Check | <today |", {"10", "100", "102"}},
        {"orders.db | No | CustName |\n| Check | Петров |", {"102"}},
        {"orders.db | No | Amount |\n| Check, >=100 | _a, calc _a*2 as Twice |",
         {"100|25", "101|6", "102|"}},
        // Joins of two and three tables by example elements.
        {"orders.db | No | OrderNo |\n| Check | _o |\n\nitems.db | OrderNo | Qty |\n| _o | calc "
         "sum |",
         {"10|1", "100|5", "101|5", "102|4"}},
        {"orders.db | No | OrderNo |\n| Check | _o |\n\nitems.db | OrderNo | Qty |\n| _o | _q |\n\n"
         "emp.db | EmpNo | Name |\n| _q | Check |",
         {"10|Boss", "101|Ann"}},
        {"orders.db | No | OrderNo |\n| Check | _o! |\n\nitems.db | OrderNo | Qty |\n| _o | Check, "
         "<5 |",
         {"7|", "10|1", "100|2", "100|3", "101|", "102|4"}},
        // Lines the path resolution has put in lower case still read.
        {"orders.db | no | name |\n| checkdescending | s.. or na.. |", {"101", "10"}},
        // Two rows of one table linked by an element: a self-join.
        {"emp.db | EmpNo | Boss | Name |\n| Check | _b | |\n| _b | | Check as Chief |",
         {"5|Boss", "25|Ann", "26|Ann", "40|Bob"}},
        {"C:\\DATA\\cust.db | City | Id |\n| Check | calc count as N |",
         {"Kazan|1", "Moscow|1", "Omsk|2", "Tver|1"}},
        {"items.db | OrderNo | Qty |\n| calc count all | calc average |", {"5|3"}},
        {"C:\\DATA\\cust.db | City | Id |\n| Check | count > 1 |", {"Omsk"}},
        {"items.db | OrderNo | Qty |\n| Check | sum >= 5, calc sum |", {"120|5", "150|5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.qbe);
        // An empty expected list means that the query ran and found nothing. An engine error would
        // leave answer as an exception and fail the test instead.
        EXPECT_EQ(answer(c.qbe), c.answer);
    }
}

// Set queries over who bought which part: a SET row defines the metal
// parts, each customer's parts are compared with them.
class QbeSetRun : public QbeRun {
protected:
    // Adds the tables while the object is constructed, so the base class must have its catalogue
    // ready by then. GoogleTest makes a new fixture object for each test, so the tables are filled
    // afresh each time.
    QbeSetRun() {
        using enginetest::I;
        using enginetest::kNull;
        using enginetest::S;
        // The metal parts are bolt, nut and one blank. The blank is there on purpose: in SQL a
        // NULL in the list makes NOT IN true for no row, so the set has to leave it out.
        catalog->add(
            QStringLiteral("parts.db"),
            {{QStringLiteral("Part"), ftString, 10}, {QStringLiteral("Kind"), ftString, 10}},
            {{S("bolt"), S("metal")},
             {S("nut"), S("metal")},
             {S("screw"), S("wood")},
             {kNull, S("metal")}});
        // Each customer stands in a different relation to the set of bolt and nut: 1 has exactly
        // these two, 2 only one of them, 3 both and a screw, 4 only a screw, 5 a nut and a blank,
        // 6 something unknown to parts.db, and the blank customer all three parts. A changed
        // record here can alter several expected answers below.
        catalog->add(QStringLiteral("sales.db"),
                     {{QStringLiteral("Cust"), ftInteger, 0},
                      {QStringLiteral("Part"), ftString, 10},
                      {QStringLiteral("Qty"), ftInteger, 0}},
                     {{I(1), S("bolt"), I(1)},
                      {I(1), S("nut"), I(2)},
                      {I(2), S("bolt"), I(3)},
                      {I(3), S("bolt"), I(4)},
                      {I(3), S("nut"), I(5)},
                      {I(3), S("screw"), I(6)},
                      {I(4), S("screw"), I(7)},
                      {I(5), S("nut"), I(8)},
                      {I(5), kNull, I(9)},
                      {I(6), S("glue"), kNull},
                      // Blanks group with blanks.
                      {kNull, S("screw"), I(1)},
                      {kNull, S("bolt"), I(1)},
                      {kNull, S("nut"), I(1)}});
        // Gus, number 7, has no sales, and the blank customer of sales.db has no record here. Both
        // therefore drop out when the two tables are linked.
        catalog->add(QStringLiteral("custs.db"),
                     {{QStringLiteral("Id"), ftInteger, 0}, {QStringLiteral("Name"), ftString, 10}},
                     {{I(1), S("Ann")},
                      {I(2), S("Bob")},
                      {I(3), S("Cid")},
                      {I(4), S("Dan")},
                      {I(5), S("Eve")},
                      {I(6), S("Fay")},
                      {I(7), S("Gus")}});
    }
};

TEST_F(QbeSetRun, GroupsComparedWithTheSet) {
    // Added to the end of each query in the table, so all of them are compared with the same set.
    // It starts with line breaks because a blank line has to part it from the skeleton before it.
    const char* const metal = "\n\nparts.db | Part | Kind |\nSet | _p | metal |";
    struct Case {
        const char* rows;
        QStringList answer;
    };
    // The sums count all records of a group that passes, not just those whose part is in the set:
    // customer 5 gives 17, from 8 for the nut and 9 for the blank part. The last query counts 12
    // of the 13 sales records because "count all" leaves out the blank quantity of the glue.
    const Case cases[] = {
        // Blanks are members of no set and no group's values: Eve's blank
        // part does not spoil her ONLY, the blank metal part asks nothing of
        // EVERY. Gus bought nothing, so he is in no group.
        {"sales.db | Cust | Part |\n| Check | only _p |", {"1", "2", "5"}},
        {"sales.db | Cust | Part |\n| Check | no _p |", {"4", "6"}},
        {"sales.db | Cust | Part |\n| Check | every _p |", {"", "1", "3"}},
        {"sales.db | Cust | Part |\n| Check | exactly _p |", {"1"}},
        // The group by a linked field, the answer from the linked table.
        {"custs.db | Id | Name |\n| _c | Check |\n\nsales.db | Cust | Part |\n| _c | every _p |",
         {"Ann", "Cid"}},
        // The row's other conditions choose the group's records: Eve has
        // none with a quantity below 6.
        {"sales.db | Cust | Part | Qty |\n| Check | only _p | <6 |", {"1", "2", "3"}},
        // CheckGroup groups without showing: the quantities of the customers
        // who bought only metal parts.
        {"sales.db | Cust | Part | Qty |\n| CheckGroup | only _p | calc sum |", {"3", "3", "17"}},
        // Groups of two fields, blank in either: Fay's glue has no quantity,
        // the nameless customer's three parts one.
        {"sales.db | Cust | Part | Qty |\n| Check | only _p | CheckGroup |",
         {"1", "1", "2", "3", "3", "5", "5"}},
        {"sales.db | Cust | Part | Qty |\n| Check | every _p | CheckGroup |", {""}},
        {"sales.db | Cust | Part | Qty |\n| Check | no _p | CheckGroup |", {"3", "4", "5", "6"}},
        // A set of the whole table: no group field, one group.
        {"sales.db | Part | Qty |\n| every _p | calc count all |", {"12"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        // The joined string is a temporary that lives until the call has returned, so its c_str
        // pointer stays valid for answer.
        EXPECT_EQ(answer((std::string(c.rows) + metal).c_str()), c.answer);
    }
    // A set over a join of SET rows: the parts the customers named A..
    // bought (bolt, nut).
    EXPECT_EQ(answer("sales.db | Cust | Part |\n| Check | exactly _p |\n\n"
                     "sales.db | Cust | Part |\nSet | _c | _p |\n\n"
                     "custs.db | Id | Name |\nSet | _c | A.. |"),
              QStringList({"1"}));
    // The set's own conditions: the parts that are not metal.
    EXPECT_EQ(answer("sales.db | Cust | Part |\n| Check | exactly _p |\n\n"
                     "parts.db | Part | Kind |\nSet | _p | not metal |"),
              QStringList({"4"}));
}

TEST_F(QbeRun, CalcOnGroupedFieldsBesideSummaries) {
    // An expression on the grouped field has one value for the whole group, so it may stand beside
    // a summary: for order 150 it is 1500, next to the sum 2 + 3 = 5.
    EXPECT_EQ(answer("items.db | OrderNo | Qty |\n| Check _o, calc _o*10 as Ten | calc sum |"),
              QStringList({"120|1200|5", "150|1500|5", "200|2000|1", "300|3000|4"}));
    // The city itself is not shown, but an expression on it may be. Omsk has two customers, hence
    // "Omsk!|2".
    EXPECT_EQ(answer("C:\\DATA\\cust.db | City | Id |\n| CheckGroup _c, calc _c + \"!\" | calc "
                     "count all |"),
              QStringList({"Kazan!|1", "Moscow!|1", "Omsk!|2", "Tver!|1"}));
}

TEST_F(QbeRun, CheckGroupGroupsWithoutShowing) {
    // The 0 comes from the order with a blank amount, which "count all" does not count. Five
    // orders give five groups, so names that differ only in case are grouped apart. The answer is
    // sorted by the count, as the name is not part of it.
    EXPECT_EQ(answer("orders.db | Name | Amount |\n| CheckGroup | calc count all |"),
              QStringList({"0", "1", "1", "1", "1"}));
    // Grouped by city and status together, the two customers in Omsk fall into separate groups.
    // Equal statuses are not merged: the answer has one record per group, not one per distinct
    // value.
    EXPECT_EQ(answer("C:\\DATA\\cust.db | City | Status | Id |\n| CheckGroup | Check | |"),
              QStringList({"", "", "", "OLD", "OLD"}));
    // Omsk adds up customers 2 and 3 to 5; each other city has one customer, whose number is the
    // sum.
    EXPECT_EQ(answer("C:\\DATA\\cust.db | City | Id |\n| CheckGroup | calc sum |"),
              QStringList({"1", "5", "1001", "1002"}));
}

TEST_F(QbeRun, LikeMatchesRegardlessOfCaseWithWildcards) {
    struct Case {
        const char* qbe;
        QStringList answer;
    };
    // Each "@" stands for exactly one character, so "ив@@ов" finds both Иванов and ивашов. In
    // quotes the dots lose their meaning: "ив.." then looks for a name that really ends in two
    // dots and finds none.
    const Case cases[] = {
        {"orders.db | No | Name |\n| Check | like иванов |", {"7", "100"}},
        {"orders.db | No | Name |\n| Check | like SMITH |", {"10"}},
        {"orders.db | No | CustName |\n| Check | like ив@@ов |", {"7", "100"}},
        {"orders.db | No | CustName |\n| Check | like ИВ.. |", {"7", "100", "101"}},
        {"orders.db | No | CustName |\n| Check | not like ив.. |", {"10", "102"}},
        {"orders.db | No | CustName |\n| Check | like \"ив..\" |", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.qbe);
        EXPECT_EQ(answer(c.qbe), c.answer);
    }
}

TEST_F(QbeRun, TildeVariablesAreParametersOfTheStatement) {
    TranslateOptions options;
    options.fieldType = FieldTypesOf(*catalog);
    // Only variables listed here may be used with a tilde. They are matched regardless of case:
    // the query writes ~low and ~City, the list has Low and city.
    options.variables = QStringList({QStringLiteral("Low"), QStringLiteral("city")});
    // Stops at the SQL text, so that the test can first look at the parameters and then prepare
    // the statement itself.
    const auto sql = [&](const char* body) {
        return QbeStatementText(*db, AnsiToOemStr(Qbe(body)), {}, options);
    };
    // Each parameter is spelled as in the query, not as in the list of variables, so ~low becomes
    // :low although the list says Low.
    EXPECT_EQ(
        sql("C:\\DATA\\cust.db | Id | City |\n| Check, >~low | ~City |"),
        R"(SELECT DISTINCT T1."Id" FROM "C:\DATA\cust.db" T1 WHERE ((T1."Id" > :low) AND (T1."City" = :City)) ORDER BY 1)");
    auto query = db->prepare(sql("C:\\DATA\\cust.db | Id | City |\n| Check, >~low | ~City |"));
    // The values below are set by index, so the count is asserted before params is indexed. The
    // parameters come in the order in which they stand in the statement, low first and City
    // second.
    ASSERT_EQ(query->params().size(), 2u);
    // Each value is given with its field type. With 1 for low and Omsk for City the query asks for
    // customers in Omsk numbered above 1, which are 2 and 3.
    query->params()[0].set(engine::Value{qint64{1}}, ftInteger);
    query->params()[1].set(engine::Value{QStringLiteral("Omsk")}, ftString);
    const auto outcome = query->run();
    ASSERT_TRUE(outcome.result);
    EXPECT_EQ(enginetest::ResultText(*outcome.result), QStringList({"2", "3"}));
}

TEST_F(QbeRun, BlankAsZeroInCalcAndSummaries) {
    // Builds its own options instead of calling prepare, since the fixture's helper leaves
    // blankAsZero at its default. All else is the same, so the two answers of a case differ by
    // this one setting.
    const auto run = [&](const char* body, bool blankAsZero) {
        TranslateOptions options;
        options.today = QDate(2024, 2, 1);
        options.fieldType = FieldTypesOf(*catalog);
        options.blankAsZero = blankAsZero;
        const auto outcome = PrepareQbe(*db, AnsiToOemStr(Qbe(body)), {}, options)->run();
        return outcome.result ? enginetest::ResultText(*outcome.result) : QStringList();
    };
    struct Case {
        const char* qbe;
        QStringList blank, zero;
    };
    // The four known amounts add up to 116.75. Left blank, the fifth is ignored: 116.75 / 4 =
    // 29.1875, the minimum is 1.25 and the count 4. Taken as zero it joins in: 116.75 / 5 = 23.35,
    // the minimum is 0 and the count 5. For orders above 101 only the blank amount is left, so the
    // sum is blank or 0.
    const Case cases[] = {
        {"orders.db | No | Amount |\n| Check, >=100 | _a, calc _a*2 as Twice |",
         {"100|25", "101|6", "102|"},
         {"100|25", "101|6", "102|0"}},
        {"orders.db | No | Amount |\n| Check, 102 | _a, calc _a |", {"102|"}, {"102|0"}},
        {"orders.db | Amount |\n| calc average, calc min, calc count all |",
         {"29.1875|1.25|4"},
         {"23.35|0|5"}},
        {"orders.db | No | Amount |\n| >101 | calc sum |", {""}, {"0"}},
        // Comparisons and texts are left alone.
        {"orders.db | No | Amount | Name |\n| Check | <5 | |", {"7", "101"}, {"7", "101"}},
        {"orders.db | No | Name |\n| Check, >101 | _n, calc _n + \"!\" |", {"102|"}, {"102|"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.qbe);
        // Each query runs with both settings, so the entries with equal lists prove that the
        // setting leaves comparisons and text expressions untouched.
        EXPECT_EQ(run(c.qbe, false), c.blank);
        EXPECT_EQ(run(c.qbe, true), c.zero);
    }
}

TEST_F(QbeRun, CyrillicTableFieldAndElementNamesInTheOemCodePage) {
    using enginetest::I;
    using enginetest::S;
    // The third city is in lower case, so the pattern in the query below finds it only if case is
    // ignored for Cyrillic letters too.
    catalog->add(QStringLiteral("клиенты.db"),
                 {{QStringLiteral("Код"), ftInteger, 0}, {QStringLiteral("Город"), ftString, 20}},
                 {{I(1), S("Омск")}, {I(2), S("Тверь")}, {I(3), S("омск")}});
    // The element is written _Код in one table and _код in the other and still links them. The
    // quantities run from 1 to 5 and so match all three codes; the pattern on the city then leaves
    // 1 and 3.
    EXPECT_EQ(answer("клиенты.db | Код | Город |\n| Check _Код | омс.. |\n\n"
                     "items.db | Qty |\n| _код |"),
              QStringList({"1", "3"}));
    EXPECT_EQ(prepare("клиенты.db | Город |\n| Тверь, changeto Торжок |")->run().changed, 1);
    // Only the city that was asked for has changed, and the others keep their spelling and place.
    EXPECT_EQ(tableRows(QStringLiteral("клиенты.db")),
              QStringList({"1|Омск", "2|Торжок", "3|омск"}));
}

TEST_F(QbeRun, AnswerFieldsAreNamedAndTyped) {
    auto query = prepare("orders.db | Name | Amount |\n| Check as Client | calc sum |");
    const auto outcome = query->run();
    ASSERT_TRUE(outcome.result);
    // The fields are read by index below, so the test has to stop here if their number is wrong.
    ASSERT_EQ(outcome.result->fields().size(), 2u);
    EXPECT_EQ(outcome.result->fields()[0].name, QStringLiteral("Client"));
    // A summary without "as" is named after its function and its field; "as" replaces that name,
    // as it does for the checked field above.
    EXPECT_EQ(outcome.result->fields()[1].name, QStringLiteral("Sum of Amount"));
    // One record for each of the five names, the blank one included.
    EXPECT_EQ(outcome.result->recordCount(), 5);
}

// The changes run one after another on the same tables, so each step builds on the ones before it.
// Moving a step or adding a record shifts the positions that later checks use.
TEST_F(QbeRun, ChangeQueriesWriteTheTable) {
    // The numbers are compared as numbers: 7 and 10 are below 50. Compared as text, "100" would
    // also come before "50" and "7" would not.
    EXPECT_EQ(prepare("orders.db | No |\nDelete | <50 |")->run().changed, 2);
    EXPECT_EQ(tableRows(QStringLiteral("orders.db")).size(), 3);

    EXPECT_EQ(
        prepare("items.db | OrderNo | Qty |\nInsert | 999 | 9 |\nInsert | 998 | |")->run().changed,
        2);
    // The table began with five records and new ones go to the end, so mid(5) gives just the two
    // inserted. The empty cell of the second one is stored as a blank.
    EXPECT_EQ(tableRows(QStringLiteral("items.db")).mid(5), QStringList({"999|9", "998|"}));

    // The new value is worked out for each record from its own old one: 2 becomes 20 and 3 becomes
    // 30.
    EXPECT_EQ(prepare("items.db | OrderNo | Qty |\n| 150 | _q, changeto _q*10 |")->run().changed,
              2);
    EXPECT_EQ(tableRows(QStringLiteral("items.db")).mid(0, 2), QStringList({"150|20", "150|30"}));
    EXPECT_EQ(prepare("items.db | OrderNo | Qty |\n| 120 | changeto 6 |")->run().changed, 1);
    // The word blank clears the field here, while in a condition it asks for an empty one.
    EXPECT_EQ(prepare("items.db | OrderNo | Qty |\n| 300 | changeto blank |")->run().changed, 1);
    EXPECT_EQ(tableRows(QStringLiteral("items.db")).at(4), QStringLiteral("300|"));
    EXPECT_EQ(prepare("items.db | OrderNo | Qty |\nInsert | 997 | blank |")->run().changed, 1);
    EXPECT_EQ(tableRows(QStringLiteral("items.db")).last(), QStringLiteral("997|"));
    // The third record got its 6 from a constant in a cell. It has to be stored as an integer, not
    // as the text "6"; tableRows alone could not tell the two apart.
    EXPECT_TRUE(std::holds_alternative<qint64>(
        catalog->table(QStringLiteral("items.db"))->records()[2][1]));

    // Three customers have no status and are changed; the two with OLD do not meet the condition
    // and keep it.
    EXPECT_EQ(prepare("C:\\DATA\\cust.db | Status |\n| blank, changeto NEW |")->run().changed, 3);
    EXPECT_EQ(tableRows(QStringLiteral("C:\\DATA\\cust.db")),
              QStringList(
                  {"1|Moscow|NEW", "2|Omsk|OLD", "1001|Kazan|NEW", "1002|Tver|OLD", "3|Omsk|NEW"}));
}

TEST_F(QbeRun, ChangesTakeConditionsAndValuesFromLinkedRows) {
    // Orders 7 and 10 are below 100, but only order 10 has an item, the one with OrderNo 200. Its
    // quantity becomes the order's number, 10. Items without a linked order are not touched, where
    // a plain subquery without the condition would set them to blank.
    EXPECT_EQ(prepare("orders.db | OrderNo | No |\n| _o | _n, <100 |\n\n"
                      "items.db | OrderNo | Qty |\n| _o | changeto _n |")
                  ->run()
                  .changed,
              1);
    EXPECT_EQ(tableRows(QStringLiteral("items.db")).at(3), QStringLiteral("200|10"));
    // OrderNo is taken from the linked order of Smith and the 7 is a constant, so one insert row
    // can mix both kinds of value.
    EXPECT_EQ(prepare("items.db | OrderNo | Qty |\nInsert | _o | 7 |\n\n"
                      "orders.db | OrderNo | Name |\n| _o | Smith |")
                  ->run()
                  .changed,
              1);
    EXPECT_EQ(tableRows(QStringLiteral("items.db")).last(), QStringLiteral("200|7"));
    // The constant went in as the field's type, not as text.
    EXPECT_TRUE(std::holds_alternative<qint64>(
        catalog->table(QStringLiteral("items.db"))->records().back()[1]));
    // The items of orders 101, 102 and now 10 have a quantity above 3.
    EXPECT_EQ(
        prepare("orders.db | OrderNo |\nDelete | _o |\n\nitems.db | OrderNo | Qty |\n| _o | >3 |")
            ->run()
            .changed,
        3);
    // Order 100 stays because its quantities are 2 and 3, order 7 because it has no items. Order
    // 10 now has two items above 3 but is deleted and counted once.
    EXPECT_EQ(tableRows(QStringLiteral("orders.db")),
              QStringList({"100|Иванов|150|Иванов|2024-01-15|12.5", "7|иванов|180|ивашов||1.25"}));
}

TEST_F(QbeRun, UnknownTablesAndFieldsAndUnsupportedConstructsFail) {
    struct Case {
        const char* qbe;
        const char* message;
    };
    const Case cases[] = {
        {"nosuch.db | A |\n| Check |", "line 4: Table does not exist: nosuch.db"},
        {"orders.db | Nosuch |\n| Check |", "line 4: the table orders.db has no field Nosuch"},
        {"orders.db | No |\n| Check |\n\nitems.db | Qty | Nosuch |\n| Check | |",
         "line 7: the table items.db has no field Nosuch"},
        {"orders.db | No |\n| Check _x! |", "line 5: the outer join \"!\" links no other row"},
        {"orders.db | OrderNo |\n| Check _o! |\n\nitems.db | OrderNo |\n| _o |\n\nemp.db | EmpNo "
         "|\n| _o |",
         "line 5: QBE construct not supported: outer join \"!\" over more than two tables"},
        {"orders.db | OrderNo |\n| Check _o! |\n\nitems.db | OrderNo |\n| _o! |",
         "line 5: QBE construct not supported: outer join \"!\" on both sides"},
        {"orders.db | OrderNo |\nDelete | _o! |\n\nitems.db | OrderNo |\n| _o |",
         "line 5: QBE construct not supported: outer join \"!\" in a query that changes a table"},
        {"orders.db | No | SaleDate |\n| Check | ../01/2024 |",
         "line 5: QBE construct not supported: wildcards on the date or time field SaleDate"},
        {"orders.db | No | SaleDate |\n| Check | like 15.. |",
         "line 5: QBE construct not supported: \"like\" on the date or time field SaleDate"},
        {"nosuch.db | A |\n| Check | a.. |", "nosuch.db"},
        {"orders.db | No | Name |\n| Check | ~who |",
         "line 5: the tilde variable ~who has no value"},
        {"orders.db | No | Amount |\n| CheckGroup | _a, calc _a*2 |",
         "line 5: QBE construct not supported: a CALC expression on _a, which is no checked or "
         "CheckGroup field, together with summaries or CheckGroup"},
        // Set queries: what they need and what is not translated.
        {"orders.db | No |\nSet | _x |",
         "line 5: the set of the example element _x is compared with nowhere"},
        {"orders.db | No | Name |\n| Check | only _x |",
         "line 5: the example element _x of a set comparison is defined by no SET row"},
        {"orders.db | No |\nSet | 5 |\n\nitems.db | OrderNo |\n| Check |",
         "line 5: the SET row defines no set"},
        {"orders.db | No |\nSet | Check _x |\n\nitems.db | OrderNo |\n| only _x |",
         "line 5: field No: a SET row defines a set and checks no field"},
        {"orders.db | No | OrderNo |\nSet | _x | >_y |\n\nitems.db | OrderNo | Qty |\n| Check "
         "_y | only _x |",
         "line 5: QBE construct not supported: field OrderNo: example elements in the conditions "
         "of a SET row"},
        {"orders.db | No | OrderNo |\nSet | _x | _y |\n\nitems.db | OrderNo | Qty |\n| Check _y "
         "| only _x |",
         "not supported: the example element _y both in a SET row and in another row"},
        {"orders.db | No |\nSet | _x |\n\nemp.db | EmpNo | Name |\nSet | _x | _y |\n\nitems.db | "
         "OrderNo |\n| only _z |",
         "line 11: the example element _z of a set comparison is defined by no SET row"},
        {"orders.db | No |\nSet | _x |\n\nitems.db | OrderNo | Qty |\n| Check only _x | >_x |",
         "line 8: the example element _x of a SET row stands for its set"},
        {"orders.db | No |\nSet | _x |\n\nitems.db | OrderNo |\n| Check only _x |",
         "line 8: field OrderNo: a field compared with a set is no answer field"},
        {"items.db | Qty |\nSet | _x |\n\norders.db | No | Name | OrderNo | CustName | SaleDate "
         "| Amount |\n| Check | Check | Check | Check | CheckGroup | only _x |",
         "line 8: QBE construct not supported: set comparisons in groups of more than 4 fields"},
        {"orders.db | No |\nSet | _x |\n\nitems.db | OrderNo | Qty |\nDelete | only _x | |",
         "QBE construct not supported: set queries that change a table"},
        {"orders.db | No |\nSet | _x |\n\nitems.db | OrderNo | Qty |\n| only _x | _q! |\n\n"
         "emp.db | EmpNo |\n| Check _q |",
         "line 8: QBE construct not supported: set comparisons together with the outer join"},
        {"orders.db | No | Amount |\n| _n, calc sum | calc _n+1 |",
         "not supported: a CALC expression on _n, which is no checked or CheckGroup field"},
        {"orders.db | No |\n| Check >_y |",
         "line 5: the example element _y is not bound to a field"},
        {"orders.db | No | Name |\n| Check | |\n| | Smith |",
         "line 6: the row checks no field and is linked to no row that does"},
        {"orders.db | No | Name |\n| Check _x | Smith |\n| Check _y | |\n| Check as N | |",
         "line 7: the row asks for other answer fields than line 5"},
        {"orders.db | No | OrderNo |\n| CheckPlus | _a |\n| CheckPlus | _b |\n\nitems.db | OrderNo "
         "|\n| _a |\n| _b |",
         "line 6: QBE construct not supported: CheckPlus in alternative rows over several tables"},
        {"orders.db | No | OrderNo |\n| calc sum | _a |\n| calc sum | _b |\n\nitems.db | OrderNo "
         "|\n| _a |\n| _b |",
         "line 6: QBE construct not supported: summaries in alternative rows over several tables"},
        {"orders.db | Name | Amount |\n| CheckGroup | calc sum |\n| Smith | calc sum |",
         "line 6: the row asks for other answer fields than line 5"},
        {"orders.db | No | Name |\n| Check | Smith |\n| | Check |",
         "line 6: the row asks for other answer fields than line 5"},
        {"orders.db | No |\n| Check |\nDelete | 7 |",
         "line 5: a query that changes a table checks no field"},
        {"orders.db | No |\nDelete | 7 |\n\nitems.db | Qty |\nDelete | 1 |",
         "line 8: QBE construct not supported: changes to several tables in one query"},
        {"orders.db | No |\nDelete | 7 |\n\nemp.db | EmpNo |\n| 5 |",
         "line 8: the row is linked to no row that changes the table"},
        {"orders.db | No |\nDelete | _x |\n\nemp.db | EmpNo | Boss |\nDelete | _x | |",
         "line 8: QBE construct not supported: changes to several tables in one query"},
        {"orders.db | No | Name |\n| _x, changeto 1 | |\n| _x | changeto Y |",
         "line 6: QBE construct not supported: change rows linked to each other by example "
         "elements"},
        {"orders.db | No |\nDelete | 7 |\nInsert | 8 |",
         "line 6: QBE construct not supported: several kinds of change in one query"},
        {"orders.db | No | Name |\n| 7, changeto 8 | |\n| | Smith, changeto X |",
         "line 6: QBE construct not supported: CHANGETO in several rows"},
        {"orders.db | No |\nInsert | >7 |",
         "line 5: field No: an INSERT row holds a value or one example element in each field"},
        {"orders.db | No |\nInsert | _x |",
         "line 5: the example element _x is not bound to a field"},
        {"SORT: orders.db->\"Name\"\n\norders.db | No |\n| Check |",
         "SORT names orders.db->\"Name\", which is no answer field"},
        {"items.db | Qty |\nDelete | count > 1 |",
         "line 5: QBE construct not supported: summaries and CALC in a query that changes a table"},
        {"FIELDORDER: 3\n\norders.db | No |\n| Check |",
         "FIELDORDER names 3, which is no answer field"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.qbe);
        const QString message = failure(c.qbe);
        // Part of the message is enough. Failure gives "no error" for a query that runs, so a
        // construct that is no longer refused fails here with that text.
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.message))) << message.toStdString();
    }
}

// QBE over Paradox and dBASE table files in a folder: the answer read from
// the files, a change written back and read again by a fresh catalogue.
TEST(QbeFiles, QueriesReadAndChangeTableFiles) {
    // The folder and the table files in it are deleted when this object goes out of scope at the
    // end of the test.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The connection shares the ownership of the catalogue, which is why it is held by a
    // shared_ptr.
    auto catalog = std::make_shared<engine::FileCatalog>(dir.path());
    engine::Connection db(catalog);
    // The tables are made in plain SQL through the same connection, so the test needs no files
    // prepared beforehand. The data must be in place before the first query runs.
    for (const char* sql : {
             R"(CREATE TABLE "клиенты.db" (Код INTEGER, Город CHAR(20)))",
             R"(INSERT INTO "клиенты.db" VALUES (1, 'Омск'), (2, 'Тверь'), (3, 'Омск'))",
             R"(CREATE TABLE "orders.dbf" (CUST INTEGER, TOTAL FLOAT))",
             R"(INSERT INTO "orders.dbf" VALUES (1, 10.5), (3, 2), (3, 4))",
         })
        db.prepare(QString::fromUtf8(sql))->run();

    const auto run = [&](const char* body) {
        // The folder is passed on, so the bare names in the queries are joined to it and lead to
        // the files made above. No options are given here.
        return PrepareQbe(db, AnsiToOemStr(Qbe(body)), dir.path())->run();
    };
    const auto answer =
        run("клиенты.db | Код | Город |\n| _к | Check |\n\norders.dbf | CUST | TOTAL |\n| _к | "
            "calc sum |");
    ASSERT_TRUE(answer.result);
    // Two customers live in Омск, numbers 1 and 3, and their totals are 10.5 + 2 + 4 = 16.5. Тверь
    // has no orders and so does not appear.
    EXPECT_EQ(enginetest::ResultText(*answer.result), QStringList({"Омск|16.5"}));

    EXPECT_EQ(run("клиенты.db | Город |\n| Омск, changeto Томск |").changed, 2);
    // A second catalogue on the same folder has read nothing yet, so what it gives comes from the
    // files and not from records that the first one may still hold.
    engine::FileCatalog again(dir.path());
    auto table = again.openTable(QStringLiteral("клиенты.db"));
    // Still three records: the change has written to the existing ones and not added any.
    ASSERT_EQ(table->recordCount(), 3);
    EXPECT_EQ(enginetest::RecordText(table->record(0)), QStringLiteral("1|Томск"));
    EXPECT_EQ(enginetest::RecordText(table->record(1)), QStringLiteral("2|Тверь"));

    EXPECT_EQ(run("orders.dbf | CUST | TOTAL |\nInsert | 2 | 1.5 |").changed, 1);
    // Customer 3 has two orders and both are deleted. With the record just inserted this leaves
    // two of five.
    EXPECT_EQ(run("orders.dbf | CUST |\nDelete | 3 |").changed, 2);
    // This catalogue is a temporary that is gone after the statement, so the opened table has to
    // work without it.
    auto orders = engine::FileCatalog(dir.path()).openTable(QStringLiteral("orders.dbf"));
    ASSERT_EQ(orders->recordCount(), 2);
    EXPECT_EQ(enginetest::RecordText(orders->record(0)), QStringLiteral("1|10.5"));
    // The inserted record is the second one now, since the two deleted before it no longer count
    // in the numbering.
    EXPECT_EQ(enginetest::RecordText(orders->record(1)), QStringLiteral("2|1.5"));
}

// The same road on a SQLite database through its driver: field types come
// from the connection, changes go into the database file.
TEST(QbeSqlite, QueriesRunOnASqliteDatabase) {
    TempFolder folder;
    const QString path = folder.PathOf(QStringLiteral("shop.sqlite"));
    {
        // The block closes this connection to the file before the database is opened again through
        // the driver.
        engine::SqliteDatabase file(path);
        // The declared column types matter: Born is a DATE, which is what makes the query with a
        // wildcard on it fail at the end of the test.
        file.exec(QStringLiteral(
            "CREATE TABLE CUST (Id INTEGER PRIMARY KEY, Name VARCHAR(20), Born DATE);"
            "CREATE TABLE SALE (Cust INTEGER, Amount MONEY);"
            "INSERT INTO CUST VALUES (1, 'Иванов', '1980-05-01'), (2, 'Smith', NULL);"
            "INSERT INTO SALE VALUES (1, 10.5), (1, 2), (2, 7);"));
    }
    // The alias and its settings go into the temporary folder, so the test neither reads nor
    // changes the aliases of the machine.
    auto aliases =
        std::make_shared<engine::AliasCatalog>(folder.PathOf(QStringLiteral("aliases.ini")));
    TStringList params;
    params.Add(QStringLiteral("DATABASE NAME=") + path);
    aliases->add(QStringLiteral("SHOP"), QStringLiteral("SQLITE"), params);
    // The database is opened by its alias alone; the driver and the path of the file come from the
    // entry added above.
    auto db = engine::OpenDatabase(QStringLiteral("SHOP"), aliases);
    const auto run = [&](const char* body) {
        // Neither folder nor options are passed, as the tables are named without a path.
        return PrepareQbe(*db, AnsiToOemStr(Qbe(body)))->run();
    };

    const auto answer =
        run("CUST | Id | Name |\n| _c | Check |\n\nSALE | Cust | Amount |\n| _c | calc sum |");
    ASSERT_TRUE(answer.result);
    // Sorted by name, where the Latin letters come before the Cyrillic ones. The sum for Иванов is
    // 10.5 + 2 = 12.5.
    EXPECT_EQ(enginetest::ResultText(*answer.result), QStringList({"Smith|7", "Иванов|12.5"}));
    EXPECT_EQ(run("SALE | Cust | Amount |\n| 1 | changeto 0 |").changed, 2);
    // A separate connection reads the file again, so it sees only what the change has really
    // written.
    engine::SqliteDatabase file(path);
    engine::SqliteStatement st(file, QStringLiteral("SELECT SUM(Amount) FROM SALE"));
    ASSERT_TRUE(st.step());
    // Both sales of customer 1 are now 0, which leaves the 7 of customer 2 as the total.
    EXPECT_EQ(st.columnText(0), QStringLiteral("7"));
    try {
        run("CUST | Id | Born |\n| Check | 19.. |");
        // Fails the test if the query runs. The refusal has to come as the engine error, since the
        // block below catches nothing else.
        ADD_FAILURE() << "a wildcard on a date ran";
    } catch (const EDBEngineError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("wildcards on the date or time field")))
            << e.Message().toStdString();
    }
}

}  // namespace
