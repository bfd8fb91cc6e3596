// The trace: one callback gets each message with its category, only for the
// categories switched on; texts say what happened.
#include "engine/Drivers.h"
#include "platform/engine/EngineFixture.h"
#include "platform/rtl/TestFiles.h"
#include "rtl/Exceptions.h"
#include "rtl/StringList.h"

namespace enginetest {
namespace {

struct Message {
    engine::TraceCategory category;
    QString text;
};

class EngineTrace : public EngineTest {
protected:
    // The connection reports its end into the log, so it goes first.
    ~EngineTrace() override { db.reset(); }
    void listen(unsigned flags) {
        db->setTrace({[this](engine::TraceCategory c, const QString& t) {
                          log.push_back({c, t});
                      },
                      flags});
    }
    // A bit of work touching each local category.
    void work() {
        rows(QStringLiteral(R"~(SELECT o.Name FROM "orders.db" o WHERE o.No = :n)~"),
             {{I(100), ftInteger}});
        db->startTransaction(tiDirtyRead);
        run(QStringLiteral(R"~(UPDATE "items.db" i SET i.Qty = 1)~"));
        db->commit();
        error(QStringLiteral("SELECT FROM"));
    }
    unsigned seen() const {
        unsigned bits = 0;
        for (const auto& m : log) bits |= static_cast<unsigned>(m.category);
        return bits;
    }
    std::vector<Message> log;
};

TEST_F(EngineTrace, ReportsOnlyTheCategoriesSwitchedOn) {
    using C = engine::TraceCategory;
    for (const unsigned flags :
         {0U, static_cast<unsigned>(C::Prepare),
          static_cast<unsigned>(C::Execute) | static_cast<unsigned>(C::Error),
          static_cast<unsigned>(C::Transaction) | static_cast<unsigned>(C::Misc) |
              static_cast<unsigned>(C::Vendor)}) {
        log.clear();
        listen(flags);
        work();
        EXPECT_EQ(seen(), flags) << flags;
    }
}

TEST_F(EngineTrace, TextsSayWhatHappened) {
    listen(engine::kAllTraceCategories);
    work();
    const auto has = [this](engine::TraceCategory c, const char* part) {
        for (const auto& m : log)
            if (m.category == c && m.text.contains(QString::fromUtf8(part))) return true;
        return false;
    };
    using C = engine::TraceCategory;
    EXPECT_TRUE(has(C::Prepare, R"~(Prepare: SELECT o.Name FROM "orders.db" o WHERE o.No = :n)~"));
    EXPECT_TRUE(has(C::Execute, "5 records changed"));
    EXPECT_TRUE(has(C::Statement, "Fetched 1 records"));
    EXPECT_TRUE(has(C::Transaction, "Start transaction"));
    EXPECT_TRUE(has(C::Transaction, "Commit"));
    EXPECT_TRUE(has(C::Error, "SELECT FROM") || has(C::Error, "Error:"));
    EXPECT_TRUE(has(C::Vendor, "sqlite3_prepare_v2"));
}

TEST(EngineTraceConnect, ConnectAndDisconnectAreReportedWithoutThePassword) {
    TempFolder folder;
    std::vector<Message> log;
    TStringList login;
    login.Add(QStringLiteral("USER NAME=ann"));
    login.Add(QStringLiteral("PASSWORD=s3cr3t-word"));
    engine::OpenOptions options;
    options.trace.callback = [&log](engine::TraceCategory c, const QString& t) {
        log.push_back({c, t});
    };
    options.login = &login;
    {
        auto db = engine::OpenDatabase(folder.Path(), nullptr, options);
        EXPECT_THROW(db->prepare(QStringLiteral("SELECT * FROM \"none.db\"")), EDBEngineError);
    }
    EXPECT_THROW(engine::OpenDatabase(QStringLiteral("NOSUCHALIAS"), nullptr, options),
                 EDBEngineError);
    int connects = 0;
    for (const auto& m : log) {
        EXPECT_FALSE(m.text.contains(QStringLiteral("s3cr3t"))) << m.text.toStdString();
        if (m.category == engine::TraceCategory::Connect) ++connects;
    }
    EXPECT_EQ(connects, 2);
}

}  // namespace
}  // namespace enginetest
