// The dialect's parser: the statement shapes the designer generates and
// people type are accepted, parameters are reported one per place in text
// order, and broken text fails with a message that says what and where.
#include <gtest/gtest.h>

#include "engine/sql/Parser.h"
#include "rtl/Exceptions.h"

namespace {

using engine::ParseStatement;
using engine::StatementKind;

// The parser gets these texts from two tests: one only requires that none of them throws, the
// other takes entries by index, 3 for the UPDATE and 5 for the SELECT with Cyrillic names. A new
// text belongs at the end, since one put before those two would shift them and make the second
// test inspect the wrong statement.
const char* const kAccepted[] = {
    R"~(SELECT  orders_db_1."No" From  "orders.db" orders_db_1 Where ((( (orders_db_1."No" = "100") AND ((orders_db_1."Name"  IS NOT NULL))))))~",
    R"~(SELECT * From  "orders.db" orders_db_1)~",
    R"~(SELECT  COUNT(*) as Cnt  From  "orders.db" orders_db_1)~",
    R"~(UPDATE  "C:\DATA\cust.db" cust_db_1 SET cust_db_1."Status" = "NEW" Where (((( (cust_db_1."City" IN ("Moscow","Omsk")) AND ((cust_db_1."Status"  IS NULL))) OR ( (cust_db_1."Id" > "1000")) OR (cust_db_1."City" <> "Kazan")))))~",
    R"~(DELETE From  "orders.db" orders_db_1 Where ((( (orders_db_1."No" = "100")))))~",
    R"~(SELECT к."Имя" FROM ":DEMO:клиенты.db" к WHERE к."Имя" LIKE "Ив%")~",
    R"~(select distinct a.x, b.y as z from t a left outer join u b on a.id = b.id where a.x in (select c.x from v c) order by 2 desc, z)~",
    R"~(SELECT x FROM t UNION ALL SELECT y FROM u UNION SELECT z FROM w ORDER BY 1)~",
    R"~(SELECT TRIM(LEADING "x" FROM a.s), TRIM(a.s), SUBSTRING(a.s FROM 2 FOR 3), EXTRACT(YEAR FROM a.d), CAST(a.n AS CHAR(10)) FROM t a)~",
    R"~(SELECT SUM(DISTINCT a.n), AVG(a.n) FROM t a GROUP BY a.k HAVING COUNT(*) > 1)~",
    R"~(INSERT INTO "t.db" (a, "b") VALUES (1, "x"), (2, 'y'))~",
    R"~(INSERT INTO "t.db" SELECT * FROM "u.db")~",
    R"~(CREATE TABLE "new.db" (Id AUTOINC, Name CHAR(20), Price MONEY, Born DATE, Note BLOB(0, 1), PRIMARY KEY (Id)))~",
    R"~(DROP TABLE "new.db";)~",
    R"~(SELECT a.x FROM t a WHERE EXISTS (SELECT * FROM u b WHERE b.k = a.k) AND NOT a.y BETWEEN 1 AND 2)~",
    R"~(SELECT a.x FROM t a CROSS JOIN u b RIGHT JOIN w c ON c.k = a.k FULL JOIN v d ON d.k = a.k)~",
};

TEST(Parser, AcceptsTheDialectsStatementShapes) {
    for (const char* text : kAccepted) {
        // All texts run inside one test, so the trace is what names the failing one.
        SCOPED_TRACE(text);
        EXPECT_NO_THROW(ParseStatement(QString::fromUtf8(text)));
    }
}

TEST(Parser, DesignersFormsParseIntoTheirParts) {
    const auto update = ParseStatement(QString::fromUtf8(kAccepted[3]));
    ASSERT_EQ(update.kind, StatementKind::Update);
    ASSERT_EQ(update.targets.size(), 1U);
    // The raw string holds single backslashes and this ordinary literal escapes them, so both
    // spell the same path: the quotes are dropped and a backslash is a plain character to the
    // parser.
    EXPECT_EQ(update.targets[0]->name, QStringLiteral("C:\\DATA\\cust.db"));
    EXPECT_EQ(update.targets[0]->correlation, QStringLiteral("cust_db_1"));
    ASSERT_EQ(update.sets.size(), 1U);
    // Double quotes enclose names as well as values; on the right of a SET the quoted NEW has to
    // come out as a string, not as a field.
    EXPECT_EQ(update.sets[0].value->kind, engine::ExprKind::String);

    const auto select = ParseStatement(QString::fromUtf8(kAccepted[5]));
    ASSERT_EQ(select.select->from.size(), 1U);
    // Both colons belong to the quoted table name and must survive in it instead of starting a
    // parameter.
    EXPECT_EQ(select.select->from[0].table->name, QStringLiteral(":DEMO:клиенты.db"));
    EXPECT_EQ(select.select->from[0].table->correlation, QStringLiteral("к"));
}

TEST(Parser, ParametersOnePerPlaceInTextOrderOutsideQuotes) {
    const auto st = ParseStatement(QStringLiteral(
        R"~(SELECT :Год FROM "C:\x.db" a WHERE a."T" = "12:30" AND a."N" LIKE "%"+:p+"%" )~"
        R"~(AND a."M" LIKE :p+"%" AND a.d > :q_1 AND a.s = ':no')~"));
    // Four places but three names: Год, p twice, q_1. The colons in "12:30", the file path and
    // ':no' stand inside quotes and add nothing. Merging the repeated p would leave a list of
    // three.
    EXPECT_EQ(st.paramNames, (std::vector<QString>{QStringLiteral("Год"), QStringLiteral("p"),
                                                   QStringLiteral("p"), QStringLiteral("q_1")}));
    EXPECT_EQ(st.paramCount, 4);
}

struct BadCase {
    const char* text;
    const char* expected;  // part of the message
};

// Positions count characters from 1. In the first text the ")" after IN is character 46. In the
// unquoted date 01.01 is read as one number, so the dot found is the second one, at 48. An
// unclosed quote is reported where it opens, at 20. Field names that differ only in case are
// duplicates, as A and a are.
const BadCase kRejected[] = {
    {R"~(SELECT a."No" From "t.db" a Where (a."No" IN ))~",
     "expected \"(\", found \")\" at position 46"},
    {R"~(SELECT a."No" From "t.db" a Where ((a."No" = 1))~",
     "expected \")\", found end of statement"},
    {R"~(SELECT a."No" From "t.db" a Where a."D" = 01.01.2024)~", "found \".\" at position 48"},
    {R"~(SELECT a."No" From "t.db" a Where a."N" BETWEEN 1,5 AND 2)~", "expected AND, found \",\""},
    {R"~(SELECT a."No" From "t.db" a.b_db_1)~", "expected end of statement, found \".\""},
    {R"~(SELECT a."No" From "t.db" a b_db_1)~", "expected end of statement, found \"b_db_1\""},
    {R"~(SELECT a."No" From "t.db)~", "unterminated quoted text at position 20"},
    {R"~(SELEC * FROM t)~",
     "expected SELECT, INSERT, UPDATE, DELETE, CREATE or DROP, found \"SELEC\" at position 1"},
    {R"~(SELECT * FROM t WHERE a = :)~", "a colon that starts no parameter name at position 27"},
    {R"~(SELECT * FROM t WHERE a = 1 #)~", "unexpected character \"#\""},
    {R"~(SELECT a FROM)~", "expected a table name, found end of statement"},
    {R"~(SELECT EXTRACT(WEEK FROM d) FROM t)~",
     "expected YEAR, MONTH, DAY, HOUR, MINUTE or SECOND"},
    {R"~(SELECT CAST(a AS WHATEVER) FROM t)~", "expected a type name"},
    {R"~(SELECT 12abc FROM t)~", "invalid number at position 8"},
    {"", "found end of statement at position 1"},
    {R"~(CREATE TABLE "x.db" (A INTEGER, a CHAR(2)))~", "Duplicate field name a at position 33"},
    {R"~(CREATE TABLE "x.db" (A INTEGER, PRIMARY KEY (B)))~", "The key names the unknown field B"},
};

TEST(Parser, RejectsBrokenTextSayingWhatAndWhere) {
    for (const auto& c : kRejected) {
        SCOPED_TRACE(c.text);
        try {
            ParseStatement(QString::fromUtf8(c.text));
            // Without this line a text that throws nothing would pass unnoticed.
            ADD_FAILURE() << "accepted";
        } catch (const EDBEngineError& e) {
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.expected))) << e.what();
        }
    }
}

}  // namespace

