// Text forms of dates and times inside SQLite.
#include "engine/Value.h"

namespace engine {

QString DateToSql(const QDate& date) {
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QString TimeToSql(const QTime& time) {
    return time.toString(QStringLiteral("HH:mm:ss.zzz"));
}

QString DateTimeToSql(const QDateTime& dateTime) {
    return DateToSql(dateTime.date()) + u' ' + TimeToSql(dateTime.time());
}

QDate DateFromSql(const QString& text) {
    if (text.size() != 10) return {};
    return QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
}

QTime TimeFromSql(const QString& text) {
    QTime t = QTime::fromString(text, QStringLiteral("HH:mm:ss.zzz"));
    if (!t.isValid()) t = QTime::fromString(text, QStringLiteral("HH:mm:ss"));
    if (!t.isValid()) t = QTime::fromString(text, QStringLiteral("HH:mm"));
    return t;
}

QDateTime DateTimeFromSql(const QString& text) {
    const QDate date = DateFromSql(text.left(10));
    if (!date.isValid()) return {};
    if (text.size() == 10) return QDateTime(date, QTime(0, 0));
    if (text[10] != u' ') return {};
    const QTime time = TimeFromSql(text.mid(11));
    if (!time.isValid()) return {};
    return QDateTime(date, time);
}

}  // namespace engine
