// qg-engine generate: the statement a working file makes, printed with its
// GROUP BY list and used parameters, then run by qg-engine sql; replace
// values typed as a user would, format settings for range checks, and the
// errors that end with status 2.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include <map>
#include "engine/DemoAlias.h"

#include "platform/rtl/TestFiles.h"
#include "rtl/CodePage.h"
#include "support/QtPrinters.h"
#include "tables/TableFile.h"

namespace {

struct Outcome {
    int status = -1;
    QString out;
    QString err;
};

// The working file of one table of the alias, with its first group as the
// designer saves it: every row, those not given unchosen without operator.
QString OneTable(const char* alias, const char* table, const char* clone, int fields,
                 const std::map<int, const char*>& rows) {
    QString text = QStringLiteral(
                       "[Data Base]\nAlias=:%1:\n[Table Count]\nCount=1\n[Table Info]\n"
                       "Table1=%2\n[%2]\n0=1\n1=%3\n[CountCond]\n%3=1\n[Cond %3 0]\n")
                       .arg(QLatin1String(alias), QLatin1String(table), QLatin1String(clone));
    for (int r = 1; r <= fields + 1; ++r) {
        const auto it = rows.find(r);
        text += QString::number(r) + u'=' +
                (it != rows.end() ? QString::fromUtf8(it->second)
                                  : QLatin1String(r <= fields ? "0,0," : "0,2,")) +
                u'\n';
    }
    return text;
}

class QgEngineGenerate : public ::testing::Test {
protected:
    QgEngineGenerate() {
        const QDir demo(engine::BundledDemoFolder());
        for (const QString& f : demo.entryList(QDir::Files))
            QFile::copy(demo.filePath(f), folder.PathOf(f));
        // orders.db with the fields of the designer's worked example.
        tables::TableInfo info;
        info.fields = {{QStringLiteral("No"), ftInteger}, {QStringLiteral("Name"), ftString, 20}};
        auto writer = tables::CreateTable(example.PathOf(QStringLiteral("orders.db")), info);
        writer->Append({tables::Value::Int(100), tables::Value::Text(QStringLiteral("Иванов"))});
        writer->Append({tables::Value::Int(100), tables::Value()});
        writer->Append({tables::Value::Int(101), tables::Value::Text(QStringLiteral("Петров"))});
        writer->Commit();
        windir.WriteBytes(
            QStringLiteral("aliases.ini"),
            QStringLiteral("[DEMO]\nDRIVER=STANDARD\nPATH=%1\n[EX]\nDRIVER=STANDARD\nPATH=%2\n")
                .arg(folder.Path(), example.Path())
                .toUtf8());
    }
    Outcome run(const QStringList& args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QUERYGEN_WINDIR"), windir.Path());
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(QG_ENGINE_TOOL), args);
        p.waitForFinished(-1);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }
    // Writes the working file and generates from it.
    Outcome generate(const QString& text, const QStringList& options = {}) {
        files.WriteBytes(QStringLiteral("q.qdf"), rtl::ToAnsi(text));
        return run(QStringList{QStringLiteral("generate")} + options +
                   QStringList{files.PathOf(QStringLiteral("q.qdf"))});
    }
    Outcome sql(const char* alias, const QString& statement, const QStringList& options = {}) {
        return run(
            QStringList{QStringLiteral("sql"), QStringLiteral("--alias"), QLatin1String(alias)} +
            options + QStringList{statement});
    }
    TempFolder folder;
    TempFolder example;
    TempFolder files;
    TempFolder windir;
};

TEST_F(QgEngineGenerate, PrintsTheWorkedExampleThatThenRuns) {
    const Outcome o =
        generate(OneTable("EX", "orders.db", "orders_db_1", 2, {{1, "1,1,100"}, {2, "0,18,"}}));
    ASSERT_EQ(o.status, 0) << o.err.toStdString();
    const QString statement = QStringLiteral(
        R"~(SELECT  orders_db_1."No" From  "orders.db" orders_db_1 Where ((( (orders_db_1."No" = "100") AND ((orders_db_1."Name"  IS NOT NULL))))))~");
    EXPECT_EQ(o.out, statement + QStringLiteral("\nGROUP: \nPARAMS: 0\n"));
    EXPECT_EQ(sql("EX", statement).out, QStringLiteral("No\r\n100\r\n"));
}

TEST_F(QgEngineGenerate, AReplaceMakesAnUpdateThatChangesOnlyItsOwnField) {
    const QString value = QStringLiteral(R"~(1", customer_db_1."City" = "x)~");
    const Outcome o =
        generate(OneTable("DEMO", "customer.db", "customer_db_1", 5, {{2, "0,1,Петров М.И."}}),
                 {QStringLiteral("--replace"), QStringLiteral("customer_db_1.Company=") + value});
    ASSERT_EQ(o.status, 0) << o.err.toStdString();
    const QString update = o.out.section(u'\n', 0, 0);
    EXPECT_TRUE(update.startsWith(QStringLiteral(
        R"~(UPDATE  "customer.db" customer_db_1 SET customer_db_1."Company" = "1"", customer_db_1.""City"" = ""x" Where )~")))
        << update.toStdString();
    const Outcome changed = sql("DEMO", update);
    EXPECT_EQ(changed.out, QStringLiteral("1 records changed\n")) << changed.err.toStdString();
    EXPECT_EQ(
        sql("DEMO", QStringLiteral(
                        R"~(SELECT c.Company, c.City FROM "customer.db" c WHERE c.CustNo = 1003)~"))
            .out,
        QStringLiteral(R"~(Company,City
"1"", customer_db_1.""City"" = ""x",Омск
)~")
            .replace(u'\n', QStringLiteral("\r\n")));
}

