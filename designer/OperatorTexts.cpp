// The operator texts of condition rows.
#include "designer/OperatorTexts.h"

#include <QRegularExpression>
#include <QStringList>
#include <array>

#include "rtl/Convert.h"
#include "rtl/Exceptions.h"

namespace designer {

// Turns an operator index and the value of a condition row into the SQL that follows the column
// reference. OperatorText is the entry: it writes comparisons from a table of signs and hands
// lists to ValueList, ranges to RangeList and LIKE operators to Pattern. Several values arrive in
// one string, separated by slashes. The ConditionOperator numbers tie the parts together, since
// the captions and the signs are indexed by them and some checks test spans of them. Nothing is
// kept between calls, and a range that fails its checks leaves by exception.
const char* const kNumbersBeforeLastMessage = " Введите нормальные числа, пожалуйста!";
const char* const kNumbersMessage = "Введите нормальные числа, пожалуйста!";
const char* const kDatesMessage = "Введите нормальные даты, пожалуйста!";
const char* const kOddRangeMessage = "Не парное число значений, или лишняя запятая.";
const char* const kTwoValuesMessage =
    "Условие -Между- подразумевает два значения разделённых знаком - / -.";

namespace {

const QString kDQ = QStringLiteral("\"");

// Types whose fields cannot hold a range: no value controls for BETWEEN.
const std::array<const char*, 10> kNoRangeTypes = {
    "Строка",       "Логическое поле",          "Поле Байтовых Переменных", "Поле Блоб",
    "Поле Графики", "Поле Оле связи (Paradox)", "Поле Оле связи (DBase)",   "Поле Бинарное",
    "Поле Мемо",    "Поле Формат. мемо",
};

// Types that are not text: no value controls for the LIKE operators.
const std::array<const char*, 18> kNoPatternTypes = {
    "Короткое целое число (-+ 32767)",
    "Целое число (-+ 2147483647)",
    "Целое положительное число (65535)",
    "Любое число",
    "Денежное поле",
    "Поле счётчика (Paradox)",
    "Логическое поле",
    "Поле BCD",
    "Поле Байтовое",
    "Поле Байтовых Переменных",
    "Поле Блоб",
    "Поле Графики",
    "Поле Оле связи (Paradox)",
    "Поле Оле связи (DBase)",
    "Поле Бинарное",
    "Поле с датами",
    "Поле со временем",
    "Поле с датой и временем",
};

// Names are compared exactly, case included; a type name spelled differently counts as not listed,
// and its value controls stay visible.
template <size_t N>
bool Listed(const std::array<const char*, N>& names, const QString& typeName) {
    for (const char* name : names)
        if (typeName == QString::fromUtf8(name)) return true;
    return false;
}

// A number the statement can carry without quotes, whatever the decimal
// separator of the format settings.
bool IsPlainNumber(const QString& text) {
    // The decimal sign must be a point: 1.5, -2 and 1e3 match, 1,5 and .5 do not, and RangeValue
    // quotes such a value if it converts at all.
    static const QRegularExpression plain(
        QStringLiteral("^ *-?[0-9]+(\\.[0-9]+)?([eE][+-]?[0-9]+)? *$"));
    return plain.match(text).hasMatch();
}

// A double quote inside a quoted literal is written twice.
QString Escaped(QString value) {
    return value.replace(kDQ, QStringLiteral("\"\""));
}

QString Pattern(int op, const QString& value, bool quoted) {
    const bool negated = op == opNotStartsWith || op == opNotEndsWith || op == opNotContains;
    const QString like = negated ? QStringLiteral(" NOT LIKE ") : QStringLiteral(" LIKE ");
    const bool atStart = op == opStartsWith || op == opNotStartsWith;
    const bool atEnd = op == opEndsWith || op == opNotEndsWith;
    // A parameter or the user's own expression: the pattern is built in SQL.
    if (!quoted || IsParameterValue(value)) {
        // With the value :p, opStartsWith gives LIKE :p+"%" and opContains gives LIKE "%"+:p+"%".
        // Inside the quotes the name would be plain text and no parameter.
        const QString any = kDQ + u'%' + kDQ;
        if (atStart) return like + value + u'+' + any;
        if (atEnd) return like + any + u'+' + value;
        return like + any + u'+' + value + u'+' + any;
    }
    // The value a"b with opContains becomes LIKE "%a""b%".
    const QString escaped = Escaped(value);
    if (atStart) return like + kDQ + escaped + u'%' + kDQ;
    if (atEnd) return like + kDQ + u'%' + escaped + kDQ;
    return like + kDQ + u'%' + escaped + u'%' + kDQ;
}

// 1/5// becomes 1/5, so a slash left at the end does not count as one more empty value.
QString WithoutTrailingSlashes(QString text) {
    while (text.endsWith(u'/')) text.chop(1);
    return text;
}

QString ValueList(int op, const QString& value) {
    // Empty parts are dropped: 1//2/ with opIn gives IN (1,2).
    const QStringList values =
        WithoutTrailingSlashes(value).split(u'/', Qt::SkipEmptyParts, Qt::CaseSensitive);
    return (op == opIn ? QStringLiteral(" IN ") : QStringLiteral(" NOT IN ")) + u'(' +
           values.join(u',') + u')';
}

// One value of a range list, checked against the field's type and written
// so that the engine reads it by the same format settings as the check.
QString RangeValue(const QString& value, bool last, TFieldType type) {
    if (IsParameterValue(value)) return value;
    if (IsNumberType(type)) {
        // The conversion decides whether the value is accepted, IsPlainNumber only whether it
        // needs quotes. With a decimal comma in the format settings, 1,5 is accepted and written
        // as "1,5", while 15 is written bare.
        double number = 0;
        if (!TryStrToFloat(value, number))
            throw EConvertError(
                QString::fromUtf8(last ? kNumbersMessage : kNumbersBeforeLastMessage));
        return IsPlainNumber(value) ? value : QuotedValue(value);
    }
    if (type == ftDate) {
        TDateTime date;
        if (!TryStrToDate(value, date)) throw EConvertError(QString::fromUtf8(kDatesMessage));
        return QuotedValue(value);
    }
    return value;
}

// For column T.A of a number type, 1/5/10/20 with opBetween gives BETWEEN 1 AND 5) OR (T.A BETWEEN
// 10 AND 20. The brackets are unbalanced on purpose: chain tells the caller to supply the outer
// ones.
OperatorSql RangeList(int op, const QString& value, const QString& column, TFieldType type) {
    const bool negated = op == opNotBetween;
    const QString between = negated ? QStringLiteral(" NOT BETWEEN ") : QStringLiteral(" BETWEEN ");
    // A record left out must lie outside every range, and one taken in
    // may lie in any.
    const QString nextRange = negated ? QStringLiteral(") AND (") : QStringLiteral(") OR (");

    const QString list = WithoutTrailingSlashes(value);
    const qsizetype separators = list.count(u'/');
    const QStringList parts = list.split(u'/', Qt::KeepEmptyParts, Qt::CaseSensitive);
    // Kept for the last check: 1//2/3 has three separators and yields one complete pair, so both
    // count checks let it through and only this flag refuses it.
    bool emptyPart = false;
    QStringList values;
    // Values are checked before they are counted, so a/5/7 on a number field is refused for the a
    // and not for the odd count.
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (parts[i].isEmpty()) {
            emptyPart = true;
            continue;
        }
        values << RangeValue(parts[i], i == parts.size() - 1, type);
    }

