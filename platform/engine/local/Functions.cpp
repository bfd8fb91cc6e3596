// The SQL functions registered on every engine database.
#include "engine/local/Functions.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/local/SqlValue.h"

namespace engine {

namespace {

// Bytes of the UTF-8 character that starts at text[i].
size_t CharLength(std::string_view text, size_t i) {
    size_t n = 1;
    while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
    return n;
}

// Where run first starts in value at or after from, npos when nowhere. A
// table's texts are mostly a few dozen bytes, for which a plain loop over
// the bytes beats the library's search, whose set-up costs more than the
// search itself; longer ones take the library's.
size_t FindRun(std::string_view value, std::string_view run, size_t from) {
    constexpr size_t kShort = 64;
    const size_t m = run.size();
    if (value.size() >= kShort || m == 0) return value.find(run, from);
    if (value.size() < m) return std::string_view::npos;
    const char* data = value.data();
    const char first = run[0];
    for (size_t i = from, last = value.size() - m; i <= last; ++i) {
        if (data[i] != first) continue;
        size_t k = 1;
        while (k < m && data[i + k] == run[k]) ++k;
        if (k == m) return i;
    }
    return std::string_view::npos;
}

}  // namespace

LikePattern::LikePattern(std::string pattern, std::string escape)
    : pattern_(std::move(pattern)), escape_(std::move(escape)) {
    const std::string_view p = pattern_;
    for (size_t i = 0; i < p.size();) {
        size_t n = CharLength(p, i);
        const std::string_view c = p.substr(i, n);
        if (!escape_.empty() && c == escape_ && i + n < p.size()) {
            i += n;
            n = CharLength(p, i);
            items_.push_back({2, i, n});
        } else {
            items_.push_back({c == "%" ? 0 : c == "_" ? 1 : 2, i, n});
        }
        i += n;
    }
    // Runs found as bytes match as characters when each starts a character:
    // the pattern's do when none starts with a continuation byte, and a
    // value's end is checked where a run is found.
    const auto continuation = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
    byRuns_ = escape_.empty() && p.find('_') == std::string_view::npos &&
              (p.empty() || !continuation(p[0]));
    for (size_t i = 0; byRuns_ && i + 1 < p.size(); ++i)
        if (p[i] == '%' && continuation(p[i + 1])) byRuns_ = false;
    if (!byRuns_) return;
    anchoredStart_ = p.empty() || p.front() != '%';
    anchoredEnd_ = p.empty() || p.back() != '%';
    for (size_t start = 0; start <= p.size();) {
        const size_t end = std::min(p.find('%', start), p.size());
        if (end > start) runs_.emplace_back(start, end - start);
        start = end + 1;
    }
    contains_ = !anchoredStart_ && !anchoredEnd_ && runs_.size() == 1;
}

bool LikePattern::matchesPadded(const char* data, size_t length) const {
#if defined(__SSE2__)
    if (contains_) {
        // The places where both the run's first and last bytes are, sixteen
        // at a time; only those are compared whole.
        const std::string_view run = std::string_view(pattern_).substr(runs_[0].first, runs_[0].second);
        const size_t m = run.size();
        if (length < m) return false;
        const size_t places = length - m + 1;
        const __m128i first = _mm_set1_epi8(run.front());
        const __m128i last = _mm_set1_epi8(run.back());
        for (size_t base = 0; base < places; base += 16) {
            // Both loads end at most kReadPast bytes past the value.
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + base));
            const __m128i b =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + base + m - 1));
            auto hits = static_cast<unsigned>(_mm_movemask_epi8(
                _mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
            if (places - base < 16) hits &= (1u << (places - base)) - 1;
            for (; hits != 0; hits &= hits - 1) {
                const size_t at = base + static_cast<size_t>(std::countr_zero(hits));
                const size_t end = at + m;
                // The run must end where a character does.
                if ((m <= 2 || std::memcmp(data + at + 1, run.data() + 1, m - 2) == 0) &&
                    (end == length || (static_cast<unsigned char>(data[end]) & 0xC0) != 0x80))
                    return true;
            }
        }
        return false;
    }
#endif
    return matches(std::string_view(data, length));
}

