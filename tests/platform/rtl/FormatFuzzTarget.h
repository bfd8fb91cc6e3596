// One fuzz input run through the display formats a user types in the
// options: the bytes, read as UTF-8, are the pattern of FormatFloat,
// FormatCurr and FormatDateTime over values that reach every branch (zero,
// signs, huge and tiny numbers, NaN and infinities; dates at the ends of
// the calendar and outside it). A pattern is shown, never refused: any
// exception, crash or sanitizer report is a fault, and so is a text longer
// than the bound below, which would make every cell of a grid a burden.
#pragma once

#include <QString>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "rtl/FormatDateTime.h"
#include "rtl/FormatFloat.h"

namespace formatfuzz {

// Whatever the pattern, the text stays within this many characters per
// pattern character (a "dddddd" shows a long date, a "0" up to a few
// hundred digits of a huge number), plus room for the number itself.
inline constexpr qsizetype kCharsPerPatternChar = 400;

// Returns the total length of the texts made.
inline qsizetype RunOne(const std::uint8_t* data, std::size_t size) {
    const QString pattern =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const double numbers[] = {0.0,
                              -0.0,
                              1234.5678,
                              -0.005,
                              0.5,
                              -1e300,
                              1e-300,
                              999999999999999.9,
                              std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::denorm_min()};
    const double dates[] = {0.0,      45000.75, -693593.0, 2958465.99999999,
                            -1e12,    1e12,     -0.5,      std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity()};
    const qsizetype bound = (pattern.size() + 1) * kCharsPerPatternChar;
    qsizetype total = 0;
    const auto check = [&](const QString& text) {
        if (text.size() > bound) std::abort();
        total += text.size();
    };
    for (const double v : numbers) {
        check(FormatFloat(pattern, v));
        check(FormatCurr(pattern, v));
    }
    for (const double v : dates) check(FormatDateTime(pattern, v));
    return total;
}

}  // namespace formatfuzz
