// qg-engine as other checks call it: the exact CSV form, parameters,
// format settings, changes, dumps, copies and the error status.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "platform/rtl/TestFiles.h"
#include "support/DemoTables.h"
#include "support/ToolRunner.h"

namespace {

using Outcome = testsupport::ToolOutcome;

// Starts the qg-engine tool on a private copy of the demo tables and compares its raw output
// bytes, line ends included. Most tests go through sql(), which adds the folder to a statement;
// the dump, copy and qbe commands call run() directly. Answers use CR LF, while the short reports
// of changed or copied records end in a plain LF. Each test gets its own folder, so updates and
// new tables do not carry over to the next one.
class QgEngineTool : public ::testing::Test {
protected:
    QgEngineTool() { testsupport::CopyDemoTables(folder.Path()); }
    Outcome run(const QStringList& args) {
        return testsupport::RunTool(QStringLiteral(QG_ENGINE_TOOL), args,
                                    {{QStringLiteral("QUERYGEN_WINDIR"), windir.Path()}});
    }
    // Options must come before the statement, which is passed as the last argument.
    Outcome sql(const QString& statement, QStringList extra = {}) {
        return run(QStringList{QStringLiteral("sql"), QStringLiteral("--dir"), folder.Path()} +
                   extra + QStringList{statement});
    }
    TempFolder folder;
    TempFolder windir;
};

TEST_F(QgEngineTool, ResultsComeAsCsvInOneFixedForm) {
    // The short date format is needed to read the CAST texts, such as 02.01.2024; the output keeps
    // its year-first form regardless.
    const Outcome o = sql(
        QStringLiteral(
            R"~(SELECT 0.1 + 0.2 AS F, 1e20 AS Big, CAST("12:30:05" AS TIME) AS T, CAST("02.01.2024 03:04:05.250" AS TIMESTAMP) AS DT, CAST("02.01.2024 03:04:05" AS TIMESTAMP) AS DT2, CAST("T" AS BOOLEAN) AS B, "a,b" AS C, "say ""hi""" AS Q, NULL AS N, p.Price, p.Picture FROM "parts.db" p WHERE p.PartNo = 1)~"),
        {QStringLiteral("--short-date"), QStringLiteral("dd.mm.yyyy")});
    ASSERT_EQ(o.status, 0) << o.err.toStdString();
    // What the fixed form means by value: 0.1 + 0.2 keeps all 17 digits, 1e20 is spelled out
    // without an exponent, milliseconds appear for .250 but are dropped when zero, NULL is an
    // empty field, and the picture's bytes are written as hex digits.
    EXPECT_EQ(o.out,
              "F,Big,T,DT,DT2,B,C,Q,N,Price,Picture\r\n"
              "0.30000000000000004,100000000000000000000,12:30:05,2024-01-02 03:04:05.250,"
              "2024-01-02 03:04:05,true,\"a,b\",\"say \"\"hi\"\"\",,2.4,"
              "424d460000000000000036000000280000000200000002000000010018000000000010000000130b0000"
              "130b00000000000000000000c8c8c8c8c8c80000c8c8c8c8c8c80000\r\n");
    const Outcome memo = sql(
        QStringLiteral(R"~(SELECT o.OrderNo, o.Notes FROM "orders.db" o WHERE o.OrderNo = 100)~"));
    // The line break inside the memo stays a bare LF within the quotes; only the end of a record
    // is CR LF.
    EXPECT_EQ(memo.out,
              QByteArray("OrderNo,Notes\r\n100,\"Доставка до двери.\nЗвонить заранее.\"\r\n"));
}

TEST_F(QgEngineTool, ParametersFormatsAndChanges) {
    // The cases share one set of tables, so the UPDATE comes last. A parameter is given as
    // name=type:value, with its date written year first. With p set to Ив, the LIKE pattern
    // becomes Ив%. The date and decimal options change how the quoted text in a condition is read:
    // 01/15/2024 as a date, 5,5 as a number.
    const struct {
        QStringList extra;
        const char* statement;
        const char* out;
    } cases[] = {
        {{"--param", "c=integer:1001", "--param", "d=date:2024-02-01"},
         R"~(SELECT o.OrderNo FROM "orders.db" o WHERE o.CustNo = :c AND o.SaleDate > :d)~",
         "OrderNo\r\n102\r\n"},
        {{"--param", "p=string:Ив"},
         R"~(SELECT c.CustNo FROM "customer.db" c WHERE c.Company LIKE :p+"%")~",
         "CustNo\r\n1001\r\n"},
        {{"--short-date", "mm/dd/yyyy"},
         R"~(SELECT COUNT(*) AS N FROM "orders.db" o WHERE o.SaleDate = "01/15/2024")~",
         "N\r\n1\r\n"},
        {{"--decimal-separator", ","},
         R"~(SELECT COUNT(*) AS N FROM "items.db" i WHERE i.Discount = "5,5")~",
         "N\r\n1\r\n"},
        {{}, R"~(UPDATE "items.db" i SET i.Qty = 1 WHERE i.OrderNo = 100)~", "2 records changed\n"},
    };
    for (const auto& c : cases) {
        const Outcome o = sql(QString::fromUtf8(c.statement), c.extra);
        EXPECT_EQ(o.status, 0) << c.statement << o.err.toStdString();
        EXPECT_EQ(o.out, QByteArray(c.out)) << c.statement;
    }
}

TEST_F(QgEngineTool, ErrorsGoToStandardErrorWithStatusTwo) {
    // A syntax error, a parameter without a value, an unknown alias, an unknown parameter type and
    // a missing table: each must leave standard output empty, so a caller reading it cannot take a
    // partial answer for a result.
    for (const QStringList& args : {
             QStringList{"sql", "--dir", folder.Path(), "SELECT FROM"},
             QStringList{"sql", "--dir", folder.Path(),
                         R"~(SELECT * FROM "orders.db" o WHERE o.CustNo = :c)~"},
             QStringList{"sql", "--alias", "NOPE", "SELECT 1"},
             QStringList{"sql", "--dir", folder.Path(), "--param", "x=weird:1", "SELECT 1"},
             QStringList{"dump", folder.PathOf("none.db")},
         }) {
        const Outcome o = run(args);
        EXPECT_EQ(o.status, 2) << args.join(' ').toStdString();
        EXPECT_FALSE(o.err.isEmpty()) << args.join(' ').toStdString();
        EXPECT_TRUE(o.out.isEmpty()) << args.join(' ').toStdString();
    }
    // The loop only asks for some error text; this repeats one case to check that the message
    // names the parameter.
    EXPECT_TRUE(
        run({"sql", "--dir", folder.Path(), R"~(SELECT * FROM "orders.db" o WHERE o.CustNo = :c)~"})
            .err.contains("No value for parameter c"));
}

TEST_F(QgEngineTool, DumpsAndCopiesTables) {
    const Outcome dump = run({"dump", folder.PathOf("customer.dbf")});
    EXPECT_EQ(dump.status, 0);
    EXPECT_TRUE(
        dump.out.startsWith("CustNo,Company,City,Phone,Since\r\n1001,Иванов и сыновья,Москва,"
                            "495-111-22-33,1995-03-14\r\n"));
    // The copy creates a new table beside the demo ones, and the dump after it reads that file
    // back in another process. The Cyrillic descriptions must survive both steps.
    const Outcome copy = run({"copy", "--dir", folder.Path(),
                              R"~(SELECT p.PartNo, p.Descr FROM "parts.db" p WHERE p.Price < 1)~",
                              folder.PathOf("cheap.dbf")});
    EXPECT_EQ(copy.out, QByteArray("2 records copied\n"));
    EXPECT_EQ(run({"dump", folder.PathOf("cheap.dbf")}).out,
              QByteArray("PartNo,Descr\r\n2,Гайка М8\r\n4,Шайба 8 мм\r\n"));
}

TEST_F(QgEngineTool, RunsQbeFiles) {
    // Plain ASCII, so the bytes need no conversion to the OEM code page. Check 1001 both shows the
    // column and filters by it, which is why CustNo appears in the answer with the same value on
    // each line.
    folder.WriteBytes(QStringLiteral("q.qbe"),
                      "Query\r\n\r\norders.db | OrderNo | CustNo     |\r\n"
                      "          | Check   | Check 1001 |\r\n\r\nEndQuery\r\n");
    const Outcome o = run({"qbe", "--dir", folder.Path(), folder.PathOf("q.qbe")});
    EXPECT_EQ(o.status, 0) << o.err.toStdString();
    EXPECT_EQ(o.out, QByteArray("OrderNo,CustNo\r\n100,1001\r\n102,1001\r\n"));
    EXPECT_EQ(run({"qbe", "--dir", folder.Path(), folder.PathOf("none.qbe")}).status, 2);
}

}  // namespace