TEST_F(QgEngineGenerate, PrintsGroupsParametersAndOrderAndChecksRangesByTheFormatSettings) {
    const QString items =
        OneTable("DEMO", "items.db", "items_db_1", 5, {{1, "1,6,\\\\Num\\\\"}}) +
        QStringLiteral(
            "[CalcCount]\n1=1\n[Cond Calc 0]\n"
            "1=Total,SUM(items_db_1.\"Qty\")\n[Parameters]\nParamCount=1\n"
            "Par0=Num\\\\Номер\\\\100\\\\\n[Sort]\n0=items_db_1.\"OrderNo\" DESC\n");
    const Outcome o = generate(items);
    ASSERT_EQ(o.status, 0) << o.err.toStdString();
    EXPECT_EQ(
        o.out,
        QStringLiteral(
            R"~(SELECT  items_db_1."OrderNo" , SUM(items_db_1."Qty") as Total From  "items.db" items_db_1 Where ((( (items_db_1."OrderNo" >= :Num)))) GROUP BY  items_db_1."OrderNo" ORDER BY items_db_1."OrderNo" DESC
GROUP:  items_db_1."OrderNo"
PARAMS: 1
Num\\Целое число (-+ 2147483647)\\Номер\\100\\
)~"));

    const QString since = OneTable("DEMO", "customer.db", "customer_db_1", 5,
                                   {{1, "1,0,"}, {5, "0,9,01-01-1995/31-12-1999"}});
    const QStringList dashes{QStringLiteral("--short-date"), QStringLiteral("dd-mm-yyyy")};
    const Outcome dated = generate(since, dashes);
    ASSERT_EQ(dated.status, 0) << dated.err.toStdString();
    EXPECT_TRUE(dated.out.contains(QStringLiteral(R"~( BETWEEN "01-01-1995" AND "31-12-1999")~")));
    EXPECT_EQ(sql("DEMO", dated.out.section(u'\n', 0, 0), dashes).out,
              QStringLiteral("CustNo\r\n1001\r\n1002\r\n"));
    const Outcome dotted =
        generate(since, {QStringLiteral("--short-date"), QStringLiteral("dd.mm.yyyy")});
    EXPECT_EQ(dotted.status, 2);
    EXPECT_EQ(dotted.err, QStringLiteral("Введите нормальные даты, пожалуйста!\n"));

    const QString paid =
        OneTable("DEMO", "orders.db", "orders_db_1", 6, {{1, "1,0,"}, {5, "0,9,45,25/99,99"}});
    const QStringList comma{QStringLiteral("--decimal-separator"), QStringLiteral(",")};
    const Outcome money = generate(paid, comma);
    ASSERT_EQ(money.status, 0) << money.err.toStdString();
    EXPECT_EQ(sql("DEMO", money.out.section(u'\n', 0, 0), comma).out,
              QStringLiteral("OrderNo\r\n101\r\n104\r\n"));
}

TEST_F(QgEngineGenerate, ErrorsGoToStandardErrorWithStatusTwo) {
    const QString customer =
        OneTable("DEMO", "customer.db", "customer_db_1", 5, {{2, "0,1,Петров М.И."}});
    const QString two = QStringLiteral(
        "[Data Base]\nAlias=:DEMO:\n[Table Count]\nCount=2\n[Table Info]\nTable1=orders.db\n"
        "Table2=items.db\n[orders.db]\n0=1\n1=orders_db_1\n[items.db]\n0=1\n1=items_db_1\n"
        "[CountCond]\norders_db_1=1\nitems_db_1=1\n");
    const struct {
        QString text;
        QStringList options;
        const char* err;
    } cases[] = {
        {two, {}, "Вы не выбрали какие поля Вам показать !?\n"},
        {customer,
         {"--replace", "customer_db_1.Nope=1"},
         "--replace names no field row: customer_db_1.Nope\n"},
        {customer, {"--replace", "nothing"}, "--replace takes CLONE.FIELD=TEXT: nothing\n"},
        {two + QStringLiteral("[Cond orders_db_1 0]\n1=1,1,100\n"),
         {"--replace", "orders_db_1.OrderNo=5"},
         "Операцию замены можно проводить только с одной таблицей. Пока.\n"},
    };
    for (const auto& c : cases) {
        const Outcome o = generate(c.text, c.options);
        EXPECT_EQ(o.status, 2) << c.err;
        EXPECT_EQ(o.err, QString::fromUtf8(c.err));
        EXPECT_EQ(o.out, QString());
    }
    const Outcome missing =
        run({QStringLiteral("generate"), files.PathOf(QStringLiteral("none.qdf"))});
    EXPECT_EQ(missing.status, 2);
    EXPECT_FALSE(missing.err.isEmpty());
}

}  // namespace
