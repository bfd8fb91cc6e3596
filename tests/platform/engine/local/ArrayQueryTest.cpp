// Grouped statements of the designer's shape, answered from the column
// arrays, against the same statements run by SQLite: the same fields, the
// records in the same order, every value the same to the bit (sums of
// reals that do not add up exactly, Cyrillic texts, dates, nulls, empty
// tables, joins with duplicate and null links), the same trace; and the
// statements the direct way must leave to SQLite.
#include <QRegularExpression>
#include <cstring>
#include <limits>

#include "engine/Drivers.h"
#include "engine/local/ArrayQuery.h"
#include "platform/engine/EngineFixture.h"
#include "platform/rtl/TestFiles.h"
#include "rtl/Exceptions.h"
#include "support/DemoTables.h"

namespace enginetest {
namespace {

Value R(double d) {
    return Value{d};
}

class ArrayQuery : public ::testing::Test {
protected:
    ArrayQuery() {
        catalog->add(QStringLiteral("sale.db"),
                     {{QStringLiteral("No"), ftInteger, 0},
                      {QStringLiteral("Cust"), ftInteger, 0},
                      {QStringLiteral("City"), ftString, 20},
                      {QStringLiteral("Day"), ftDate, 0},
                      {QStringLiteral("Amount"), ftFloat, 0},
                      {QStringLiteral("Qty"), ftSmallint, 0},
                      {QStringLiteral("Money"), ftCurrency, 0}},
                     {
                         {I(1), I(10), S("Омск"), D(2024, 1, 15), R(0.1), I(3), R(1.5)},
                         {I(2), I(20), S("омск"), D(2024, 1, 15), R(0.2), I(-4), R(0.3)},
                         {I(3), I(10), S("Ёлки"), D(2023, 12, 31), R(0.7), I(5), kNull},
                         {I(4), I(30), S("Елки"), kNull, R(1e16), I(0), R(-2.25)},
                         {I(5), kNull, S("елки"), D(2024, 2, 29), R(-3.3), kNull, R(7.1)},
                         {I(6), I(20), kNull, D(2024, 1, 15), kNull, I(32000), R(0.1)},
                         {I(7), I(10), S("Омск"), D(1999, 7, 1), R(1.0), I(-32000), R(0.2)},
                         {I(8), I(40), S("Moscow"), D(2024, 3, 1), R(-0.1), I(7), R(0.3)},
                         {I(9), I(20), S("moscow"), D(2024, 1, 16), R(2.5), I(7), R(-0.1)},
                         {I(10), I(10), S("Омск"), D(2024, 1, 15), R(1e-3), I(1), R(1e16)},
                         {I(11), I(50), S(""), D(2001, 1, 1), R(-1e16), I(2), R(1.0)},
                         {I(12), I(20), kNull, kNull, R(0.3), I(9), kNull},
                     });
        catalog->add(QStringLiteral("cust.db"),
                     {{QStringLiteral("Id"), ftInteger, 0},
                      {QStringLiteral("Name"), ftString, 20},
                      {QStringLiteral("Town"), ftString, 20}},
                     {
                         {I(10), S("Аня"), S("Омск")},
                         {I(20), S("Борис"), S("Тверь")},
                         {I(20), S("Вера"), S("Омск")},  // a duplicate link value
                         {kNull, S("Глеб"), S("Тверь")},
                         {I(40), S("Дина"), kNull},
                         {I(60), S("Егор"), S("Рига")},  // no sale
                     });
        catalog->add(QStringLiteral("rate.db"),
                     {{QStringLiteral("Code"), ftFloat, 0}, {QStringLiteral("Rate"), ftFloat, 0}},
                     {{R(10.0), R(0.5)},
                      {R(20.0), R(0.25)},
                      {R(0.1), R(3.0)},
                      {R(-0.0), R(1.5)},
                      {kNull, R(9.0)},
                      {R(10.0), R(0.125)}});
        catalog->add(QStringLiteral("whole.db"),
                     {{QStringLiteral("Code"), ftFloat, 0}, {QStringLiteral("Tag"), ftString, 5}},
                     {{R(10.0), S("a")},
                      {R(20.0), S("b")},
                      {R(-0.0), S("c")},
                      {R(1.0), S("d")},
                      {kNull, S("e")},
                      {R(10.0), S("f")}});
        catalog->add(QStringLiteral("empty.db"),
                     {{QStringLiteral("A"), ftInteger, 0},
                      {QStringLiteral("B"), ftString, 10},
                      {QStringLiteral("C"), ftFloat, 0}},
                     {});
        catalog->add(QStringLiteral("blank.db"),
                     {{QStringLiteral("K"), ftString, 10}, {QStringLiteral("V"), ftFloat, 0}},
                     {{kNull, R(1e16)}, {kNull, R(1.0)}, {kNull, R(1.0)}});
        db = std::make_unique<engine::Connection>(
            catalog, std::make_shared<engine::PatternFormatRules>(), traceSink());
    }

