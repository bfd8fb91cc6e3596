// Two format settings the conversion tests run under: Russian (day first,
// "." between date parts, decimal comma, no-break space between thousands,
// 24-hour time) and English (month first, "/", decimal point, 12-hour time).
#pragma once

#include <QLocale>
#include <QString>
#include <ostream>

#include "rtl/FormatSettings.h"
#include "support/QtPrinters.h"

namespace testsettings {

inline constexpr char16_t kNbsp = u'\u00A0';

inline rtl::FormatSettings Russian() {
    // Month and day names as the locale gives them (standalone, lower case).
    rtl::FormatSettings s =
        rtl::FormatSettingsFromLocale(QLocale(QLocale::Russian, QLocale::Russia));
    s.ShortDateFormat = QStringLiteral("dd.mm.yyyy");
    s.LongDateFormat = QStringLiteral("d mmmm yyyy 'г.'");
    s.ShortTimeFormat = QStringLiteral("h:nn");
    s.LongTimeFormat = QStringLiteral("hh:nn:ss");
    s.DateSeparator = u'.';
    s.TimeSeparator = u':';
    s.DecimalSeparator = u',';
    s.ThousandSeparator = kNbsp;
    return s;
}

inline rtl::FormatSettings English() {
    rtl::FormatSettings s;  // English names by default
    s.ShortDateFormat = QStringLiteral("M/d/yyyy");
    s.LongDateFormat = QStringLiteral("dddd, mmmm d, yyyy");
    s.ShortTimeFormat = QStringLiteral("h:nn ampm");
    s.LongTimeFormat = QStringLiteral("h:nn:ss ampm");
    s.DateSeparator = u'/';
    s.TimeSeparator = u':';
    s.DecimalSeparator = u'.';
    s.ThousandSeparator = u',';
    s.TimeAMString = QStringLiteral("AM");
    s.TimePMString = QStringLiteral("PM");
    return s;
}

enum class Lang { En, Ru };

inline rtl::FormatSettings For(Lang lang) {
    return lang == Lang::Ru ? Russian() : English();
}

}  // namespace testsettings
