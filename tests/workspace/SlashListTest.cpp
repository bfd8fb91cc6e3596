// CheckSlashList through the scripted user: its messages and results.
#include <gtest/gtest.h>

#include "rtl/Convert.h"
#include "rtl/Exceptions.h"
#include "rtl/FormatSettings.h"
#include "support/QtPrinters.h"
#include "vcl/Script.h"
#include "workspace/SlashList.h"

namespace {

// Fixes the day-month-year order and the dot, so the dates in the tests read the same under any
// locale.
rtl::FormatSettings RussianDates() {
    rtl::FormatSettings settings = rtl::DefaultFormatSettings();
    settings.ShortDateFormat = QStringLiteral("dd.mm.yyyy");
    settings.DateSeparator = QLatin1Char('.');
    return settings;
}

class SlashListTest : public testing::Test {
protected:
    // Held as a member so that the settings stay in force for the whole body of each test.
    rtl::ScopedFormatSettings scope_{RussianDates()};
    vcl::Script script_;
};

// What a call raises: its message, or empty when it returns.
QString Raised(int dateCount, int intCount, const QString& text, bool* result = nullptr) {
    try {
        const bool ok = CheckSlashList(dateCount, intCount, text);
        // Written only when the call returns; after an exception the caller's variable keeps its
        // old value.
        if (result) *result = ok;
        return QString();
    } catch (const EConvertError& e) {
        return e.Message();
    }
}

// The slash is required but the second date may be empty: "01.02.2000/" passes, "01.02.2000"
// raises. An error in the second date has a leading space in its message, one in the first has
// not, so the texts must be compared exactly.
TEST_F(SlashListTest, TwoDates) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"01.02.2000/03.04.2001", ""},
        {"01.02.2000/", ""},
        {"01.02.2000", "Введите нормальные даты, пожалуйста!"},
        {"31.02.1999/01.01.2000", "Введите нормальные даты, пожалуйста!"},
        {"01.02.2000/31.02.1999", " Введите нормальные даты, пожалуйста!"},
        {"/01.01.2000", "Введите нормальные даты, пожалуйста!"},
    };
    for (const auto& c : cases) {
        bool result = false;
        EXPECT_EQ(Raised(0, -1, QString::fromUtf8(c.text), &result), QString::fromUtf8(c.error))
            << c.text;
        if (!*c.error) {
            EXPECT_TRUE(result) << c.text;
        }
    }
}

TEST_F(SlashListTest, DateAndThreeNumbers) {
    EXPECT_TRUE(CheckSlashList(0, 1, QStringLiteral("01.02.2000/1/2/3")));
    EXPECT_TRUE(CheckSlashList(0, 1, QStringLiteral("01.02.2000/1/2/")));
    EXPECT_EQ(Raised(0, 1, QStringLiteral("01.02.2000/1/x/3")),
              QStringLiteral(" Введите нормальные числа, пожалуйста!"));
    EXPECT_EQ(Raised(0, 1, QStringLiteral("01.02.2000/1/2/3.5")),
              QStringLiteral(" Введите нормальные числа, пожалуйста!"));
}

// One message is queued for each call. Too few numbers gives a message and false, not an
// exception: "1/2" lacks the third slash, and "1//3" has an empty number in the middle, which is
// refused although an empty last one passes.
TEST_F(SlashListTest, TooFewNumbersSaysSoAndFails) {
    script_.Message(QStringLiteral("Маловато циферок")).Message(QStringLiteral("Маловато циферок"));
    EXPECT_FALSE(CheckSlashList(0, 1, QStringLiteral("01.02.2000/1/2")));
    EXPECT_FALSE(CheckSlashList(0, 1, QStringLiteral("01.02.2000/1//3")));
}

}  // namespace
