// A database per test on the throwaway server, and result helpers.
#include "PgFixture.h"

#include <QDate>

#include "support/ValueText.h"

namespace pgtest {
namespace {

// Stops the server once all tests of the program have run.
class ServerEnvironment : public ::testing::Environment {
public:
    void TearDown() override { PgServer::StopShared(); }
};

// gtest owns registered environments.
[[maybe_unused]] ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new ServerEnvironment);

bool InCi() {
    return qEnvironmentVariable("CI") == QLatin1String("true");
}

}  // namespace

QString RecordText(const engine::Record& record) {
    return testsupport::RecordText(record, testsupport::ValueForm::Exact);
}

QStringList ResultText(const engine::PgResult& result) {
    QStringList lines;
    for (qint64 r = 0; r < result.recordCount(); ++r) lines << RecordText(result.record(r));
    return lines;
}

engine::TraceSink TraceLog::sink(unsigned flags) {
    return {[this](engine::TraceCategory c, const QString& text) { entries.emplace_back(c, text); },
            flags};
}

QStringList TraceLog::texts(engine::TraceCategory category) const {
    QStringList list;
    for (const auto& [c, text] : entries)
        if (c == category) list << text;
    return list;
}

QString TraceLog::all() const {
    QStringList list;
    for (const auto& [c, text] : entries)
        list << QStringLiteral("%1: %2").arg(static_cast<unsigned>(c)).arg(text);
    return list.join(u'\n');
}

void PgTest::SetUp() {
    QString reason;
    server = PgServer::Shared(reason);
    if (server == nullptr) {
        if (InCi()) GTEST_FAIL() << "No PostgreSQL server for the tests: " << reason.toStdString();
        GTEST_SKIP() << "No PostgreSQL server for the tests: " << reason.toStdString();
    }
    static int counter = 0;
    database = QStringLiteral("qgtest%1").arg(++counter);
    engine::PgConnection admin(server->admin());
    admin.exec(QStringLiteral("CREATE DATABASE %1 OWNER %2")
                   .arg(database, admin.quoteIdentifier(server->user())));
    db_ = connect();
}

void PgTest::TearDown() {
    db_.reset();
    if (server == nullptr || database.isEmpty()) return;
    engine::PgConnection admin(server->admin());
    admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(database));
}

std::unique_ptr<engine::PgConnection> PgTest::connect(engine::TraceSink trace) const {
    return std::make_unique<engine::PgConnection>(login(), std::move(trace));
}

QStringList PgTest::rows(const QString& sql, const std::vector<Value>& params) {
    return ResultText(params.empty() ? db().exec(sql) : db().exec(sql, params));
}

QString PgTest::error(const QString& sql) {
    try {
        db().exec(sql);
    } catch (const EDBEngineError& e) {
        return e.Message();
    }
    return {};
}

}  // namespace pgtest
