// Trimming, case mapping and comparison of text.
#include "StrFunc.h"

namespace rtl {

namespace {

bool IsTrimmed(QChar c) {
    return c.unicode() <= 32;
}

int Sign(int v) {
    return (v > 0) - (v < 0);
}

}  // namespace

QString Trim(QStringView s) {
    return TrimRight(TrimLeft(s));
}

QString TrimLeft(QStringView s) {
    qsizetype i = 0;
    while (i < s.size() && IsTrimmed(s[i])) ++i;
    return s.mid(i).toString();
}

QString TrimRight(QStringView s) {
    qsizetype n = s.size();
    while (n > 0 && IsTrimmed(s[n - 1])) --n;
    return s.left(n).toString();
}

QString UpperCase(QStringView s) {
    QString out = s.toString();
    for (QChar& c : out) {
        if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - 32);
    }
    return out;
}

QString LowerCase(QStringView s) {
    QString out = s.toString();
    for (QChar& c : out) {
        if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + 32);
    }
    return out;
}

QString AnsiUpperCase(QStringView s) {
    return s.toString().toUpper();
}
QString AnsiLowerCase(QStringView s) {
    return s.toString().toLower();
}

int AnsiCompareText(QStringView a, QStringView b) {
    return Sign(a.compare(b, Qt::CaseInsensitive));
}

bool AnsiSameText(QStringView a, QStringView b) {
    return AnsiCompareText(a, b) == 0;
}

int CompareStr(QStringView a, QStringView b) {
    return Sign(a.compare(b, Qt::CaseSensitive));
}

}  // namespace rtl
