// FormatDateTime: one pass over the pattern, nested formats ("ddddd", "c",
// "t") expanded two levels deep at most so a format cannot name itself
// forever.
#include "FormatDateTime.h"

#include <array>

namespace {

QChar Upper(QChar c) {
    return c >= u'a' && c <= u'z' ? QChar(c.unicode() - 32) : c;
}

bool StartsWithNoCase(QStringView text, qsizetype at, QStringView what) {
    return text.mid(at).startsWith(what, Qt::CaseInsensitive);
}

QString Number(int value, int width) {
    return QString::number(value).rightJustified(width, u'0');
}

// A value outside the calendar decodes to zeros; it has no name.
template <size_t N>
QString Name(const std::array<QString, N>& names, int index) {
    return index >= 0 && index < static_cast<int>(N) ? names[index] : QString();
}

struct Parts {
    int year, month, day, hour, minute, second, msec, dayOfWeek;
};

class Formatter {
public:
    Formatter(TDateTime value, const rtl::FormatSettings& fs) : fs_(fs) {
        // 1 January of year 1 to 31 December 9999; anything else shows as zeros.
        if (!(value > -693594.0 && value < 2958466.0)) return;
        DecodeDate(value, p_.year, p_.month, p_.day);
        DecodeTime(value, p_.hour, p_.minute, p_.second, p_.msec);
        p_.dayOfWeek = DayOfWeek(value);
    }

    void Append(QStringView pattern, int depth) {
        if (depth > 2) return;
        QChar lastToken;
        qsizetype i = 0;
        while (i < pattern.size()) {
            const QChar raw = pattern[i];
            QChar token = Upper(raw);
            if (token >= u'A' && token <= u'Z') {
                if (token == u'M' && lastToken == u'H') token = u'N';
                lastToken = token;
            }
            const int count = RunLength(pattern, i);
            switch (token.unicode()) {
                case u'Y':
                    out_ += count <= 2 ? Number(p_.year % 100, 2) : Number(p_.year, 4);
                    i += count;
                    break;
                case u'M':
                    if (count <= 2) {
                        out_ += Number(p_.month, count);
                    } else {
                        out_ += Name(count == 3 ? fs_.ShortMonthNames : fs_.LongMonthNames,
                                     p_.month - 1);
                    }
                    i += count;
                    break;
                case u'D':
                    AppendDay(count, depth);
                    i += count;
                    break;
                case u'H':
                    out_ += Number(UsesTwelveHours(pattern, i) ? (p_.hour + 11) % 12 + 1 : p_.hour,
                                   count >= 2 ? 2 : 1);
                    i += count;
                    break;
                case u'N':
                    out_ += Number(p_.minute, count >= 2 ? 2 : 1);
                    i += count;
                    break;
                case u'S':
                    out_ += Number(p_.second, count >= 2 ? 2 : 1);
                    i += count;
                    break;
                case u'Z':
                    out_ += Number(p_.msec, count >= 3 ? 3 : 1);
                    i += count;
                    break;
                case u'T':
                    Append(count == 1 ? fs_.ShortTimeFormat : fs_.LongTimeFormat, depth + 1);
                    i += count;
                    break;
                case u'C':
                    Append(fs_.ShortDateFormat, depth + 1);
                    if (p_.hour != 0 || p_.minute != 0 || p_.second != 0) {
                        out_ += u' ';
                        Append(fs_.LongTimeFormat, depth + 1);
                    }
                    i += count;
                    break;
                case u'A':
                    i += AppendHalfOfDay(pattern, i);
                    break;
                case u'/':
                    if (!fs_.DateSeparator.isNull()) out_ += fs_.DateSeparator;
                    ++i;
                    break;
                case u':':
                    if (!fs_.TimeSeparator.isNull()) out_ += fs_.TimeSeparator;
                    ++i;
                    break;
                case u'\'':
                case u'"': {
                    const qsizetype end = pattern.indexOf(raw, i + 1);
                    const qsizetype stop = end < 0 ? pattern.size() : end;
                    out_ += pattern.mid(i + 1, stop - i - 1);
                    i = stop + 1;
                    break;
                }
                default:
                    out_ += raw;
                    ++i;
                    break;
            }
        }
    }

    QString Result() const { return out_; }

private:
    static int RunLength(QStringView pattern, qsizetype i) {
        const QChar c = Upper(pattern[i]);
        if (c < u'A' || c > u'Z') return 1;
        int n = 1;
        while (i + n < pattern.size() && Upper(pattern[i + n]) == c) ++n;
        return n;
    }

    // An am/pm field anywhere after position `from` (outside quotes) makes
    // the hour count from 1 to 12.
    static bool UsesTwelveHours(QStringView pattern, qsizetype from) {
        QChar quote;
        for (qsizetype i = from; i < pattern.size(); ++i) {
            const QChar c = pattern[i];
            if (!quote.isNull()) {
                if (c == quote) quote = QChar();
            } else if (c == u'\'' || c == u'"') {
                quote = c;
            } else if (Upper(c) == u'A' && (StartsWithNoCase(pattern, i, u"am/pm") ||
                                            StartsWithNoCase(pattern, i, u"a/p") ||
                                            StartsWithNoCase(pattern, i, u"ampm"))) {
                return true;
            }
        }
        return false;
    }

    void AppendDay(int count, int depth) {
        switch (count) {
            case 1:
            case 2:
                out_ += Number(p_.day, count);
                break;
            case 3:
                out_ += Name(fs_.ShortDayNames, p_.dayOfWeek - 1);
                break;
            case 4:
                out_ += Name(fs_.LongDayNames, p_.dayOfWeek - 1);
                break;
            case 5:
                Append(fs_.ShortDateFormat, depth + 1);
                break;
            default:
                Append(fs_.LongDateFormat, depth + 1);
                break;
        }
    }

    // Writes an am/pm field starting at `i`; returns the characters used.
    qsizetype AppendHalfOfDay(QStringView pattern, qsizetype i) {
        const bool pm = p_.hour >= 12;
        if (StartsWithNoCase(pattern, i, u"am/pm")) {
            out_ += pattern.mid(i + (pm ? 3 : 0), 2);
            return 5;
        }
        if (StartsWithNoCase(pattern, i, u"a/p")) {
            out_ += pattern[i + (pm ? 2 : 0)];
            return 3;
        }
        if (StartsWithNoCase(pattern, i, u"ampm")) {
            out_ += pm ? fs_.TimePMString : fs_.TimeAMString;
            return 4;
        }
        out_ += pattern[i];
        return 1;
    }

    const rtl::FormatSettings& fs_;
    Parts p_{};
    QString out_;
};

}  // namespace

QString FormatDateTime(const QString& pattern, TDateTime value, const rtl::FormatSettings& fs) {
    Formatter f(value, fs);
    f.Append(pattern, 0);
    return f.Result();
}
