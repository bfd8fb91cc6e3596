// A small sales database behind the alias DEMO (local tables) and a server
// alias SRV that asks for a login, both in memory, installed in the default
// session for each test; format settings with dd.mm.yyyy dates.
#pragma once

#include <gtest/gtest.h>

#include <QStringList>
#include <memory>
#include <ostream>

#include "db/DataSet.h"
#include "db/MemoryAliases.h"
#include "rtl/Exceptions.h"
#include "rtl/FormatSettings.h"
#include "support/QtPrinters.h"

namespace dbtest {

inline engine::Value S(const char* text) {
    return engine::Value{QString::fromUtf8(text)};
}
inline engine::Value I(qint64 n) {
    return engine::Value{n};
}
inline engine::Value F(double d) {
    return engine::Value{d};
}
inline engine::Value D(int y, int m, int d) {
    return engine::Value{QDate(y, m, d)};
}
inline const engine::Value kNull{};

inline QString U(const char* text) {
    return QString::fromUtf8(text);
}

rtl::FormatSettings TestSettings();

// The values of one field over the records shown, from the first on; the
// current record is left where it was.
QStringList Column(TDataSet& dataSet, const QString& fieldName);

class DbTest : public ::testing::Test {
protected:
    DbTest();
    ~DbTest() override;

    // What the memory table holds now, one "a|b|c" line per record.
    QStringList TableRows(const QString& name) const;

    rtl::ScopedFormatSettings settings_{TestSettings()};
    std::shared_ptr<db::MemoryAliases> aliases = std::make_shared<db::MemoryAliases>();
    std::shared_ptr<engine::MemoryCatalog> demo;
    std::shared_ptr<engine::MemoryCatalog> server;
};

}  // namespace dbtest
