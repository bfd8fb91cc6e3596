// Thin RAII wrappers over the SQLite C interface: a database handle and a
// prepared statement. Every failure becomes an EDBEngineError carrying
// SQLite's own message and result code.
#pragma once

#include <sqlite3.h>

#include <QByteArray>
#include <QString>
#include <memory>

#include "rtl/Exceptions.h"

namespace engine {

// Raises EDBEngineError for a result code other than SQLITE_OK, SQLITE_ROW
// and SQLITE_DONE, with the database's error message when there is one.
void CheckSqlite(sqlite3* db, int rc);
[[noreturn]] void ThrowSqlite(sqlite3* db, int rc);

class SqliteDatabase {
public:
    // Opens (or creates) a database file; ":memory:" gives a private one.
    explicit SqliteDatabase(const QString& path = QStringLiteral(":memory:"));
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    sqlite3* handle() const { return db_; }
    // Runs statements that return nothing worth reading.
    void exec(const QString& sql);
    qint64 changes() const;

private:
    sqlite3* db_ = nullptr;
};

class SqliteStatement {
public:
    SqliteStatement(const SqliteDatabase& db, const QString& sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    sqlite3_stmt* handle() const { return stmt_; }
    int parameterCount() const;
    void bindNull(int index);
    void bindInt(int index, qint64 value);
    void bindDouble(int index, double value);
    void bindText(int index, const QString& value);
    void bindBlob(int index, const QByteArray& value);

    // Steps once; true while a row is available.
    bool step();
    void reset();

    int columnCount() const;
    QString columnName(int column) const;
    int columnType(int column) const;  // SQLITE_INTEGER ... SQLITE_NULL
    qint64 columnInt(int column) const;
    double columnDouble(int column) const;
    QString columnText(int column) const;
    QByteArray columnBlob(int column) const;

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace engine
