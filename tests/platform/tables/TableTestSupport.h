// Helpers of the table tests: a temporary folder, writing and reading back a
// whole table, and readable output of values.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "rtl/Exceptions.h"
#include "tables/TableFile.h"

namespace tables {

inline void PrintTo(const Value& v, std::ostream* os) {
    *os << v.ToDebugString().toStdString();
}

}  // namespace tables

namespace tabletest {

using tables::FieldDef;
using tables::Record;
using tables::TableInfo;
using tables::Value;

inline FieldDef Field(const QString& name, TFieldType type, int size = 0, int decimals = 0,
                      int native = 0) {
    return FieldDef{name, type, size, decimals, native};
}

inline void WriteTable(const QString& path, const TableInfo& info,
                       const std::vector<Record>& rows) {
    auto w = tables::CreateTable(path, info);
    for (const Record& r : rows) w->Append(r);
    w->Commit();
}

inline std::vector<Record> ReadAll(const QString& path) {
    auto r = tables::OpenTable(path);
    std::vector<Record> rows;
    Record rec;
    while (r->Next(rec)) rows.push_back(rec);
    return rows;
}

inline QByteArray FileBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

inline void PutFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The message of the engine error that fn raises; empty when none.
inline QString EngineError(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const EDBEngineError& e) {
        return e.Message();
    }
    return {};
}

inline QStringList FilesIn(const QString& dir) {
    return QDir(dir).entryList(QDir::Files, QDir::Name);
}

}  // namespace tabletest
