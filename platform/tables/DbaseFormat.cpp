// dBASE field types, widths and language-driver bytes.
#include "DbaseFormat.h"

#include <array>
#include <cstdint>

#include "tables/FileSupport.h"

namespace tables::dbase {

TFieldType FieldTypeOf(char type, int width, int decimals, bool foxVisual) {
    switch (type) {
        case 'C':
            return ftString;
        case 'N':
            if (decimals == 0 && width <= 4) return ftSmallint;
            if (decimals == 0 && width <= 9) return ftInteger;
            return ftFloat;
        case 'F':
            return ftFloat;
        case 'L':
            return ftBoolean;
        case 'D':
            return ftDate;
        case 'M':
            return ftMemo;
        case 'B':
            return foxVisual ? ftFloat : ftBlob;
        case 'G':
            return ftGraphic;
        case 'I':
            return ftInteger;
        case 'Y':
            return ftCurrency;
        case 'T':
            return ftDateTime;
        default:
            return ftUnknown;
    }
}

int WrittenWidth(char type, bool foxVisual) {
    switch (type) {
        case 'L':
            return 1;
        case 'I':
            return 4;
        case 'D':
        case 'Y':
        case 'T':
            return 8;
        case 'B':
            return foxVisual ? 8 : 10;
        case 'M':
        case 'G':
            // Visual FoxPro points to its memos with four binary bytes.
            return foxVisual ? 4 : 10;
        default:
            return 0;
    }
}

bool WidthFits(char type, int width, bool foxVisual) {
    switch (type) {
        case 'N':
        case 'F':
            return width >= 1 && width <= 20;
        case 'M':
        case 'G':
            return width == 10 || width == 4;
        case 'C':
            return width >= 1;
        default:
            return width == WrittenWidth(type, foxVisual);
    }
}

namespace {

// The language-driver bytes that name each code page; the first is the one
// written. Zeros fill the rows.
struct DriverBytes {
    int codePage;
    std::array<std::uint8_t, 11> bytes;
};
constexpr DriverBytes kDriverBytes[] = {
    {437, {0x01, 0x09, 0x0B, 0x0D, 0x0F, 0x11, 0x15, 0x18, 0x19, 0x1B}},
    {850, {0x02, 0x0A, 0x0E, 0x10, 0x12, 0x14, 0x16, 0x1A, 0x1D, 0x25, 0x37}},
    {1252, {0x03, 0x57, 0x58, 0x59}},
    {852, {0x64, 0x1F, 0x22, 0x23, 0x40}},
    {866, {0x65, 0x26}},
    {1250, {0xC8}},
    {1251, {0xC9}},
};
constexpr int kDefaultDriver = 0xC9;

}  // namespace

int CodePageOfDriver(int driver) {
    if (driver == 0) return 0;
    for (const DriverBytes& row : kDriverBytes)
        for (const std::uint8_t b : row.bytes)
            if (b == driver) return row.codePage;
    return 0;
}

int DriverOfCodePage(int codePage) {
    // No byte names UTF-8: the reader finds it in the text.
    if (codePage == kUtf8CodePage) return 0;
    for (const DriverBytes& row : kDriverBytes)
        if (row.codePage == codePage) return row.bytes.front();
    return kDefaultDriver;
}

}  // namespace tables::dbase
