// The operator lists, the record tests and the filter text of the search
// and filter panel.
#include "workspace/RecordSearch.h"

#include <cmath>
#include <iterator>

#include "db/Field.h"
#include "rtl/Convert.h"
#include "rtl/StrFunc.h"

namespace workspace {

namespace {

// The six comparisons in list order: the item, the filter text's operator.
struct Comparison {
    const char* item;
    const char* op;
};
// An operator travels as its index in this table, and Satisfies hard-codes the same order in its
// cases, so both must change together. Index 3 is меньше here, < in the filter text and c < 0 in
// the test.
constexpr Comparison kComparisons[] = {
    {"равно", "="},  {"не равно", "<>"},          {"больше", ">"},
    {"меньше", "<"}, {"меньше либо равно", "<="}, {"больше либо равно", ">="},
};
constexpr int kComparisonCount = static_cast<int>(std::size(kComparisons));

// Whether a field value that compares as C with the user's value (-1 less,
// 0 equal, 1 greater) satisfies the operator at Op.
bool Satisfies(int op, int c) {
    switch (op) {
        case 0:
            return c == 0;
        case 1:
            return c != 0;
        case 2:
            return c > 0;
        case 3:
            return c < 0;
        case 4:
            return c <= 0;
        case 5:
            return c >= 0;
        default:
            // An operator outside the table sets no condition in a record test, whereas
            // SearchOperatorText turns the same index into =.
            return true;
    }
}

template <class T>
int Compare(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

qint64 MSecs(TDateTime dayCount) {
    // A time is a fraction of a day, and a day has 86400000 milliseconds: 0.25, six in the
    // morning, gives 21600000. Rounding to whole numbers lets equal times match despite tiny
    // floating-point differences.
    return std::llround(dayCount * 86400000.0);
}

std::optional<double> ReadValue(SearchKind kind, const QString& value) {
    double v = 0;
    bool ok = false;
    switch (kind) {
        case SearchKind::Prefix:
            // A filled optional: its 0 only says that any text fits and is not used as a value to
            // compare.
            return 0;
        case SearchKind::Number:
            ok = TryStrToFloat(value, v);
            break;
        case SearchKind::Date:
            ok = TryStrToDate(value, v);
            break;
        case SearchKind::Time:
            ok = TryStrToTime(value, v);
            break;
        case SearchKind::DateTime:
            ok = TryStrToDateTime(value, v);
            break;
    }
    return ok ? std::optional<double>(v) : std::nullopt;
}

const TDataSet::TFilterRecordEvent kRejectAll = [](TDataSet&, bool& accept) { accept = false; };

// Runs Test on the field at Index of the record under test; a field that is
// gone (the dataset opened another result) or cannot be read rejects.
template <class Test>
TDataSet::TFilterRecordEvent OnField(int index, Test test) {
    // Index and test are captured by copy, so the filter holds no reference to the TField it was
    // made from.
    return [index, test](TDataSet& dataSet, bool& accept) {
        if (index >= dataSet.FieldCount()) {
            accept = false;
            return;
        }
        try {
            accept = test(*dataSet.Fields(index));
        } catch (const std::exception&) {
            // The exception stops here, so an unreadable field costs only its own record.
            accept = false;
        }
    };
}

}  // namespace

SearchKind SearchKindOf(TFieldType type) {
    switch (type) {
        case ftString:
            return SearchKind::Prefix;
        case ftDate:
            return SearchKind::Date;
        case ftTime:
            return SearchKind::Time;
        case ftDateTime:
            return SearchKind::DateTime;
        default:
            return SearchKind::Number;
    }
}

QStringList SearchOperatorItems(TFieldType type) {
    if (type == ftString) return {QStringLiteral("похожие на ..")};
    QStringList items;
    for (const Comparison& c : kComparisons) items << QString::fromUtf8(c.item);
    return items;
}

QString SearchOperatorText(int index) {
    // Both -1 and 6 become 0, which keeps the array access in range.
    if (index < 0 || index >= kComparisonCount) index = 0;
    return QString::fromLatin1(kComparisons[index].op);
}

bool SearchValueFits(SearchKind kind, const QString& value) {
    return ReadValue(kind, value).has_value();
}

QString SearchValueError(SearchKind kind) {
    switch (kind) {
        case SearchKind::Date:
        case SearchKind::DateTime:
            return QStringLiteral("Введите нормальную дату, пожалуйста!");
        case SearchKind::Time:
            return QStringLiteral("Введите нормальное время, пожалуйста!");
        default:
            return QStringLiteral("Введите нормальное число, пожалуйста!");
    }
}

TDataSet::TFilterRecordEvent FilterByPrefix(const TField& field, const QString& value) {
    // startsWith is true for an empty prefix, so without this check an empty value would accept
    // each record whose text is not empty.
    if (value.isEmpty()) return kRejectAll;
    // Folding both sides is the same test as comparing their upper cases
    // (Ё and ё included) and makes no copy of the field's text.
    return OnField(field.Index(), [value](const TField& f) {
        const QString text = f.AsString();
        return !text.isEmpty() && text.startsWith(value, Qt::CaseInsensitive);
    });
}

TDataSet::TFilterRecordEvent FilterByNumber(const TField& field, int op, const QString& value) {
    const SearchKind kind = SearchKindOf(field.DataType());
    const bool byTime = kind == SearchKind::Time || kind == SearchKind::DateTime;
    // A text or date field passed here directly has its value read as a number, so the 0 that
    // ReadValue gives for prefixes is never compared.
    const std::optional<double> v = ReadValue(byTime ? kind : SearchKind::Number, value);
    if (!v) return kRejectAll;
    if (byTime) {
        const qint64 ms = MSecs(*v);
        return OnField(field.Index(), [op, ms](const TField& f) {
            return Satisfies(op, Compare(MSecs(f.AsDateTime()), ms));
        });
    }
    const double number = *v;
    return OnField(field.Index(), [op, number](const TField& f) {
        return Satisfies(op, Compare(f.AsFloat(), number));
    });
}

TDataSet::TFilterRecordEvent FilterByDate(const TField& field, int op, const QString& value) {
    const std::optional<double> v = ReadValue(SearchKind::Date, value);
    if (!v) return kRejectAll;
    // The whole part of the day count is the date, so a field holding 45000.75 satisfies равно for
    // a typed date of 45000, and больше starts only at 45001.
    const double day = std::floor(*v);
    return OnField(field.Index(), [op, day](const TField& f) {
        // A blank is turned away before the comparison, where не равно or меньше could otherwise
        // accept it.
        return !f.IsNull() && Satisfies(op, Compare(std::floor(f.AsDateTime()), day));
    });
}

TDataSet::TFilterRecordEvent RecordTestFor(const TField& field, int op, const QString& value) {
    switch (SearchKindOf(field.DataType())) {
        case SearchKind::Prefix:
            return FilterByPrefix(field, value);
        case SearchKind::Date:
            return FilterByDate(field, op, value);
        // Time and date-time fields go this way too, so a date-time must match to the millisecond,
        // not just by its day.
        default:
            return FilterByNumber(field, op, value);
    }
}

std::optional<QString> SearchFilterText(const QString& fieldName, int op, const QString& value) {
    // An empty name is refused here as well, since front and back need at least one character.
    if (fieldName.contains(u'\'') || fieldName.isEmpty()) return std::nullopt;
    const QChar first = fieldName.front();
    const QChar last = fieldName.back();
    // A name ending in < would merge with the operator: Total< with = would read as Total<='5',
    // while brackets give [Total<]='5'.
    const bool bracket = first.isSpace() || last.isSpace() || first == u'[' || first == u'"' ||
                         last == u'<' || last == u'>' || last == u'=';
    const QString name = bracket ? u'[' + fieldName + u']' : fieldName;
    QString quoted = value;
    // O'Hara becomes O''Hara, so its apostrophe does not end the quoted value early.
    quoted.replace(u'\'', QStringLiteral("''"));
    return name + SearchOperatorText(op) + u'\'' + quoted + u'\'';
}

}  // namespace workspace
