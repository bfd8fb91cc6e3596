// The general number format, FloatToStrF and the number patterns.
#include "FormatFloat.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "FormatFloatDigits.h"

using rtl::detail::DecimalDigits;

namespace {

QString NonFiniteText(double value) {
    if (std::isnan(value)) return QStringLiteral("NAN");
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

QString ExponentText(int exponent, bool alwaysSign, int minDigits) {
    QString out;
    if (exponent < 0) {
        out += u'-';
    } else if (alwaysSign) {
        out += u'+';
    }
    out += QString::number(std::abs(exponent)).rightJustified(minDigits, u'0');
    return out;
}

// Digits [from, to) of d as text.
QString DigitRange(const DecimalDigits& d, int from, int to) {
    QString out;
    for (int i = from; i < to; ++i) out += QChar::fromLatin1(d.At(i));
    return out;
}

void AppendGrouped(QString& out, const QString& digits, QChar separator) {
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        out += digits[i];
        const qsizetype left = n - 1 - i;
        if (left > 0 && left % 3 == 0) out += separator;
    }
}

// d in fixed notation with exactly `decimals` digits after the point.
QString FixedText(const DecimalDigits& d, int decimals, bool grouped,
                  const rtl::FormatSettings& fs) {
    QString whole = d.exponent > 0 ? DigitRange(d, 0, d.exponent) : QStringLiteral("0");
    if (d.IsZero()) whole = QStringLiteral("0");
    QString out;
    if (grouped) {
        AppendGrouped(out, whole, fs.ThousandSeparator);
    } else {
        out = whole;
    }
    if (decimals > 0) {
        out += fs.DecimalSeparator;
        out += DigitRange(d, d.exponent, d.exponent + decimals);
    }
    return out;
}

// "d.dddE+xx" with `significant` digits (trailing zeros kept when `keepZeros`).
QString ScientificText(const DecimalDigits& d, int significant, bool keepZeros, bool alwaysSign,
                       int minExpDigits, const rtl::FormatSettings& fs) {
    const int shown = keepZeros ? significant : std::max<int>(1, static_cast<int>(d.digits.size()));
    QString out = QChar::fromLatin1(d.At(0));
    if (shown > 1) {
        out += fs.DecimalSeparator;
        out += DigitRange(d, 1, shown);
    }
    out += u'E';
    out += ExponentText(d.IsZero() ? 0 : d.exponent - 1, alwaysSign, minExpDigits);
    return out;
}

QString GeneralText(double value, int precision, int minExpDigits, const rtl::FormatSettings& fs) {
    if (!std::isfinite(value)) return NonFiniteText(value);
    const DecimalDigits d = rtl::detail::ToDecimalDigits(value, precision);
    if (d.IsZero()) return QStringLiteral("0");
    const QString sign = d.negative ? QStringLiteral("-") : QString();
    if (d.exponent > precision || d.exponent < -3) {
        return sign + ScientificText(d, precision, false, false, minExpDigits, fs);
    }
    const int decimals = std::max(0, static_cast<int>(d.digits.size()) - d.exponent);
    return sign + FixedText(d, decimals, false, fs);
}

// One section of a number pattern, taken apart.
struct Token {
    enum Kind { Zero, Hash, Point, Exponent, Literal } kind;
    QString text;             // Literal: the text; Exponent: "E" or "e"
    bool alwaysSign = false;  // Exponent
    int exponentDigits = 0;   // Exponent
};

struct Section {
    std::vector<Token> tokens;
    int wholePlaces = 0;  // digit places before the point
    int minWhole = 0;     // of them, from the first "0" on
    int fractionPlaces = 0;
    int minFraction = 0;  // up to the last "0" after the point
    bool grouped = false;
    bool scientific = false;
};

Section ParseSection(const QString& pattern) {
    Section s;
    bool afterPoint = false;
    bool sawZeroWhole = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        const bool numberPart = !s.scientific;
        if (numberPart && (c == u'0' || c == u'#')) {
            s.tokens.push_back({c == u'0' ? Token::Zero : Token::Hash, {}});
            if (afterPoint) {
                ++s.fractionPlaces;
                if (c == u'0') s.minFraction = s.fractionPlaces;
            } else {
                ++s.wholePlaces;
                if (c == u'0') sawZeroWhole = true;
                if (sawZeroWhole) ++s.minWhole;
            }
        } else if (numberPart && c == u'.' && !afterPoint) {
            s.tokens.push_back({Token::Point, {}});
            afterPoint = true;
        } else if (numberPart && c == u',') {
            s.grouped = true;
        } else if (numberPart && (c == u'E' || c == u'e') && i + 1 < pattern.size() &&
                   (pattern[i + 1] == u'+' || pattern[i + 1] == u'-')) {
            Token t{Token::Exponent, QString(c)};
            t.alwaysSign = pattern[i + 1] == u'+';
            i += 2;
            while (i < pattern.size() && pattern[i] == u'0' && t.exponentDigits < 4) {
                ++t.exponentDigits;
                ++i;
            }
            --i;
            s.tokens.push_back(t);
            s.scientific = true;
        } else if (c == u'\'' || c == u'"') {
            const qsizetype end = pattern.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? pattern.size() : end;
            s.tokens.push_back({Token::Literal, pattern.mid(i + 1, stop - i - 1)});
            i = stop;
        } else {
            s.tokens.push_back({Token::Literal, QString(c)});
        }
    }
    return s;
}

