// Text helpers with the rules of the old runtime library: trimming that
// removes only control characters and blanks (codes up to 32, not the
// no-break space), ASCII-only and full case mapping, and comparisons.
#pragma once

#include <QString>
#include <QStringView>

namespace rtl {

// Remove characters with codes up to 32 at both ends / the start / the end.
QString Trim(QStringView s);
QString TrimLeft(QStringView s);
QString TrimRight(QStringView s);

// Change the case of "a".."z" / "A".."Z" only; everything else stays.
QString UpperCase(QStringView s);
QString LowerCase(QStringView s);

// Change the case of every letter, Cyrillic included.
QString AnsiUpperCase(QStringView s);
QString AnsiLowerCase(QStringView s);

// Less than, equal to or greater than zero. AnsiCompareText ignores case
// (Cyrillic too); CompareStr compares character codes exactly.
int AnsiCompareText(QStringView a, QStringView b);
bool AnsiSameText(QStringView a, QStringView b);
int CompareStr(QStringView a, QStringView b);

}  // namespace rtl
