// Typed values to and from SQLite.
#include "engine/local/SqlValue.h"

#include <cmath>

#include "rtl/FieldType.h"

namespace engine {

namespace {

// Serves the strings, dates and times of SetSqliteResult. The length is passed explicitly, so a
// zero character inside the text does not cut it short.
void ResultText(sqlite3_context* context, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes before the call returns; utf8 is destroyed at
    // the end of this function, so a static pointer would dangle.
    sqlite3_result_text64(context, utf8.constData(), static_cast<sqlite3_uint64>(utf8.size()),
                          SQLITE_TRANSIENT, SQLITE_UTF8);
}

// SQLite's view of one value, whichever way it came: a statement column or
// a function argument.
struct Raw {
    // Decides which of the other members counts: i for INTEGER, d for FLOAT, bytes for TEXT (as
    // UTF-8) and BLOB. The rest keep their defaults.
    int type = SQLITE_NULL;
    qint64 i = 0;
    double d = 0;
    QByteArray bytes;
};

// Sets out and answers true when the value fits the type.
bool Convert(const Raw& raw, TFieldType type, Value& out) {
    // Lets a successful branch store and answer true in one statement. The branches that answer
    // false leave out untouched.
    const auto set = [&out](Value v) {
        out = std::move(v);
        return true;
    };
    // NULL fits every type, so it is settled before the type is looked at.
    if (raw.type == SQLITE_NULL) return set(Value{});
    const QString text = raw.type == SQLITE_TEXT ? QString::fromUtf8(raw.bytes) : QString();
    if (IsIntegerType(type) || type == ftBoolean) {
        qint64 i = 0;
        if (raw.type == SQLITE_INTEGER) {
            i = raw.i;
        } else if (raw.type == SQLITE_FLOAT && std::floor(raw.d) == raw.d &&
                   std::fabs(raw.d) < 9.2e18) {
            // Only whole numbers get here: 3.0 becomes 3, while 3.5 is refused. The bound lies
            // just below 2^63 (about 9.223e18), beyond which the cast would be undefined; NaN and
            // infinities fail the test too.
            i = static_cast<qint64>(raw.d);
        } else if (raw.type == SQLITE_TEXT) {
            bool ok = false;
            // Blanks around the number are allowed, so " 42 " gives 42. Empty text, "4.2" and
            // numbers beyond 64 bits leave ok false.
            i = text.trimmed().toLongLong(&ok);
            if (!ok) return false;
        } else {
            return false;
        }
        // Any number but 0 is true, so 2 and the text "1" both give true; the word "true" has
        // already been refused as no integer.
        if (type == ftBoolean) return set(i != 0);
        return set(i);
    }
    if (IsFloatType(type)) {
        if (raw.type == SQLITE_INTEGER) return set(static_cast<double>(raw.i));
        if (raw.type == SQLITE_FLOAT) return set(raw.d);
        if (raw.type == SQLITE_TEXT) {
            bool ok = false;
            const double d = text.trimmed().toDouble(&ok);
            if (ok && std::isfinite(d)) return set(d);
        }
        return false;
    }
    switch (type) {
        case ftString:
        case ftMemo:
        case ftFmtMemo:
        case ftUnknown:
            if (raw.type == SQLITE_INTEGER) {
                // ftUnknown keeps the number as a number, where the text types below turn it into
                // digits. ValueFromStatement relies on ftUnknown taking each storage class.
                if (type == ftUnknown) return set(raw.i);
                return set(QString::number(raw.i));
            }
            if (raw.type == SQLITE_FLOAT) {
                if (type == ftUnknown) return set(raw.d);
                // Seventeen significant digits are enough to read the same double back, at the
                // price of 0.1 showing as 0.10000000000000001.
                return set(QString::number(raw.d, 'g', 17));
            }
            if (raw.type == SQLITE_BLOB) return set(raw.bytes);
            return set(text);
        case ftDate: {
            const QDate d = DateFromSql(text);
            // For a number or a blob, text is empty; the test on raw.type refuses them whatever
            // the parser made of it.
            if (raw.type != SQLITE_TEXT || !d.isValid()) return false;
            return set(d);
        }
        case ftTime: {
            const QTime t = TimeFromSql(text);
            if (raw.type != SQLITE_TEXT || !t.isValid()) return false;
            return set(t);
        }
        case ftDateTime: {
            const QDateTime dt = DateTimeFromSql(text);
            if (raw.type != SQLITE_TEXT || !dt.isValid()) return false;
            return set(dt);
        }
        default:
            // The remaining types hold plain bytes: text passes as its UTF-8 bytes, numbers are
            // refused.
            if (raw.type == SQLITE_BLOB || raw.type == SQLITE_TEXT) return set(raw.bytes);
            return false;
    }
}

}  // namespace

void SetSqliteResult(sqlite3_context* context, const Value& value) {
    struct Visitor {
        sqlite3_context* c;
        void operator()(std::monostate) const { sqlite3_result_null(c); }
        void operator()(bool b) const { sqlite3_result_int64(c, b ? 1 : 0); }
        void operator()(qint64 i) const { sqlite3_result_int64(c, i); }
        void operator()(double d) const { sqlite3_result_double(c, d); }
        void operator()(const QString& s) const { ResultText(c, s); }
        void operator()(const QByteArray& b) const {
            // constData is not null even for an empty array, so an empty value arrives as a
            // zero-length blob and not as NULL.
            sqlite3_result_blob64(c, b.constData(), static_cast<sqlite3_uint64>(b.size()),
                                  SQLITE_TRANSIENT);
        }
        // SQLite has no date or time type, so these three travel as text, the only form in which
        // Convert takes them back.
        void operator()(const QDate& d) const { ResultText(c, DateToSql(d)); }
        void operator()(const QTime& t) const { ResultText(c, TimeToSql(t)); }
        void operator()(const QDateTime& dt) const { ResultText(c, DateTimeToSql(dt)); }
    };
    std::visit(Visitor{context}, value);
}

bool ValueForColumn(sqlite3_value* value, TFieldType type, Value& out) {
    Raw raw;
    // The type is read before the value, because SQLite's accessors may convert a value in place;
    // each accessor below then matches the type and converts nothing.
    raw.type = sqlite3_value_type(value);
    if (raw.type == SQLITE_INTEGER) raw.i = sqlite3_value_int64(value);
    if (raw.type == SQLITE_FLOAT) raw.d = sqlite3_value_double(value);
    if (raw.type == SQLITE_TEXT)
        raw.bytes = QByteArray(reinterpret_cast<const char*>(sqlite3_value_text(value)),
                               sqlite3_value_bytes(value));
    if (raw.type == SQLITE_BLOB)
        raw.bytes = QByteArray(static_cast<const char*>(sqlite3_value_blob(value)),
                               sqlite3_value_bytes(value));
    return Convert(raw, type, out);
}

// The statement must stand on a row, that is, its last step gave SQLITE_ROW. Columns count from 0.
Value ValueFromStatement(sqlite3_stmt* stmt, int column, TFieldType type) {
    Raw raw;
    raw.type = sqlite3_column_type(stmt, column);
    if (raw.type == SQLITE_INTEGER) raw.i = sqlite3_column_int64(stmt, column);
    if (raw.type == SQLITE_FLOAT) raw.d = sqlite3_column_double(stmt, column);
    if (raw.type == SQLITE_TEXT)
        raw.bytes = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)),
                               sqlite3_column_bytes(stmt, column));
    if (raw.type == SQLITE_BLOB)
        raw.bytes = QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, column)),
                               sqlite3_column_bytes(stmt, column));
    // With the text "abc" in an integer column, the first Convert answers false and the second,
    // with ftUnknown, yields the string "abc".
    Value out;
    // A value that does not fit its column's type is shown as SQLite has it.
    if (!Convert(raw, type, out)) Convert(raw, ftUnknown, out);
    return out;
}

}  // namespace engine