// The digits a section shows for a non-negative value.
struct Shown {
    QString whole;     // padded to the section's least whole digits
    QString fraction;  // trailing zeros cut down to the least fraction digits
    int exponent = 0;
    bool zero = false;
};

Shown Digits(const Section& s, double value) {
    DecimalDigits d = rtl::detail::ToDecimalDigits(value);
    Shown out;
    int wholeCount = 0;
    if (s.scientific) {
        rtl::detail::RoundToSignificant(d, std::max(1, s.wholePlaces + s.fractionPlaces));
        wholeCount = d.IsZero() ? 0 : s.wholePlaces;
        out.exponent = d.IsZero() ? 0 : d.exponent - s.wholePlaces;
    } else {
        rtl::detail::RoundToDecimals(d, s.fractionPlaces);
        wholeCount = std::max(0, d.exponent);
    }
    out.zero = d.IsZero();
    if (!out.zero) out.whole = DigitRange(d, 0, wholeCount);
    out.whole = out.whole.rightJustified(s.minWhole, u'0');
    const bool hasPlaces = s.wholePlaces + s.fractionPlaces > 0;
    if (out.zero && hasPlaces && !s.scientific && s.minWhole == 0 && s.minFraction == 0) {
        out.whole = QStringLiteral("0");
    }
    const int first = s.scientific ? s.wholePlaces : d.exponent;
    if (!out.zero) out.fraction = DigitRange(d, first, first + s.fractionPlaces);
    while (out.fraction.size() > s.minFraction && out.fraction.endsWith(u'0')) out.fraction.chop(1);
    out.fraction = out.fraction.leftJustified(s.minFraction, u'0');
    return out;
}

QString Render(const Section& s, const Shown& v, const rtl::FormatSettings& fs) {
    QString out;
    const qsizetype wholeLen = v.whole.size();
    qsizetype next = 0;  // the next whole digit to write
    auto writeWholeUpTo = [&](qsizetype last) {
        for (; next <= last && next < wholeLen; ++next) {
            out += v.whole[next];
            const qsizetype left = wholeLen - 1 - next;
            if (s.grouped && left > 0 && left % 3 == 0) out += fs.ThousandSeparator;
        }
    };
    int wholePlace = 0;
    int fractionPlace = 0;
    bool afterPoint = false;
    for (const Token& t : s.tokens) {
        switch (t.kind) {
            case Token::Zero:
            case Token::Hash:
                if (!afterPoint) {
                    // Place p stands for digit wholeLen - wholePlaces + p; the
                    // first place also takes the digits no place stands for.
                    writeWholeUpTo(wholeLen - s.wholePlaces + wholePlace);
                    ++wholePlace;
                } else {
                    if (fractionPlace < v.fraction.size()) out += v.fraction[fractionPlace];
                    ++fractionPlace;
                }
                break;
            case Token::Point:
                writeWholeUpTo(wholeLen);
                afterPoint = true;
                if (!v.fraction.isEmpty()) out += fs.DecimalSeparator;
                break;
            case Token::Exponent:
                writeWholeUpTo(wholeLen);
                out += t.text;
                out += ExponentText(v.exponent, t.alwaysSign, t.exponentDigits);
                break;
            case Token::Literal:
                out += t.text;
                break;
        }
    }
    // A section without digit places ("'none'") shows no digits.
    if (s.wholePlaces + s.fractionPlaces > 0) writeWholeUpTo(wholeLen);
    return out;
}

