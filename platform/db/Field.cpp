// The field object's common part: settings, reading the current value,
// and the conversions every kind starts from.
#include "db/Field.h"

#include "db/DataSet.h"
#include "db/DbErrors.h"
#include "rtl/Convert.h"

TField::TField(TDataSet& dataSet, const QString& fieldName, TFieldType dataType, int size,
               int index)
    : dataSet_(&dataSet), fieldName_(fieldName), dataType_(dataType), size_(size), index_(index) {}

TField::~TField() = default;

QString TField::DisplayLabel() const {
    return displayLabel_.isEmpty() ? fieldName_ : displayLabel_;
}

bool TField::CanModify() const {
    return !readOnly_ && dataSet_->CanModify();
}

const engine::Value& TField::Value() const {
    return dataSet_->FieldValue(index_);
}

QByteArray TField::AsBytes() const {
    const engine::Value& v = Value();
    if (const auto* b = std::get_if<QByteArray>(&v)) return *b;
    if (const auto* s = std::get_if<QString>(&v)) return s->toUtf8();
    if (engine::IsNull(v)) return {};
    AccessError(QStringLiteral("Bytes"));
}

void TField::AccessError(const QString& typeName) const {
    db::DatabaseErrorFmt(db::msg::kFieldAccess, fieldName_, typeName);
}

void TField::Store(engine::Value value) {
    dataSet_->SetFieldValue(*this, std::move(value));
}

void TField::SetAsString(const QString& value) {
    Store(value.isEmpty() ? engine::Value{} : FromString(value));
}
void TField::SetAsInteger(qint64 value) {
    Store(FromInteger(value));
}
void TField::SetAsFloat(double value) {
    Store(FromFloat(value));
}
void TField::SetAsDateTime(TDateTime value) {
    Store(FromDateTime(value));
}
void TField::SetAsBoolean(bool value) {
    Store(FromBoolean(value));
}
void TField::SetAsBytes(const QByteArray& value) {
    Store(value.isEmpty() ? engine::Value{} : FromBytes(value));
}
void TField::Clear() {
    Store(engine::Value{});
}

void TField::SetValue(const engine::Value& value) {
    struct Visitor {
        const TField& f;
        engine::Value operator()(std::monostate) const { return {}; }
        engine::Value operator()(bool b) const { return f.FromBoolean(b); }
        engine::Value operator()(qint64 n) const { return f.FromInteger(n); }
        engine::Value operator()(double d) const { return f.FromFloat(d); }
        engine::Value operator()(const QString& s) const {
            return s.isEmpty() ? engine::Value{} : f.FromString(s);
        }
        engine::Value operator()(const QByteArray& b) const { return f.FromBytes(b); }
        engine::Value operator()(const QDate& d) const {
            return f.FromDateTime(QDateToDateTime(d));
        }
        engine::Value operator()(const QTime& t) const {
            return f.FromDateTime(QTimeToDateTime(t));
        }
        engine::Value operator()(const QDateTime& dt) const {
            return f.FromDateTime(QDateTimeToDateTime(dt));
        }
    };
    Store(std::visit(Visitor{*this}, value));
}

void TField::Assign(const TField& source) {
    SetValue(source.Value());
}

QString TField::GetAsString() const {
    const engine::Value& v = Value();
    if (const auto* s = std::get_if<QString>(&v)) return *s;
    if (const auto* n = std::get_if<qint64>(&v)) return IntToStr(*n);
    if (const auto* d = std::get_if<double>(&v)) return FloatToStr(*d);
    if (const auto* b = std::get_if<bool>(&v))
        return *b ? QStringLiteral("True") : QStringLiteral("False");
    if (const auto* bytes = std::get_if<QByteArray>(&v)) return QString::fromLatin1(*bytes);
    if (const auto* date = std::get_if<QDate>(&v)) return DateToStr(QDateToDateTime(*date));
    if (const auto* time = std::get_if<QTime>(&v)) return TimeToStr(QTimeToDateTime(*time));
    if (const auto* dt = std::get_if<QDateTime>(&v)) return DateTimeToStr(QDateTimeToDateTime(*dt));
    return {};
}

qint64 TField::GetAsInteger() const {
    const engine::Value& v = Value();
    if (const auto* n = std::get_if<qint64>(&v)) return *n;
    if (const auto* d = std::get_if<double>(&v)) return Round(*d);
    if (const auto* s = std::get_if<QString>(&v)) return StrToInt64(*s);
    AccessError(QStringLiteral("Integer"));
}

double TField::GetAsFloat() const {
    const engine::Value& v = Value();
    if (const auto* d = std::get_if<double>(&v)) return *d;
    if (const auto* n = std::get_if<qint64>(&v)) return static_cast<double>(*n);
    if (const auto* s = std::get_if<QString>(&v)) return StrToFloat(*s);
    if (const auto* date = std::get_if<QDate>(&v)) return QDateToDateTime(*date);
    if (const auto* time = std::get_if<QTime>(&v)) return QTimeToDateTime(*time);
    if (const auto* dt = std::get_if<QDateTime>(&v)) return QDateTimeToDateTime(*dt);
    AccessError(QStringLiteral("Float"));
}

TDateTime TField::GetAsDateTime() const {
    const engine::Value& v = Value();
    if (const auto* date = std::get_if<QDate>(&v)) return QDateToDateTime(*date);
    if (const auto* time = std::get_if<QTime>(&v)) return QTimeToDateTime(*time);
    if (const auto* dt = std::get_if<QDateTime>(&v)) return QDateTimeToDateTime(*dt);
    if (const auto* s = std::get_if<QString>(&v)) return StrToDateTime(*s);
    AccessError(QStringLiteral("DateTime"));
}

bool TField::GetAsBoolean() const {
    const engine::Value& v = Value();
    if (const auto* b = std::get_if<bool>(&v)) return *b;
    if (const auto* s = std::get_if<QString>(&v)) {
        const QChar c = s->isEmpty() ? QChar() : s->at(0).toUpper();
        return c == u'T' || c == u'Y';
    }
    AccessError(QStringLiteral("Boolean"));
}

engine::Value TField::FromString(const QString&) const {
    AccessError(QStringLiteral("String"));
}
engine::Value TField::FromInteger(qint64) const {
    AccessError(QStringLiteral("Integer"));
}
engine::Value TField::FromFloat(double) const {
    AccessError(QStringLiteral("Float"));
}
engine::Value TField::FromDateTime(TDateTime) const {
    AccessError(QStringLiteral("DateTime"));
}
engine::Value TField::FromBoolean(bool) const {
    AccessError(QStringLiteral("Boolean"));
}
engine::Value TField::FromBytes(const QByteArray&) const {
    AccessError(QStringLiteral("Bytes"));
}
