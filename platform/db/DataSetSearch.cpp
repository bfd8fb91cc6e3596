// Finding records: Locate by a value written as text, and FindFirst and
// its kin by the record test.
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "db/DataSet.h"
#include "db/DbErrors.h"
#include "rtl/Convert.h"
#include "rtl/FieldType.h"
#include "rtl/StrFunc.h"

namespace {

qint64 MSecs(double dayCount) {
    return std::llround(dayCount * 86400000.0);
}

// Whether the field, reading the record under test, has the value written
// as text.
std::function<bool()> KeyTest(const TField& field, const QString& value, TLocateOptions options) {
    const TFieldType type = field.DataType();
    if (IsNumberType(type)) {
        const double v = StrToFloat(value);
        return [&field, v] { return !field.IsNull() && field.AsFloat() == v; };
    }
    if (type == ftDate) {
        const double v = std::floor(StrToDate(value));
        return [&field, v] { return !field.IsNull() && std::floor(field.AsDateTime()) == v; };
    }
    if (type == ftTime || type == ftDateTime) {
        const qint64 v = MSecs(type == ftTime ? StrToTime(value) : StrToDateTime(value));
        return [&field, v] { return !field.IsNull() && MSecs(field.AsDateTime()) == v; };
    }
    if (type == ftBoolean) {
        const QChar c = value.isEmpty() ? QChar() : value.front().toUpper();
        const bool v = c == u'T' || c == u'Y' || c == u'1';
        return [&field, v] { return !field.IsNull() && field.AsBoolean() == v; };
    }
    const bool caseless = options & loCaseInsensitive;
    const bool partial = options & loPartialKey;
    const QString v = caseless ? rtl::AnsiUpperCase(value) : value;
    return [&field, v, caseless, partial] {
        const QString s = caseless ? rtl::AnsiUpperCase(field.AsString()) : field.AsString();
        return partial ? s.startsWith(v) : s == v;
    };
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
    return Locate(fieldName, QStringList{value}, options);
}

bool TDataSet::Locate(const QString& keyFields, const QStringList& keyValues,
                      TLocateOptions options) {
    checkBrowseMode();
    const QStringList names = keyFields.split(u';');
    if (names.size() != keyValues.size())
        db::DatabaseError(QStringLiteral("Полей поиска %1, а значений %2")
                              .arg(names.size())
                              .arg(keyValues.size()));
    // Every value is read once, as its field's type, before any record is
    // looked at: a text that is none raises the conversion error.
    std::vector<std::function<bool()>> tests;
    for (qsizetype i = 0; i < names.size(); ++i)
        tests.push_back(KeyTest(FieldByName(rtl::Trim(names[i])), keyValues[i], options));
    const qint64 count = visibleCount();
    for (qint64 p = 0; p < count; ++p) {
        const TestRecord test(*this, store_->record(storeIndex(p)));
        if (std::all_of(tests.begin(), tests.end(), [](const auto& t) { return t(); })) {
            moveTo(p);
            return true;
        }
    }
    return false;
}
