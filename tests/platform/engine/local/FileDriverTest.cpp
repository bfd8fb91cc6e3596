// The standard driver on real table files (copies of the demo tables):
// listing, naming, the program's statements, changes written back and read
// by a fresh load, failed writes and rollbacks that leave the files as
// they were, decoding once while a file is unchanged, the first start's
// DEMO alias, and results copied into new tables.
#include <QDir>
#include <QFile>
#include <QThread>

#include "engine/AliasCatalog.h"
#include "engine/DemoAlias.h"
#include "engine/Drivers.h"
#include "engine/local/CopyTable.h"
#include "platform/engine/EngineFixture.h"
#include "platform/rtl/TestFiles.h"
#include "rtl/Exceptions.h"
#include "rtl/StringList.h"
#include "support/DemoTables.h"
#include "tables/TableFile.h"

namespace enginetest {
namespace {

// Runs SQL through the standard driver against copies of the demo tables in a temporary folder,
// made anew for each fixture test. Statements go through the shared connection db, while open()
// gives a second connection to the same folder and aliases, which has decoded nothing yet and so
// shows what really reached the files. Where a file must not change at all, its bytes are compared
// before and after. Some tests also go below SQL to the table readers and writers, and the last
// one works without the fixture, on the folder that a first start fills.
class EngineFiles : public ::testing::Test {
protected:
    EngineFiles() {
        testsupport::CopyDemoTables(folder.Path());
        db = open();
    }
    // The alias catalogue is shared, not copied, between the connections opened here. An empty
    // trace sink is the default, and the tests that count reads pass their own.
    std::unique_ptr<engine::DriverConnection> open(engine::TraceSink trace = {}) {
        engine::OpenOptions options;
        options.rules = std::make_shared<engine::PatternFormatRules>();
        options.trace = std::move(trace);
        return engine::OpenDatabase(folder.Path(), aliases, options);
    }
    QStringList rows(engine::DriverConnection& c, const QString& sql) {
        return ResultText(c.prepare(sql)->open());
    }
    QStringList rows(const QString& sql) { return rows(*db, sql); }
    qint64 run(const QString& sql) { return db->prepare(sql)->run().changed; }

