// Texts sort alphabetically in Latin and Cyrillic script ("ё" right after
// "е", case as the tie-break), while "=", "<" and LIKE keep comparing them
// character by character.
#include <QRandomGenerator>
#include <algorithm>

#include "engine/local/Functions.h"
#include "platform/engine/EngineFixture.h"

namespace enginetest {
namespace {

// In the order expected of ORDER BY.
const char* const kAlphabetical[] = {
    "",      "1",   "10",   "2",    "a",  "A",   "ab",     "Ab",     "AB",  "abc", "B",   "ba",
    "Zebra", "zoo", "а",    "А",    "аб", "Абв", "е",      "Е",      "ежи", "ель", "Ель", "ё",
    "Ё",     "ёж",  "ёлка", "Ёлка", "ж",  "Жук", "иванов", "Иванов", "я",   "Я",
};
// Also the number of records in words.db, where a word's index is its Id. The MIN and MAX test
// names Ids outright, so a word inserted before "ж" would move its 21 and 28.
constexpr size_t kCount = std::size(kAlphabetical);

// Reversing is exact because no two words compare equal, so a descending sort has no ties to
// place.
QStringList Expected(bool descending = false) {
    QStringList out;
    for (const char* w : kAlphabetical) out << QString::fromUtf8(w);
    if (descending) std::reverse(out.begin(), out.end());
    return out;
}

// All pairs are tried, not just neighbours, so an order that is not transitive shows too. The
// result must be exactly -1, 0 or 1, not merely have the right sign: "a" against "A" gives -1, the
// reverse 1.
TEST(CompareText, OrdersEveryPairOfTheWordList) {
    for (size_t i = 0; i < kCount; ++i) {
        for (size_t j = 0; j < kCount; ++j) {
            const int expected = i < j ? -1 : i > j ? 1 : 0;
            EXPECT_EQ(engine::CompareText(kAlphabetical[i], kAlphabetical[j]), expected)
                << '"' << kAlphabetical[i] << "\" vs \"" << kAlphabetical[j] << '"';
        }
    }
}

TEST(CompareText, BrokenUtf8StillOrdersTotally) {
    // Stray continuation bytes, a cut sequence, an overlong lead: distinct
    // texts never compare equal and the order is antisymmetric.
    const std::string_view texts[] = {"\x80",         "a\xD0", "\xD0\x30", "\xFF", "\xD0\x90",
                                      "\xD0\x90\x80", "\xD0",  "a",        ""};
    for (const auto& a : texts) {
        for (const auto& b : texts) {
            const int ab = engine::CompareText(a, b);
            EXPECT_EQ(ab, -engine::CompareText(b, a));
            // Zero has to mean identical bytes, so a broken sequence may not be dropped or folded
            // into another: "a" and "a\xD0" must differ.
            EXPECT_EQ(ab == 0, a == b);
        }
    }
}

class TextOrderTest : public EngineTest {
protected:
    TextOrderTest() {
        // Stored out of order so that nothing comes sorted by accident.
        std::vector<Record> records;
        // The Id is the word's place in the alphabetical list, which lets a test cut out a stretch
        // of the alphabet by Id.
        for (size_t i = 0; i < kCount; ++i)
            records.push_back({I(static_cast<qint64>(i)), S(kAlphabetical[i])});
        // The shuffle differs from run to run, so no expectation may depend on the stored order.
        std::shuffle(records.begin(), records.end(), *QRandomGenerator::global());
        catalog->add(QStringLiteral("words.db"),
                     {{QStringLiteral("Id"), ftInteger, 0}, {QStringLiteral("W"), ftString, 20}},
                     std::move(records));
    }
};

// Each statement must return all the words: DISTINCT, GROUP BY and UNION may not merge "a" with
// "A". The UNION forms split the words at Id 10, and the descending one would come out wrong if
// each half were sorted by itself.
TEST_F(TextOrderTest, OrderByTextIsAlphabeticalInEveryForm) {
    const struct {
        const char* sql;
        bool descending;
    } cases[] = {
        {R"(SELECT W FROM "words.db" ORDER BY W)", false},
        {R"(SELECT w.W FROM "words.db" w ORDER BY w.W DESC)", true},
        {R"(SELECT W FROM "words.db" ORDER BY 1)", false},
        {R"(SELECT W AS Word FROM "words.db" ORDER BY Word DESC)", true},
        {R"(SELECT DISTINCT W FROM "words.db" ORDER BY W)", false},
        {R"(SELECT W FROM "words.db" WHERE Id < 10 UNION SELECT W FROM "words.db" WHERE Id >= 10 ORDER BY W)",
         false},
        {R"(SELECT W FROM "words.db" WHERE Id < 10 UNION ALL SELECT W FROM "words.db" WHERE Id >= 10 ORDER BY 1 DESC)",
         true},
        {R"(SELECT W FROM "words.db" GROUP BY W ORDER BY W)", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rows(QString::fromUtf8(c.sql)), Expected(c.descending)) << c.sql;
}

TEST_F(TextOrderTest, NumbersAndMixedTermsKeepTheirOrder) {
    // A number sorts as a number; a second text term breaks the first's ties.
    EXPECT_EQ(rows(QStringLiteral(R"(SELECT Id FROM "words.db" WHERE Id < 12 ORDER BY Id DESC)")),
              QStringList({"11", "10", "9", "8", "7", "6", "5", "4", "3", "2", "1", "0"}));
    // UPPER makes "ель" and "Ель" tie on U, and W DESC then puts "Ель" first. LIKE minds case, so
    // both л and Л are asked for.
    EXPECT_EQ(
        rows(QString::fromUtf8(
            R"(SELECT UPPER(W) AS U, W FROM "words.db" WHERE W LIKE "%л%" OR W LIKE "%Л%" ORDER BY U, W DESC)")),
        QStringList({"ЕЛЬ|Ель", "ЕЛЬ|ель", "ЁЛКА|Ёлка", "ЁЛКА|ёлка"}));
}

// By code point the answers would be "Ель" and "ёж", since capitals precede small letters and ё
// follows ж. The alphabet gives "ель" and "ж", whose Ids are 21 and 28.
TEST_F(TextOrderTest, MinAndMaxOfTextFollowTheAlphabet) {
    EXPECT_EQ(
        rows(QString::fromUtf8(
            R"(SELECT MIN(W), MAX(W), MIN(Id), MAX(Id) FROM "words.db" WHERE W IN ("ёж", "ель", "Ель", "ж"))")),
        QStringList({"ель|ж|21|28"}));
    // No Id exceeds 1000, yet an aggregate without GROUP BY still gives one record; its null shows
    // as empty text.
    EXPECT_EQ(rows(QString::fromUtf8(R"(SELECT MAX(DISTINCT W) FROM "words.db" WHERE Id > 1000)")),
              QStringList({""}));
}

// "Zebra" is missing from BETWEEN "A" AND "Z" because it is longer than "Z" and so comes after it.
// "Я" and "Ё" are not above "я" because their code points are lower.
TEST_F(TextOrderTest, ComparisonsAndLikeStayCharacterByCharacter) {
    const struct {
        const char* where;
        QStringList expected;  // ordered alphabetically
    } cases[] = {
        {R"(W = "ёлка")", {"ёлка"}},
        {R"(W = "Ёлка")", {"Ёлка"}},
        {R"(W = "елка")", {}},
        {R"(W LIKE "ё%")", {"ё", "ёж", "ёлка"}},
        {R"(W LIKE "е%")", {"е", "ежи", "ель"}},
        {R"(W LIKE "A%")", {"A", "Ab", "AB"}},
        // By code point "ё" comes after "я" and upper case before lower.
        {R"(W > "я")", {"ё", "ёж", "ёлка"}},
        {R"(W BETWEEN "A" AND "Z")", {"A", "Ab", "AB", "B"}},
        {R"(W IN ("ab", "Ё"))", {"ab", "Ё"}},
    };
    for (const auto& c : cases) {
        // The single arg() call fills only the template's marker, so the percent signs of the LIKE
        // patterns pass through unchanged.
        const QString sql = QStringLiteral(R"(SELECT W FROM "words.db" WHERE %1 ORDER BY W)")
                                .arg(QString::fromUtf8(c.where));
        EXPECT_EQ(rows(sql), c.expected) << c.where;
    }
}

}  // namespace
}  // namespace enginetest