    // Keeps the lines of the trace that tell what a run did.
    engine::TraceSink traceSink() {
        engine::TraceSink trace;
        trace.callback = [this](engine::TraceCategory category, const QString& text) {
            if (category == engine::TraceCategory::Prepare ||
                category == engine::TraceCategory::Vendor)
                return;
            // The times differ from run to run.
            QString line = text;
            traceLines << line.replace(QRegularExpression(QStringLiteral(" in [0-9.]+ ms")),
                                       QStringLiteral(" in ms"));
        };
        return trace;
    }

    ~ArrayQuery() override { engine::SetArrayQueriesEnabled(true); }

    struct Answer {
        std::optional<engine::Result> result;
        QString error;
        QStringList trace;
    };

    Answer answer(const QString& sql, bool direct) {
        engine::SetArrayQueriesEnabled(direct);
        traceLines.clear();
        Answer a;
        try {
            a.result = db->prepare(sql)->run().result;
        } catch (const EDBEngineError& e) {
            a.error = e.Message();
        }
        a.trace = traceLines;
        engine::SetArrayQueriesEnabled(true);
        return a;
    }

    // Runs the statement both ways; true when the direct way answered.
    bool expectSame(const QString& sql) {
        SCOPED_TRACE(sql.toStdString());
        // Decoded first, so that neither run's trace tells of the decoding.
        answer(sql, false);
        const long before = engine::ArrayQueriesAnswered();
        const Answer direct = answer(sql, true);
        const bool answered = engine::ArrayQueriesAnswered() != before;
        const Answer stepped = answer(sql, false);
        EXPECT_EQ(direct.error, stepped.error);
        EXPECT_EQ(direct.trace.join(u'\n').toStdString(), stepped.trace.join(u'\n').toStdString());
        if (!direct.result || !stepped.result) {
            EXPECT_EQ(direct.result.has_value(), stepped.result.has_value());
            return answered;
        }
        const engine::Result& a = *direct.result;
        const engine::Result& b = *stepped.result;
        EXPECT_EQ(a.fields().size(), b.fields().size());
        for (size_t f = 0; f < std::min(a.fields().size(), b.fields().size()); ++f) {
            EXPECT_EQ(a.fields()[f].name, b.fields()[f].name);
            EXPECT_EQ(a.fields()[f].type, b.fields()[f].type) << f;
        }
        EXPECT_EQ(ResultText(a), ResultText(b));
        if (a.recordCount() != b.recordCount()) return answered;
        for (qint64 i = 0; i < a.recordCount(); ++i) {
            const Record ra = a.record(i), rb = b.record(i);
            for (size_t f = 0; f < ra.size() && f < rb.size(); ++f) {
                EXPECT_EQ(ra[f].index(), rb[f].index()) << "record " << i << " field " << f;
                const double* x = std::get_if<double>(&ra[f]);
                const double* y = std::get_if<double>(&rb[f]);
                if (x && y)
                    EXPECT_EQ(std::memcmp(x, y, sizeof *x), 0)
                        << "record " << i << " field " << f << ": " << *x << " " << *y;
                else
                    EXPECT_EQ(ra[f], rb[f]) << "record " << i << " field " << f;
            }
        }
        return answered;
    }

