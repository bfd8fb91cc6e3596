// qg-engine qbe: a saved QBE file in the OEM code page run on copies of the
// demo tables, its answer as CSV, a change reaching the file, and the
// errors that end with status 2.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "platform/rtl/TestFiles.h"
#include "rtl/CodePage.h"
#include "support/DemoTables.h"
#include "support/ToolRunner.h"

namespace {

// Runs the qg-engine tool as a separate process on query texts and checks its exit status together
// with what it printed. Each case gives only the table rows of a query; qbe() adds the surrounding
// lines, saves the file and passes it on to run(), which starts the tool. The fixture is built
// anew for each test, so a change made by one test is not seen by another, while the cases inside
// one test share the same tables and run in order.
class QgEngineQbe : public ::testing::Test {
protected:
    QgEngineQbe() { testsupport::CopyDemoTables(folder.Path()); }
    // Status, then standard output or, on failure, standard error.
    std::pair<int, QString> run(const QStringList& args) {
        const testsupport::ToolOutcome o =
            testsupport::RunTool(QStringLiteral(QG_ENGINE_TOOL), args,
                                 {{QStringLiteral("QUERYGEN_WINDIR"), windir.Path()}});
        // Only the stream that matters for the status is kept: a failing case that expected an
        // answer then shows the error text in its message.
        return {o.status, QString::fromUtf8(o.status == 0 ? o.out : o.err)};
    }
    std::pair<int, QString> qbe(const char* body, const QStringList& options = {}) {
        // The body goes in without a line end of its own; the blank lines around it set it off
        // from the ANSWER line and from EndQuery.
        const QString text = QStringLiteral("Query\r\nANSWER: :PRIV:ANSWER.DB\r\n\r\n") +
                             QString::fromUtf8(body) + QStringLiteral("\r\n\r\nEndQuery\r\n");
        // The literals here are UTF-8, so the Cyrillic conditions must be converted to OEM bytes
        // before the tool reads them.
        files.WriteBytes(QStringLiteral("q.qbe"), AnsiToOemStr(text));
        return run(QStringList({QStringLiteral("qbe"), QStringLiteral("--dir"), folder.Path()}) +
                   options + QStringList({files.PathOf(QStringLiteral("q.qbe"))}));
    }
    TempFolder folder;
    TempFolder files;
    // Stays empty, with no alias file in it; the tables are found through --dir instead.
    TempFolder windir;
};

// The order of the cases matters. The first two look for Омск, the fifth turns the one such record
// into Томск, and the last finds customer 1003 under the new city, which shows that the change
// reached the table file and outlived the process that made it.
TEST_F(QgEngineQbe, AnswersAndChanges) {
    const struct {
        const char* qbe;
        const char* out;
    } cases[] = {
        {"customer.db | CustNo | Company | City |\r\n| Check | Check | Москва or Омск |",
         "CustNo,Company\r\n1001,Иванов и сыновья\r\n1003,Петров М.И.\r\n"},
        {"orders.db | OrderNo | CustNo |\r\n| Check | _c |\r\n\r\ncustomer.dbf | CustNo | City "
         "|\r\n| _c | Check Омск |",
         "OrderNo,City\r\n103,Омск\r\n"},
        {"items.db | OrderNo | Qty |\r\n| Check, <102 | calc sum as Total |",
         "OrderNo,Total\r\n100,12\r\n101,1\r\n"},
        // The orders of parts that have more than 100 in stock, and nothing else.
        {"items.db | OrderNo | PartNo |\r\n| Check | only _p |\r\n\r\nparts.db | PartNo | "
         "OnHand |\r\nSET | _p | >100 |",
         "OrderNo\r\n101\r\n103\r\n"},
        {"customer.db | City |\r\n| Омск, changeto Томск |", "1 records changed\n"},
        {"customer.db | CustNo | City |\r\n| Check | Томск |", "CustNo\r\n1003\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.qbe);
        const auto [status, out] = qbe(c.qbe);
        EXPECT_EQ(status, 0) << out.toStdString();
        EXPECT_EQ(out, QString::fromUtf8(c.out));
    }
}

// --param gives a ~variable its value, --blank-as-zero reads blank numbers
// as 0.
TEST_F(QgEngineQbe, ParametersAndBlankAsZero) {
    const char* const city = "customer.db | CustNo | City |\r\n| Check | ~city |";
    // With the variable set to Омск the condition picks customer 1003; the same file without
    // --param must fail rather than match nothing.
    EXPECT_EQ(qbe(city, {QStringLiteral("--param"), QStringLiteral("city=string:Омск")}),
              std::make_pair(0, QStringLiteral("CustNo\r\n1003\r\n")));
    const auto [status, err] = qbe(city);
    EXPECT_EQ(status, 2);
    EXPECT_TRUE(err.contains(QStringLiteral("the tilde variable ~city has no value")))
        << err.toStdString();
    const char* const discount = "items.db | OrderNo | Discount |\r\n| Check, 103 | calc average |";
    // Blanks are left out of an average by default. Order 103 has as many blank discounts as
    // filled ones: with one 2.5 and one blank the result is 2.5 / 1 = 2.5, and with the blank read
    // as 0 it is (2.5 + 0) / 2 = 1.25.
    EXPECT_EQ(qbe(discount),
              std::make_pair(0, QStringLiteral("OrderNo,Average of Discount\r\n103,2.5\r\n")));
    EXPECT_EQ(qbe(discount, {QStringLiteral("--blank-as-zero")}),
              std::make_pair(0, QStringLiteral("OrderNo,Average of Discount\r\n103,1.25\r\n")));
}

TEST_F(QgEngineQbe, ErrorsEndWithStatusTwo) {
    const struct {
        const char* qbe;  // none: no such file
        const char* message;
    } cases[] = {
        {nullptr, "Cannot open the QBE file"},
        {"nosuch.db | A |\r\n| Check |", "nosuch.db"},
        {"customer.db | CustNo |\r\nSet | Check |", "a SET row defines a set and checks no field"},
        {"items.db | PartNo |\r\nDelete | only _p |\r\n\r\nparts.db | PartNo |\r\nSet | _p |",
         "not supported: set queries that change a table"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.qbe ? c.qbe : "no file");
        // A null query skips qbe(), which would write q.qbe, and names a file that does not exist.
        const auto [status, err] =
            c.qbe ? qbe(c.qbe)
                  : run({QStringLiteral("qbe"), QStringLiteral("--dir"), folder.Path(),
                         files.PathOf(QStringLiteral("none.qbe"))});
        EXPECT_EQ(status, 2);
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.message))) << err.toStdString();
    }
}

}  // namespace
