// The text helpers of TextHelpers.h.
#include "TextHelpers.h"

#include <algorithm>

#include "rtl/Convert.h"

namespace {

// 0-based index of the first Sub in Text, -1 when absent or Sub is empty.
qsizetype Find(const QString& text, const QString& sub) {
    return sub.isEmpty() ? -1 : text.indexOf(sub, 0, Qt::CaseSensitive);
}

}  // namespace

QString CutHead(QString& text, const QString& separator) {
    const qsizetype p = Find(text, separator);
    if (p < 0) return QString();
    QString head = text.left(p);
    text.remove(0, p + separator.size());
    return head;
}

QString CutAtComma(QString& text) {
    return CutHead(text, QStringLiteral(","));
}

QString TextBefore(const QString& text, const QString& separator) {
    const qsizetype p = Find(text, separator);
    return p < 0 ? QString() : text.left(p);
}

QString TextAfter(const QString& text, const QString& separator) {
    const qsizetype p = Find(text, separator);
    return p < 0 ? text : text.mid(p + separator.size());
}

QString ReplaceFirst(const QString& newText, const QString& oldText, const QString& text) {
    const qsizetype p = Find(text, oldText);
    if (p < 0) return newText + text;
    QString result = text;
    result.replace(p, oldText.size(), newText);
    return result;
}

QString DeleteAll(QString& text, const QString& sub) {
    for (qsizetype p = Find(text, sub); p >= 0; p = Find(text, sub)) text.remove(p, sub.size());
    return text;
}

int CountOccurrences(const QString& text, const QString& sub) {
    QString rest = text;
    int count = 0;
    for (qsizetype p = Find(rest, sub); p >= 0; p = Find(rest, sub)) {
        rest.remove(p, sub.size());
        ++count;
    }
    return count;
}

QString DeleteChars(const QString& text, const QString& charSet) {
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (!charSet.contains(c)) result.append(c);
    }
    return result;
}

QString TrimLeadingChar(const QString& text, QChar ch) {
    qsizetype n = 0;
    while (n < text.size() && text[n] == ch) ++n;
    return text.mid(n);
}

QString PopFirstChar(QString& text) {
    if (text.isEmpty()) return QString();
    QString first = text.left(1);
    text.remove(0, 1);
    return first;
}

QString ReverseString(const QString& text) {
    QString result = text;
    std::reverse(result.begin(), result.end());
    return result;
}

bool Contains(const QString& text, const QString& sub) {
    return Find(text, sub) >= 0;
}

QString TakeDelimited(QString& text, const QString& opener, const QString& closer) {
    const qsizetype open = Find(text, opener);
    if (open < 0) return QString();
    for (qsizetype i = 0; i < open; ++i) {
        if (text[i].unicode() > 32) return QString();
    }
    const qsizetype start = open + opener.size();
    const qsizetype close = closer.isEmpty() ? -1 : text.indexOf(closer, start, Qt::CaseSensitive);
    if (close < 0) return QString();
    QString token = text.mid(start, close - start);
    text.remove(0, close + closer.size());
    return token;
}

bool IsInteger(const QString& text) {
    int value = 0;
    return TryStrToInt(text, value);
}

bool IsYes(const QString& text) {
    if (text.isEmpty()) return false;
    const QChar c = text[0].toUpper();
    return c == QLatin1Char('Y') || c == QLatin1Char('T') || c == QLatin1Char('1') ||
           c == QChar(0x0418) || c == QChar(0x0414);
}

TDateTime LastDayOfMonth(TDateTime value) {
    int year = 0, month = 0, day = 0;
    DecodeDate(value, year, month, day);
    return EncodeDate(year, month, DaysInMonth(year, month));
}
