// LIKE patterns against a plain reference matcher over every short pattern
// and value of a small alphabet: Cyrillic letters, "%", "_", and the stray
// bytes of malformed UTF-8 that a damaged text may hold, so that the
// matching of literal runs gives what matching character by character
// gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/local/Functions.h"

namespace {

// Characters as the engine groups UTF-8: a byte and the continuation bytes
// after it.
std::vector<std::string> Characters(const std::string& text) {
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        size_t n = 1;
        while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80)
            ++n;
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

bool Reference(const std::vector<std::string>& v, size_t i, const std::vector<std::string>& p,
               size_t k) {
    if (k == p.size()) return i == v.size();
    if (p[k] == "%") {
        for (size_t j = i; j <= v.size(); ++j)
            if (Reference(v, j, p, k + 1)) return true;
        return false;
    }
    if (i == v.size()) return false;
    return (p[k] == "_" || p[k] == v[i]) && Reference(v, i + 1, p, k + 1);
}

// Every string of up to length pieces of the alphabet.
std::vector<std::string> Strings(const std::vector<std::string>& alphabet, int length) {
    std::vector<std::string> out = {""};
    for (size_t from = 0, n = 0; n < static_cast<size_t>(length); ++n) {
        const size_t to = out.size();
        for (size_t i = from; i < to; ++i)
            for (const std::string& a : alphabet) out.push_back(out[i] + a);
        from = to;
    }
    return out;
}

// The value with bytes after it that the padded match may read: pieces of
// the patterns, so that a search looking past the end would find them.
bool Padded(const engine::LikePattern& pattern, const std::string& value) {
    std::string held = value + "aёaё\x80" "a\xd1\x91\x80" "я";
    held.resize(value.size() + engine::LikePattern::kReadPast, 'a');
    return pattern.matchesPadded(held.data(), value.size());
}

TEST(LikePattern, MatchesAsCharacterByCharacter) {
    const std::vector<std::string> patterns =
        Strings({"%", "_", "a", "ё", "\xd1", "\x91", "\x80", "я"}, 4);
    const std::vector<std::string> values = Strings({"a", "ё", "я", "\xd1", "\x91", "\x80"}, 4);
    int faults = 0;
    for (const std::string& p : patterns) {
        // Moved once, as a pattern kept in a growing list is, and the
        // place it left filled with another.
        engine::LikePattern made(p, {});
        const engine::LikePattern pattern = std::move(made);
        made = engine::LikePattern(std::string(p.size(), '#'), {});
        const std::vector<std::string> pc = Characters(p);
        for (const std::string& v : values) {
            const bool want = Reference(Characters(v), 0, pc, 0);
            if ((pattern.matches(v) != want || Padded(pattern, v) != want) && ++faults < 10)
                ADD_FAILURE() << "'" << v << "' LIKE '" << p << "' should be " << want;
        }
    }
    EXPECT_EQ(faults, 0);
}

// Long values go another way to their runs: the same patterns over the
// values behind a prefix that takes them past 64 bytes.
TEST(LikePattern, MatchesLongValuesAsShortOnes) {
    const std::vector<std::string> patterns = Strings({"%", "_", "a", "ё", "\xd1", "\x80"}, 3);
    const std::vector<std::string> values = Strings({"a", "ё", "\xd1", "\x80"}, 3);
    const std::string prefix = "ab" + std::string(60, 'b');
    int faults = 0;
    for (const std::string& p : patterns) {
        const engine::LikePattern pattern(p, {});
        const std::vector<std::string> pc = Characters(p);
        for (const std::string& tail : values)
            for (const std::string& v : {prefix + tail, tail + prefix}) {
                const bool want = Reference(Characters(v), 0, pc, 0);
                if ((pattern.matches(v) != want || Padded(pattern, v) != want) && ++faults < 10)
                    ADD_FAILURE() << "'" << v << "' LIKE '" << p << "' should be " << want;
            }
    }
    EXPECT_EQ(faults, 0);
}

}  // namespace
