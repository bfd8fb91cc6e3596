// RAII wrappers over the SQLite C interface.
#include "engine/local/Sqlite.h"

namespace engine {

// With a handle the message is that of the connection's latest failure, so this has to run before
// another call on db replaces it. Without one, only the general text for rc is available.
void ThrowSqlite(sqlite3* db, int rc) {
    QString message = db != nullptr ? QString::fromUtf8(sqlite3_errmsg(db))
                                    : QString::fromUtf8(sqlite3_errstr(rc));
    if (message.isEmpty()) message = QString::fromUtf8(sqlite3_errstr(rc));
    throw EDBEngineError(message, rc);
}

// SQLITE_ROW and SQLITE_DONE are outcomes of a step, not failures, and pass like SQLITE_OK.
void CheckSqlite(sqlite3* db, int rc) {
    if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE) ThrowSqlite(db, rc);
}

SqliteDatabase::SqliteDatabase(const QString& path) {
    const int rc =
        sqlite3_open_v2(path.toUtf8().constData(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // The handle is allocated even on failure and carries the message.
        const QString message = db_ != nullptr ? QString::fromUtf8(sqlite3_errmsg(db_))
                                               : QString::fromUtf8(sqlite3_errstr(rc));
        // A constructor that throws gets no destructor call, so the handle is closed here, after
        // its message has been copied. Closing a null handle does nothing.
        sqlite3_close(db_);
        db_ = nullptr;
        throw EDBEngineError(message, rc);
    }
    // From here on rc tells the exact cause: a clash on a unique index arrives as 2067 and not as
    // the general constraint code 19. Code that compares error codes must expect the long form.
    sqlite3_extended_result_codes(db_, 1);
}

SqliteDatabase::~SqliteDatabase() {
    // Unlike sqlite3_close, this form accepts statements that are still open: the connection
    // lingers until the last of them is finalized.
    sqlite3_close_v2(db_);
}

void SqliteDatabase::exec(const QString& sql) {
    char* error = nullptr;
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        const QString message =
            error != nullptr ? QString::fromUtf8(error) : QString::fromUtf8(sqlite3_errstr(rc));
        // The text was allocated by SQLite and must go back through sqlite3_free, after the copy
        // above and before the throw.
        sqlite3_free(error);
        throw EDBEngineError(message, rc);
    }
}

qint64 SqliteDatabase::changes() const {
    return sqlite3_changes64(db_);
}

SqliteStatement::SqliteStatement(const SqliteDatabase& db, const QString& sql) : db_(db.handle()) {
    const QByteArray text = sql.toUtf8();
    // Only the first statement in the text is compiled; the null last argument drops whatever
    // follows it. Use exec for several statements.
    CheckSqlite(db_, sqlite3_prepare_v2(db_, text.constData(), static_cast<int>(text.size()),
                                        &stmt_, nullptr));
    // Blank text or a lone comment compiles without error to a null statement, which the other
    // methods could not use.
    if (stmt_ == nullptr) throw EDBEngineError(QStringLiteral("Empty statement"));
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(stmt_);
}

int SqliteStatement::parameterCount() const {
    // This is the highest parameter index, not a count of distinct marks: a statement with only ?5
    // answers 5.
    return sqlite3_bind_parameter_count(stmt_);
}

void SqliteStatement::bindNull(int index) {
    // Parameters count from 1, while result columns count from 0. SQLite refuses a bind on a
    // statement that has been stepped and not yet reset.
    CheckSqlite(db_, sqlite3_bind_null(stmt_, index));
}

void SqliteStatement::bindInt(int index, qint64 value) {
    CheckSqlite(db_, sqlite3_bind_int64(stmt_, index, value));
}

void SqliteStatement::bindDouble(int index, double value) {
    CheckSqlite(db_, sqlite3_bind_double(stmt_, index, value));
}

void SqliteStatement::bindText(int index, const QString& value) {
    const QByteArray text = value.toUtf8();
    // SQLite copies the text, which dies with this call. An empty string is bound as empty text,
    // not as NULL.
    CheckSqlite(db_, sqlite3_bind_text64(stmt_, index, text.constData(),
                                         static_cast<sqlite3_uint64>(text.size()), SQLITE_TRANSIENT,
                                         SQLITE_UTF8));
}

void SqliteStatement::bindBlob(int index, const QByteArray& value) {
    CheckSqlite(db_,
                sqlite3_bind_blob64(stmt_, index, value.constData(),
                                    static_cast<sqlite3_uint64>(value.size()), SQLITE_TRANSIENT));
}

bool SqliteStatement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // ThrowSqlite does not return, so no value is needed after it.
    ThrowSqlite(db_, rc);
}

void SqliteStatement::reset() {
    // The result is ignored because sqlite3_reset only repeats the error of the last step, which
    // step has already raised. Resetting alone would keep the old bindings, hence the second call.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

int SqliteStatement::columnCount() const {
    return sqlite3_column_count(stmt_);
}

QString SqliteStatement::columnName(int column) const {
    return QString::fromUtf8(sqlite3_column_name(stmt_, column));
}

int SqliteStatement::columnType(int column) const {
    // Ask before reading the column in another form: once SQLite has converted the value, the type
    // it reports is undefined.
    return sqlite3_column_type(stmt_, column);
}

qint64 SqliteStatement::columnInt(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

double SqliteStatement::columnDouble(int column) const {
    return sqlite3_column_double(stmt_, column);
}

QString SqliteStatement::columnText(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    // The byte count is taken after the text, so it is the length of the UTF-8 form. A NULL column
    // gives a null pointer and length 0, and so an empty string.
    return QString::fromUtf8(text, sqlite3_column_bytes(stmt_, column));
}

QByteArray SqliteStatement::columnBlob(int column) const {
    const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
    // NULL and a zero-length blob both come out empty; columnType tells them apart.
    return QByteArray(data, sqlite3_column_bytes(stmt_, column));
}

}  // namespace engine
