// A typed value as the engine passes it between table sources, parameters
// and results. Blank fields are null (the monostate).
#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <optional>
#include <variant>
#include <vector>

namespace engine {

using Value = std::variant<std::monostate, bool, qint64, double, QString, QByteArray, QDate, QTime,
                           QDateTime>;
using Record = std::vector<Value>;

inline bool IsNull(const Value& v) {
    return std::holds_alternative<std::monostate>(v);
}

// A value as a number: numbers, logical values as 1 and 0, texts that read
// as a number; nullopt for any other.
std::optional<double> NumberOfValue(const Value& v);

// The text forms dates and times take inside SQLite: fixed width, so that
// text order is time order.
QString DateToSql(const QDate& date);
// The same into 10 and 12 characters, for the decoding of whole tables;
// false for a year outside 0 to 9999.
bool DateToSqlChars(const QDate& date, char* out);
bool JulianDayToSqlChars(qint64 julianDay, char* out);
void TimeToSqlChars(const QTime& time, char* out);
QString TimeToSql(const QTime& time);
QString DateTimeToSql(const QDateTime& dateTime);
QDate DateFromSql(const QString& text);  // invalid when the text is no such date
QTime TimeFromSql(const QString& text);
QDateTime DateTimeFromSql(const QString& text);

}  // namespace engine
