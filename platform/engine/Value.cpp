// Text forms of dates and times inside SQLite.
#include "engine/Value.h"

#include "rtl/DateTime.h"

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

bool JulianDayToSqlChars(qint64 julianDay, char* out) {
    qint64 y = 0;
    int m = 0, d = 0;
    rtl::JulianDayToCivil(julianDay, y, m, d);
    if (y < 0 || y > 9999) return false;
    Digits(out, static_cast<int>(y), 4);
    *out++ = '-';
    Digits(out, m, 2);
    *out++ = '-';
    Digits(out, d, 2);
    return true;
}

bool DateToSqlChars(const QDate& date, char* out) {
    int y = 0, m = 0, d = 0;
    date.getDate(&y, &m, &d);
    if (y < 0 || y > 9999) return false;
    Digits(out, y, 4);
    *out++ = '-';
    Digits(out, m, 2);
    *out++ = '-';
    Digits(out, d, 2);
    return true;
}

void TimeToSqlChars(const QTime& time, char* out) {
    Digits(out, time.hour(), 2);
    *out++ = ':';
    Digits(out, time.minute(), 2);
    *out++ = ':';
    Digits(out, time.second(), 2);
    *out++ = '.';
    Digits(out, time.msec(), 3);
}

QString DateToSql(const QDate& date) {
    char buffer[10];
    if (!DateToSqlChars(date, buffer)) return date.toString(QStringLiteral("yyyy-MM-dd"));
    return QString::fromLatin1(buffer, 10);
}

QString TimeToSql(const QTime& time) {
    char buffer[12];
    TimeToSqlChars(time, buffer);
    return QString::fromLatin1(buffer, 12);
}

QString DateTimeToSql(const QDateTime& dateTime) {
    return DateToSql(dateTime.date()) + u' ' + TimeToSql(dateTime.time());
}

QDate DateFromSql(const QString& text) {
    // Read by hand: this runs for every date of every result row, and Qt's
    // format parser cost more than all the rest of reading a row.
    if (text.size() != 10 || text[4] != u'-' || text[7] != u'-') return {};
    const auto number = [&text](int from, int length) {
        int n = 0;
        for (int i = from; i < from + length; ++i) {
            const char16_t c = text[i].unicode();
            if (c < u'0' || c > u'9') return -1;
            n = n * 10 + (c - u'0');
        }
        return n;
    };
    const int y = number(0, 4), m = number(5, 2), d = number(8, 2);
    if (y < 0 || m < 0 || d < 0) return {};
    return QDate(y, m, d);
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
