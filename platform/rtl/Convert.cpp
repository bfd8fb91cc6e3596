// Integer and floating-point text conversions, and rounding.
#include "Convert.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "Exceptions.h"

namespace {

int HexValue(QChar c) {
    if (c >= u'0' && c <= u'9') return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f') return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c.unicode() - u'A' + 10;
    return -1;
}

// The integer grammar, checked against [min, max].
bool ParseInteger(QStringView s, qint64 min, qint64 max, qint64& result) {
    qsizetype i = 0;
    while (i < s.size() && s[i] == u' ') ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';
    int base = 10;
    if (i < s.size() && s[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < s.size() && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    if (i == s.size()) return false;
    // The magnitude may reach one past max for the most negative value.
    const quint64 limit =
        negative ? static_cast<quint64>(-(min + 1)) + 1 : static_cast<quint64>(max);
    quint64 magnitude = 0;
    for (; i < s.size(); ++i) {
        const int digit = base == 16 ? HexValue(s[i])
                                     : (s[i] >= u'0' && s[i] <= u'9' ? s[i].unicode() - u'0' : -1);
        if (digit < 0) return false;
        if (magnitude > (limit - static_cast<quint64>(digit)) / static_cast<quint64>(base))
            return false;
        magnitude = magnitude * static_cast<quint64>(base) + static_cast<quint64>(digit);
    }
    result = negative ? static_cast<qint64>(0 - magnitude) : static_cast<qint64>(magnitude);
    return true;
}

[[noreturn]] void RaiseNotInteger(const QString& s) {
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(s));
}

[[noreturn]] void RaiseInvalidOp() {
    throw EConvertError(QStringLiteral("Invalid floating point operation"));
}

bool IsDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

qint64 CheckedInt64(double whole) {
    // 2^63 is exact in a double; every double below it converts.
    constexpr double kLimit = 9223372036854775808.0;
    if (!(whole >= -kLimit && whole < kLimit)) RaiseInvalidOp();
    return static_cast<qint64>(whole);
}

}  // namespace

QString IntToStr(qint64 value) {
    return QString::number(value);
}

bool TryStrToInt64(const QString& s, qint64& value) {
    return ParseInteger(s, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(),
                        value);
}

bool TryStrToInt(const QString& s, int& value) {
    qint64 v = 0;
    if (!ParseInteger(s, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), v)) {
        return false;
    }
    value = static_cast<int>(v);
    return true;
}

int StrToInt(const QString& s) {
    int v = 0;
    if (!TryStrToInt(s, v)) RaiseNotInteger(s);
    return v;
}

qint64 StrToInt64(const QString& s) {
    qint64 v = 0;
    if (!TryStrToInt64(s, v)) RaiseNotInteger(s);
    return v;
}

int StrToIntDef(const QString& s, int defaultValue) {
    int v = 0;
    return TryStrToInt(s, v) ? v : defaultValue;
}

qint64 StrToInt64Def(const QString& s, qint64 defaultValue) {
    qint64 v = 0;
    return TryStrToInt64(s, v) ? v : defaultValue;
}

bool TryStrToFloat(const QString& s, double& value, const rtl::FormatSettings& fs) {
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n && s[i] == u' ') ++i;
    // The number in C syntax, for from_chars.
    std::string text;
    if (i < n && (s[i] == u'+' || s[i] == u'-')) {
        if (s[i] == u'-') text += '-';
        ++i;
    }
    int digits = 0;
    int wholeDigits = 0;           // significant digits before the separator
    int leadingFractionZeros = 0;  // zeros after the separator before any other digit
    bool seenNonZero = false;
    for (; i < n && IsDigit(s[i]); ++i, ++digits) {
        text += static_cast<char>(s[i].unicode());
        if (s[i] != u'0') seenNonZero = true;
        if (seenNonZero) ++wholeDigits;
    }
    if (i < n && s[i] == fs.DecimalSeparator) {
        text += '.';
        for (++i; i < n && IsDigit(s[i]); ++i, ++digits) {
            text += static_cast<char>(s[i].unicode());
            if (s[i] != u'0') seenNonZero = true;
            if (!seenNonZero) ++leadingFractionZeros;
        }
    }
    if (digits == 0) return false;
    int exponent = 0;
    if (i < n && (s[i] == u'e' || s[i] == u'E')) {
        text += 'e';
        ++i;
        if (i < n && (s[i] == u'+' || s[i] == u'-')) text += static_cast<char>(s[i++].unicode());
        const qsizetype start = i;
        for (; i < n && IsDigit(s[i]); ++i) text += static_cast<char>(s[i].unicode());
        if (i == start) return false;
        std::from_chars(text.data() + text.find('e') + 1, text.data() + text.size(), exponent);
    }
    while (i < n && s[i] == u' ') ++i;
    if (i != n) return false;
    double result = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), result);
    if (ec == std::errc::result_out_of_range) {
        // Too small to hold is zero; too large is an error.
        const int magnitude = (wholeDigits > 0 ? wholeDigits : -leadingFractionZeros) + exponent;
        if (magnitude > 0) return false;
        result = text[0] == '-' ? -0.0 : 0.0;
    } else if (ec != std::errc() || end != text.data() + text.size()) {
        return false;
    }
    value = result;
    return true;
}

double StrToFloat(const QString& s, const rtl::FormatSettings& fs) {
    double v = 0;
    if (!TryStrToFloat(s, v, fs)) {
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(s));
    }
    return v;
}

qint64 Round(double value) {
    if (!std::isfinite(value)) RaiseInvalidOp();
    const double whole = std::trunc(value);
    const double rest = value - whole;
    double rounded = std::round(value);
    if (std::fabs(rest) == 0.5)
        rounded = std::fmod(whole, 2.0) == 0 ? whole : whole + (value < 0 ? -1 : 1);
    return CheckedInt64(rounded);
}

qint64 Trunc(double value) {
    if (!std::isfinite(value)) RaiseInvalidOp();
    return CheckedInt64(std::trunc(value));
}

double Frac(double value) {
    return value - std::trunc(value);
}
