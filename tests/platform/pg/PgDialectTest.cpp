// The local dialect on the server: the designer's statements as it writes
// them (server table names as listed), each rule of the dialect, values
// bound and never pasted, and text the parser cannot read sent to the
// server as written.
#include "PgDriverFixture.h"
#include "engine/PreparedQuery.h"

namespace pgtest {
namespace {

using engine::Value;

class PgDialectTest : public PgDriverTest {
protected:
    QString prepareError(const QString& sql) {
        try {
            conn->prepare(sql);
        } catch (const EDBEngineError& e) {
            return e.Message();
        }
        return {};
    }
};

struct SelectCase {
    const char* what;
    const char* sql;
    std::vector<std::pair<Value, TFieldType>> params;
    QStringList want;
};

TEST_F(PgDialectTest, SelectsRunAsTheLocalEngineReadsThem) {
    const SelectCase cases[] = {
        {"E0: a quoted value against an integer field",
         R"~(SELECT  orders_1."No" From  "ORDERS" orders_1 Where ((( (orders_1."No" = "100") AND ((orders_1."Name"  IS NOT NULL))))))~",
         {},
         {"100"}},
        {"E1: two tables, BETWEEN, LIKE with :p+\"%\", SUM and GROUP BY, sorted by the sum",
         R"~(SELECT  orders_1."No", orders_1."CustName" , SUM(items_1."Qty") as Total From  "ORDERS" orders_1, "ITEMS" items_1 Where (((( (orders_1."No" BETWEEN 100 AND 200) AND ((orders_1."CustName"  LIKE :pName+"%"))))) AND (orders_1."No"=items_1."OrderNo")) GROUP BY  orders_1."No", orders_1."CustName" ORDER BY Total DESC,orders_1."CustName" ASC)~",
         {{Value{QString::fromUtf8("Ив%")}, ftString}},
         {QString::fromUtf8("100|Иванов|5"), QString::fromUtf8("150|Ивашов|4")}},
        {"E3: self-join, DISTINCT, two BETWEEN pairs, NOT LIKE, EXTRACT against a parameter",
         R"~(SELECT DISTINCT  emp_1."Name", emp_2."Name" From  "EMP" emp_1, "EMP" emp_2 Where (((( (emp_1."EmpNo" BETWEEN 1 AND 10) OR (emp_1."EmpNo" BETWEEN 20 AND 30) AND ((emp_1."Name"  NOT LIKE "%abc%")))) AND ( (emp_2."Boss" <> emp_1."EmpNo") AND EXTRACT(YEAR FROM emp_2."Hired") > :pYear)) AND (emp_1."Boss"=emp_2."EmpNo")))~",
         {{Value{qint64{2000}}, ftInteger}},
         {"Vera|Anna"}},
        {"E4: NOT BETWEEN, NOT LIKE \"%\"+:suf, a one-value IN, sorted",
         R"~(SELECT  orders_1."No", orders_1."Name" From  "ORDERS" orders_1 Where (((( (orders_1."No" NOT BETWEEN 1 AND 5) OR (orders_1."No" BETWEEN 9 AND 12) AND ((orders_1."Name"  NOT LIKE "%"+:suf))) AND ( (orders_1."No" IN (7)))))) ORDER BY orders_1."No" ASC)~",
         {{Value{QStringLiteral("xyz")}, ftString}},
         {"7|tail"}},
        {"E4: a calculated field only",
         R"~(SELECT  COUNT(*) as Cnt  From  "ORDERS" orders_1)~",
         {},
         {"4"}},
        {"a value equal to a field name stays a value",
         R"~(SELECT c."Id" FROM "CUST" c WHERE c."Name" = "Name")~",
         {},
         {"1001"}},
        {"\"1000\" against an integer field",
         R"~(SELECT c."Id" FROM "CUST" c WHERE c."Id" > "1000")~",
         {},
         {"1001"}},
        {"a date in the short date format",
         R"~(SELECT c."Id" FROM "CUST" c WHERE c."Joined" BETWEEN "01.01.2024" AND "31.12.2024" AND c."Joined" <> "15.07.2024")~",
         {},
         {"1"}},
        {"a date parameter given as a string in the short date format",
         R"~(SELECT c."Id" FROM "CUST" c WHERE c."Joined" = :d)~",
         {{Value{QStringLiteral("31.12.2023")}, ftString}},
         {"2"}},
        {"a date parameter",
         R"~(SELECT c."Id" FROM "CUST" c WHERE c."Joined" = :d)~",
         {{Value{QDate(2024, 2, 1)}, ftDate}},
         {"1"}},
        {"\"%\"+:p+\"%\" with p bound as a string",
         R"~(SELECT c."Id" FROM "CUST" c WHERE c."Name" LIKE "%"+:p+"%")~",
         {{Value{QStringLiteral("mit")}, ftString}},
         {"3"}},
        {"a colon inside quotes is no parameter",
         R"~(SELECT "12:30" AS T, c."City" FROM "CUST" c WHERE c."City" <> "C:\x" AND c."Id" = 3)~",
         {},
         {"12:30|Kazan"}},
        {"LIKE minds the case, Cyrillic too",
         R"~(SELECT c."Id" FROM "CUST" c WHERE c."Name" LIKE "%ов" OR c."Name" LIKE "и%" OR c."Name" LIKE "s%" ORDER BY c."Id")~",
         {},
         {"1", "2"}},
        {"a backslash in a pattern is an ordinary character",
         R"~(SELECT COUNT(*) AS N FROM "CUST" c WHERE c."City" LIKE "\%")~",
         {},
         {"0"}},
        {"+ joins strings and adds numbers; || joins",
         R"~(SELECT c."Name" + "!" AS X, c."Id" + 1 AS N, c."City" || "/" || c."Status" AS Y FROM "CUST" c WHERE c."Id" = 2)~",
         {},
         {QString::fromUtf8("Петров!|3|Omsk/OLD")}},
        {"text functions, EXTRACT and CAST",
         R"~(SELECT UPPER(c."Name"), LOWER(c."City"), TRIM(LEADING "x" FROM "xxab"), TRIM(BOTH FROM "  a  "), SUBSTRING(c."Name" FROM 2 FOR 3), EXTRACT(MONTH FROM c."Joined"), CAST(c."Id" AS CHAR(3)), CAST("2.5" AS FLOAT) FROM "CUST" c WHERE c."Id" = 1)~",
         {},
         {QString::fromUtf8("ИВАНОВ|moscow|ab|a|ван|2|1|2.5")}},
        {"CAST to a sized string of a text that holds \"%1\"",
         R"~(SELECT CAST(c."Name" + "%1" AS CHAR(7)) FROM "CUST" c WHERE c."Id" = 3)~",
         {},
         {"Smith%1"}},
        {"aggregates, DISTINCT inside",
         R"~(SELECT COUNT(DISTINCT i."OrderNo"), SUM(i."Qty"), MIN(i."Qty"), MAX(i."Qty"), AVG(i."Qty"), COUNT(*) FROM "ITEMS" i)~",
         {},
         {"3|10|1|4|2.5|4"}},
        {"IN with a sub-query",
         R"~(SELECT o."No" FROM "ORDERS" o WHERE o."No" IN (SELECT i."OrderNo" FROM "ITEMS" i WHERE i."Qty" > 2) ORDER BY o."No")~",
         {},
         {"100", "150"}},
        {"LEFT JOIN, sorted by position",
         R"~(SELECT c."Id", o."No" FROM "CUST" c LEFT JOIN "ORDERS" o ON o."CustName" = c."Name" ORDER BY 1)~",
         {},
         {"1|100", "2|200", "3|7", "1001|<null>"}},
        {"bare table names read without regard to case", "SELECT COUNT(*) FROM cust", {}, {"4"}},
        {"a date plus days",
         R"~(SELECT o."SaleDate" + 20 AS D FROM "ORDERS" o WHERE o."No" = 100)~",
         {},
         {"2024-02-04"}},
    };
    for (const SelectCase& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            EXPECT_EQ(Run(*conn, QString::fromUtf8(c.sql), c.params), c.want);
        } catch (const EDBEngineError& e) {
            ADD_FAILURE() << e.Message().toStdString();
        }
    }
}

TEST_F(PgDialectTest, ValuesAreBoundNeverPasted) {
    const QString hostile = QStringLiteral("x' OR '1'='1");
    const auto q =
        conn->prepare(QStringLiteral(R"(SELECT c."Id" FROM "CUST" c WHERE c."Name" = :n)"));
    ASSERT_EQ(q->params().size(), 1u);
    EXPECT_EQ(q->params()[0].name, "n");
    q->params()[0].set(Value{hostile}, ftString);
    EXPECT_EQ(q->open().recordCount(), 0);
    EXPECT_TRUE(q->nativeText().contains(QStringLiteral("$1")));
    EXPECT_FALSE(q->nativeText().contains(hostile));
    // A quoted value with a quote in it stays one value.
    EXPECT_EQ(Run(*conn, QStringLiteral(R"(SELECT "it's" AS Q FROM "CUST" c WHERE c."Id" = 1)")),
              QStringList{"it's"});

    const auto unbound =
        conn->prepare(QStringLiteral(R"(SELECT c."Id" FROM "CUST" c WHERE c."Id" = :id)"));
    try {
        unbound->open();
        FAIL() << "no error";
    } catch (const EDBEngineError& e) {
        EXPECT_EQ(e.Message(), "No value for parameter id");
    }
}

TEST_F(PgDialectTest, ServerSqlTheParserCannotReadGoesAsWritten) {
    struct Case {
        const char* what;
        const char* sql;
        QStringList want;
    };
    const Case cases[] = {
        {"a cast with ::",
         R"(SELECT 'a'::text || "Name" AS x FROM "CUST" WHERE "Id" = 3)",
         {"aSmith"}},
        {"a set-returning function", "SELECT g FROM generate_series(1, 3) AS g", {"1", "2", "3"}},
        {"a function our dialect does not have",
         R"(SELECT string_agg("City", ',' ORDER BY "Id") AS s FROM "CUST")",
         {"Moscow,Omsk,Kazan,Tver"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto q = conn->prepare(QString::fromUtf8(c.sql));
        EXPECT_EQ(q->nativeText(), QString::fromUtf8(c.sql));
        EXPECT_TRUE(q->params().empty());
        EXPECT_EQ(Run(*conn, QString::fromUtf8(c.sql)), c.want);
    }
}

TEST_F(PgDialectTest, FaultsShowAtPrepareInTheTermsOfTheirText) {
    // Text of the dialect that names what is not there: the dialect says so.
    EXPECT_EQ(prepareError(QStringLiteral(R"(SELECT c."Nope" FROM "CUST" c)")),
              "Field not found: c.Nope at position 8");
    EXPECT_EQ(prepareError(QStringLiteral(R"(SELECT * FROM "NOWHERE")")),
              "Table does not exist: NOWHERE");
    // Other text: the server's word.
    EXPECT_TRUE(prepareError(QStringLiteral("SELEC 1")).contains(QStringLiteral("syntax error")));
    // A grouped statement that names an ungrouped field fails as it does locally.
    EXPECT_TRUE(prepareError(QStringLiteral(R"(SELECT c."City", COUNT(*) FROM "CUST" c)"))
                    .contains("GROUP BY"));
}

TEST_F(PgDialectTest, ChangesReportTheirRecords) {
    struct Case {
        const char* what;
        const char* sql;
        qint64 changed;
    };
    const Case cases[] = {
        {"E2: the designer's UPDATE, IN, IS NULL, OR groups, a quoted number",
         R"~(UPDATE  "CUST" cust_1 SET cust_1."Status" = "NEW" Where (((( (cust_1."City" IN ("Moscow","Omsk")) AND ((cust_1."Status"  IS NULL))) OR ( (cust_1."Id" > "1000")) OR (cust_1."City" <> "Kazan")))))~",
         3},
        {"a field set twice takes the last value; a short date set",
         R"~(UPDATE  "CUST" c SET c."Status" = "A", c."Joined" = "05.06.2024", c."Status" = "B" Where (c."Id" = "3"))~",
         1},
        {"the program's DELETE",
         R"~(DELETE From  "ORDERS" orders_1 Where ((( (orders_1."No" = "7")))))~", 1},
        {"INSERT with a quoted number",
         R"~(INSERT INTO "ITEMS" ("OrderNo", "Qty") VALUES (7, "9"))~", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto q = conn->prepare(QString::fromUtf8(c.sql));
        EXPECT_FALSE(q->hasResultSet());
        try {
            q->open();
            ADD_FAILURE() << "a result set";
        } catch (const engine::ENoResultSet& e) {
            EXPECT_EQ(e.changed(), c.changed);
        }
    }
    EXPECT_EQ(
        rows(QStringLiteral(R"(SELECT "Id", "Status", "Joined" FROM "CUST" ORDER BY "Id")")),
        QStringList({"1|NEW|2024-02-01", "2|NEW|2023-12-31", "3|B|2024-06-05", "1001|NEW|<null>"}));
    EXPECT_EQ(rows(QStringLiteral(R"(SELECT count(*) FROM "ORDERS" WHERE "No" = 7)")),
              QStringList{"0"});
    EXPECT_EQ(rows(QStringLiteral(R"(SELECT "Qty" FROM "ITEMS" WHERE "OrderNo" = 7)")),
              QStringList{"9"});
    // An UPDATE of two tables is refused, as locally.
    EXPECT_FALSE(
        prepareError(QStringLiteral(R"(UPDATE "CUST" a, "CUST" b SET a."City" = "X")")).isEmpty());
}

}  // namespace
}  // namespace pgtest