// Splits at ";" outside quotes; at most three sections.
std::vector<QString> SplitSections(const QString& pattern) {
    std::vector<QString> sections(1);
    QChar quote;
    for (const QChar c : pattern) {
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u';') {
            if (sections.size() == 3) break;
            sections.emplace_back();
            continue;
        }
        sections.back() += c;
    }
    return sections;
}

}  // namespace

QString FloatToStr(double value, const rtl::FormatSettings& fs) {
    return GeneralText(value, rtl::detail::kMaxSignificantDigits, 0, fs);
}

QString FloatToStrF(double value, TFloatFormat format, int precision, int digits,
                    const rtl::FormatSettings& fs) {
    if (!std::isfinite(value)) return NonFiniteText(value);
    precision = std::clamp(precision, 1, rtl::detail::kMaxSignificantDigits);
    digits = std::clamp(digits, 0, 18);
    if (format == ffGeneral) return GeneralText(value, precision, digits, fs);
    DecimalDigits d = rtl::detail::ToDecimalDigits(value, precision);
    if (format == ffFixed || format == ffNumber) {
        if (d.exponent <= precision) {
            rtl::detail::RoundToDecimals(d, digits);
            const QString sign = d.negative && !d.IsZero() ? QStringLiteral("-") : QString();
            return sign + FixedText(d, digits, format == ffNumber, fs);
        }
        digits = 2;
    }
    const QString sign = d.negative && !d.IsZero() ? QStringLiteral("-") : QString();
    return sign + ScientificText(d, precision, true, true, std::min(digits, 4), fs);
}

QString FormatFloat(const QString& pattern, double value, const rtl::FormatSettings& fs) {
    if (!std::isfinite(value)) return NonFiniteText(value);
    const std::vector<QString> sections = SplitSections(pattern);
    const bool negative = value < 0;
    const size_t chosen = negative && sections.size() >= 2 && !sections[1].isEmpty() ? 1 : 0;
    if (sections[chosen].isEmpty()) return FloatToStr(value, fs);

    const Section section = ParseSection(sections[chosen]);
    const Shown shown = Digits(section, std::fabs(value));
    if (shown.zero) {
        const size_t zeroSection = sections.size() == 3 && !sections[2].isEmpty() ? 2 : 0;
        const Section s = zeroSection == chosen ? section : ParseSection(sections[zeroSection]);
        return Render(s, Digits(s, 0.0), fs);
    }
    const QString sign = negative && chosen == 0 ? QStringLiteral("-") : QString();
    return sign + Render(section, shown, fs);
}

QString FormatCurr(const QString& pattern, double value, const rtl::FormatSettings& fs) {
    if (!std::isfinite(value)) return NonFiniteText(value);
    DecimalDigits d = rtl::detail::ToDecimalDigits(value);
    rtl::detail::RoundToDecimals(d, 4);
    double rounded = 0;
    if (!d.IsZero()) {
        // Back to a double through the rounded digits: 0.digits * 10^exponent.
        const std::string text = "0." + d.digits + "e" + std::to_string(d.exponent);
        std::from_chars(text.data(), text.data() + text.size(), rounded);
        if (d.negative) rounded = -rounded;
    }
    return FormatFloat(pattern, rounded, fs);
}
