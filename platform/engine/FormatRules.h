// How quoted values in a statement are read as dates, times and numbers:
// the short date format, the separators. The engine asks these rules and
// nothing else, so the program's format settings plug in here.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <optional>

namespace engine {

class FormatRules {
public:
    virtual ~FormatRules() = default;
    virtual std::optional<QDate> readDate(const QString& text) const = 0;
    virtual std::optional<QTime> readTime(const QString& text) const = 0;
    virtual std::optional<QDateTime> readDateTime(const QString& text) const = 0;
    virtual std::optional<double> readNumber(const QString& text) const = 0;
};

// A logical value written as TRUE/FALSE, T/F, YES/NO, Y/N or 1/0, in any
// case.
std::optional<bool> ReadBoolean(const QString& text);

// Rules from a short date format in the usual letters (dd.mm.yyyy, m/d/yy),
// a decimal separator and a time separator. A date reads as its day, month
// and year in the format's order with the format's separator; a two-digit
// year falls within fifty years of the current one.
class PatternFormatRules : public FormatRules {
public:
    explicit PatternFormatRules(const QString& shortDateFormat = QStringLiteral("dd.mm.yyyy"),
                                QChar decimalSeparator = u'.', QChar timeSeparator = u':');

    std::optional<QDate> readDate(const QString& text) const override;
    std::optional<QTime> readTime(const QString& text) const override;
    std::optional<QDateTime> readDateTime(const QString& text) const override;
    std::optional<double> readNumber(const QString& text) const override;

private:
    QString order_;  // "DMY", "MDY" or "YMD"
    QChar dateSeparator_;
    QChar decimalSeparator_;
    QChar timeSeparator_;
};

// Rules that follow the process-wide format settings as they are at each
// reading: their short date format, decimal and time separators.
class SettingsFormatRules : public FormatRules {
public:
    std::optional<QDate> readDate(const QString& text) const override;
    std::optional<QTime> readTime(const QString& text) const override;
    std::optional<QDateTime> readDateTime(const QString& text) const override;
    std::optional<double> readNumber(const QString& text) const override;

private:
    static PatternFormatRules Current();
};

}  // namespace engine