    OperatorSql sql{between, false};
    int appended = 0;
    // Even positions open a range and odd ones close it. An unpaired last value is not written, so
    // appended is always even.
    for (qsizetype pos = 0; pos < values.size(); ++pos) {
        const bool odd = pos % 2 == 1;
        // The value after the last separator counts only when it ends a pair.
        if (pos == values.size() - 1 && !odd) break;
        if (pos == 0)
            sql.text += values[pos] + QStringLiteral(" AND ");
        else if (odd)
            sql.text += values[pos];
        else
            sql.text += nextRange + column + between + values[pos] + QStringLiteral(" AND ");
        ++appended;
    }
    // An even number of separators means an odd number of parts: 5 and 1/2/3 both stop here, and
    // so does an empty value, which has no separator.
    if (separators % 2 == 0) throw Exception(QString::fromUtf8(kOddRangeMessage));
    // /5 has one separator but only one value, so it passes the check above and stops here.
    if (appended < 2) throw Exception(QString::fromUtf8(kTwoValuesMessage));
    // An empty part would leave a value out of the ranges without a word.
    if (emptyPart) throw Exception(QString::fromUtf8(kOddRangeMessage));
    sql.chain = appended > 2;
    return sql;
}

}  // namespace

QString OperatorCaption(int op) {
    // The position is the ConditionOperator number. Rows store that number, so a new order would
    // change the meaning of saved conditions.
    static const std::array<const char*, kOperatorCount> kCaptions = {
        "Любое значение",
        "=",
        "один из",
        "ни один из",
        "больше чем",
        "меньше чем",
        "больше либо равно",
        "меньше либо равно",
        "не равно",
        "между",
        "не между",
        "начинается на",
        "не начинается на",
        "оканчивается на",
        "не оканчивается на",
        "содержит строку",
        "не содержит строку",
        "пустое значение",
        "не пустое значение",
    };
    return op >= 0 && op < kOperatorCount ? QString::fromUtf8(kCaptions[op]) : QString();
}

