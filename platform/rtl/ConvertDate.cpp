// Dates and times from and to text under the format settings, and the DOS
// packed date-time.
#include <QDate>
#include <array>

#include "Convert.h"
#include "Exceptions.h"

namespace {

// Reads date and time text from left to right. Blanks are spaces.
class Scanner {
public:
    Scanner(QStringView text, const rtl::FormatSettings& fs) : s_(text), fs_(fs) {}

    qsizetype Pos() const { return pos_; }
    void Reset(qsizetype pos) { pos_ = pos; }
    bool AtEnd() {
        SkipBlanks();
        return pos_ == s_.size();
    }

    bool SkipBlanks() {
        const qsizetype start = pos_;
        while (pos_ < s_.size() && s_[pos_] == u' ') ++pos_;
        return pos_ > start;
    }

    // A separator, blanks allowed before it; a blank separator is any run
    // of blanks.
    bool Char(QChar c) {
        const bool skipped = SkipBlanks();
        if (c == u' ') return skipped;
        if (pos_ < s_.size() && s_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    // One to four digits.
    bool Number(int& value, int& digits) {
        SkipBlanks();
        value = 0;
        digits = 0;
        while (pos_ < s_.size() && s_[pos_] >= u'0' && s_[pos_] <= u'9') {
            if (++digits > 4) return false;
            value = value * 10 + (s_[pos_++].unicode() - u'0');
        }
        return digits > 0;
    }

    // Text equal to `what`, ignoring case.
    bool Text(const QString& what) {
        SkipBlanks();
        if (what.isEmpty() || !s_.mid(pos_).startsWith(what, Qt::CaseInsensitive)) return false;
        pos_ += what.size();
        return true;
    }

    // A month number, or where the short date format shows names, a month
    // name (the longest that matches).
    bool Month(int& month, bool names) {
        int digits = 0;
        const qsizetype start = pos_;
        if (Number(month, digits)) return true;
        Reset(start);
        if (!names) return false;
        SkipBlanks();
        qsizetype best = 0;
        for (int m = 0; m < 12; ++m) {
            for (const QString& name : {fs_.LongMonthNames[m], fs_.ShortMonthNames[m]}) {
                if (!name.isEmpty() && name.size() > best &&
                    s_.mid(pos_).startsWith(name, Qt::CaseInsensitive)) {
                    best = name.size();
                    month = m + 1;
                }
            }
        }
        pos_ += best;
        return best > 0;
    }

    bool Date(TDateTime& value);
    bool Time(TDateTime& value);

private:
    QStringView s_;
    const rtl::FormatSettings& fs_;
    qsizetype pos_ = 0;
};

// The order of day, month and year in the short date format: "dmy", "mdy"
// or "ymd" and the like; parts it lacks go last.
QString DateOrder(const QString& format) {
    QString order;
    QChar quote;
    for (const QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
            continue;
        }
        const QChar lower = c.toLower();
        if ((lower == u'd' || lower == u'm' || lower == u'y') && !order.contains(lower)) {
            order += lower;
        }
    }
    for (const QChar part : {u'd', u'm', u'y'}) {
        if (!order.contains(part)) order += part;
    }
    return order;
}

bool Scanner::Date(TDateTime& value) {
    const QString order = DateOrder(fs_.ShortDateFormat);
    const bool names = fs_.ShortDateFormat.contains(QStringLiteral("mmm"), Qt::CaseInsensitive);
    // Without a year the order of the other two stays.
    std::array<int, 3> numbers{};
    std::array<int, 3> digits{};
    int count = 0;
    for (; count < 3; ++count) {
        if (count > 0) {
            const qsizetype before = Pos();
            if (!Char(fs_.DateSeparator)) {
                Reset(before);
                break;
            }
        }
        const bool ok = order[count] == u'm' ? Month(numbers[count], names)
                                             : Number(numbers[count], digits[count]);
        if (!ok) return false;
        if (order[count] == u'm') digits[count] = 2;
    }
    if (count < 2) return false;
    int year = 0, month = 0, day = 0;
    bool yearGiven = false;
    int yearDigits = 0;
    const QString used = count == 3 ? order : QString(order).remove(u'y');
    for (int k = 0; k < count; ++k) {
        switch (used[k].unicode()) {
            case u'd':
                day = numbers[k];
                break;
            case u'm':
                month = numbers[k];
                break;
            default:
                year = numbers[k];
                yearDigits = digits[k];
                yearGiven = true;
                break;
        }
    }
    const int currentYear = QDate::currentDate().year();
    if (!yearGiven) {
        year = currentYear;
    } else if (yearDigits <= 2) {
        year = rtl::ExpandTwoDigitYear(year, currentYear, fs_.TwoDigitYearCenturyWindow);
    }
    return TryEncodeDate(year, month, day, value);
}

bool Scanner::Time(TDateTime& value) {
    int hour = 0, minute = 0, second = 0, msec = 0, digits = 0;
    auto halfOfDay = [this]() {
        if (Text(fs_.TimeAMString) || Text(QStringLiteral("AM"))) return 0;
        if (Text(fs_.TimePMString) || Text(QStringLiteral("PM"))) return 12;
        return -1;
    };
    int base = halfOfDay();
    if (!Number(hour, digits)) return false;
    if (Char(fs_.TimeSeparator)) {
        if (!Number(minute, digits)) return false;
        if (Char(fs_.TimeSeparator)) {
            if (!Number(second, digits)) return false;
            if (pos_ < s_.size() && (s_[pos_] == u'.' || s_[pos_] == fs_.DecimalSeparator)) {
                ++pos_;
                int fraction = 0;
                int fractionDigits = 0;
                while (pos_ < s_.size() && s_[pos_] >= u'0' && s_[pos_] <= u'9') {
                    if (++fractionDigits > 3) return false;
                    fraction = fraction * 10 + (s_[pos_++].unicode() - u'0');
                }
                if (fractionDigits == 0) return false;
                msec = fraction * (fractionDigits == 1 ? 100 : fractionDigits == 2 ? 10 : 1);
            }
        }
    }
    if (base < 0) base = halfOfDay();
    if (base >= 0) {
        if (hour == 0 || hour > 12) return false;
        hour = hour % 12 + base;
    }
    return TryEncodeTime(hour, minute, second, msec, value);
}

}  // namespace

int rtl::ExpandTwoDigitYear(int twoDigitYear, int currentYear, int window) {
    const int start = currentYear - window;
    int year = twoDigitYear + start / 100 * 100;
    if (window > 0 && year < start) year += 100;
    return year;
}

bool TryStrToDate(const QString& s, TDateTime& value, const rtl::FormatSettings& fs) {
    Scanner scan(s, fs);
    TDateTime v = 0;
    if (!scan.Date(v) || !scan.AtEnd()) return false;
    value = v;
    return true;
}

bool TryStrToTime(const QString& s, TDateTime& value, const rtl::FormatSettings& fs) {
    Scanner scan(s, fs);
    TDateTime v = 0;
    if (!scan.Time(v) || !scan.AtEnd()) return false;
    value = v;
    return true;
}

bool TryStrToDateTime(const QString& s, TDateTime& value, const rtl::FormatSettings& fs) {
    Scanner scan(s, fs);
    TDateTime date = 0;
    TDateTime time = 0;
    if (scan.Date(date)) {
        if (!scan.AtEnd() && (!scan.Time(time) || !scan.AtEnd())) return false;
    } else {
        scan.Reset(0);
        if (!scan.Time(time) || !scan.AtEnd()) return false;
    }
    value = CombineDateTime(date, time);
    return true;
}

namespace {

// The raising form of a Try conversion; `what` names the kind of value.
template <typename Try>
TDateTime ConvertOrRaise(Try tryConvert, const QString& s, const rtl::FormatSettings& fs,
                         const char* what) {
    TDateTime v = 0;
    if (!tryConvert(s, v, fs)) {
        throw EConvertError(QStringLiteral("'%1' is not a valid %2").arg(s, QLatin1String(what)));
    }
    return v;
}

}  // namespace

TDateTime StrToDate(const QString& s, const rtl::FormatSettings& fs) {
    return ConvertOrRaise(TryStrToDate, s, fs, "date");
}

TDateTime StrToTime(const QString& s, const rtl::FormatSettings& fs) {
    return ConvertOrRaise(TryStrToTime, s, fs, "time");
}

TDateTime StrToDateTime(const QString& s, const rtl::FormatSettings& fs) {
    return ConvertOrRaise(TryStrToDateTime, s, fs, "date and time");
}

QString DateToStr(TDateTime value, const rtl::FormatSettings& fs) {
    return FormatDateTime(QStringLiteral("ddddd"), value, fs);
}

QString TimeToStr(TDateTime value, const rtl::FormatSettings& fs) {
    return FormatDateTime(QStringLiteral("tt"), value, fs);
}

QString DateTimeToStr(TDateTime value, const rtl::FormatSettings& fs) {
    return FormatDateTime(QStringLiteral("c"), value, fs);
}

int DateTimeToFileDate(TDateTime value) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
    DecodeDate(value, year, month, day);
    if (year < 1980 || year > 2107) return 0;
    DecodeTime(value, hour, minute, second, msec);
    const quint32 date = static_cast<quint32>(((year - 1980) << 9) | (month << 5) | day);
    const quint32 time = static_cast<quint32>((hour << 11) | (minute << 5) | (second / 2));
    return static_cast<int>(date << 16 | time);
}

TDateTime FileDateToDateTime(int fileDate) {
    const quint32 packed = static_cast<quint32>(fileDate);
    const int date = static_cast<int>(packed >> 16);
    const int time = static_cast<int>(packed & 0xFFFF);
    TDateTime d = 0;
    TDateTime t = 0;
    if (!TryEncodeDate((date >> 9) + 1980, (date >> 5) & 15, date & 31, d) ||
        !TryEncodeTime(time >> 11, (time >> 5) & 63, (time & 31) * 2, 0, t)) {
        throw EConvertError(QStringLiteral("Invalid file date %1").arg(fileDate));
    }
    return CombineDateTime(d, t);
}
