// Trimming, case mapping and comparison.
#include <gtest/gtest.h>

#include "TestSettings.h"
#include "rtl/StrFunc.h"

namespace {

// Runs tables and single checks over the string functions, pinning down which characters each one
// treats as blank, as a letter or as equal. Trimming goes by character code, and the plain case
// functions differ from their Ansi counterparts in leaving Cyrillic alone. The comparisons are
// checked by sign, except where equality gives 0.
struct TrimCase {
    const char16_t* text;
    const char16_t* both;
    const char16_t* left;
    const char16_t* right;
};

TEST(Trim, OnlyCodesUpTo32) {
    // Codes 1 and 31 are cut like spaces, while "!" with code 33 is the first one kept.
    const TrimCase cases[] = {
        {u" \t\r\nabc \x01", u"abc", u"abc \x01", u" \t\r\nabc"},
        // The no-break space is text, not a blank.
        {u"\u00A0abc\u00A0", u"\u00A0abc\u00A0", u"\u00A0abc\u00A0", u"\u00A0abc\u00A0"},
        {u"  a b  ", u"a b", u"a b  ", u"  a b"},
        {u"", u"", u"", u""},
        {u" \x1F ", u"", u"", u""},
        {u"!x!", u"!x!", u"!x!", u"!x!"},
    };
    for (const TrimCase& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(rtl::Trim(text), QString::fromUtf16(c.both)) << text.toStdString();
        EXPECT_EQ(rtl::TrimLeft(text), QString::fromUtf16(c.left)) << text.toStdString();
        EXPECT_EQ(rtl::TrimRight(text), QString::fromUtf16(c.right)) << text.toStdString();
    }
}

TEST(CaseMapping, AsciiOnlyAndFull) {
    // The Cyrillic part is in mixed case, so a function that touched it in either direction would
    // be noticed.
    const QString mixed = QStringLiteral("abcXYZ абвЁЖ 1_ß");
    EXPECT_EQ(rtl::UpperCase(mixed), QStringLiteral("ABCXYZ абвЁЖ 1_ß"));
    EXPECT_EQ(rtl::LowerCase(mixed), QStringLiteral("abcxyz абвЁЖ 1_ß"));
    EXPECT_EQ(rtl::AnsiUpperCase(QStringLiteral("abc абвёж")), QStringLiteral("ABC АБВЁЖ"));
    EXPECT_EQ(rtl::AnsiLowerCase(QStringLiteral("ABC АБВЁЖ")), QStringLiteral("abc абвёж"));
}

TEST(Compare, TextIgnoresCaseStrDoesNot) {
    EXPECT_EQ(rtl::AnsiCompareText(u"абв", u"АБВ"), 0);
    EXPECT_TRUE(rtl::AnsiSameText(u"Заказы", u"ЗАКАЗЫ"));
    EXPECT_FALSE(rtl::AnsiSameText(u"Заказы", u"Заказ"));
    EXPECT_LT(rtl::AnsiCompareText(u"а", u"Б"), 0);
    EXPECT_GT(rtl::AnsiCompareText(u"b", u"A"), 0);
    // The shorter text sorts first once the common part matches without case.
    EXPECT_LT(rtl::AnsiCompareText(u"ab", u"ABC"), 0);
    EXPECT_EQ(rtl::CompareStr(u"abc", u"abc"), 0);
    // Here "a" is 97 and "B" is 66, the reverse of the order that ignores case.
    EXPECT_GT(rtl::CompareStr(u"a", u"B"), 0);  // by character code
    EXPECT_LT(rtl::CompareStr(u"ab", u"abc"), 0);
    EXPECT_NE(rtl::CompareStr(u"абв", u"АБВ"), 0);
}

}  // namespace
