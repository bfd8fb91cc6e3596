// The text helpers' edge behaviour, which stored query texts depend on.
#include <gtest/gtest.h>

#include "workspace/FieldTypeNames.h"
#include "workspace/TextHelpers.h"

namespace {

// Decodes a literal as UTF-8, so that tables of plain C strings can hold Cyrillic text.
QString S(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// One cut: head is the returned part, rest what the caller's string holds afterwards.
struct CutCase {
    const char* text;
    const char* separator;
    const char* head;
    const char* rest;
};

// CutHead returns the text before the first separator and removes both from its argument. Without
// a separator, or with an empty one, it returns nothing and leaves the text alone, so the last
// piece of "a/b/c" stays in the variable. "/x" returns an empty head too, but there the text
// shrinks to "x".
TEST(TextHelpers, CutHead) {
    const CutCase cases[] = {
        {"a/b/c", "/", "a", "b/c"},     {"abc", "/", "", "abc"}, {"/x", "/", "", "x"},
        {"a, b", ", ", "a", "b"},       {"abc", "", "", "abc"},  {"", "/", "", ""},
        {"тут/там", "/", "тут", "там"},
    };
    for (const CutCase& c : cases) {
        QString text = S(c.text);
        EXPECT_EQ(CutHead(text, S(c.separator)), S(c.head)) << c.text;
        EXPECT_EQ(text, S(c.rest)) << c.text;
    }
    QString row = QStringLiteral("1,5,value");
    EXPECT_EQ(CutAtComma(row), QStringLiteral("1"));
    EXPECT_EQ(row, QStringLiteral("5,value"));
}

// The two differ when the separator is missing: TextBefore gives an empty string, TextAfter the
// whole text. Otherwise both split at the first occurrence.
TEST(TextHelpers, TextBeforeAndAfter) {
    EXPECT_EQ(TextBefore("abc", "x"), QString());
    EXPECT_EQ(TextBefore("a.b.c", "."), QStringLiteral("a"));
    EXPECT_EQ(TextAfter("abc", "x"), QStringLiteral("abc"));
    EXPECT_EQ(TextAfter("a.b.c", "."), QStringLiteral("b.c"));
    EXPECT_EQ(TextAfter("abc", ""), QStringLiteral("abc"));
    EXPECT_EQ(TextAfter("a=>b", "=>"), QStringLiteral("b"));
}

// The arguments are the new text, the text searched for and the subject. When the search text is
// empty or not found, the new text is put in front, so "cba" becomes "_cba".
TEST(TextHelpers, ReplaceFirst) {
    EXPECT_EQ(ReplaceFirst("_", ".", "cba"), QStringLiteral("_cba"));
    EXPECT_EQ(ReplaceFirst("_", ".", "bd.b.a"), QStringLiteral("bd_b.a"));
    EXPECT_EQ(ReplaceFirst("", "x", "axbx"), QStringLiteral("abx"));
    EXPECT_EQ(ReplaceFirst("N", "", "abc"), QStringLiteral("Nabc"));
    // The clone naming turns the last dot of a name into "_" through a reversal.
    const auto lastDot = [](const QString& name) {
        // "a.b.db" reversed is "bd.b.a", its first dot gives "bd_b.a", and turned back that is
        // "a.b_db". A name without a dot gets the "_" in front while reversed, so it ends up last:
        // "orders_".
        return ReverseString(ReplaceFirst("_", ".", ReverseString(name)));
    };
    EXPECT_EQ(lastDot("orders"), QStringLiteral("orders_"));
    EXPECT_EQ(lastDot("a.b.db"), QStringLiteral("a.b_db"));
}

// A deletion can bring a new match together: "aabb" loses its inner "ab", the remaining "ab" goes
// too, and the count is 2. A single pass would stop at 1. An empty search text matches nothing and
// changes nothing.
TEST(TextHelpers, DeleteAllAndCountRestartFromTheBeginning) {
    const struct {
        const char* text;
        const char* sub;
        const char* rest;
        int count;
    } cases[] = {
        {"aabb", "ab", "", 2}, {"a\\\\b\\\\c", "\\\\", "abc", 2},
        {"abc", "", "abc", 0}, {"abc", "x", "abc", 0},
        {"xxxx", "xx", "", 2},
    };
    for (const auto& c : cases) {
        QString text = S(c.text);
        // The result is returned and also left in the argument, so both are checked.
        EXPECT_EQ(DeleteAll(text, S(c.sub)), S(c.rest)) << c.text;
        EXPECT_EQ(text, S(c.rest)) << c.text;
        EXPECT_EQ(CountOccurrences(S(c.text), S(c.sub)), c.count) << c.text;
    }
}

TEST(TextHelpers, SmallCharacterHelpers) {
    // The second argument is a set of single characters, not a substring.
    EXPECT_EQ(DeleteChars("a-b+c", "+-"), QStringLiteral("abc"));
    EXPECT_EQ(DeleteChars("a-b", ""), QStringLiteral("a-b"));
    EXPECT_EQ(DeleteChars("xst-q_db_1", "~!@#$%^&*()+-`<>"), QStringLiteral("xstq_db_1"));
    // Removes the whole run at the front and leaves the same character elsewhere.
    EXPECT_EQ(TrimLeadingChar("//a/b", '/'), QStringLiteral("a/b"));
    EXPECT_EQ(TrimLeadingChar("a//", '/'), QStringLiteral("a//"));
    QString text = QStringLiteral("+NAME");
    EXPECT_EQ(PopFirstChar(text), QStringLiteral("+"));
    EXPECT_EQ(text, QStringLiteral("NAME"));
    QString empty;
    EXPECT_EQ(PopFirstChar(empty), QString());
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(ReverseString(S("абв")), S("вба"));
    EXPECT_TRUE(Contains("SELECT x", "ECT"));
    EXPECT_FALSE(Contains("SELECT x", "ect"));
    // Unlike QString::contains, an empty search text is not found.
    EXPECT_FALSE(Contains("abc", ""));
}

// White space before the opener is skipped, anything else there means no token, as does a missing
// closer; the text then stays whole. "::x" also returns an empty token but is cut to "x", so the
// two cases differ only in what is left.
TEST(TextHelpers, TakeDelimited) {
    const struct {
        const char* text;
        const char* opener;
        const char* closer;
        const char* token;
        const char* rest;
    } cases[] = {
        {" :A:rest", ":", ":", "A", "rest"}, {"x:A:", ":", ":", "", "x:A:"},
        {":A", ":", ":", "", ":A"},          {"\t\\\\P\\\\ tail", "\\\\", "\\\\", "P", " tail"},
        {"[a b]c", "[", "]", "a b", "c"},    {"::x", ":", ":", "", "x"},
    };
    for (const auto& c : cases) {
        QString text = S(c.text);
        EXPECT_EQ(TakeDelimited(text, S(c.opener), S(c.closer)), S(c.token)) << c.text;
        EXPECT_EQ(text, S(c.rest)) << c.text;
    }
}

// Blanks may lead but not follow, "$" after an optional sign starts a hexadecimal number, and the
// value must fit in 32 signed bits: 2147483647 passes, 2147483648 does not. Digits of other
// scripts are refused.
TEST(TextHelpers, IsInteger) {
    for (const char* yes :
         {"12", "-5", " 7", "$1F", "+3", "0", "2147483647", "-2147483648", "  -$a"}) {
        EXPECT_TRUE(IsInteger(S(yes))) << yes;
    }
    for (const char* no : {"", "1.0", "7 ", "2147483648", "x", "-", "$", "+", " ", "-2147483649",
                           "$100000000", "1e3", "١"}) {
        EXPECT_FALSE(IsInteger(S(no))) << no;
    }
}

// Russian and English words and single letters count, but a leading blank is not skipped: " yes"
// is no.
TEST(TextHelpers, IsYes) {
    for (const char* yes : {"да", "Да", "Yes", "t", "1", "истина", "И", "y"}) {
        EXPECT_TRUE(IsYes(S(yes))) << yes;
    }
    for (const char* no : {"", "0", "нет", " yes", "false", "n"}) {
        EXPECT_FALSE(IsYes(S(no))) << no;
    }
}

// The time of day is dropped from the result, as the 13 hours in the first case show. 2000 is a
// leap year and 1900 is not. Days before the end of 1899 are negative numbers, which the last case
// covers together with a time.
TEST(TextHelpers, LastDayOfMonth) {
    EXPECT_DOUBLE_EQ(LastDayOfMonth(EncodeDate(2000, 2, 15) + 13.0 / 24), EncodeDate(2000, 2, 29));
    EXPECT_DOUBLE_EQ(LastDayOfMonth(EncodeDate(1900, 2, 10)), EncodeDate(1900, 2, 28));
    EXPECT_DOUBLE_EQ(LastDayOfMonth(EncodeDate(1999, 12, 1)), EncodeDate(1999, 12, 31));
    EXPECT_DOUBLE_EQ(LastDayOfMonth(EncodeDate(1850, 4, 3) - 0.5), EncodeDate(1850, 4, 30));
}

TEST(FieldTypeNames, TableAndUnknownValues) {
    EXPECT_EQ(FieldTypeName(ftString), S("Строка"));
    EXPECT_EQ(FieldTypeName(ftAutoInc), S("Поле счётчика (Paradox)"));
    EXPECT_EQ(FieldTypeName(ftTypedBinary), S("Поле Бинарное"));
    EXPECT_EQ(FieldTypeName(ftBCD), S("Поле BCD"));
    for (int unknown : {0, 22, -1, 1000}) {
        EXPECT_EQ(FieldTypeName(unknown), S("Незнакомый (мне) Тип Поля")) << unknown;
    }
    // Every type below the count needs a name of its own, different from the one for unknown
    // types. As 22 is expected to be unknown above, the count cannot grow past 22 without changing
    // that list.
    for (int t = 1; t < kFieldTypeCount; ++t) {
        EXPECT_NE(FieldTypeName(t), FieldTypeName(0)) << t;
    }
}

}  // namespace