    std::shared_ptr<engine::MemoryCatalog> catalog = std::make_shared<engine::MemoryCatalog>();
    QStringList traceLines;  // before db, whose end still reports
    std::unique_ptr<engine::DriverConnection> db;
};

// Statements the direct way answers.
const char* const kDirect[] = {
    R"(SELECT s.City, COUNT(*), SUM(s.Amount), MIN(s.Amount), MAX(s.Amount), AVG(s.Amount) FROM "sale.db" s GROUP BY s.City)",
    R"(SELECT s.City, MIN(s.City), MAX(s.City), COUNT(s.City) FROM "sale.db" s GROUP BY s.City ORDER BY s.City)",
    R"(SELECT s.Cust, SUM(s.Qty), AVG(s.Qty), SUM(s.Money), COUNT(s.Day) FROM "sale.db" s GROUP BY s.Cust)",
    R"(SELECT s.Cust, SUM(s.Amount) FROM "sale.db" s GROUP BY s.Cust ORDER BY 2 DESC, 1)",
    R"(SELECT s.Cust, SUM(s.Amount) AS Total FROM "sale.db" s GROUP BY s.Cust ORDER BY Total, s.Cust DESC)",
    R"(SELECT s.Day, COUNT(*), MIN(s.No), MAX(s.Day) FROM "sale.db" s GROUP BY s.Day)",
    R"(SELECT s.Day, s.City, SUM(s.Money) FROM "sale.db" s GROUP BY s.Day, s.City)",
    R"(SELECT s.City, s.Day, SUM(s.Money) FROM "sale.db" s GROUP BY s.City, s.Day ORDER BY s.Day DESC, s.City)",
    R"(SELECT s.Amount, COUNT(*) FROM "sale.db" s GROUP BY s.Amount)",
    R"(SELECT COUNT(*), MAX(s.Qty) FROM "sale.db" s GROUP BY s.City)",
    R"(SELECT COUNT(*), SUM(s.Amount), MIN(s.City), MAX(s.Day), AVG(s.Money) FROM "sale.db" s)",
    R"(SELECT COUNT(*), SUM(s.Amount) FROM "sale.db" s WHERE s.Qty > 100000)",
    R"(SELECT s.City, COUNT(*) FROM "sale.db" s WHERE s.Amount > 0.15 AND s.Qty <> 7 GROUP BY s.City)",
    R"(SELECT s.City, SUM(s.Amount) FROM "sale.db" s WHERE s.City >= 'Омск' GROUP BY s.City)",
    R"(SELECT s.City, SUM(s.Amount) FROM "sale.db" s WHERE s.City = "Омск" GROUP BY s.City)",
    R"(SELECT s.City, SUM(s.Amount) FROM "sale.db" s WHERE 'm' < s.City GROUP BY s.City)",
    R"(SELECT s.Cust, COUNT(*) FROM "sale.db" s WHERE s.Day >= '15.01.2024' AND s.Day < '01.03.2024' GROUP BY s.Cust)",
    R"(SELECT s.Cust, COUNT(*) FROM "sale.db" s WHERE s.Amount <= -1 GROUP BY s.Cust)",
    R"(SELECT s.Cust, COUNT(*) FROM "sale.db" s WHERE s.Qty >= -4 AND s.Qty < 7.5 GROUP BY s.Cust)",
    R"(SELECT s.Cust, COUNT(*) FROM "sale.db" s WHERE s.Cust = 20 GROUP BY s.Cust)",
    R"(SELECT e.B, COUNT(*), SUM(e.C) FROM "empty.db" e GROUP BY e.B)",
    R"(SELECT COUNT(*), COUNT(e.A), SUM(e.C), MIN(e.B), AVG(e.A) FROM "empty.db" e)",
    R"(SELECT b.K, COUNT(*), SUM(b.V), COUNT(b.K), MIN(b.K) FROM "blank.db" b GROUP BY b.K)",
    R"(SELECT c.Town, COUNT(*), SUM(s.Amount), SUM(s.Money), MIN(c.Name) FROM "cust.db" c, "sale.db" s WHERE c.Id = s.Cust GROUP BY c.Town)",
    R"(SELECT c.Town, COUNT(*), SUM(s.Amount) FROM "sale.db" s, "cust.db" c WHERE s.Cust = c.Id GROUP BY c.Town)",
    R"(SELECT c.Name, s.City, COUNT(*), AVG(s.Amount) FROM "cust.db" c INNER JOIN "sale.db" s ON c.Id = s.Cust GROUP BY c.Name, s.City)",
    R"(SELECT s.City, COUNT(*), SUM(s.Qty) FROM "cust.db" c, "sale.db" s WHERE c.Id = s.Cust AND s.Amount > 0 AND c.Town <> 'Рига' GROUP BY s.City ORDER BY 3 DESC, 1)",
    R"(SELECT s.City, COUNT(*) FROM "sale.db" s, "cust.db" c WHERE s.City = c.Town GROUP BY s.City)",
    R"(SELECT c.Town, COUNT(*), SUM(s.Amount) FROM "cust.db" c, "sale.db" s WHERE c.Id = s.Cust AND s.City = 'Омск' GROUP BY c.Town)",
    R"(SELECT a.City, COUNT(*), SUM(b.Amount) FROM "sale.db" a, "sale.db" b WHERE a.Cust = b.Cust AND a.Day = b.Day GROUP BY a.City)",
    R"(SELECT COUNT(*), SUM(s.Amount), MAX(c.Name) FROM "cust.db" c, "sale.db" s WHERE c.Id = s.Cust)",
    R"(SELECT c.Town, COUNT(*) FROM "cust.db" c, "empty.db" e WHERE c.Id = e.A GROUP BY c.Town)",
    R"(SELECT r.Rate, COUNT(*), SUM(s.Amount) FROM "sale.db" s, "rate.db" r WHERE s.Cust = r.Code GROUP BY r.Rate)",
    R"(SELECT s.City, COUNT(*), SUM(r.Rate) FROM "rate.db" r, "sale.db" s WHERE r.Code = s.Amount GROUP BY s.City)",
    R"(SELECT w.Tag, COUNT(*), SUM(s.Amount) FROM "sale.db" s, "whole.db" w WHERE s.Cust = w.Code GROUP BY w.Tag)",
    R"(SELECT w.Tag, COUNT(*), MIN(s.City) FROM "whole.db" w, "sale.db" s WHERE w.Code = s.Amount GROUP BY w.Tag)",
};

TEST_F(ArrayQuery, AnswersAsSqliteDoes) {
    for (const char* sql : kDirect) EXPECT_TRUE(expectSame(QString::fromUtf8(sql))) << sql;
}

// The same after records are deleted, changed and added by earlier
// statements of the connection.
TEST_F(ArrayQuery, AnswersAsSqliteDoesAfterChanges) {
    const auto change = [this](const char* sql) { db->prepare(QString::fromUtf8(sql))->run(); };
    change(R"(DELETE FROM "sale.db" WHERE No = 3 OR No = 10)");
    change(R"(UPDATE "sale.db" SET City = 'Тверь', Amount = 0.6 WHERE No = 1)");
    change(R"(INSERT INTO "sale.db" (No, Cust, City, Amount) VALUES (13, 60, 'Рига', 0.35))");
    change(R"(DELETE FROM "cust.db" WHERE Name = 'Вера')");
    for (const char* sql : kDirect) EXPECT_TRUE(expectSame(QString::fromUtf8(sql))) << sql;
}

// The same on table files of both formats (BCD money, alpha texts, dates,
// memos), a join across the formats among them.
TEST_F(ArrayQuery, AnswersAsSqliteDoesOnTableFiles) {
    TempFolder folder;
    testsupport::CopyDemoTables(folder.Path());
    engine::OpenOptions options;
    options.rules = std::make_shared<engine::PatternFormatRules>();
    options.trace = traceSink();
    db = engine::OpenDatabase(folder.Path(), std::make_shared<engine::AliasCatalog>(), options);
    const char* const kStatements[] = {
        R"(SELECT c.City, COUNT(*), SUM(o.Paid), MIN(o.SaleDate), MAX(c.Company) FROM "customer.%1" c, "orders.%2" o WHERE c.CustNo = o.CustNo GROUP BY c.City)",
        R"(SELECT o.CustNo, SUM(o.Paid), AVG(o.Paid), COUNT(o.ShipDate) FROM "orders.%1" o GROUP BY o.CustNo ORDER BY 2 DESC, 1)",
        R"(SELECT i.PartNo, SUM(i.Qty), SUM(i.Discount), MAX(i.Discount), AVG(i.Qty) FROM "items.%2" i GROUP BY i.PartNo)",
        R"(SELECT p.Descr, SUM(i.Qty), COUNT(*) FROM "parts.%1" p, "items.%2" i WHERE p.PartNo = i.PartNo AND i.Qty > 1 GROUP BY p.Descr ORDER BY p.Descr)",
        R"(SELECT o.SaleDate, COUNT(*), SUM(o.Paid) FROM "orders.%1" o WHERE o.SaleDate >= '01.01.2024' GROUP BY o.SaleDate)",
        R"(SELECT COUNT(*), SUM(p.Price), MIN(p.Descr), MAX(p.Price) FROM "parts.%2" p WHERE p.OnHand > 100)",
        R"(SELECT c.City, c.Since, COUNT(*) FROM "customer.%1" c GROUP BY c.City, c.Since)",
    };
    const char* const kFormats[][2] = {{"db", "db"}, {"dbf", "dbf"}, {"db", "dbf"}, {"dbf", "db"}};
    for (const auto& f : kFormats)
        for (const char* sql : kStatements) {
            QString text = QString::fromUtf8(sql);
            text.replace(QStringLiteral("%1"), QLatin1String(f[0]));
            text.replace(QStringLiteral("%2"), QLatin1String(f[1]));
            EXPECT_TRUE(expectSame(text)) << text.toStdString();
        }
}

// A statement prepared once and run again, as a refresh runs it, after its
// first run changed what SQLite plans with (an index built, a filter seen).
TEST_F(ArrayQuery, AnswersAsSqliteDoesWhenRunAgain) {
    const QString sql = QString::fromUtf8(
        R"(SELECT c.Town, COUNT(*), SUM(s.Amount), AVG(s.Money) FROM "cust.db" c, "sale.db" s )"
        R"(WHERE c.Id = s.Cust AND s.Cust = 20 AND c.Town = 'Омск' GROUP BY c.Town)");
    auto query = db->prepare(sql);
    for (int run = 0; run < 3; ++run) {
        const auto direct = query->run();
        const Answer stepped = answer(sql, false);
        ASSERT_TRUE(direct.result && stepped.result);
        EXPECT_EQ(ResultText(*direct.result), ResultText(*stepped.result)) << run;
    }
}

// What only SQLite's way takes gives SQLite's answer, errors included.
TEST_F(ArrayQuery, LeavesOtherStatementsToSqlite) {
    catalog->add(QStringLiteral("big.db"),
                 {{QStringLiteral("G"), ftInteger, 0}, {QStringLiteral("N"), ftInteger, 0}},
                 {{I(1), I(std::numeric_limits<qint64>::max())}, {I(1), I(1)}, {I(2), I(5)}});
    catalog->add(QStringLiteral("zero.db"),
                 {{QStringLiteral("G"), ftInteger, 0}, {QStringLiteral("V"), ftFloat, 0}},
                 {{I(1), R(0.0)},
                  {I(1), R(-0.0)},
                  {I(2), R(-0.0)},
                  {I(2), R(0.0)},
                  {I(3), R(std::numeric_limits<double>::quiet_NaN())}});
    const char* const kLeft[] = {
        R"(SELECT b.G, SUM(b.N) FROM "big.db" b GROUP BY b.G)",  // SQLite's "integer overflow"
        R"(SELECT z.G, MIN(z.V), MAX(z.V) FROM "zero.db" z GROUP BY z.G)",
        R"(SELECT z.V, COUNT(*) FROM "zero.db" z GROUP BY z.V)",
        R"(SELECT z.G, COUNT(z.V) FROM "zero.db" z GROUP BY z.G)",  // a NaN is SQLite's null
        R"(SELECT s.City, COUNT(*) FROM "sale.db" s GROUP BY s.City HAVING COUNT(*) > 1)",
        R"(SELECT s.City, SUM(s.Amount) FROM "sale.db" s WHERE s.City LIKE '%ск' GROUP BY s.City)",
        R"(SELECT s.City, SUM(s.Amount) FROM "sale.db" s WHERE s.Qty > 1 OR s.Qty < -1 GROUP BY s.City)",
        R"(SELECT s.City, COUNT(DISTINCT s.Cust) FROM "sale.db" s GROUP BY s.City)",
        R"(SELECT s.City, SUM(s.Amount * 2) FROM "sale.db" s GROUP BY s.City)",
        R"(SELECT s.Cust, SUM(s.Amount) FROM "sale.db" s GROUP BY s.Cust ORDER BY 2)",
        R"(SELECT s.City, COUNT(*) FROM "sale.db" s GROUP BY s.City ORDER BY 2)",
        R"(SELECT c.Town, COUNT(*) FROM "cust.db" c LEFT JOIN "sale.db" s ON c.Id = s.Cust GROUP BY c.Town)",
        R"(SELECT c.Town, COUNT(*) FROM "cust.db" c, "sale.db" s WHERE c.Id < s.Cust GROUP BY c.Town)",
        R"(SELECT s.City, s.No FROM "sale.db" s WHERE s.Qty > 1)",
        R"(SELECT s.Cust, COUNT(*) FROM "sale.db" s WHERE s.Cust = :c GROUP BY s.Cust)",
    };
    for (const char* sql : kLeft) {
        const QString text = QString::fromUtf8(sql);
        if (text.contains(u':')) {
            // A parameter: prepared and given a value.
            engine::SetArrayQueriesEnabled(true);
            const long before = engine::ArrayQueriesAnswered();
            auto q = db->prepare(text);
            q->params()[0].set(I(20), ftInteger);
            EXPECT_EQ(ResultText(*q->run().result), QStringList({"20|4"}));
            EXPECT_EQ(engine::ArrayQueriesAnswered(), before) << sql;
            continue;
        }
        EXPECT_FALSE(expectSame(text)) << sql;
    }
    EXPECT_TRUE(answer(QString::fromUtf8(kLeft[0]), true)
                    .error.contains(QStringLiteral("integer overflow")));
}

}  // namespace
}  // namespace enginetest