bool ValueControlsShown(int op, const QString& typeName) {
    if (op == opAny) return false;
    if (op == opBetween || op == opNotBetween) return !Listed(kNoRangeTypes, typeName);
    // The span test needs the six LIKE operators to stay next to each other in the enum.
    if (op >= opStartsWith && op <= opNotContains) return !Listed(kNoPatternTypes, typeName);
    return true;
}

bool IsParameterValue(const QString& value) {
    const QString v = value.trimmed();
    // A lone colon is too short. :p1 passes, also with blanks around it, while :a b fails at the
    // inner blank.
    if (v.size() < 2 || v[0] != u':') return false;
    for (qsizetype i = 1; i < v.size(); ++i)
        if (!v[i].isLetterOrNumber() && v[i] != u'_') return false;
    return true;
}

QString QuotedValue(const QString& value) {
    return kDQ + Escaped(value) + kDQ;
}

// Comparisons follow quoted as given and do not look for a parameter: :p with quoted true becomes
// the text ":p". Pattern does look for one itself.
OperatorSql OperatorText(int op, const QString& value, bool quoted, const QString& column,
                         TFieldType type) {
    // The comparisons, by operator index; the list operators sit among them.
    static const std::array<const char*, opNotEqual + 1> kSigns = {
        nullptr, " = ", nullptr, nullptr, " > ", " < ", " >= ", " <= ", " <> ",
    };
    // The bounds are tested before the table is read. The null entries send opIn and opNotIn on to
    // the switch, while opGreater with an unquoted 10 gives > 10.
    if (op >= opEqual && op <= opNotEqual && kSigns[op])
        return {QString::fromLatin1(kSigns[op]) + (quoted ? QuotedValue(value) : value)};
    switch (op) {
        case opIn:
        case opNotIn:
            return {ValueList(op, value)};
        case opBetween:
        case opNotBetween:
            return RangeList(op, value, column, type);
        case opStartsWith:
        case opNotStartsWith:
        case opEndsWith:
        case opNotEndsWith:
        case opContains:
        case opNotContains:
            return {Pattern(op, value, quoted)};
        case opIsNull:
            return {QStringLiteral(" IS NULL")};
        case opIsNotNull:
            return {QStringLiteral(" IS NOT NULL")};
        // opAny and numbers outside the enum give an empty text and raise nothing.
        default:
            return {};
    }
}

}  // namespace designer
