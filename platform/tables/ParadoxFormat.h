// The Paradox table format: type codes, header offsets and the encodings of
// field values in a record. Numbers are stored big-endian with the sign bit
// flipped, so that the bytes of values compare like the values and an all-zero
// field is blank; dates count days from 1 January of year 1 (day 1).
#pragma once

#include <QByteArray>
#include <QString>
#include <bit>
#include <cstdint>
#include <optional>

#include "rtl/FieldType.h"
#include "tables/FileSupport.h"
#include "tables/Value.h"

namespace tables::paradox {

enum Type : int {
    kAlpha = 0x01,
    kDate = 0x02,
    kShort = 0x03,
    kLong = 0x04,
    kCurrency = 0x05,
    kNumber = 0x06,
    kLogical = 0x09,
    kMemo = 0x0C,
    kBlob = 0x0D,
    kFmtMemo = 0x0E,
    kOle = 0x0F,
    kGraphic = 0x10,
    kTime = 0x14,
    kTimestamp = 0x15,
    kAutoInc = 0x16,
    kBcd = 0x17,
    kBytes = 0x18,
};

// File types of the header byte at 0x04.
inline constexpr int kKeyedTable = 0;
inline constexpr int kPrimaryIndex = 1;
inline constexpr int kUnkeyedTable = 2;

// Header offsets.
inline constexpr int kHdrRecordSize = 0x00;
inline constexpr int kHdrHeaderSize = 0x02;
inline constexpr int kHdrFileType = 0x04;
inline constexpr int kHdrBlockKb = 0x05;
inline constexpr int kHdrNumRecords = 0x06;
inline constexpr int kHdrNextBlock = 0x0A;
inline constexpr int kHdrFileBlocks = 0x0C;
inline constexpr int kHdrFirstBlock = 0x0E;
inline constexpr int kHdrLastBlock = 0x10;
inline constexpr int kHdrIndexRoot = 0x1E;
inline constexpr int kHdrIndexLevels = 0x20;
inline constexpr int kHdrNumFields = 0x21;
inline constexpr int kHdrKeyFields = 0x23;
inline constexpr int kHdrEncryption1 = 0x25;
inline constexpr int kHdrVersion = 0x39;
inline constexpr int kHdrAutoInc = 0x49;
inline constexpr int kHdrCodePage = 0x6A;
inline constexpr int kBaseHeaderEnd = 0x58;  // versions 3.0 and 3.5, index files
inline constexpr int kDataHeaderEnd = 0x78;  // tables of version 4.0 and later
inline constexpr int kBlockHeader = 6;

// Days from 1 January of year 1 (day 1) to the TDateTime epoch.
inline constexpr qint64 kDayOffset = 693594;
inline constexpr double kMsPerDay = 86400000.0;

// Version number (30, 35, 40, 50, 70) of the header byte; 0 when unknown.
int VersionOfId(int id);
int IdOfVersion(int version);
inline int TableNameLength(int version) {
    return version >= 70 ? 261 : 79;
}
// The oldest version that has the type.
int VersionOfType(int type);

// The field type of a Paradox type code; ftUnknown for a foreign code.
TFieldType FieldTypeOf(int type);
// The Paradox code that stores a field type; 0 when none does.
int TypeForField(TFieldType type);
// Bytes the field takes in the record, from the header's size byte;
// 0 when the size byte is impossible for the type.
int RecordBytes(int type, int sizeByte);
inline bool IsBlobType(int type) {
    return type >= kMemo && type <= kGraphic;
}

// Big-endian integers with the sign bit flipped.
inline std::uint32_t EncodeLong(qint32 v) {
    return static_cast<std::uint32_t>(v) ^ 0x80000000u;
}
inline qint32 DecodeLong(std::uint32_t bits) {
    return static_cast<qint32>(bits ^ 0x80000000u);
}
// Doubles: positive numbers get the sign bit set, negative ones are inverted.
inline std::uint64_t EncodeDouble(double v) {
    const auto bits = std::bit_cast<std::uint64_t>(v);
    return (bits & 0x8000000000000000ull) ? ~bits : bits | 0x8000000000000000ull;
}
inline double DecodeDouble(std::uint64_t bits) {
    return std::bit_cast<double>((bits & 0x8000000000000000ull) ? bits & 0x7FFFFFFFFFFFFFFFull
                                                                : ~bits);
}

// BCD fields: 17 bytes, the first one the sign (0x80 positive) and the count
// of fraction digits, then 32 digits as nibbles, inverted when negative.
inline constexpr int kBcdBytes = 17;
inline constexpr int kBcdDigits = 32;
// Paradox fills a BCD field from a double with more digits than the double
// holds and leaves nibbles that are no digits past them; the first 15
// significant digits are what the double knew.
inline constexpr int kBcdTrustedDigits = 15;
// The decimal text of a BCD field, with the field's count of fraction
// digits. A field whose digits end early in nibbles that are no digits is
// the value of its trusted digits, rounded half up; false for a malformed
// field (a wrong count of decimals, no digit or fewer than the trusted ones
// before the first that is none).
bool DecodeBcd(const char* field, int decimals, QString& out);
// The number of a BCD field (not null) straight from its nibbles, the
// double its DecodeBcd text reads as; false when that takes the text: a
// wrong count of decimals, nibbles that are no digits, more digits than a
// double holds exactly or more than 22 decimals.
bool DecodeBcdNumber(const char* field, int decimals, double& out);
// Encodes decimal text ("-12.5"); an error text when it does not fit.
std::optional<QString> EncodeBcd(const QString& decimal, int decimals, char* field);

}  // namespace tables::paradox
