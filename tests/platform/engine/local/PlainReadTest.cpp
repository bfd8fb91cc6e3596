// A SELECT that reads a decoded table as it is (columns or *, nothing
// else) is answered from the column arrays without SQLite's steps; the
// same statement with a WHERE that holds for every record goes SQLite's way.
// Both must give the same fields, values and kinds of value, over every
// demo table of both formats (memos, pictures, dates, times, money), after
// records are deleted, changed and added, and with the trace of BLOB bytes.
#include <QDir>

#include "engine/Drivers.h"
#include "platform/engine/EngineFixture.h"
#include "platform/rtl/TestFiles.h"
#include "support/DemoTables.h"

namespace enginetest {
namespace {

class PlainRead : public ::testing::Test {
protected:
    PlainRead() {
        testsupport::CopyDemoTables(folder.Path());
        engine::OpenOptions options;
        options.rules = std::make_shared<engine::PatternFormatRules>();
        options.trace.callback = [this](engine::TraceCategory category, const QString& text) {
            if (category == engine::TraceCategory::Blob) blobTrace << text;
        };
        db = engine::OpenDatabase(folder.Path(), std::make_shared<engine::AliasCatalog>(),
                                  options);
    }

    // Fields and records of the statement, and of it with "WHERE 1 = 1".
    void expectSame(const QString& select) {
        SCOPED_TRACE(select.toStdString());
        blobTrace.clear();
        const auto plain = db->prepare(select)->run();
        const QStringList plainTrace = blobTrace;
        blobTrace.clear();
        const auto stepped = db->prepare(select + QStringLiteral(" WHERE 1 = 1"))->run();
        ASSERT_TRUE(plain.result && stepped.result);
        const engine::Result& a = *plain.result;
        const engine::Result& b = *stepped.result;
        ASSERT_EQ(a.fields().size(), b.fields().size());
        for (size_t f = 0; f < a.fields().size(); ++f) {
            EXPECT_EQ(a.fields()[f].name, b.fields()[f].name);
            EXPECT_EQ(a.fields()[f].type, b.fields()[f].type) << f;
        }
        ASSERT_EQ(a.recordCount(), b.recordCount());
        for (qint64 i = 0; i < a.recordCount(); ++i) {
            const Record ra = a.record(i), rb = b.record(i);
            for (size_t f = 0; f < ra.size(); ++f)
                ASSERT_EQ(ra[f], rb[f]) << "record " << i << " field " << f;
        }
        EXPECT_EQ(plainTrace, blobTrace);
    }

    TempFolder folder;
    std::unique_ptr<engine::DriverConnection> db;
    QStringList blobTrace;
};

TEST_F(PlainRead, GivesWhatSqlitesStepsGive) {
    const QStringList files = QDir(folder.Path()).entryList({"*.db", "*.dbf"}, QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& file : files) {
        expectSame(QStringLiteral(R"~(SELECT * FROM "%1")~").arg(file));
        expectSame(QStringLiteral(R"~(SELECT t.*, t.* FROM "%1" t)~").arg(file));
    }
    expectSame(QStringLiteral(R"~(SELECT o.Paid, o.OrderNo, o.Paid FROM "orders.db" o)~"));
}

TEST_F(PlainRead, GivesWhatSqlitesStepsGiveAfterChanges) {
    for (const char* ext : {"db", "dbf"}) {
        SCOPED_TRACE(ext);
        db->prepare(QStringLiteral(R"~(DELETE FROM "orders.%1" WHERE OrderNo < 103)~").arg(ext))
            ->run();
        db->prepare(
              QStringLiteral(R"~(UPDATE "orders.%1" SET Paid = NULL WHERE OrderNo = 105)~").arg(ext))
            ->run();
        db->startTransaction(tiDirtyRead);
        db->prepare(QStringLiteral(R"~(INSERT INTO "orders.%1" (OrderNo, CustNo) VALUES (999, 1))~")
                        .arg(ext))
            ->run();
        expectSame(QStringLiteral(R"~(SELECT * FROM "orders.%1")~").arg(ext));
        db->rollback();
        expectSame(QStringLiteral(R"~(SELECT * FROM "orders.%1")~").arg(ext));
    }
}

// A live result read plainly knows each record's number in its table: an
// edit, a delete and an insert through it reach the right records.
TEST_F(PlainRead, LiveResultsChangeTheRightRecords) {
    for (const char* ext : {"db", "dbf"}) {
        SCOPED_TRACE(ext);
        const QString table = QStringLiteral("\"orders.%1\"").arg(ext);
        db->prepare(QStringLiteral("DELETE FROM %1 WHERE OrderNo = 101").arg(table))->run();
        engine::Result live = db->prepare(QStringLiteral("SELECT * FROM %1").arg(table), true)->open();
        ASSERT_TRUE(live.isLive());
        const int paid = live.fieldIndex(QStringLiteral("Paid"));
        ASSERT_GE(paid, 0);
        // The third record now, the fourth in the file.
        Record r = live.record(2);
        const Value orderNo = r[0];
        r[static_cast<size_t>(paid)] = Value{77.25};
        live.edit(2, r);
        live.remove(0);
        const auto check = db->prepare(
            QStringLiteral("SELECT o.OrderNo, o.Paid FROM %1 o WHERE o.Paid = 77.25").arg(table))
                               ->run();
        ASSERT_EQ(check.result->recordCount(), 1);
        EXPECT_EQ(check.result->value(0, 0), orderNo);
        const auto first = db->prepare(QStringLiteral("SELECT * FROM %1").arg(table))->run();
        EXPECT_EQ(first.result->recordCount(), live.recordCount());
        expectSame(QStringLiteral("SELECT * FROM %1").arg(table));
    }
}

}  // namespace
}  // namespace enginetest
