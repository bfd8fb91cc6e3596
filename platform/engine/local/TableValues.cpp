// Conversions between table-file values and the engine's.
#include "engine/local/TableValues.h"

#include <cmath>

#include "rtl/DateTime.h"
#include "rtl/Exceptions.h"
#include "rtl/FieldType.h"

namespace engine {

// Converts single values in both directions between the kinds a table file stores and the engine's
// variant. Reading goes by the kind of the stored value, while writing goes by the type of the
// target field, with NumberOf and TextOf doing the shared work. Null passes through as null both
// ways. A value that has no place in the field ends in Mismatch, which throws with the field's
// name.
Value FromTableValue(const tables::Value& v) {
    using tables::ValueKind;
    switch (v.Kind()) {
        case ValueKind::Null:
            return Value{};
        case ValueKind::Text:
        case ValueKind::Memo:
            return Value{v.AsText()};
        case ValueKind::Bcd: {
            bool ok = false;
            const double d = v.AsText().toDouble(&ok);
            // Text that does not parse as a number reads as null instead of raising an error.
            return ok ? Value{d} : Value{};
        }
        case ValueKind::Int:
            return Value{v.AsInt()};
        case ValueKind::Bool:
            return Value{v.AsBool()};
        case ValueKind::Float:
        case ValueKind::Currency:
            return Value{v.AsDouble()};
        case ValueKind::Date:
            return Value{DateTimeToQDate(v.AsDouble())};
        case ValueKind::Time:
            return Value{DateTimeToQTime(v.AsDouble())};
        case ValueKind::DateTime:
            return Value{DateTimeToQDateTime(v.AsDouble())};
        case ValueKind::Bytes:
        case ValueKind::Blob:
        case ValueKind::Graphic:
            return Value{v.AsBytes()};
    }
    return Value{};
}

namespace {

// Marked noreturn so that callers can end a branch with it: NumberOf reads its optional right
// after the check.
[[noreturn]] void Mismatch(const tables::FieldDef& field) {
    throw EDBEngineError(
        QStringLiteral("Type mismatch: the value does not fit the field %1").arg(field.name));
}

double NumberOf(const Value& v, const tables::FieldDef& field) {
    const auto d = NumberOfValue(v);
    if (!d) Mismatch(field);
    return *d;
}

QString TextOf(const Value& v) {
    struct Visitor {
        QString operator()(std::monostate) const { return {}; }
        QString operator()(bool b) const {
            return b ? QStringLiteral("True") : QStringLiteral("False");
        }
        QString operator()(qint64 i) const { return QString::number(i); }
        // Fifteen significant digits keep 0.1 as "0.1" instead of showing the binary remainder;
        // large values take exponent form, such as "1e+20".
        QString operator()(double d) const { return QString::number(d, 'g', 15); }
        QString operator()(const QString& s) const { return s; }
        QString operator()(const QByteArray& b) const { return QString::fromUtf8(b); }
        QString operator()(const QDate& d) const { return DateToSql(d); }
        QString operator()(const QTime& t) const { return TimeToSql(t); }
        QString operator()(const QDateTime& dt) const { return DateTimeToSql(dt); }
    };
    return std::visit(Visitor{}, v);
}

}  // namespace

// The tests run from text to numbers to dates, and what no test catches is stored as bytes. Text
// and memo fields accept every engine value, since TextOf has a form for each.
tables::Value ToTableValue(const Value& v, const tables::FieldDef& field) {
    if (IsNull(v)) return {};
    const TFieldType t = field.type;
    if (t == ftString) return tables::Value::Text(TextOf(v));
    if (t == ftMemo || t == ftFmtMemo) return tables::Value::Memo(TextOf(v));
    if (IsIntegerType(t)) {
        const double d = NumberOf(v, field);
        // A fraction is refused, not rounded: 3.0 is stored as 3, but 2.5 raises the mismatch.
        if (std::floor(d) != d) Mismatch(field);
        // An integer is taken from the variant itself, because a double cannot hold each one:
        // 9007199254740993 would come back as 9007199254740992.
        if (const auto* i = std::get_if<qint64>(&v)) return tables::Value::Int(*i);
        return tables::Value::Int(static_cast<qint64>(d));
    }
    if (t == ftBoolean) return tables::Value::Bool(NumberOf(v, field) != 0);
    if (t == ftFloat) return tables::Value::Float(NumberOf(v, field));
    if (t == ftCurrency) return tables::Value::Currency(NumberOf(v, field));
    // Written in fixed notation with the field's own decimals, so 1.5 in a field with 4 decimals
    // becomes "1.5000".
    if (t == ftBCD)
        return tables::Value::Bcd(QString::number(NumberOf(v, field), 'f', field.decimals));
    // A timestamp gives up its time of day here. Text is not parsed as a date; it is a mismatch.
    if (t == ftDate) {
        if (const auto* d = std::get_if<QDate>(&v)) return tables::Value::Date(QDateToDateTime(*d));
        if (const auto* dt = std::get_if<QDateTime>(&v))
            return tables::Value::Date(QDateToDateTime(dt->date()));
        Mismatch(field);
    }
    if (t == ftTime) {
        if (const auto* tm = std::get_if<QTime>(&v))
            return tables::Value::Time(QTimeToDateTime(*tm));
        if (const auto* dt = std::get_if<QDateTime>(&v))
            return tables::Value::Time(QTimeToDateTime(dt->time()));
        Mismatch(field);
    }
    // A date alone is accepted and carries no time of day; a time alone is refused, as it names no
    // day.
    if (t == ftDateTime) {
        if (const auto* dt = std::get_if<QDateTime>(&v))
            return tables::Value::DateTime(QDateTimeToDateTime(*dt));
        if (const auto* d = std::get_if<QDate>(&v))
            return tables::Value::DateTime(QDateToDateTime(*d));
        Mismatch(field);
    }
    // The remaining field types hold raw bytes. Text goes in as UTF-8, while numbers, booleans and
    // dates are mismatches; a type not named below becomes a blob.
    QByteArray bytes;
    if (const auto* b = std::get_if<QByteArray>(&v)) {
        bytes = *b;
    } else if (const auto* s = std::get_if<QString>(&v)) {
        bytes = s->toUtf8();
    } else {
        Mismatch(field);
    }
    if (t == ftBytes || t == ftVarBytes) return tables::Value::Bytes(bytes);
    if (t == ftGraphic) return tables::Value::Graphic(bytes);
    return tables::Value::Blob(bytes);
}

// A size is passed on only for string and byte fields. Others report 0, even where the file's
// field has a width, as a BCD field may.
ColumnDef ColumnOfField(const tables::FieldDef& field) {
    const bool sized = field.type == ftString || field.type == ftBytes || field.type == ftVarBytes;
    return {field.name, field.type, sized ? field.size : 0};
}

}  // namespace engine
