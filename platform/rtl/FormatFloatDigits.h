// The decimal digits of a double, as the number formats work on them: at
// most 15 significant digits (what a double holds reliably), then rounded
// half away from zero at the digit a format shows. Working on these digits
// rather than on the binary value makes 1.005 shown with two decimals come
// out as "1.01", as the number reads.
#pragma once

#include <string>

namespace rtl::detail {

inline constexpr int kMaxSignificantDigits = 15;

struct DecimalDigits {
    // value = 0.digits * 10^exponent; digits has no leading or trailing
    // zeros and is empty for zero.
    std::string digits;
    int exponent = 0;
    bool negative = false;

    bool IsZero() const { return digits.empty(); }
    // The digit at a position counted from the first significant one; '0'
    // outside the digits.
    char At(int index) const {
        return index >= 0 && index < static_cast<int>(digits.size()) ? digits[index] : '0';
    }
};

// A finite value's digits, rounded to `significant` digits (1..15).
DecimalDigits ToDecimalDigits(double value, int significant = kMaxSignificantDigits);

// Keeps the first `count` significant digits, rounding half away from zero.
void RoundToSignificant(DecimalDigits& d, int count);
// Keeps `decimals` digits after the decimal point, rounding half away from zero.
void RoundToDecimals(DecimalDigits& d, int decimals);

}  // namespace rtl::detail