bool LikePattern::matchesRuns(std::string_view value) const {
    // Whether a character ends at byte at (the next byte starts one).
    const auto ends = [&](size_t at) {
        return at >= value.size() || (static_cast<unsigned char>(value[at]) & 0xC0) != 0x80;
    };
    const auto run = [this](size_t k) {
        return std::string_view(pattern_).substr(runs_[k].first, runs_[k].second);
    };
    if (runs_.empty()) return !anchoredStart_ || value.empty();
    if (anchoredStart_ && anchoredEnd_ && runs_.size() == 1) return value == run(0);
    size_t first = 0, last = runs_.size();
    size_t at = 0, end = value.size();
    if (anchoredStart_) {
        if (!value.starts_with(run(0)) || !ends(runs_.front().second)) return false;
        at = runs_.front().second;
        ++first;
    }
    if (anchoredEnd_) {
        const std::string_view lastRun = run(last - 1);
        if (value.size() < at + lastRun.size() || !value.ends_with(lastRun)) return false;
        end = value.size() - lastRun.size();
        --last;
    }
    // Each run at its leftmost place after the one before: any later place
    // leaves less room for the rest.
    for (size_t k = first; k < last; ++k) {
        const std::string_view text = run(k);
        size_t found = FindRun(value, text, at);
        while (found != std::string_view::npos && found + text.size() <= end &&
               !ends(found + text.size()))
            found = FindRun(value, text, found + 1);
        if (found == std::string_view::npos || found + text.size() > end) return false;
        at = found + text.size();
    }
    return true;
}

bool LikePattern::matches(std::string_view value) const {
    if (byRuns_) return matchesRuns(value);
    const std::string_view p = pattern_;
    // Greedy matching with one backtrack point: the last "%" seen.
    size_t at = 0, v = 0, starAt = SIZE_MAX, starV = 0;
    while (v < value.size()) {
        const size_t n = CharLength(value, v);
        if (at < items_.size() && items_[at].kind == 0) {
            starAt = at++;
            starV = v;
        } else if (at < items_.size() &&
                   (items_[at].kind == 1 ||
                    p.substr(items_[at].offset, items_[at].length) == value.substr(v, n))) {
            ++at;
            v += n;
        } else if (starAt != SIZE_MAX) {
            at = starAt + 1;
            starV += CharLength(value, starV);
            v = starV;
        } else {
            return false;
        }
    }
    while (at < items_.size() && items_[at].kind == 0) ++at;
    return at == items_.size();
}

bool LikeMatch(std::string_view value, std::string_view pattern, std::string_view escape) {
    return LikePattern(std::string(pattern), std::string(escape)).matches(value);
}

namespace {

// One UTF-8 character from text[i], advancing i. A byte that does not start
// a well-formed sequence stands for itself, so every input still orders.
char32_t NextChar(std::string_view text, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b = byte(i);
    const size_t n = b < 0x80             ? 1
                     : (b & 0xE0) == 0xC0 ? 2
                     : (b & 0xF0) == 0xE0 ? 3
                     : (b & 0xF8) == 0xF0 ? 4
                                          : 0;
    if (n <= 1 || i + n > text.size()) {
        ++i;
        return b;
    }
    char32_t c = b & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return b;
        }
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    i += n;
    return c;
}

struct Weight {
    char32_t primary;  // the letter regardless of case
    bool upper;
};

// Letters weigh as their lower case; "ё" sits right after "е", everything
// else keeps its code point's place (doubled to make room for that).
Weight Weigh(char32_t c) {
    bool upper = false;
    if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) ||
        (c >= 0x410 && c <= 0x42F)) {
        c += 0x20;
        upper = true;
    } else if (c >= 0x400 && c <= 0x40F) {
        c += 0x50;
        upper = true;
    }
    if (c == 0x451) return {0x435 * 2 + 1, upper};
    return {c * 2, upper};
}

}  // namespace

