// Reading and testing the Filter text.
#include "db/FilterExpr.h"

#include <QRegularExpression>
#include <cmath>

#include "db/DataSet.h"
#include "db/DbErrors.h"
#include "rtl/Convert.h"
#include "rtl/StrFunc.h"

namespace db {

namespace {

struct OpText {
    const char16_t* text;
    FilterExpression::Op op;
};
// Two-character operators first, so that ">=" is not read as ">".
constexpr OpText kOps[] = {{u">=", FilterExpression::Op::Ge}, {u"<=", FilterExpression::Op::Le},
                           {u"<>", FilterExpression::Op::Ne}, {u"=", FilterExpression::Op::Eq},
                           {u">", FilterExpression::Op::Gt},  {u"<", FilterExpression::Op::Lt}};

template <class T>
int Compare(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

qint64 MSecs(double dayCount) {
    return std::llround(dayCount * 86400000.0);
}

}  // namespace

FilterExpression FilterExpression::Parse(const QString& text, const TDataSet& dataSet) {
    const QString t = rtl::Trim(text);
    QString left;
    QString value;
    const qsizetype quote = t.indexOf(u'\'');
    if (quote >= 0) {
        if (t.size() < quote + 2 || !t.endsWith(u'\'')) DatabaseErrorFmt(msg::kBadFilter, text);
        left = rtl::Trim(QStringView(t).left(quote));
        // Everything between the first and the last apostrophe is the value,
        // so one typed inside it needs no escaping; a doubled one is one.
        value = t.mid(quote + 1, t.size() - quote - 2)
                    .replace(QStringLiteral("''"), QStringLiteral("'"));
    } else {
        const qsizetype at = t.indexOf(QRegularExpression(QStringLiteral("[<>=]")));
        if (at < 0) DatabaseErrorFmt(msg::kBadFilter, text);
        qsizetype end = at + 1;
        while (end < t.size() && (t[end] == u'<' || t[end] == u'>' || t[end] == u'=')) ++end;
        left = t.left(end);
        value = rtl::Trim(QStringView(t).mid(end));
    }
    FilterExpression e;
    bool found = false;
    for (const auto& o : kOps) {
        const QString op = QString::fromUtf16(o.text);
        if (left.endsWith(op)) {
            e.op_ = o.op;
            left = rtl::Trim(QStringView(left).chopped(op.size()));
            found = true;
            break;
        }
    }
    if (!found || left.isEmpty()) DatabaseErrorFmt(msg::kBadFilter, text);
    if (left.size() >= 2 && ((left.front() == u'[' && left.back() == u']') ||
                             (left.front() == u'"' && left.back() == u'"')))
        left = left.mid(1, left.size() - 2);

    const TField& field = dataSet.FieldByName(left);
    e.dataSet_ = &dataSet;
    e.fieldIndex_ = field.Index();
    e.text_ = value;
    bool ok = true;
    TDateTime dt = 0;
    switch (field.DataType()) {
        case ftSmallint:
        case ftInteger:
        case ftWord:
        case ftAutoInc:
        case ftFloat:
        case ftCurrency:
        case ftBCD:
            e.kind_ = Kind::Number;
            ok = TryStrToFloat(value, e.number_);
            break;
        case ftDate:
            e.kind_ = Kind::DateOnly;
            ok = TryStrToDate(value, dt) || TryStrToFloat(value, dt);
            e.number_ = std::floor(dt);
            break;
        case ftTime:
            e.kind_ = Kind::Time;
            ok = TryStrToTime(value, dt) || TryStrToFloat(value, dt);
            e.number_ = dt;
            break;
        case ftDateTime:
            e.kind_ = Kind::DateTime;
            ok = TryStrToDateTime(value, dt) || TryStrToFloat(value, dt);
            e.number_ = dt;
            break;
        case ftBoolean: {
            e.kind_ = Kind::Boolean;
            const QString up = value.toUpper();
            ok = !up.isEmpty() && QStringLiteral("TRUEFALSEYN10").contains(up.front());
            e.boolean_ = ok && (up.front() == u'T' || up.front() == u'Y' || up.front() == u'1');
            break;
        }
        default:
            e.kind_ = Kind::Text;
            break;
    }
    if (!ok) DatabaseErrorFmt(msg::kBadFilterValue, value, field.FieldName());
    return e;
}

bool FilterExpression::Accept(TFilterOptions options) const {
    const TField& field = *dataSet_->Fields(fieldIndex_);
    if (field.IsNull()) return false;
    int c = 0;
    switch (kind_) {
        case Kind::Text:
            c = (options & foCaseInsensitive) ? rtl::AnsiCompareText(field.AsString(), text_)
                                              : rtl::CompareStr(field.AsString(), text_);
            break;
        case Kind::Number:
            c = Compare(field.AsFloat(), number_);
            break;
        case Kind::DateOnly:
            c = Compare(std::floor(field.AsDateTime()), number_);
            break;
        case Kind::Time:
        case Kind::DateTime:
            c = Compare(MSecs(field.AsDateTime()), MSecs(number_));
            break;
        case Kind::Boolean:
            c = Compare(field.AsBoolean(), boolean_);
            break;
    }
    switch (op_) {
        case Op::Eq:
            return c == 0;
        case Op::Ne:
            return c != 0;
        case Op::Gt:
            return c > 0;
        case Op::Lt:
            return c < 0;
        case Op::Ge:
            return c >= 0;
        case Op::Le:
            return c <= 0;
    }
    return false;
}

}  // namespace db
