// Type mapping and value conversion between PostgreSQL and the engine.
#include "pg/PgTypes.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "rtl/Exceptions.h"

namespace engine {
namespace {

// A type modifier of a character type holds the length plus the header.
constexpr int kVarHeader = 4;

[[noreturn]] void BadValue(unsigned typeOid, const QByteArray& text) {
    throw EDBEngineError(QStringLiteral("The server sent \"%1\", which is no value of type %2")
                             .arg(QString::fromUtf8(text))
                             .arg(typeOid));
}

qint64 ToInteger(unsigned oid, const QByteArray& text) {
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    if (!ok) BadValue(oid, text);
    return n;
}

double ToDouble(unsigned oid, const QByteArray& text) {
    if (text == "NaN") return std::numeric_limits<double>::quiet_NaN();
    if (text == "Infinity") return std::numeric_limits<double>::infinity();
    if (text == "-Infinity") return -std::numeric_limits<double>::infinity();
    bool ok = false;
    const double d = text.toDouble(&ok);
    if (!ok) BadValue(oid, text);
    return d;
}

// Money in the C locale reads "-$1,234.56"; some locales write negative
// amounts in parentheses.
double MoneyToDouble(const QByteArray& text) {
    QByteArray digits;
    bool negative = false;
    for (const char c : text) {
        if ((c >= '0' && c <= '9') || c == '.') digits += c;
        if (c == '-' || c == '(') negative = true;
    }
    bool ok = false;
    const double d = digits.toDouble(&ok);
    if (!ok) BadValue(pgoid::kMoney, text);
    return negative ? -d : d;
}

// "2024-02-29", "0044-03-15 BC"; the calendar has no year 0, so 1 BC is -1
// as in QDate.
QDate ToDate(QByteArray text, unsigned oid) {
    bool bc = false;
    if (text.endsWith(" BC")) {
        bc = true;
        text.chop(3);
    }
    const QList<QByteArray> parts = text.split('-');
    bool okY = false, okM = false, okD = false;
    if (parts.size() != 3) BadValue(oid, text);
    int year = parts[0].toInt(&okY);
    const int month = parts[1].toInt(&okM);
    const int day = parts[2].toInt(&okD);
    if (bc) year = -year;
    const QDate date(year, month, day);
    if (!okY || !okM || !okD || !date.isValid()) BadValue(oid, text);
    return date;
}

// "13:45:00", "13:45:00.123456", "13:45:00+02" or "...-03:30" with a zone
// that is dropped. QTime has milliseconds; finer digits are cut. The
// server's 24:00:00 is the last moment of the day.
QTime ToTime(QByteArray text, unsigned oid) {
    const qsizetype zone = std::max(text.indexOf('+'), text.indexOf('-'));
    if (zone > 0) text.truncate(zone);
    if (text.startsWith("24:00:00")) return QTime(23, 59, 59, 999);
    const QList<QByteArray> hms = text.split(':');
    if (hms.size() != 3) BadValue(oid, text);
    const QList<QByteArray> secFrac = hms[2].split('.');
    bool okH = false, okM = false, okS = false;
    const int h = hms[0].toInt(&okH);
    const int m = hms[1].toInt(&okM);
    const int s = secFrac[0].toInt(&okS);
    int ms = 0;
    if (secFrac.size() > 1) {
        const QByteArray frac = (secFrac[1] + "000").left(3);
        bool okF = false;
        ms = frac.toInt(&okF);
        if (!okF) BadValue(oid, text);
    }
    const QTime time(h, m, s, ms);
    if (!okH || !okM || !okS || !time.isValid()) BadValue(oid, text);
    return time;
}

// "2024-02-29 13:45:00.5+01" or with " BC" at the end; the zone offset is
// dropped, so the value reads as the session's wall-clock time, the same
// form a parameter is sent in.
QDateTime ToDateTime(QByteArray text, unsigned oid) {
    bool bc = false;
    if (text.endsWith(" BC")) {
        bc = true;
        text.chop(3);
    }
    const qsizetype space = text.indexOf(' ');
    if (space < 0) BadValue(oid, text);
    QByteArray datePart = text.left(space);
    if (bc) datePart += " BC";
    return QDateTime(ToDate(datePart, oid), ToTime(text.mid(space + 1), oid));
}

QByteArray Unescape(const QByteArray& text) {
    size_t length = 0;
    const std::unique_ptr<unsigned char, decltype(&PQfreemem)> bytes(
        PQunescapeBytea(reinterpret_cast<const unsigned char*>(text.constData()), &length),
        &PQfreemem);
    if (!bytes) throw EDBEngineError(QStringLiteral("Out of memory reading a byte string"));
    return QByteArray(reinterpret_cast<const char*>(bytes.get()), static_cast<qsizetype>(length));
}

QByteArray DateText(const QDate& date) {
    if (date.year() > 0) return date.toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
    return QStringLiteral("%1-%2-%3 BC")
        .arg(-date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .toLatin1();
}

QByteArray TimeText(const QTime& time) {
    return time.toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1();
}

}  // namespace

PgFieldType FieldTypeOf(unsigned typeOid, int typeMod) {
    using namespace pgoid;
    switch (typeOid) {
        case kBool:
            return {ftBoolean};
        case kInt2:
            return {ftSmallint};
        case kInt4:
            return {ftInteger};
        case kInt8:
        case kOid:
            return {ftFloat};
        case kFloat4:
        case kFloat8:
            return {ftFloat};
        case kNumeric:
            return {ftBCD, typeMod >= kVarHeader ? ((typeMod - kVarHeader) & 0xffff) : 0};
        case kMoney:
            return {ftCurrency};
        case kDate:
            return {ftDate};
        case kTime:
        case kTimetz:
            return {ftTime};
        case kTimestamp:
        case kTimestamptz:
            return {ftDateTime};
        case kChar:
            return {ftString, 1};
        case kName:
            return {ftString, 63};
        case kUuid:
            return {ftString, 36};
        case kBpchar:
        case kVarchar:
            if (typeMod >= kVarHeader) return {ftString, typeMod - kVarHeader};
            return {ftMemo};
        case kBytea:
            return {ftBlob};
        default:
            return {ftMemo};
    }
}

Value ValueFromText(unsigned typeOid, const char* text, int length) {
    using namespace pgoid;
    const QByteArray bytes = QByteArray::fromRawData(text, length);
    switch (typeOid) {
        case kBool:
            if (bytes == "t") return true;
            if (bytes == "f") return false;
            BadValue(typeOid, bytes);
        case kInt2:
        case kInt4:
        case kInt8:
        case kOid:
            return ToInteger(typeOid, bytes);
        case kFloat4:
        case kFloat8:
        case kNumeric:
            return ToDouble(typeOid, bytes);
        case kMoney:
            return MoneyToDouble(bytes);
        case kDate:
            if (bytes == "infinity" || bytes == "-infinity") return {};
            return ToDate(QByteArray(bytes), typeOid);
        case kTime:
        case kTimetz:
            return ToTime(QByteArray(bytes), typeOid);
        case kTimestamp:
        case kTimestamptz:
            if (bytes == "infinity" || bytes == "-infinity") return {};
            return ToDateTime(QByteArray(bytes), typeOid);
        case kBytea:
            return Unescape(QByteArray(bytes));
        default:
            return QString::fromUtf8(text, length);
    }
}

PgParamText ParamText(const Value& value) {
    struct Visitor {
        PgParamText operator()(std::monostate) const { return {{}, true, false}; }
        PgParamText operator()(bool b) const { return {b ? "t" : "f"}; }
        PgParamText operator()(qint64 n) const { return {QByteArray::number(n)}; }
        PgParamText operator()(double d) const {
            if (std::isnan(d)) return {"NaN"};
            if (std::isinf(d)) return {d > 0 ? "Infinity" : "-Infinity"};
            return {QByteArray::number(d, 'g', 17)};
        }
        PgParamText operator()(const QString& s) const { return {s.toUtf8()}; }
        PgParamText operator()(const QByteArray& b) const { return {b, false, true}; }
        PgParamText operator()(const QDate& d) const {
            if (!d.isValid()) return {{}, true, false};
            return {DateText(d)};
        }
        PgParamText operator()(const QTime& t) const {
            if (!t.isValid()) return {{}, true, false};
            return {TimeText(t)};
        }
        PgParamText operator()(const QDateTime& dt) const {
            if (!dt.isValid()) return {{}, true, false};
            QByteArray text = DateText(dt.date());
            const bool bc = text.endsWith(" BC");
            if (bc) text.chop(3);
            text += ' ' + TimeText(dt.time());
            if (bc) text += " BC";
            return {text};
        }
    };
    return std::visit(Visitor{}, value);
}

}  // namespace engine
