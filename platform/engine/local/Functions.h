// The SQL functions the emitted statements call where SQLite's own differ
// from the dialect: LIKE with regard to case in every script, UPPER and
// LOWER beyond ASCII, EXTRACT on the stored date and time texts, and "+"
// when only the run shows whether it joins strings or adds numbers; and the
// alphabetical order of texts (collation QGTEXT, MIN and MAX as qg_min and
// qg_max) that sorting uses, while comparisons keep comparing by code point.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/local/Sqlite.h"

namespace engine {

void RegisterFunctions(SqliteDatabase& db);

// A LIKE pattern on UTF-8 texts: "%" any run, "_" one character, the
// escape character (when given) makes the next pattern character literal;
// case counts.
class LikePattern {
public:
    LikePattern(std::string pattern, std::string escape);
    bool matches(std::string_view value) const;
    // As matches, for a value after which kReadPast more bytes may be read
    // (whatever they hold): a search for one run then compares a vector's
    // width of places at a time.
    static constexpr size_t kReadPast = 15;
    bool matchesPadded(const char* data, size_t length) const;
    const std::string& pattern() const { return pattern_; }
    const std::string& escape() const { return escape_; }

private:
    struct Item {
        int kind;  // 0 "%", 1 "_", 2 a literal character
        size_t offset, length;
    };
    bool matchesRuns(std::string_view value) const;

    std::string pattern_;
    std::string escape_;
    std::vector<Item> items_;
    // A pattern of literal runs between "%" signs (no "_", no escape), as
    // "%text%" is, matched by finding each run in turn.
    bool byRuns_ = false;
    // (offset, length) in pattern_, so that a copy or move keeps them true;
    // the empty ones left out.
    std::vector<std::pair<size_t, size_t>> runs_;
    bool anchoredStart_ = false;          // no "%" before the first run
    bool anchoredEnd_ = false;            // no "%" after the last run
    bool contains_ = false;               // "%text%": one run, anywhere
};

// Alphabetical order of UTF-8 texts in Latin and Cyrillic script: letters
// regardless of case, "ё" right after "е"; then lower case before upper case;
// then the bytes, so that only equal texts compare equal. Returns -1, 0, 1.
int CompareText(std::string_view a, std::string_view b);

bool LikeMatch(std::string_view value, std::string_view pattern, std::string_view escape = {});

// The SQL function qg_like(value, pattern [, escape]), as registered; the
// virtual tables hand it out again for the calls they check themselves.
void SqlLike(sqlite3_context* context, int argc, sqlite3_value** argv);

}  // namespace engine
