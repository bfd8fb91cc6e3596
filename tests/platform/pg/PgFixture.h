// The fixture of the driver's tests: each test gets a fresh database on the
// throwaway server, owned by the ordinary test login, and helpers that show
// results as text. Without a server the tests are skipped, and fail in CI.
#pragma once

#include <gtest/gtest.h>

#include <QStringList>
#include <memory>

#include "PgServer.h"
#include "pg/PgConnection.h"
#include "support/QtPrinters.h"

namespace pgtest {

using engine::Value;

// One record as "a|b|c": null as "<null>", dates and times in ISO form,
// bytes in hex.
QString RecordText(const engine::Record& record);
QStringList ResultText(const engine::PgResult& result);

// The trace a connection reports, kept for a test to look at.
struct TraceLog {
    std::vector<std::pair<engine::TraceCategory, QString>> entries;

    engine::TraceSink sink(unsigned flags = engine::kAllTraceCategories);
    QStringList texts(engine::TraceCategory category) const;
    QString all() const;
};

class PgTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The test login's parameters for this test's database.
    engine::PgConnectParams login() const { return server->login(database); }
    std::unique_ptr<engine::PgConnection> connect(engine::TraceSink trace = {}) const;
    // A connection of the test login, opened by SetUp.
    engine::PgConnection& db() { return *db_; }
    QStringList rows(const QString& sql, const std::vector<Value>& params = {});
    // The message of the error the statement raises; empty when it runs.
    QString error(const QString& sql);

    PgServer* server = nullptr;
    QString database;

private:
    std::unique_ptr<engine::PgConnection> db_;
};

}  // namespace pgtest
