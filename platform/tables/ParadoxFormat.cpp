// Paradox type codes, versions and the BCD encoding.
#include "ParadoxFormat.h"

#include <algorithm>
#include <array>

namespace tables::paradox {

int VersionOfId(int id) {
    switch (id) {
        case 3:
            return 30;
        case 4:
            return 35;
        case 5:
        case 6:
        case 7:
        case 8:
        case 9:
            return 40;
        case 10:
        case 11:
            return 50;
        case 12:
            return 70;
        default:
            return 0;
    }
}

int IdOfVersion(int version) {
    switch (version) {
        case 30:
            return 3;
        case 35:
            return 4;
        case 40:
            return 9;
        case 50:
            return 11;
        default:
            return 12;
    }
}

int VersionOfType(int type) {
    switch (type) {
        case kAlpha:
        case kDate:
        case kShort:
        case kCurrency:
        case kNumber:
            return 30;
        case kMemo:
        case kBlob:
        case kFmtMemo:
        case kOle:
        case kGraphic:
            return 40;
        default:
            return 50;
    }
}

TFieldType FieldTypeOf(int type) {
    switch (type) {
        case kAlpha:
            return ftString;
        case kDate:
            return ftDate;
        case kShort:
            return ftSmallint;
        case kLong:
            return ftInteger;
        case kCurrency:
            return ftCurrency;
        case kNumber:
            return ftFloat;
        case kLogical:
            return ftBoolean;
        case kMemo:
            return ftMemo;
        case kBlob:
            return ftBlob;
        case kFmtMemo:
            return ftFmtMemo;
        case kOle:
            return ftParadoxOle;
        case kGraphic:
            return ftGraphic;
        case kTime:
            return ftTime;
        case kTimestamp:
            return ftDateTime;
        case kAutoInc:
            return ftAutoInc;
        case kBcd:
            return ftBCD;
        case kBytes:
            return ftBytes;
        default:
            return ftUnknown;
    }
}

int TypeForField(TFieldType type) {
    switch (type) {
        case ftString:
            return kAlpha;
        case ftSmallint:
            return kShort;
        case ftInteger:
        case ftWord:
            return kLong;
        case ftBoolean:
            return kLogical;
        case ftFloat:
            return kNumber;
        case ftCurrency:
            return kCurrency;
        case ftBCD:
            return kBcd;
        case ftDate:
            return kDate;
        case ftTime:
            return kTime;
        case ftDateTime:
            return kTimestamp;
        case ftBytes:
        case ftVarBytes:
            return kBytes;
        case ftAutoInc:
            return kAutoInc;
        case ftBlob:
        case ftTypedBinary:
            return kBlob;
        case ftMemo:
            return kMemo;
        case ftGraphic:
            return kGraphic;
        case ftFmtMemo:
            return kFmtMemo;
        case ftParadoxOle:
        case ftDBaseOle:
            return kOle;
        default:
            return 0;
    }
}

int RecordBytes(int type, int sizeByte) {
    switch (type) {
        case kAlpha:
        case kBytes:
            return sizeByte >= 1 ? sizeByte : 0;
        case kShort:
            return sizeByte == 2 ? 2 : 0;
        case kDate:
        case kLong:
        case kTime:
        case kAutoInc:
            return sizeByte == 4 ? 4 : 0;
        case kCurrency:
        case kNumber:
        case kTimestamp:
            return sizeByte == 8 ? 8 : 0;
        case kLogical:
            return sizeByte == 1 ? 1 : 0;
        case kBcd:
            return sizeByte <= kBcdDigits ? kBcdBytes : 0;
        case kMemo:
        case kBlob:
        case kFmtMemo:
        case kOle:
        case kGraphic:
            // The ten bytes of the reference to the .mb file, and as many
            // of the value as the table keeps in the record.
            return sizeByte >= 10 ? sizeByte : 0;
        default:
            return 0;
    }
}

namespace {
int Nibble(const char* field, int i) {
    const auto byte = static_cast<unsigned char>(field[i / 2]);
    return (i % 2) ? byte & 0x0F : byte >> 4;
}
}  // namespace

bool DecodeBcd(const char* field, int decimals, QString& out) {
    const auto head = static_cast<unsigned char>(field[0]);
    if ((head & 0x3F) != decimals) return false;
    const bool negative = !(head & 0x80);
    const int flip = negative ? 0x0F : 0;
    std::array<int, kBcdDigits> digits{};
    int junk = kBcdDigits;  // the first nibble that is no digit
    for (int i = 0; i < kBcdDigits; ++i) {
        digits[i] = Nibble(field, 2 + i) ^ flip;
        if (digits[i] > 9) {
            junk = i;
            break;
        }
    }
    bool carry = false;
    if (junk < kBcdDigits) {
        // Written from a binary floating-point number: its first
        // kBcdTrustedDigits significant digits are the value, rounded there.
        int first = 0;
        while (first < junk && digits[first] == 0) ++first;
        const int end = first + kBcdTrustedDigits;
        if (first == junk || junk < end) return false;
        carry = end < junk && digits[end] >= 5;
        std::fill(digits.begin() + end, digits.end(), 0);
        for (int i = end - 1; carry && i >= 0; --i) {
            carry = digits[i] == 9;
            digits[i] = carry ? 0 : digits[i] + 1;
        }
    }
    out.clear();
    if (negative) out.append(u'-');
    if (carry) out.append(u'1');  // rounded up past the field's first digit
    const int firstFraction = kBcdDigits - decimals;
    bool leading = !carry;
    bool zero = !carry;
    for (int i = 0; i < firstFraction; ++i) {
        if (leading && digits[i] == 0) continue;
        leading = false;
        zero = false;
        out.append(QChar(u'0' + digits[i]));
    }
    if (leading) out.append(u'0');
    if (decimals > 0) out.append(u'.');
    for (int i = firstFraction; i < kBcdDigits; ++i) {
        zero = zero && digits[i] == 0;
        out.append(QChar(u'0' + digits[i]));
    }
    if (negative && zero) out.remove(0, 1);
    return true;
}

bool DecodeBcdNumber(const char* field, int decimals, double& out) {
    // Exact powers of ten as doubles: with an exact whole number of digits
    // one division rounds as the text's conversion does.
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                         1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const auto head = static_cast<unsigned char>(field[0]);
    if ((head & 0x3F) != decimals || decimals > 22) return false;
    const bool negative = !(head & 0x80);
    std::uint64_t high = Be64(field + 1);  // the first sixteen digits
    std::uint64_t low = Be64(field + 9);
    if (negative) {
        high = ~high;
        low = ~low;
    }
    if (high != 0) return false;
    constexpr std::uint64_t kLowNibbles = 0x0F0F0F0F0F0F0F0Full;
    constexpr std::uint64_t kSixes = 0x0606060606060606ull;
    constexpr std::uint64_t kCarries = 0x1010101010101010ull;
    const std::uint64_t tens = (low >> 4) & kLowNibbles;
    if ((((low & kLowNibbles) + kSixes) | (tens + kSixes)) & kCarries) return false;
    // Sixteen digits to their number, neighbours joined in each step: two
    // digits a byte, four a half word, eight a word, then all.
    std::uint64_t v = low - 6 * tens;
    v -= 156 * ((v >> 8) & 0x00FF00FF00FF00FFull);
    v -= 55536 * ((v >> 16) & 0x0000FFFF0000FFFFull);
    v -= 4194967296ull * (v >> 32);
    if (v > (1ull << 53)) return false;
    const double number = static_cast<double>(v) / kPowers[decimals];
    out = negative && v != 0 ? -number : number;
    return true;
}

std::optional<QString> EncodeBcd(const QString& decimal, int decimals, char* field) {
    QStringView text(decimal);
    text = text.trimmed();
    bool negative = false;
    if (text.startsWith(u'-') || text.startsWith(u'+')) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    const qsizetype point = text.indexOf(u'.');
    const QStringView whole = point < 0 ? text : text.left(point);
    const QStringView fraction = point < 0 ? QStringView() : text.mid(point + 1);
    if (whole.isEmpty() && fraction.isEmpty()) return QStringLiteral("not a number");
    for (QChar c : whole)
        if (!c.isDigit() || c.unicode() > 0x7F) return QStringLiteral("not a number");
    for (QChar c : fraction)
        if (!c.isDigit() || c.unicode() > 0x7F) return QStringLiteral("not a number");
    // Digits beyond the field's decimals may only be zeros: nothing is cut.
    for (qsizetype i = decimals; i < fraction.size(); ++i)
        if (fraction[i] != u'0')
            return QStringLiteral("more than %1 digits after the point").arg(decimals);
    qsizetype skip = 0;
    while (skip < whole.size() && whole[skip] == u'0') ++skip;
    const QStringView digits = whole.mid(skip);
    if (digits.size() > kBcdDigits - decimals)
        return QStringLiteral("too many digits for the field");
    bool zero = digits.isEmpty();
    for (QChar c : fraction) zero = zero && c == u'0';
    if (zero) negative = false;
    const int flip = negative ? 0x0F : 0;
    std::memset(field, negative ? 0xFF : 0x00, kBcdBytes);
    field[0] = static_cast<char>((negative ? 0x40 : 0xC0) + decimals);
    auto put = [&](int i, int d) {
        auto& byte = reinterpret_cast<unsigned char*>(field)[i / 2];
        const int v = d ^ flip;
        byte = (i % 2) ? static_cast<unsigned char>((byte & 0xF0) | v)
                       : static_cast<unsigned char>((byte & 0x0F) | (v << 4));
    };
    const int firstFraction = 2 + kBcdDigits - decimals;
    for (qsizetype i = 0; i < digits.size(); ++i)
        put(static_cast<int>(firstFraction - digits.size() + i), digits[i].unicode() - u'0');
    for (int i = 0; i < decimals && i < fraction.size(); ++i)
        put(firstFraction + i, fraction[i].unicode() - u'0');
    return std::nullopt;
}

}  // namespace tables::paradox
