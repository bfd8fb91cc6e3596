// The dBASE table format as the reader and the writer both see it: the
// version byte's families, the field type a field letter stands for, the
// widths a field may have, and the language-driver byte that names the
// table's code page.
#pragma once

#include <QtGlobal>

#include "rtl/FieldType.h"

namespace tables::dbase {

// Visual FoxPro tables (binary fields, null flags) and FoxPro tables of
// any kind (.fpt memos), by the version byte.
inline bool IsFoxVisual(int version) {
    return version == 0x30 || version == 0x31 || version == 0x32;
}
inline bool IsFox(int version) {
    return IsFoxVisual(version) || version == 0xF5 || version == 0xFB;
}
// Julian day of 30 December 1899, FoxPro date-times' day 0 of TDateTime.
inline constexpr qint64 kFoxEpochJulian = 2415019;

// The field type of a field of the type letter: N by its width and
// decimals, B by the table being Visual FoxPro (a double there, a binary
// memo elsewhere); ftUnknown for a letter the program does not read.
// Autoincrement is a flag beside the I and not the letter's.
TFieldType FieldTypeOf(char type, int width, int decimals, bool foxVisual);
// Whether a field of the type may be width bytes wide. Memo pointers of
// either form (ten digits, four binary bytes) are read in every table.
bool WidthFits(char type, int width, bool foxVisual);
// The width a field of the type is written with; 0 for the types whose
// width is the field's own (C, N, F).
int WrittenWidth(char type, bool foxVisual);

// Code page of a language-driver byte (0 when the byte names none we know)
// and the byte written for a code page (0, naming none, for UTF-8).
int CodePageOfDriver(int driver);
int DriverOfCodePage(int codePage);

}  // namespace tables::dbase
