// Reading quoted values as dates, times and numbers.
#include "engine/FormatRules.h"

#include <QStringList>
#include <cmath>

#include "rtl/FormatSettings.h"

namespace engine {

std::optional<bool> ReadBoolean(const QString& text) {
    const QString u = text.trimmed().toUpper();
    for (const char* yes : {"TRUE", "T", "YES", "Y", "1"})
        if (u == QLatin1String(yes)) return true;
    for (const char* no : {"FALSE", "F", "NO", "N", "0"})
        if (u == QLatin1String(no)) return false;
    return std::nullopt;
}

PatternFormatRules::PatternFormatRules(const QString& shortDateFormat, QChar decimalSeparator,
                                       QChar timeSeparator)
    : dateSeparator_(u'.'), decimalSeparator_(decimalSeparator), timeSeparator_(timeSeparator) {
    bool separatorFound = false;
    for (const QChar c : shortDateFormat) {
        const QChar upper = c.toUpper();
        if (upper == u'D' || upper == u'M' || upper == u'Y') {
            if (!order_.contains(upper)) order_ += upper;
        } else if (!separatorFound && !c.isLetter()) {
            dateSeparator_ = c;
            separatorFound = true;
        }
    }
    if (order_.size() != 3) order_ = QStringLiteral("DMY");
}

namespace {

std::optional<int> Digits(const QString& part, int maxLength) {
    if (part.isEmpty() || part.size() > maxLength) return std::nullopt;
    for (const QChar c : part)
        if (c < u'0' || c > u'9') return std::nullopt;
    return part.toInt();
}

int FullYear(int year, int digits) {
    if (digits > 2) return year;
    const int now = QDate::currentDate().year();
    int full = now / 100 * 100 + year;
    if (full < now - 50) full += 100;
    if (full > now + 50) full -= 100;
    return full;
}

}  // namespace

std::optional<QDate> PatternFormatRules::readDate(const QString& text) const {
    const QStringList parts = text.trimmed().split(dateSeparator_);
    if (parts.size() != 3) return std::nullopt;
    int day = 0, month = 0, year = 0;
    for (int i = 0; i < 3; ++i) {
        const QChar which = order_[i];
        const auto n = Digits(parts[i], which == u'Y' ? 4 : 2);
        if (!n) return std::nullopt;
        if (which == u'D') day = *n;
        if (which == u'M') month = *n;
        if (which == u'Y') year = FullYear(*n, static_cast<int>(parts[i].size()));
    }
    const QDate date(year, month, day);
    if (!date.isValid()) return std::nullopt;
    return date;
}

std::optional<QTime> PatternFormatRules::readTime(const QString& text) const {
    const QStringList parts = text.trimmed().split(timeSeparator_);
    if (parts.size() < 2 || parts.size() > 3) return std::nullopt;
    const auto hour = Digits(parts[0], 2);
    const auto minute = Digits(parts[1], 2);
    int second = 0, msec = 0;
    if (parts.size() == 3) {
        const QStringList sec = parts[2].split(u'.');
        if (sec.size() > 2) return std::nullopt;
        const auto s = Digits(sec[0], 2);
        if (!s) return std::nullopt;
        second = *s;
        if (sec.size() == 2) {
            const auto ms = Digits(sec[1], 3);
            if (!ms) return std::nullopt;
            msec = *ms * (sec[1].size() == 1 ? 100 : sec[1].size() == 2 ? 10 : 1);
        }
    }
    if (!hour || !minute) return std::nullopt;
    const QTime time(*hour, *minute, second, msec);
    if (!time.isValid()) return std::nullopt;
    return time;
}

std::optional<QDateTime> PatternFormatRules::readDateTime(const QString& text) const {
    const QString trimmed = text.trimmed();
    const qsizetype blank = trimmed.indexOf(u' ');
    if (blank < 0) {
        const auto date = readDate(trimmed);
        if (!date) return std::nullopt;
        return QDateTime(*date, QTime(0, 0));
    }
    const auto date = readDate(trimmed.left(blank));
    const auto time = readTime(trimmed.mid(blank + 1));
    if (!date || !time) return std::nullopt;
    return QDateTime(*date, *time);
}

std::optional<double> PatternFormatRules::readNumber(const QString& text) const {
    QString t = text.trimmed();
    if (decimalSeparator_ != u'.') {
        if (t.contains(u'.')) return std::nullopt;
        t.replace(decimalSeparator_, u'.');
    }
    bool ok = false;
    const double value = t.toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

PatternFormatRules SettingsFormatRules::Current() {
    const rtl::FormatSettings& f = rtl::DefaultFormatSettings();
    // The short date format writes "/" for the date separator.
    QString format = f.ShortDateFormat;
    format.replace(u'/', f.DateSeparator);
    return PatternFormatRules(format, f.DecimalSeparator, f.TimeSeparator);
}

std::optional<QDate> SettingsFormatRules::readDate(const QString& text) const {
    return Current().readDate(text);
}

std::optional<QTime> SettingsFormatRules::readTime(const QString& text) const {
    return Current().readTime(text);
}

std::optional<QDateTime> SettingsFormatRules::readDateTime(const QString& text) const {
    return Current().readDateTime(text);
}

std::optional<double> SettingsFormatRules::readNumber(const QString& text) const {
    return Current().readNumber(text);
}

}  // namespace engine
