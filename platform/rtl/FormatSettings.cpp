// Format settings from a QLocale, and the process-wide set.
#include "FormatSettings.h"

#include <algorithm>

namespace rtl {

namespace {

bool IsAsciiLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Appends text that FormatDateTime must write as it stands.
void AppendQuoted(QString& out, QStringView text) {
    for (const QChar c : text) {
        out += c == u'"' ? QStringLiteral("'\"'") : QStringLiteral("\"%1\"").arg(c);
    }
}

int RunLength(const QString& s, qsizetype i) {
    int n = 1;
    while (i + n < s.size() && s[i + n] == s[i]) ++n;
    return n;
}

// The first character after the first field of `letters` that is not a
// letter: the separator the format puts between its parts.
QChar SeparatorIn(const QString& pattern, const QString& letters, QChar fallback) {
    bool inField = false;
    for (const QChar c : pattern) {
        if (letters.contains(c.toLower())) {
            inField = true;
        } else if (inField && c != u'"' && c != u'\'') {
            return c;
        }
    }
    return fallback;
}

// "yy" fields become "yyyy"; quoted text stays.
QString WidenYear(const QString& pattern) {
    QString out;
    QChar quote;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'y') {
            const int n = RunLength(pattern, i);
            out += QString(std::max(n, 4), u'y');
            i += n - 1;
            continue;
        }
        out += c;
    }
    return out;
}

}  // namespace

QString PatternFromQtFormat(const QString& qtFormat) {
    // Unquoted "/" and ":" stay: in both languages they stand between the
    // parts, and the separators of the settings come from the same format.
    QString out;
    qsizetype i = 0;
    while (i < qtFormat.size()) {
        const QChar c = qtFormat[i];
        if (c == u'\'') {
            // Quoted text; '' stands for one quote, inside quotes or out.
            QString text;
            qsizetype j = i + 1;
            if (j < qtFormat.size() && qtFormat[j] == u'\'') {
                text = QStringLiteral("'");
                ++j;
            } else {
                while (j < qtFormat.size()) {
                    if (qtFormat[j] == u'\'') {
                        if (j + 1 < qtFormat.size() && qtFormat[j + 1] == u'\'') {
                            text += u'\'';
                            j += 2;
                            continue;
                        }
                        ++j;
                        break;
                    }
                    text += qtFormat[j++];
                }
            }
            AppendQuoted(out, text);
            i = j;
            continue;
        }
        if (!IsAsciiLetter(c)) {
            if (c == u'"') {
                AppendQuoted(out, QStringView(&c, 1));
            } else {
                out += c;
            }
            ++i;
            continue;
        }
        const int n = RunLength(qtFormat, i);
        switch (c.unicode()) {
            case u'd':
            case u'y':
            case u's':
            case u'z':
                out += QString(n, c);
                break;
            case u'M':
                out += QString(n, u'm');
                break;
            case u'h':
            case u'H':
                out += QString(n > 1 ? 2 : 1, u'h');
                break;
            case u'm':
                out += QString(n > 1 ? 2 : 1, u'n');
                break;
            case u'A':
            case u'a':
                // Qt's "AP" is the locale's text, "ap" the same in lower case.
                out += c == u'A' ? QStringLiteral("ampm") : QStringLiteral("am/pm");
                if (i + n < qtFormat.size() &&
                    (qtFormat[i + n] == u'P' || qtFormat[i + n] == u'p')) {
                    ++i;
                }
                break;
            case u't':
                // Time zone: a TDateTime has none. Drop the blank before it.
                while (!out.isEmpty() && out.back().isSpace()) out.chop(1);
                break;
            default:
                AppendQuoted(out, QString(n, c));
                break;
        }
        i += n;
    }
    return out.trimmed();
}

FormatSettings FormatSettingsFromLocale(const QLocale& locale) {
    FormatSettings s;
    // A two-digit year in the short date format would lose the century of
    // every date outside the two-digit window when text is read back, and
    // dates travel as text in that format (statements, fields); show four.
    s.ShortDateFormat = WidenYear(PatternFromQtFormat(locale.dateFormat(QLocale::ShortFormat)));
    s.LongDateFormat = PatternFromQtFormat(locale.dateFormat(QLocale::LongFormat));
    s.ShortTimeFormat = PatternFromQtFormat(locale.timeFormat(QLocale::ShortFormat));
    s.LongTimeFormat = PatternFromQtFormat(locale.timeFormat(QLocale::LongFormat));
    s.DateSeparator =
        SeparatorIn(locale.dateFormat(QLocale::ShortFormat), QStringLiteral("dmy"), u'/');
    s.TimeSeparator =
        SeparatorIn(locale.timeFormat(QLocale::LongFormat), QStringLiteral("h"), u':');
    const QString decimal = locale.decimalPoint();
    s.DecimalSeparator = decimal.isEmpty() ? QChar(u'.') : decimal[0];
    const QString group = locale.groupSeparator();
    s.ThousandSeparator = group.isEmpty() ? QChar(u',') : group[0];
    s.TimeAMString = locale.amText();
    s.TimePMString = locale.pmText();
    for (int m = 1; m <= 12; ++m) {
        s.ShortMonthNames[m - 1] = locale.standaloneMonthName(m, QLocale::ShortFormat);
        s.LongMonthNames[m - 1] = locale.standaloneMonthName(m, QLocale::LongFormat);
    }
    for (int d = 1; d <= 7; ++d) {
        // Qt counts Monday = 1 ... Sunday = 7; our arrays start on Sunday.
        s.ShortDayNames[d % 7] = locale.standaloneDayName(d, QLocale::ShortFormat);
        s.LongDayNames[d % 7] = locale.standaloneDayName(d, QLocale::LongFormat);
    }
    return s;
}

FormatSettings& DefaultFormatSettings() {
    static FormatSettings settings = FormatSettingsFromLocale(QLocale::system());
    return settings;
}

ScopedFormatSettings::ScopedFormatSettings(const FormatSettings& settings)
    : saved_(DefaultFormatSettings()) {
    DefaultFormatSettings() = settings;
}

ScopedFormatSettings::~ScopedFormatSettings() {
    DefaultFormatSettings() = std::move(saved_);
}

}  // namespace rtl