    // The order of these members matters: the alias catalogue takes its path from the folder, and
    // destruction runs backwards, so the connection goes before the folder it works in.
    TempFolder folder;
    std::shared_ptr<engine::AliasCatalog> aliases =
        std::make_shared<engine::AliasCatalog>(folder.PathOf(QStringLiteral("aliases.ini")));
    std::unique_ptr<engine::DriverConnection> db;
};

TEST_F(EngineFiles, ListsTablesWithTheirExtensions) {
    EXPECT_EQ(db->tableNames(false),
              QStringList({"customer.db", "customer.dbf", "items.db", "items.dbf", "orders.db",
                           "orders.dbf", "parts.db", "parts.dbf"}));
    std::vector<TFieldType> types;
    for (const auto& c : db->tableColumns(QStringLiteral("parts.db"))) types.push_back(c.type);
    // The two binary fields keep separate types, ftGraphic for the picture and ftBlob for the
    // other.
    EXPECT_EQ(types,
              std::vector<TFieldType>({ftInteger, ftString, ftCurrency, ftInteger, ftGraphic, ftBlob}));
}

// The alias is added after db was opened and is still found, because db holds the same catalogue
// object and the name is resolved when the statement runs.
TEST_F(EngineFiles, TablesOpenByRelativeNameFullPathAnyCaseOrAlias) {
    TStringList params;
    params.Add(QStringLiteral("PATH=") + folder.Path());
    aliases->add(QStringLiteral("HERE"), QStringLiteral("STANDARD"), params);
    for (const QString& name :
         {QStringLiteral("customer.db"), QStringLiteral("CUSTOMER.DB"), QStringLiteral("customer"),
          folder.PathOf(QStringLiteral("customer.db")), QStringLiteral(":HERE:customer.db")}) {
        EXPECT_EQ(rows(QStringLiteral(R"~(SELECT COUNT(*) FROM "%1" c)~").arg(name)),
                  QStringList({"6"}))
            << name.toStdString();
    }
    // contains compares whole rows, so the Cyrillic letters and the quotation marks must both come
    // through the dBase file's encoding exactly.
    EXPECT_TRUE(
        rows(QStringLiteral(R"~(SELECT c.Company FROM "customer.dbf" c WHERE c.CustNo = 1005)~"))
            .contains(QStringLiteral("ООО «Север»")));
    EXPECT_THROW(rows(QStringLiteral(R"~(SELECT * FROM "nosuch.db")~")), EDBEngineError);
}

// One statement text serves both formats, with the extension put in for each %1. The per cent sign
// of the LIKE pattern survives arg() because no digit follows it. The quoted dates are read day
// first, and both formats must give the same single total.
TEST_F(EngineFiles, ProgramsStatementsRunOnParadoxAndDbase) {
    for (const char* ext : {"db", "dbf"}) {
        const QString sql =
            QStringLiteral(
                R"~(SELECT  customer_%1_1."Company", SUM(orders_%1_1."Paid") as Total From  "customer.%1" customer_%1_1, "orders.%1" orders_%1_1 Where ((( (orders_%1_1."SaleDate" BETWEEN "01.01.2024" AND "31.12.2024") AND ((customer_%1_1."City"  LIKE "М%")))) AND (customer_%1_1."CustNo"=orders_%1_1."CustNo")) GROUP BY  customer_%1_1."Company" ORDER BY Total DESC)~")
                .arg(QLatin1String(ext));
        EXPECT_EQ(rows(sql), QStringList({"Иванов и сыновья|1250.5"})) << ext;
    }
}

TEST_F(EngineFiles, ChangesAreWrittenBackAndReadByAFreshLoad) {
    EXPECT_EQ(
        run(QStringLiteral(
            R"~(UPDATE  "orders.db" orders_db_1 SET orders_db_1."Notes" = "Новая заметка", orders_db_1."Paid" = "7.5" Where ( (orders_db_1."OrderNo" = "102")))~")),
        1);
    EXPECT_EQ(
        run(QStringLiteral(
            R"~(DELETE From  "orders.dbf" orders_dbf_1 Where ( (orders_dbf_1."ShipDate"  IS NULL)))~")),
        2);
    EXPECT_EQ(run(QStringLiteral(R"~(INSERT INTO "parts.db" (PartNo, Descr) VALUES (5, "Винт"))~")),
              1);
    // A connection of its own has none of db's records in memory, so the values below come from
    // the files.
    auto fresh = open();
    EXPECT_EQ(
        rows(*fresh, QStringLiteral(
                         R"~(SELECT o.Notes, o.Paid FROM "orders.db" o WHERE o.OrderNo = 102)~")),
        QStringList({"Новая заметка|7.5"}));
    // Six orders less the two deleted ones; only the dBase copy of the table lost records.
    EXPECT_EQ(rows(*fresh, QStringLiteral(R"~(SELECT COUNT(*) FROM "orders.dbf" o)~")),
              QStringList({"4"}));
    // ORDER BY 1 sorts by Descr, so the new part 5 comes before part 4. Its Picture was never
    // given and reads as blank.
    EXPECT_EQ(
        rows(
            *fresh,
            QStringLiteral(
                R"~(SELECT p.Descr, p.Picture FROM "parts.db" p WHERE p.PartNo >= 4 ORDER BY 1)~")),
        QStringList({"Винт|", "Шайба 8 мм|"}));
    // The independent reader sees the change too.
    auto reader = tables::OpenTable(folder.PathOf(QStringLiteral("orders.dbf")));
    tables::Record r;
    int count = 0;
    while (reader->Next(r)) ++count;
    EXPECT_EQ(count, 4);
}

// The new text has 19 characters. With no WHERE the update covers every customer, and none of them
// may change. The query at the end goes through the same connection, so the refused values must be
// gone from its memory as well as absent from the file.
TEST_F(EngineFiles, FailedWriteLeavesTheFileAsItWas) {
    const QByteArray before = folder.ReadBytes(QStringLiteral("customer.db"));
    // Phone holds 15 characters: the writer refuses, the file stays.
    EXPECT_THROW(
        run(QStringLiteral(R"~(UPDATE "customer.db" c SET c.Phone = "0123456789012345678")~")),
        EDBEngineError);
    EXPECT_EQ(folder.ReadBytes(QStringLiteral("customer.db")), before);
    EXPECT_EQ(
        rows(QStringLiteral(R"~(SELECT c.Phone FROM "customer.db" c WHERE c.CustNo = 1001)~")),
        QStringList({"495-111-22-33"}));
}

TEST_F(EngineFiles, RollbackLeavesTheFilesUntouchedAndCommitWrites) {
    const QByteArray before = folder.ReadBytes(QStringLiteral("items.db"));
    db->startTransaction(tiDirtyRead);
    run(QStringLiteral(R"~(UPDATE "items.db" i SET i.Qty = 0)~"));
    // Inside a transaction the file keeps its old bytes; the change waits for the commit.
    EXPECT_EQ(folder.ReadBytes(QStringLiteral("items.db")), before);
    db->rollback();
    EXPECT_EQ(folder.ReadBytes(QStringLiteral("items.db")), before);
    // Asked on the connection that made the change: after the rollback it must answer with the old
    // total, not with the zeros it held a moment ago.
    EXPECT_EQ(rows(QStringLiteral(R"~(SELECT SUM(i.Qty) FROM "items.db" i)~")),
              QStringList({"34"}));
    // This isolation level is refused, and the refusal must leave the connection able to start a
    // transaction with tiDirtyRead straight after.
    EXPECT_THROW(db->startTransaction(tiReadCommitted), EDBEngineError);
    db->startTransaction(tiDirtyRead);
    run(QStringLiteral(R"~(UPDATE "items.db" i SET i.Qty = 0)~"));
    db->commit();
    // The unnamed connection lives until the end of the whole expression, long enough for rows to
    // finish with it.
    EXPECT_EQ(rows(*open(), QStringLiteral(R"~(SELECT SUM(i.Qty) FROM "items.db" i)~")),
              QStringList({"0"}));
}

// Counts loads by listening to the trace, so the test depends on the wording " read" in those
// messages. The counter is declared before the connection because the sink keeps a reference to
// it.
TEST_F(EngineFiles, TablesAreDecodedOnceWhileTheirFileIsUnchanged) {
    int reads = 0;
    auto traced =
        open({[&reads](engine::TraceCategory c, const QString& t) {
                  if (c == engine::TraceCategory::Misc && t.contains(QStringLiteral(" read")))
                      ++reads;
              },
              engine::kAllTraceCategories});
    const QString count = QStringLiteral(R"~(SELECT COUNT(*) FROM "items.db" i)~");
    rows(*traced, count);
    rows(*traced, count);
    // The second count was answered from the records already decoded.
    EXPECT_EQ(reads, 1);
    // Another connection changes the file: the next statement reads it again.
    run(QStringLiteral(R"~(DELETE FROM "items.db" i WHERE i.OrderNo = 100)~"));
    EXPECT_EQ(rows(*traced, count), QStringList({"6"}));
    EXPECT_EQ(reads, 2);
}

TEST_F(EngineFiles, FieldsAreDecodedAsStatementsNeedThemAndChangesKeepTheRest) {
    QStringList decoded;
    auto traced =
        open({[&decoded](engine::TraceCategory c, const QString& t) {
                  // Takes what follows the first comma and keeps its first three words: a text
                  // shaped like "x read: y, 2 of 6 z" gives "2 of 6".
                  if (c == engine::TraceCategory::Misc && t.contains(QStringLiteral(" read:")))
                      decoded << t.section(u',', 1).trimmed().section(u' ', 0, 2);
              },
              engine::kAllTraceCategories});
    EXPECT_EQ(rows(*traced, QStringLiteral(
                                R"~(SELECT o.OrderNo FROM "orders.db" o WHERE o.CustNo = 1001)~")),
              QStringList({"100", "102"}));
    EXPECT_EQ(rows(*traced,
                   QStringLiteral(R"~(SELECT o.OrderNo FROM "orders.db" o WHERE o.Paid > 300)~")),
              QStringList({"100", "103"}));
    // Read through a connection without the trace, so it adds nothing to the decoded list.
    const QStringList before =
        rows(*open(), QStringLiteral(R"~(SELECT * FROM "orders.db" ORDER BY 1)~"));
    auto q = traced->prepare(
        QStringLiteral(R"~(UPDATE "orders.db" o SET o.Paid = 1 WHERE o.OrderNo = 104)~"));
    EXPECT_EQ(q->run().changed, 1);
    // The first query needs OrderNo and CustNo, which makes 2. The second adds only Paid, and the
    // total grows to 3 because the earlier fields are kept. The update names no new field, yet it
    // decodes all 6, since whole records are written back.
    EXPECT_EQ(decoded, QStringList({"2 of 6", "3 of 6", "6 of 6"}));
    // Every field not named by the statements is written back as it was.
    QStringList after = rows(*open(), QStringLiteral(R"~(SELECT * FROM "orders.db" ORDER BY 1)~"));
    // Sorted by OrderNo from 100, order 104 is at index 4. Paid is now 1, and its other fields are
    // checked here against their known values.
    EXPECT_EQ(after[4], QStringLiteral("104|1004|2023-12-31|2024-01-05|1|"));
    // Puts the old row back in place of the one changed on purpose, so that the comparison covers
    // all the other orders.
    after[4] = before[4];
    EXPECT_EQ(after, before);
}

TEST_F(EngineFiles, CreateTableMakesNewFilesAndKeepsExistingTables) {
    const QByteArray before = folder.ReadBytes(QStringLiteral("items.db"));
    // The name differs from the existing table only in case and still counts as taken, even where
    // the file system would allow both.
    EXPECT_THROW(run(QStringLiteral(R"~(CREATE TABLE "ITEMS.DB" (A INTEGER))~")), EDBEngineError);
    EXPECT_EQ(folder.ReadBytes(QStringLiteral("items.db")), before);
    for (const char* name : {"new.db", "new.dbf"}) {
        run(QStringLiteral(R"~(CREATE TABLE "%1" (Id INTEGER, Name CHAR(12), PRIMARY KEY (Id)))~")
                .arg(QLatin1String(name)));
        run(QStringLiteral(R"~(INSERT INTO "%1" VALUES (1, "Ёж"))~").arg(QLatin1String(name)));
        // Read by a new connection, so the table's structure and its Cyrillic text both come from
        // the file.
        EXPECT_EQ(rows(*open(), QStringLiteral(R"~(SELECT * FROM "%1")~").arg(QLatin1String(name))),
                  QStringList({"1|Ёж"}))
            << name;
        run(QStringLiteral(R"~(DROP TABLE "%1")~").arg(QLatin1String(name)));
        // Dropping removes the file itself, not just the connection's knowledge of it.
        EXPECT_FALSE(QFile::exists(folder.PathOf(QString::fromUtf8(name))));
    }
}

// The second argument of prepare asks for a live result, one whose edits go back to the table. The
// assertion guards the edit, which needs such a result. Row 0 is the only match, and the list
// holds one value for the one selected column. No transaction is open, so the edit must be in the
// file as soon as the call returns.
TEST_F(EngineFiles, LiveEditsReachTheFile) {
    auto r = db->prepare(
                   QStringLiteral(R"~(SELECT c.City FROM "customer.dbf" c WHERE c.CustNo = 1004)~"),
                   true)
                 ->open();
    ASSERT_TRUE(r.isLive());
    r.edit(0, {S("Лондон")});
    EXPECT_EQ(rows(*open(), QStringLiteral(
                                R"~(SELECT c.City FROM "customer.dbf" c WHERE c.CustNo = 1004)~")),
              QStringList({"Лондон"}));
}

TEST_F(EngineFiles, ResultsCopyIntoNewTablesOfEachType) {
    const auto result =
        db
            ->prepare(QStringLiteral(
                R"~(SELECT o.OrderNo, c.Company, o.SaleDate, o.Paid, o.Notes, o.Paid * 2 AS Twice FROM "orders.db" o, "customer.db" c WHERE o.CustNo = c.CustNo ORDER BY o.OrderNo)~"))
            ->open();
    // Each pair gives the new field's name first and the result's column second. Notes is left out
    // because the same mapping also goes to a text table, which takes no memos.
    const std::vector<engine::FieldMapping> mapping = {{"No", "OrderNo"},
                                                       {"Firm", "Company"},
                                                       {"Sold", "SaleDate"},
                                                       {"Paid", "Paid"},
                                                       {"Twice", "Twice"}};
    // The extension of the target picks the format. The same result is copied again and again, so
    // copying must not use it up.
    for (const char* target : {"copy.db", "copy.dbf", "copy.txt"}) {
        const QString path = folder.PathOf(QString::fromUtf8(target));
        // An older table of that name goes with its companions.
        folder.WriteBytes(QString::fromUtf8(target), "old");
        EXPECT_EQ(engine::CopyResultToTable(result, mapping, path), 6) << target;
        const auto back = rows(QStringLiteral(R"~(SELECT * FROM "%1" ORDER BY 1)~").arg(path));
        ASSERT_EQ(back.size(), 6) << target;
        // Twice is computed by the query, 1250.5 * 2 = 2501, and is stored like any other column.
        // Dates and fractions must read back alike from all three formats.
        EXPECT_EQ(back[0], QStringLiteral("100|Иванов и сыновья|2024-01-15|1250.5|2501")) << target;
    }
    // A text table keeps its field descriptions in a companion file with the extension sch.
    EXPECT_TRUE(QFile::exists(folder.PathOf(QStringLiteral("copy.sch"))));
    // Memos go along into tables that hold them; text tables refuse
    // Russian field names and memos.
    EXPECT_EQ(engine::CopyResultToTable(result, {{"Notes", "Notes"}},
                                        folder.PathOf(QStringLiteral("memo.db"))),
              6);
    EXPECT_THROW(engine::CopyResultToTable(result, {{"Фирма", "Company"}},
                                           folder.PathOf(QStringLiteral("ru.txt"))),
                 EDBEngineError);
    // The mapping asks for a column the result does not have, which is an error rather than a
    // blank field.
    EXPECT_THROW(
        engine::CopyResultToTable(result, {{"X", "Nope"}}, folder.PathOf(QStringLiteral("x.db"))),
        EDBEngineError);
}

TEST_F(EngineFiles, DatesAndTimesOfFilesReadExactly) {
    // The days run from year 1 to year 9999 and sit close around the end of 1899 and the leap
    // days. 28 February and 1 March 1900 are neighbours, as 1900 had no leap day, while 2000 had
    // one.
    const QDate days[] = {QDate(1, 1, 1),      QDate(100, 3, 1),    QDate(1899, 12, 29),
                          QDate(1899, 12, 30), QDate(1900, 2, 28),  QDate(1900, 3, 1),
                          QDate(2000, 2, 29),  QDate(2024, 12, 31), QDate(9999, 12, 31)};
    // The last time is one millisecond short of midnight: it must show as 23:59:59 and not round
    // up into the next day.
    const QTime times[] = {QTime(0, 0), QTime(12, 30, 5, 250), QTime(23, 59, 59, 999)};
    for (const char* ext : {".db", ".dbf"}) {
        const bool paradox = QLatin1String(ext) == QLatin1String(".db");
        tables::TableInfo info;
        info.format = paradox ? tables::TableFormat::Paradox : tables::TableFormat::DBase;
        tables::FieldDef d;
        d.name = QStringLiteral("D");
        d.type = ftDate;
        info.fields.push_back(d);
        // Only the Paradox table gets time fields; the dBase table has the date alone. The
        // definition d is reused, since push_back stores a copy.
        if (paradox) {
            d.name = QStringLiteral("T");
            d.type = ftTime;
            info.fields.push_back(d);
            d.name = QStringLiteral("DT");
            d.type = ftDateTime;
            info.fields.push_back(d);
        }
        const QString path = folder.PathOf(QStringLiteral("dates") + QLatin1String(ext));
        auto writer = tables::CreateTable(path, info);
        QStringList expected;
        int i = 0;
        for (const QDate& day : days) {
            // The times repeat every three days, so each of them falls on three of the nine dates.
            const QTime t = times[i++ % 3];
            tables::Record r{tables::Value::Date(QDateToDateTime(day))};
            QString line = day.toString(Qt::ISODate);
            if (paradox) {
                r.push_back(tables::Value::Time(QTimeToDateTime(t)));
                r.push_back(tables::Value::DateTime(QDateTimeToDateTime(QDateTime(day, t))));
                line += u'|' + t.toString(QStringLiteral("HH:mm:ss")) + u'|' +
                        day.toString(Qt::ISODate) + u' ' + t.toString(QStringLiteral("HH:mm:ss"));
            }
            writer->Append(r);
            expected << line;
        }
        // The records must be committed before the query below can read them. It has no ORDER BY,
        // so the rows are expected in the order they were appended.
        writer->Commit();
        EXPECT_EQ(rows(QStringLiteral(R"~(SELECT * FROM "%1")~").arg(path)), expected) << ext;
        // Milliseconds are kept, not only shown.
        if (paradox) {
            // Seconds equal 5 only in 12:30:05.250, which went to the days at indexes 1, 4 and 7,
            // hence 3. The short name dates.db means the file just written by its full path.
            EXPECT_EQ(
                rows(QStringLiteral(
                    R"~(SELECT COUNT(*) FROM "dates.db" d WHERE EXTRACT(SECOND FROM d.T) = 5)~")),
                QStringList({"3"}));
        }
    }
}

// Starts from an empty folder: the first call creates the catalogue with one alias and returns
// true, and the demo tables must then open through that alias. The connection gets its own copy of
// the catalogue, so the entry has to survive copying.
TEST(EngineDemo, FirstStartWritesTheDemoAliasOnACopy) {
    TempFolder windir;
    engine::AliasCatalog aliases(windir.PathOf(QStringLiteral("aliases.ini")));
    EXPECT_TRUE(engine::EnsureAliasCatalogue(aliases));
    EXPECT_EQ(aliases.names(), QStringList({"DEMO"}));
    EXPECT_EQ(aliases.aliasPath(QStringLiteral("DEMO")), windir.PathOf(QStringLiteral("demo")));
    auto db = engine::OpenDatabase(QStringLiteral("DEMO"),
                                   std::make_shared<engine::AliasCatalog>(aliases));
    // The pattern is searched for inside Notes, so the text of that field must be readable in the
    // new folder too.
    auto q = db->prepare(
        QStringLiteral(R"~(SELECT COUNT(*) FROM "orders.db" o WHERE o.Notes LIKE "%Звонить%")~"));
    EXPECT_EQ(ResultText(q->open()), QStringList({"1"}));
    q = db->prepare(QStringLiteral(R"~(UPDATE "parts.dbf" p SET p.OnHand = 1)~"));
    // With no WHERE all four parts change, which shows that the demo tables can be written to.
    EXPECT_EQ(q->run().changed, 4);
    // A catalogue that exists is left alone.
    EXPECT_FALSE(engine::EnsureAliasCatalogue(aliases));
}

}  // namespace
}  // namespace enginetest