int CompareText(std::string_view a, std::string_view b) {
    // A shared start weighs the same on both sides: skip it, back to the
    // last character start in it (every byte that does not continue a
    // sequence starts a character, broken ones included).
    size_t same = static_cast<size_t>(
        std::mismatch(a.begin(),
                      a.begin() + static_cast<std::ptrdiff_t>(std::min(a.size(), b.size())),
                      b.begin())
            .first -
        a.begin());
    if (same == a.size() && same == b.size()) return 0;
    const auto continues = [&](size_t k) {
        const auto cont = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
        return (k < a.size() && cont(a[k])) || (k < b.size() && cont(b[k]));
    };
    while (same > 0 && continues(same)) --same;
    // Letters first, then case at the first place it differs, then the
    // bytes: only equal texts compare equal.
    int caseOrder = 0;
    size_t i = same, j = same;
    while (i < a.size() && j < b.size()) {
        const Weight x = Weigh(NextChar(a, i));
        const Weight y = Weigh(NextChar(b, j));
        if (x.primary != y.primary) return x.primary < y.primary ? -1 : 1;
        if (caseOrder == 0 && x.upper != y.upper) caseOrder = x.upper ? 1 : -1;
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    if (caseOrder != 0) return caseOrder;
    const int bytes = a.compare(b);
    return bytes < 0 ? -1 : bytes > 0 ? 1 : 0;
}

namespace {

QString TextArg(sqlite3_value* v) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                             sqlite3_value_bytes(v));
}

std::string_view Utf8Arg(sqlite3_value* v) {
    return TextBytes(v);
}

void ResultText(sqlite3_context* context, const QString& text) {
    SetSqliteResult(context, Value{text});
}

}  // namespace

void SqlLike(sqlite3_context* context, int argc, sqlite3_value** argv) {
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            sqlite3_result_null(context);
            return;
        }
    }
    std::string_view escape;
    if (argc == 3) {
        escape = Utf8Arg(argv[2]);
        if (escape.empty() || CharLength(escape, 0) != escape.size()) {
            sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
            return;
        }
    }
    // The pattern is compiled once per statement while it stays the same.
    const std::string_view pattern = Utf8Arg(argv[1]);
    const auto* cached = static_cast<const LikePattern*>(sqlite3_get_auxdata(context, 1));
    if (cached != nullptr && cached->pattern() == pattern && cached->escape() == escape) {
        sqlite3_result_int(context, cached->matches(Utf8Arg(argv[0])) ? 1 : 0);
        return;
    }
    auto compiled = std::make_unique<LikePattern>(std::string(pattern), std::string(escape));
    sqlite3_result_int(context, compiled->matches(Utf8Arg(argv[0])) ? 1 : 0);
    // SQLite owns the pattern from here and may drop it at once.
    sqlite3_set_auxdata(context, 1, compiled.release(),
                        [](void* p) { delete static_cast<LikePattern*>(p); });
}

namespace {

void Upper(sqlite3_context* context, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(context);
    ResultText(context, TextArg(argv[0]).toUpper());
}

void Lower(sqlite3_context* context, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(context);
    ResultText(context, TextArg(argv[0]).toLower());
}

// EXTRACT(part FROM x) over the stored forms: "yyyy-MM-dd", "HH:mm:ss.zzz"
// and the two joined by a blank.
void Extract(sqlite3_context* context, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[1]) != SQLITE_TEXT) return sqlite3_result_null(context);
    const QString part = TextArg(argv[0]);
    const QString text = TextArg(argv[1]);
    const QDate date = DateFromSql(text.left(10));
    QTime time;
    if (date.isValid()) {
        time = text.size() > 11 ? TimeFromSql(text.mid(11)) : QTime(0, 0);
    } else {
        time = TimeFromSql(text);
    }
    const bool datePart = part == QLatin1String("YEAR") || part == QLatin1String("MONTH") ||
                          part == QLatin1String("DAY");
    if (datePart ? !date.isValid() : !time.isValid()) return sqlite3_result_null(context);
    int result = 0;
    if (part == QLatin1String("YEAR")) result = date.year();
    if (part == QLatin1String("MONTH")) result = date.month();
    if (part == QLatin1String("DAY")) result = date.day();
    if (part == QLatin1String("HOUR")) result = time.hour();
    if (part == QLatin1String("MINUTE")) result = time.minute();
    if (part == QLatin1String("SECOND")) result = time.second();
    sqlite3_result_int(context, result);
}

// "+" whose operands' kinds are known only at run time: strings join,
// anything else adds as numbers.
void Plus(sqlite3_context* context, int, sqlite3_value** argv) {
    const int a = sqlite3_value_type(argv[0]);
    const int b = sqlite3_value_type(argv[1]);
    if (a == SQLITE_NULL || b == SQLITE_NULL) return sqlite3_result_null(context);
    if (a == SQLITE_TEXT || b == SQLITE_TEXT) {
        ResultText(context, TextArg(argv[0]) + TextArg(argv[1]));
    } else if (a == SQLITE_INTEGER && b == SQLITE_INTEGER) {
        sqlite3_result_int64(context, sqlite3_value_int64(argv[0]) + sqlite3_value_int64(argv[1]));
    } else {
        sqlite3_result_double(context,
                              sqlite3_value_double(argv[0]) + sqlite3_value_double(argv[1]));
    }
}

