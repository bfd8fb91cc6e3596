// Parameter values and their types.
#include "db/Params.h"

#include "db/DbErrors.h"
#include "rtl/Convert.h"
#include "rtl/StrFunc.h"

void TParam::SetValue(engine::Value value, TFieldType type) {
    value_ = std::move(value);
    dataType_ = type;
    bound_ = true;
}

void TParam::SetAsString(const QString& value) {
    SetValue(value, ftString);
}
void TParam::SetAsInteger(qint64 value) {
    SetValue(value, ftInteger);
}
void TParam::SetAsSmallInt(qint64 value) {
    SetValue(value, ftSmallint);
}
void TParam::SetAsWord(qint64 value) {
    SetValue(value, ftWord);
}
void TParam::SetAsFloat(double value) {
    SetValue(value, ftFloat);
}
void TParam::SetAsCurrency(double value) {
    SetValue(value, ftCurrency);
}
void TParam::SetAsBCD(double value) {
    SetValue(static_cast<double>(Round(value * 10000.0)) / 10000.0, ftBCD);
}
void TParam::SetAsDate(TDateTime value) {
    SetValue(DateTimeToQDate(value), ftDate);
}
void TParam::SetAsTime(TDateTime value) {
    SetValue(DateTimeToQTime(value), ftTime);
}
void TParam::SetAsDateTime(TDateTime value) {
    SetValue(DateTimeToQDateTime(value), ftDateTime);
}
void TParam::SetAsBoolean(bool value) {
    SetValue(value, ftBoolean);
}
void TParam::Clear() {
    value_.emplace<std::monostate>();
    bound_ = true;
}

QString TParam::AsString() const {
    struct Visitor {
        QString operator()(std::monostate) const { return {}; }
        QString operator()(bool b) const {
            return b ? QStringLiteral("True") : QStringLiteral("False");
        }
        QString operator()(qint64 n) const { return IntToStr(n); }
        QString operator()(double d) const { return FloatToStr(d); }
        QString operator()(const QString& s) const { return s; }
        QString operator()(const QByteArray& b) const { return QString::fromLatin1(b); }
        QString operator()(const QDate& d) const { return DateToStr(QDateToDateTime(d)); }
        QString operator()(const QTime& t) const { return TimeToStr(QTimeToDateTime(t)); }
        QString operator()(const QDateTime& dt) const {
            return DateTimeToStr(QDateTimeToDateTime(dt));
        }
    };
    return std::visit(Visitor{}, value_);
}

TParam& TParams::Items(int index) const {
    if (index < 0 || index >= Count())
        throw EListError(QStringLiteral("Индекс параметра вне границ (%1)").arg(index));
    return *items_[static_cast<size_t>(index)];
}

TParam* TParams::FindParam(const QString& name) const {
    for (const auto& p : items_)
        if (rtl::AnsiSameText(p->Name(), name)) return p.get();
    return nullptr;
}

TParam& TParams::ParamByName(const QString& name) const {
    TParam* p = FindParam(name);
    if (!p) db::DatabaseErrorFmt(db::msg::kParamNotFound, name);
    return *p;
}

TParam& TParams::Add(const QString& name) {
    items_.push_back(std::make_unique<TParam>(name));
    return *items_.back();
}
