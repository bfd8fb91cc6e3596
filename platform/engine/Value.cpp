// Text forms of dates and times inside SQLite.
#include "engine/Value.h"

namespace engine {

namespace {

// Fixed-width digits without the cost of a format pattern: these run for
// every date of every decoded record.
void Digits(char*& out, int value, int width) {
    for (int i = width - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    out += width;
}

}  // namespace

std::optional<double> NumberOfValue(const Value& v) {
    if (const auto* i = std::get_if<qint64>(&v)) return static_cast<double>(*i);
    if (const auto* d = std::get_if<double>(&v)) return *d;
    if (const auto* b = std::get_if<bool>(&v)) return *b ? 1.0 : 0.0;
    if (const auto* s = std::get_if<QString>(&v)) {
        bool ok = false;
        const double d = s->trimmed().toDouble(&ok);
        if (ok) return d;
    }
    return std::nullopt;
}

QString DateToSql(const QDate& date) {
    int y = 0, m = 0, d = 0;
    date.getDate(&y, &m, &d);
    if (y < 0 || y > 9999) return date.toString(QStringLiteral("yyyy-MM-dd"));
    char buffer[10];
    char* out = buffer;
    Digits(out, y, 4);
    *out++ = '-';
    Digits(out, m, 2);
    *out++ = '-';
    Digits(out, d, 2);
    return QString::fromLatin1(buffer, 10);
}

QString TimeToSql(const QTime& time) {
    char buffer[12];
    char* out = buffer;
    Digits(out, time.hour(), 2);
    *out++ = ':';
    Digits(out, time.minute(), 2);
    *out++ = ':';
    Digits(out, time.second(), 2);
    *out++ = '.';
    Digits(out, time.msec(), 3);
    return QString::fromLatin1(buffer, 12);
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
