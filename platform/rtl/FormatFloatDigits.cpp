// Decimal digits of doubles and their rounding.
#include "FormatFloatDigits.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace rtl::detail {

namespace {

void StripTrailingZeros(DecimalDigits& d) {
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
}

}  // namespace

DecimalDigits ToDecimalDigits(double value, int significant) {
    DecimalDigits d;
    d.negative = std::signbit(value);
    // Zero, NaN and infinities all come back with no digits, so IsZero() cannot tell them apart;
    // the sign is already set, even for -0.0.
    if (value == 0 || !std::isfinite(value)) return d;
    significant = std::clamp(significant, 1, kMaxSignificantDigits);
    char buf[64];
    // "d.dddde+xx"
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value),
                                   std::chars_format::scientific, significant - 1);
    const std::string_view text(buf, static_cast<size_t>(res.ptr - buf));
    const size_t e = text.find('e');
    for (size_t i = 0; i < e; ++i) {
        if (text[i] != '.') d.digits += text[i];
    }
    int exp10 = 0;
    const char* expBegin = text.data() + e + 1;
    // from_chars accepts a minus sign but not a plus.
    if (*expBegin == '+') ++expBegin;
    std::from_chars(expBegin, text.data() + text.size(), exp10);
    // The point moves from after the first digit to before it: 1234.5 prints as 1.2345e+03 and
    // becomes 0.12345 * 10^4.
    d.exponent = exp10 + 1;
    StripTrailingZeros(d);
    return d;
}

void RoundToSignificant(DecimalDigits& d, int count) {
    if (count >= static_cast<int>(d.digits.size())) return;
    if (count < 0) {
        d.digits.clear();
        return;
    }
    const bool up = d.digits[count] >= '5';
    d.digits.resize(count);
    if (up) {
        int i = count - 1;
        while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
        if (i >= 0) {
            ++d.digits[i];
        } else {
            // Every kept digit was 9, or none was kept: 9.99 to two digits goes "99", "00", "100",
            // and the raised exponent makes it 10.
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        }
    }
    StripTrailingZeros(d);
}

void RoundToDecimals(DecimalDigits& d, int decimals) {
    if (d.IsZero()) return;
    // Significant digits left: 1.005 has exponent 1, so two decimals keep 3 and the final 5 rounds
    // "100" up to "101".
    const int keep = d.exponent + decimals;
    // The value is below a tenth of the last shown place, so it cannot round up.
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    if (keep == 0) {
        // Only the rounding digit is left: 0.5 at the last shown place rounds up.
        const bool up = d.digits[0] >= '5';
        d.digits = up ? "1" : "";
        if (up) ++d.exponent;
        return;
    }
    RoundToSignificant(d, keep);
}

}  // namespace rtl::detail
