// Converting and binding parameter values.
#include "engine/local/ParamBinding.h"

#include <cmath>

#include "rtl/Exceptions.h"
#include "rtl/FieldType.h"

namespace engine {

namespace {

// Turns parameter values into what a SQLite statement can take. AsDeclared brings a value to the
// kind its declared type asks for and sends strings through FromString, which reads them by the
// format rules. Bind hands a value to the statement by the kind it holds. A value that does not
// convert ends in BadParam, which throws and so never returns to the conversion that called it.
[[noreturn]] void BadParam(const Param& p, const char* what) {
    throw EDBEngineError(
        QStringLiteral("Parameter %1: the value is no valid %2").arg(p.name, QLatin1String(what)));
}

// A string value given for a place that compares with a number or a date
// is read by the format rules, as a quoted value in the text would be.
Value FromString(const Param& p, const QString& s, TFieldType want, const FormatRules& rules) {
    if (want == ftBoolean) {
        const auto b = ReadBoolean(s);
        if (!b) BadParam(p, "logical value");
        return Value{*b};
    }
    if (IsNumberType(want)) {
        const auto d = rules.readNumber(s);
        if (!d) BadParam(p, "number");
        // For an integer type "12" becomes the integer 12, while "12.5" stays a double and keeps
        // its fraction. The bound of 9e18 lies under the largest qint64, about 9.22e18, since
        // casting a double beyond that is undefined.
        if (want != ftFloat && want != ftCurrency && want != ftBCD && std::floor(*d) == *d &&
            std::fabs(*d) < 9e18)
            return Value{static_cast<qint64>(*d)};
        return Value{*d};
    }
    if (want == ftDate) {
        // As in the text of a statement, the stored form reads too.
        if (const QDate iso = DateFromSql(s.trimmed()); iso.isValid()) return Value{iso};
        const auto d = rules.readDate(s);
        if (!d) BadParam(p, "date");
        return Value{*d};
    }
    if (want == ftTime) {
        const auto t = rules.readTime(s);
        if (!t) BadParam(p, "time");
        return Value{*t};
    }
    if (want == ftDateTime) {
        const auto dt = rules.readDateTime(s);
        if (!dt) BadParam(p, "date and time");
        return Value{*dt};
    }
    // Types without a reading of their own, such as strings, memos and ftUnknown, keep the text
    // untouched.
    return Value{s};
}

}  // namespace

void Bind(SqliteStatement& st, int index, const Value& v) {
    struct Visitor {
        SqliteStatement& st;
        int i;
        void operator()(std::monostate) const { st.bindNull(i); }
        // SQLite has no logical type, so true goes in as 1 and false as 0.
        void operator()(bool b) const { st.bindInt(i, b ? 1 : 0); }
        void operator()(qint64 n) const { st.bindInt(i, n); }
        void operator()(double d) const { st.bindDouble(i, d); }
        void operator()(const QString& s) const { st.bindText(i, s); }
        void operator()(const QByteArray& b) const { st.bindBlob(i, b); }
        // SQLite has no date or time types either; these kinds travel as text in their SQL form.
        void operator()(const QDate& d) const { st.bindText(i, DateToSql(d)); }
        void operator()(const QTime& t) const { st.bindText(i, TimeToSql(t)); }
        void operator()(const QDateTime& dt) const { st.bindText(i, DateTimeToSql(dt)); }
    };
    std::visit(Visitor{st, index}, v);
}

// The value in the form its declared type asks for.
Value AsDeclared(const Param& p, TFieldType context, const FormatRules& rules) {
    const Value& v = p.value;
    // Null passes before the type checks, which would otherwise refuse it.
    if (IsNull(v)) return v;
    const TFieldType declared = p.dataType;
    if (const auto* s = std::get_if<QString>(&v)) {
        // A string for a typed place, or declared as a string where the
        // statement compares it with a typed field.
        const TFieldType want =
            (declared == ftString || declared == ftUnknown || declared == ftMemo) ? context
                                                                                  : declared;
        // The string "5" declared ftString and compared with an ftInteger field becomes the
        // integer 5; declared ftDate, it is read as a date whatever the context.
        return FromString(p, *s, want, rules);
    }
    if (IsNumberType(declared) || declared == ftBoolean) {
        if (const auto* d = std::get_if<double>(&v)) {
            if (declared == ftFloat || declared == ftCurrency || declared == ftBCD) return v;
            // A double for an integer type must be whole: 3.0 becomes 3, 3.5 raises the error.
            if (std::floor(*d) != *d) BadParam(p, "whole number");
            return Value{static_cast<qint64>(*d)};
        }
        if (const auto* b = std::get_if<bool>(&v)) return Value{static_cast<qint64>(*b ? 1 : 0)};
        if (std::holds_alternative<qint64>(v)) {
            if (declared == ftFloat || declared == ftCurrency || declared == ftBCD)
                return Value{static_cast<double>(std::get<qint64>(v))};
            return v;
        }
        BadParam(p, "number");
    }
    // Has to come before the ftDate case, which would return the bare date. Against a
    // date-and-time field a day stands for its midnight, so both sides have the same form.
    if (const auto* d = std::get_if<QDate>(&v); d != nullptr && context == ftDateTime)
        return Value{QDateTime(*d, QTime(0, 0))};
    if (declared == ftDate) {
        // The time of day is dropped.
        if (const auto* dt = std::get_if<QDateTime>(&v)) return Value{dt->date()};
        if (!std::holds_alternative<QDate>(v)) BadParam(p, "date");
    }
    if (declared == ftDateTime) {
        if (const auto* d = std::get_if<QDate>(&v)) return Value{QDateTime(*d, QTime(0, 0))};
        if (!std::holds_alternative<QDateTime>(v)) BadParam(p, "date and time");
    }
    if (declared == ftTime && !std::holds_alternative<QTime>(v)) BadParam(p, "time");
    return v;
}

TFieldType TypeOfValue(const Value& v) {
    if (std::holds_alternative<qint64>(v)) return ftInteger;
    if (std::holds_alternative<double>(v)) return ftFloat;
    if (std::holds_alternative<bool>(v)) return ftBoolean;
    if (std::holds_alternative<QString>(v)) return ftString;
    if (std::holds_alternative<QByteArray>(v)) return ftBlob;
    if (std::holds_alternative<QDate>(v)) return ftDate;
    if (std::holds_alternative<QTime>(v)) return ftTime;
    if (std::holds_alternative<QDateTime>(v)) return ftDateTime;
    // Only the empty value is left here, and it has no type of its own.
    return ftUnknown;
}

}  // namespace engine
