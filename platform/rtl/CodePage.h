// Conversions between QString and the single-byte code pages of the files the
// program shares with the outside: Windows-1251 ("ANSI") for query and option
// files, OEM 866 for QBE text and the text export, and the code pages table
// files declare. Conversion is character by character: the byte count always
// equals the character count, and a character the code page lacks becomes "?".
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace rtl {

inline constexpr int kAnsiCodePage = 1251;
inline constexpr int kOemCodePage = 866;

// True for the code pages listed in CodePage.cpp (1250, 1251, 1252, 437, 850,
// 852, 866).
bool IsSupportedCodePage(int codePage);

// Decodes bytes of a supported code page; every byte gives one character.
// An unsupported code page decodes as Windows-1251.
QString DecodeCodePage(QByteArrayView bytes, int codePage);

// Encodes text into a code page. A character the code page lacks becomes "?";
// *lost, when given, is set to whether that happened. The result has as many
// bytes as the text has UTF-16 units.
QByteArray EncodeCodePage(QStringView text, int codePage, bool* lost = nullptr);
// The same into out, whose room is kept for the next text (writers encode
// one value after another); true when no character was lost.
bool EncodeCodePageInto(QStringView text, int codePage, QByteArray& out);

// True when every character of text exists in the code page.
bool FitsCodePage(QStringView text, int codePage);

inline QString FromAnsi(QByteArrayView bytes) { return DecodeCodePage(bytes, kAnsiCodePage); }
inline QByteArray ToAnsi(QStringView text, bool* lost = nullptr) {
    return EncodeCodePage(text, kAnsiCodePage, lost);
}

}  // namespace rtl

// The text in the OEM code page, one byte per character.
QByteArray AnsiToOemStr(QStringView text);
// OEM bytes back to text.
QString OemToAnsiStr(QByteArrayView oem);