int CollateText(void*, int aLength, const void* a, int bLength, const void* b) {
    return CompareText({static_cast<const char*>(a), static_cast<size_t>(aLength)},
                       {static_cast<const char*>(b), static_cast<size_t>(bLength)});
}

// SQLite's order of values of different storage classes, texts compared
// alphabetically.
int CompareValues(sqlite3_value* a, sqlite3_value* b) {
    const auto rank = [](int type) {
        return type == SQLITE_INTEGER || type == SQLITE_FLOAT ? 1 : type == SQLITE_TEXT ? 2 : 3;
    };
    const int ta = sqlite3_value_type(a), tb = sqlite3_value_type(b);
    if (rank(ta) != rank(tb)) return rank(ta) < rank(tb) ? -1 : 1;
    if (ta == SQLITE_TEXT) return CompareText(Utf8Arg(a), Utf8Arg(b));
    if (ta == SQLITE_INTEGER && tb == SQLITE_INTEGER) {
        const sqlite3_int64 x = sqlite3_value_int64(a), y = sqlite3_value_int64(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    if (rank(ta) == 1) {
        const double x = sqlite3_value_double(a), y = sqlite3_value_double(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    const auto* x = static_cast<const unsigned char*>(sqlite3_value_blob(a));
    const auto* y = static_cast<const unsigned char*>(sqlite3_value_blob(b));
    const std::basic_string_view<unsigned char> bx(x, static_cast<size_t>(sqlite3_value_bytes(a)));
    const std::basic_string_view<unsigned char> by(y, static_cast<size_t>(sqlite3_value_bytes(b)));
    const int c = bx.compare(by);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// MIN and MAX over texts in alphabetical order; the aggregate's state is
// the best value so far, copied out of SQLite's hands.
template <int Sign>
void ExtremeStep(sqlite3_context* context, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return;
    auto** best =
        static_cast<sqlite3_value**>(sqlite3_aggregate_context(context, sizeof(sqlite3_value*)));
    if (best == nullptr) return sqlite3_result_error_nomem(context);
    if (*best != nullptr && CompareValues(argv[0], *best) * Sign <= 0) return;
    sqlite3_value* copy = sqlite3_value_dup(argv[0]);
    if (copy == nullptr) return sqlite3_result_error_nomem(context);
    sqlite3_value_free(*best);
    *best = copy;
}

void ExtremeFinal(sqlite3_context* context) {
    auto** best = static_cast<sqlite3_value**>(sqlite3_aggregate_context(context, 0));
    if (best == nullptr || *best == nullptr) return sqlite3_result_null(context);
    sqlite3_result_value(context, *best);
    sqlite3_value_free(*best);
    *best = nullptr;
}

void RegisterExtreme(SqliteDatabase& db, const char* name,
                     void (*step)(sqlite3_context*, int, sqlite3_value**)) {
    CheckSqlite(db.handle(),
                sqlite3_create_function_v2(db.handle(), name, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                           nullptr, nullptr, step, ExtremeFinal, nullptr));
}

void Register(SqliteDatabase& db, const char* name, int args,
              void (*fn)(sqlite3_context*, int, sqlite3_value**)) {
    CheckSqlite(db.handle(), sqlite3_create_function_v2(db.handle(), name, args,
                                                        SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                                        fn, nullptr, nullptr, nullptr));
}

}  // namespace

void RegisterFunctions(SqliteDatabase& db) {
    Register(db, "qg_like", 2, SqlLike);
    Register(db, "qg_like", 3, SqlLike);
    Register(db, "qg_upper", 1, Upper);
    Register(db, "qg_lower", 1, Lower);
    Register(db, "qg_extract", 2, Extract);
    Register(db, "qg_plus", 2, Plus);
    RegisterExtreme(db, "qg_min", ExtremeStep<-1>);
    RegisterExtreme(db, "qg_max", ExtremeStep<1>);
    CheckSqlite(db.handle(), sqlite3_create_collation_v2(db.handle(), "QGTEXT", SQLITE_UTF8,
                                                         nullptr, CollateText, nullptr));
}

}  // namespace engine
