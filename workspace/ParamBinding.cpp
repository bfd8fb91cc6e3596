// The binding table of the parameter prompt's values.
#include "workspace/ParamBinding.h"

#include "db/Params.h"
#include "rtl/Convert.h"
#include "rtl/Exceptions.h"
#include "workspace/FieldTypeNames.h"
#include "workspace/TextHelpers.h"

namespace workspace {

namespace {

bool IsOneOf(const QString& typeName, std::initializer_list<TFieldType> types) {
    for (const TFieldType type : types)
        if (typeName == FieldTypeName(type)) return true;
    return false;
}

// The prompt's subgroup code turns the value into a LIKE pattern: a
// prefix, a suffix or a part. An unknown code matches nothing.
QString Wrapped(const QString& value, const QString& subgroup) {
    if (subgroup.isEmpty()) return value;
    if (subgroup == QLatin1String("1")) return value + u'%';
    if (subgroup == QLatin1String("2")) return u'%' + value;
    if (subgroup == QLatin1String("3")) return u'%' + value + u'%';
    return {};
}

// An integer that must fit the field; out of range is refused the way a
// text that is no integer is, rather than wrapped into another number.
qint64 IntegerIn(const QString& value, qint64 low, qint64 high) {
    const int number = StrToInt(value);
    if (number < low || number > high)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(value));
    return number;
}

}  // namespace

const PromptRow* FindPromptRow(const PromptRows& rows, const QString& name) {
    for (const PromptRow& row : rows)
        if (row.name == name) return &row;
    for (const PromptRow& row : rows)
        if (row.name.compare(name, Qt::CaseInsensitive) == 0) return &row;
    return nullptr;
}

BindResult BindPromptValue(TParam& param, const PromptRow& row) {
    const QString& t = row.typeName;
    const QString& v = row.value;
    if (IsOneOf(t, {ftString, ftMemo, ftFmtMemo})) {
        param.SetAsString(Wrapped(v, row.subgroup));
    } else if (IsOneOf(t, {ftSmallint})) {
        param.SetAsSmallInt(IntegerIn(v, -32768, 32767));
    } else if (IsOneOf(t, {ftInteger, ftAutoInc})) {
        param.SetAsInteger(StrToInt(v));
    } else if (IsOneOf(t, {ftWord})) {
        param.SetAsWord(IntegerIn(v, 0, 65535));
    } else if (IsOneOf(t, {ftFloat})) {
        param.SetAsFloat(StrToFloat(v));
    } else if (IsOneOf(t, {ftCurrency})) {
        param.SetAsCurrency(StrToFloat(v));
    } else if (IsOneOf(t, {ftBCD})) {
        param.SetAsBCD(StrToFloat(v));
    } else if (IsOneOf(t, {ftDate})) {
        param.SetAsDate(StrToDate(v));
    } else if (IsOneOf(t, {ftTime})) {
        param.SetAsTime(StrToTime(v));
    } else if (IsOneOf(t, {ftDateTime})) {
        param.SetAsDateTime(StrToDateTime(v));
    } else if (IsOneOf(t, {ftBoolean})) {
        param.SetAsBoolean(IsYes(v));
    } else if (IsOneOf(t, {ftBytes, ftVarBytes, ftBlob, ftGraphic, ftParadoxOle, ftDBaseOle,
                           ftTypedBinary, ftUnknown})) {
        return BindResult::Unsupported;
    } else {
        return BindResult::Ignored;
    }
    return BindResult::Bound;
}

QString UnsupportedTypeMessage(const QString& typeName) {
    return QStringLiteral("Пока для полей этого типа -") + typeName +
           QStringLiteral(
               "- применение переменных параметров невозможно. Уберите в конструкторе "
               "запросов.");
}

}  // namespace workspace
