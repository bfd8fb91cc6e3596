// The small text helpers that every window uses to take apart and rebuild the
// texts a query is made of: clone names, link lines, condition rows, parameter
// records, sort items, QBE lines. Their edge behaviour is part of the stored
// format (clone naming relies on ReplaceFirst putting the new text in front
// when the old one is absent), so it is fixed here once. Searches find the
// first occurrence from the left and compare exactly; an empty search text is
// never found. "In/out" texts are changed in place.
#pragma once

#include <QString>

#include "rtl/DateTime.h"

// Text before the first Separator; Text keeps what follows it. Not found: an
// empty head, Text unchanged.
QString CutHead(QString& text, const QString& separator);
QString CutAtComma(QString& text);

// Text before the first Separator; empty when absent.
QString TextBefore(const QString& text, const QString& separator);
// Text after the first Separator; the whole text when absent.
QString TextAfter(const QString& text, const QString& separator);

// The first Old replaced by New; New in front when Old is absent or empty.
QString ReplaceFirst(const QString& newText, const QString& oldText, const QString& text);

// Removes Sub, searching again from the start each time, so an occurrence
// formed where two pieces meet goes too ('aabb' less 'ab' is empty).
QString DeleteAll(QString& text, const QString& sub);
// The number of removals DeleteAll would make.
int CountOccurrences(const QString& text, const QString& sub);

// Text without any character of CharSet.
QString DeleteChars(const QString& text, const QString& charSet);
// Text without its leading run of Ch.
QString TrimLeadingChar(const QString& text, QChar ch);
// The first character as a text, removed from Text; empty for an empty text.
QString PopFirstChar(QString& text);
QString ReverseString(const QString& text);
bool Contains(const QString& text, const QString& sub);

// The token between Opener and Closer at the start of Text (only characters
// up to code 32 may stand before the opener); Text keeps what follows the
// closer. Anything missing: an empty token, Text unchanged.
QString TakeDelimited(QString& text, const QString& opener, const QString& closer);

// True when Text converts completely to a signed 32-bit integer.
bool IsInteger(const QString& text);
// True when the first character, upper-cased, is Y, T, 1, И or Д.
bool IsYes(const QString& text);
// Midnight of the last day of the month of Value.
TDateTime LastDayOfMonth(TDateTime value);
