// A small sales database in memory for the engine's statement tests, and
// helpers that run a statement and show its records as text.
#pragma once

#include <gtest/gtest.h>

#include <QStringList>

#include "engine/local/Connection.h"
#include "engine/local/MemoryTable.h"
#include "support/ValueText.h"

namespace enginetest {

using engine::Record;
using engine::Value;

inline Value S(const char* text) {
    return Value{QString::fromUtf8(text)};
}
inline Value I(qint64 n) {
    return Value{n};
}
inline Value D(int y, int m, int d) {
    return Value{QDate(y, m, d)};
}
inline const Value kNull{};

// One record as "a|b|c": dates as yyyy-MM-dd, null as nothing.
using testsupport::RecordText;
QStringList ResultText(const engine::Result& result);

class EngineTest : public ::testing::Test {
protected:
    EngineTest();

    // Prepares and runs; the parameters are given as (value, type) in
    // place order.
    engine::PreparedQuery::Outcome run(
        const QString& sql, const std::vector<std::pair<Value, TFieldType>>& params = {});
    QStringList rows(const QString& sql,
                     const std::vector<std::pair<Value, TFieldType>>& params = {});
    QStringList tableRows(const QString& name) const;
    // The message of the error that preparing and running raises.
    QString error(const QString& sql, const std::vector<std::pair<Value, TFieldType>>& params = {});

    std::shared_ptr<engine::MemoryCatalog> catalog = std::make_shared<engine::MemoryCatalog>();
    std::unique_ptr<engine::Connection> db;
};

}  // namespace enginetest