namespace {

// A recursive parser uses stack for each level of nesting, and running out would end the whole
// test process instead of failing one test. Each text here must therefore end in an ordinary
// EDBEngineError.
TEST(Parser, OddlyDeepTextFailsInsteadOfExhaustingTheStack) {
    const QString open(100000, u'(');
    const auto fails = [](const QString& text, const char* expected) {
        try {
            ParseStatement(text);
            ADD_FAILURE() << "accepted";
        } catch (const EDBEngineError& e) {
            EXPECT_TRUE(e.Message().contains(QLatin1String(expected))) << e.what();
        }
    };
    fails(QStringLiteral("SELECT * FROM t WHERE ") + open, "less deeply nested parentheses");
    // 5001 comparisons joined by 5000 ANDs hold no parentheses at all, so this limit has a message
    // of its own.
    QString chain = QStringLiteral("SELECT * FROM t WHERE a = 1");
    for (int i = 0; i < 5000; ++i) chain += QStringLiteral(" AND a = 1");
    fails(chain, "a shorter chain of operators");
    // Prefix operators nest without parentheses, each NOT taking the next as its operand, and must
    // meet the same limit.
    QString nots = QStringLiteral("SELECT * FROM t WHERE ");
    for (int i = 0; i < 100000; ++i) nots += QStringLiteral("NOT ");
    fails(nots + QStringLiteral("a"), "less deeply nested parentheses");
    // The minus signs count as 100000 nested prefix operators. Were "--" to begin a comment, the
    // statement would just end early with another message.
    fails(QStringLiteral("SELECT ") + QString(100000, u'-') + QStringLiteral("1 FROM t"),
          "less deeply nested parentheses");
}

}  // namespace
