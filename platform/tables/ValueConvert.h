// What the writers accept for a field: the conversions between value kinds
// that lose nothing (an integral float into an integer field, a date into a
// timestamp). Anything else is refused by the caller with an error naming
// the field and the record.
#pragma once

#include <QString>
#include <cmath>
#include <optional>

#include "tables/Value.h"

namespace tables {

// A whole number: Int and Bool, or a Float/Currency/BCD without fraction.
inline std::optional<qint64> IntegerOf(const Value& v) {
    switch (v.Kind()) {
        case ValueKind::Int:
        case ValueKind::Bool:
            return v.AsInt();
        case ValueKind::Float:
        case ValueKind::Currency: {
            const double d = v.AsDouble();
            if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9.0e15)
                return std::nullopt;
            return static_cast<qint64>(d);
        }
        case ValueKind::Bcd: {
            bool ok = false;
            const qint64 n = v.AsText().toLongLong(&ok);
            if (ok) return n;
            const double d = v.AsText().toDouble(&ok);
            if (ok && d == std::floor(d) && std::fabs(d) < 9.0e15) return static_cast<qint64>(d);
            return std::nullopt;
        }
        default:
            return std::nullopt;
    }
}

// A finite number of any numeric kind.
inline std::optional<double> NumberOf(const Value& v) {
    double d = 0;
    switch (v.Kind()) {
        case ValueKind::Int:
        case ValueKind::Bool:
        case ValueKind::Float:
        case ValueKind::Currency:
            d = v.Number();
            break;
        case ValueKind::Bcd: {
            bool ok = false;
            d = v.AsText().toDouble(&ok);
            if (!ok) return std::nullopt;
            break;
        }
        default:
            return std::nullopt;
    }
    if (!std::isfinite(d)) return std::nullopt;
    return d;
}

// The day (TDateTime, whole part; before 1900 it counts back) of a Date or DateTime value.
inline std::optional<double> DayOf(const Value& v) {
    if (v.Kind() != ValueKind::Date && v.Kind() != ValueKind::DateTime) return std::nullopt;
    return static_cast<double>(DateTimeDays(v.AsDouble()));
}

// Milliseconds since midnight of a Time or DateTime value.
inline std::optional<qint64> MsOfDayOf(const Value& v) {
    if (v.Kind() != ValueKind::Time && v.Kind() != ValueKind::DateTime) return std::nullopt;
    return DateTimeMSecs(v.AsDouble());
}

// A text of a textual value (Text, Memo, BCD).
inline const QString* TextOf(const Value& v) {
    return v.IsTextual() ? &v.AsText() : nullptr;
}

// What a kind is called in errors.
inline QString KindName(ValueKind kind) {
    switch (kind) {
        case ValueKind::Text:
            return QStringLiteral("text");
        case ValueKind::Int:
            return QStringLiteral("an integer");
        case ValueKind::Float:
            return QStringLiteral("a number");
        case ValueKind::Currency:
            return QStringLiteral("a currency amount");
        case ValueKind::Bcd:
            return QStringLiteral("a decimal number");
        case ValueKind::Bool:
            return QStringLiteral("a logical value");
        case ValueKind::Date:
            return QStringLiteral("a date");
        case ValueKind::Time:
            return QStringLiteral("a time");
        case ValueKind::DateTime:
            return QStringLiteral("a date and time");
        case ValueKind::Memo:
            return QStringLiteral("a memo");
        case ValueKind::Bytes:
        case ValueKind::Blob:
        case ValueKind::Graphic:
            return QStringLiteral("binary data");
        default:
            return QStringLiteral("null");
    }
}

}  // namespace tables
