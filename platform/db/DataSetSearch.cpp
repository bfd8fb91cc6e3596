// Finding records: Locate by a value written as text, and FindFirst and
// its kin by the record test.
#include <cmath>

#include "db/DataSet.h"
#include "db/DbErrors.h"
#include "rtl/Convert.h"
#include "rtl/StrFunc.h"

namespace {

qint64 MSecs(double dayCount) {
    return std::llround(dayCount * 86400000.0);
}

bool IsNumberType(TFieldType t) {
    return t == ftSmallint || t == ftInteger || t == ftWord || t == ftAutoInc || t == ftFloat ||
           t == ftCurrency || t == ftBCD;
}

}  // namespace

bool TDataSet::findFrom(qint64 from, int step) {
    const qint64 count = visibleCount();
    for (qint64 p = from; p >= 0 && p < count; p += step) {
        if (accepts(store_->record(storeIndex(p)))) {
            moveTo(p);
            return true;
        }
    }
    return false;
}

bool TDataSet::FindFirst() {
    checkBrowseMode();
    return findFrom(0, 1);
}

bool TDataSet::FindNext() {
    checkBrowseMode();
    return findFrom(pos_ + 1, 1);
}

bool TDataSet::FindPrior() {
    checkBrowseMode();
    return findFrom(pos_ - 1, -1);
}

bool TDataSet::FindLast() {
    checkBrowseMode();
    return findFrom(visibleCount() - 1, -1);
}

bool TDataSet::Locate(const QString& fieldName, const QString& value, TLocateOptions options) {
    checkBrowseMode();
    const TField& field = FieldByName(fieldName);
    const TFieldType type = field.DataType();

    // The value is read once, as the field's type; a text that is none
    // raises the conversion error.
    std::function<bool()> matches;
    if (IsNumberType(type)) {
        const double v = StrToFloat(value);
        matches = [&field, v] { return !field.IsNull() && field.AsFloat() == v; };
    } else if (type == ftDate) {
        const double v = std::floor(StrToDate(value));
        matches = [&field, v] { return !field.IsNull() && std::floor(field.AsDateTime()) == v; };
    } else if (type == ftTime || type == ftDateTime) {
        const qint64 v = MSecs(type == ftTime ? StrToTime(value) : StrToDateTime(value));
        matches = [&field, v] { return !field.IsNull() && MSecs(field.AsDateTime()) == v; };
    } else if (type == ftBoolean) {
        const QChar c = value.isEmpty() ? QChar() : value.front().toUpper();
        const bool v = c == u'T' || c == u'Y' || c == u'1';
        matches = [&field, v] { return !field.IsNull() && field.AsBoolean() == v; };
    } else {
        const bool caseless = options & loCaseInsensitive;
        const bool partial = options & loPartialKey;
        const QString v = caseless ? rtl::AnsiUpperCase(value) : value;
        matches = [&field, v, caseless, partial] {
            const QString s = caseless ? rtl::AnsiUpperCase(field.AsString()) : field.AsString();
            return partial ? s.startsWith(v) : s == v;
        };
    }
    const qint64 count = visibleCount();
    qint64 found = -1;
    for (qint64 p = 0; p < count && found < 0; ++p) {
        const TestRecord test(*this, store_->record(storeIndex(p)));
        if (matches()) found = p;
    }
    if (found < 0) return false;
    moveTo(found);
    return true;
}
