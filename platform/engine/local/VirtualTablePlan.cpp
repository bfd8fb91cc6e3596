// Scan plans as text and the row checks of a scan.
#include "engine/local/VirtualTablePlan.h"

#include <algorithm>
#include <cstring>

#include "rtl/Assert.h"

namespace engine {

namespace {

// cmp is the column's value against the term's, negative when the column is smaller. An op not
// listed keeps the row, because a check may only drop a row whose comparison is certain to fail.
bool Satisfies(unsigned char op, int cmp) {
    switch (op) {
        case SQLITE_INDEX_CONSTRAINT_EQ:
            return cmp == 0;
        case SQLITE_INDEX_CONSTRAINT_GT:
            return cmp > 0;
        case SQLITE_INDEX_CONSTRAINT_GE:
            return cmp >= 0;
        case SQLITE_INDEX_CONSTRAINT_LT:
            return cmp < 0;
        case SQLITE_INDEX_CONSTRAINT_LE:
            return cmp <= 0;
        default:
            return true;
    }
}

}  // namespace

// A plan with no lookup, grouped by column 2 descending and then column 0, with an equality filter
// on column 3, becomes "-1;2d,0;3:2". Both semicolons are written even when a list is empty, since
// decode insists on them.
std::string ScanPlan::encode() const {
    // "lookup;group columns;column:op ..."
    std::string text = std::to_string(lookup);
    text += ';';
    for (size_t i = 0; i < group.size(); ++i) {
        if (i > 0) text += ',';
        text += std::to_string(group[i].column);
        if (group[i].descending) text += 'd';
    }
    text += ';';
    for (size_t i = 0; i < filters.size(); ++i) {
        if (i > 0) text += ',';
        text += std::to_string(filters[i].first);
        text += ':';
        // The op is an unsigned char; to_string widens it to int, so it is written as digits and
        // not as a character.
        text += std::to_string(filters[i].second);
    }
    return text;
}

// Reverses encode. Null or malformed text gives the default plan: no lookup, no grouping and no
// filters.
ScanPlan ScanPlan::decode(const char* text) {
    ScanPlan plan;
    if (!text) return plan;
    // Reads an integer and moves past it; a text that has none there is
    // no plan of ours.
    bool valid = true;
    // Captures text by reference, so each call moves the shared read position. The bound on n
    // keeps the result at 999999999 or less, which fits an int; further digits stay unread.
    const auto number = [&text, &valid] {
        int n = 0;
        const bool negative = *text == '-';
        if (negative) ++text;
        const char* start = text;
        while (*text >= '0' && *text <= '9' && n < 100000000) n = n * 10 + (*text++ - '0');
        valid = valid && text != start;
        return negative ? -n : n;
    };
    plan.lookup = number();
    if (*text++ != ';') return {};
    // Testing valid is what ends the loop on garbage: number() does not advance when it finds no
    // digit, so the loop would otherwise push columns forever.
    while (valid && *text != ';' && *text != 0) {
        const int column = number();
        const bool descending = *text == 'd';
        if (descending) ++text;
        plan.group.push_back({column, descending});
        if (*text == ',') ++text;
    }
    if (*text++ != ';') return {};
    while (valid && *text != 0) {
        const int column = number();
        if (*text++ != ':') return {};
        plan.filters.emplace_back(column, static_cast<unsigned char>(number()));
        if (*text == ',') ++text;
    }
    // Catches what the separator tests let through: ";;" has both semicolons but no lookup number,
    // so it yields the default plan.
    return valid ? plan : ScanPlan{};
}

bool CanCheck(const TableData& data, sqlite3_index_info* info, int constraint) {
    const auto& c = info->aConstraint[constraint];
    // SQLite marks a term unusable when its value is not available to the plan being weighed.
    // Column -1 is the rowid, which has no cells to look at, so this test must come before
    // cells().
    if (!c.usable || c.iColumn < 0) return false;
    // Tested ahead of the switch, which would refuse this op. reset asserts the same storage class
    // when it builds the check.
    if (c.op == kLikeConstraint) return data.cells(c.iColumn).storage == StorageClass::Text;
    switch (c.op) {
        case SQLITE_INDEX_CONSTRAINT_EQ:
        case SQLITE_INDEX_CONSTRAINT_GT:
        case SQLITE_INDEX_CONSTRAINT_GE:
        case SQLITE_INDEX_CONSTRAINT_LT:
        case SQLITE_INDEX_CONSTRAINT_LE:
            break;
        default:
            return false;
    }
    switch (data.cells(c.iColumn).storage) {
        case StorageClass::Number:
            return true;
        case StorageClass::Text:
            // passes compares texts byte for byte. Under NOCASE, 'a' equals 'A' for SQLite, and a
            // byte comparison would drop a matching row. SQLite allows this collation call only
            // while it is choosing the best index.
            return std::strcmp(sqlite3_vtab_collation(info, constraint), "BINARY") == 0;
        default:
            return false;
    }
}

// Filter k takes its value from values[k], so the caller must pass the array already moved past
// the lookup's value. The Check slots are reused from scan to scan, and used_ tells how many of
// them count.
void RowChecks::reset(const TableData& data, const ScanPlan& plan, sqlite3_value** values) {
    used_ = 0;
    for (size_t k = 0; k < plan.filters.size(); ++k) {
        const auto [column, op] = plan.filters[k];
        if (column < 0 || column >= static_cast<int>(data.columns().size())) continue;
        const TableColumn& col = data.cells(column);
        sqlite3_value* v = values[k];
        const int type = sqlite3_value_type(v);
        if (used_ == checks_.size()) checks_.emplace_back();
        Check& check = checks_[used_];
        check.column = &col;
        check.op = op;
        check.like.reset();
        if (op == kLikeConstraint) {
            // SQLite leaves LIKE to the scan (see BestIndex), so every
            // pattern is checked here as the function would: null matches
            // nothing, any other value by its text. Filter saw to it that
            // the column still holds texts.
            QG_ASSERT(col.storage == StorageClass::Text);
            if (type == SQLITE_NULL) {
                check.kind = Kind::Never;
            } else {
                check.kind = Kind::Like;
                // The text is asked for before its byte count, since this call may convert a
                // number to text and the count must be that of the converted form. SQLite returns
                // null here when memory runs out, hence the test below.
                const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
                const auto bytes = static_cast<size_t>(sqlite3_value_bytes(v));
                check.like.emplace(text ? std::string(text, bytes) : std::string(), std::string());
            }
        } else if (col.storage == StorageClass::Number && type == SQLITE_INTEGER) {
            // The integer is kept as one and not widened to double: 9007199254740993 would turn
            // into 9007199254740992 and equal the wrong rows.
            check.kind = Kind::Int;
            check.i = sqlite3_value_int64(v);
        } else if (col.storage == StorageClass::Number && type == SQLITE_FLOAT) {
            check.kind = Kind::Real;
            check.d = sqlite3_value_double(v);
        } else if (col.storage == StorageClass::Text && type == SQLITE_TEXT) {
            check.kind = Kind::Text;
            check.text.assign(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                              static_cast<size_t>(sqlite3_value_bytes(v)));
        } else {
            // A comparison across storage classes follows SQLite's affinity
            // rules: left to SQLite.
            continue;
        }
        // The slot counts only from here. The continue above leaves used_ alone, so the next
        // filter overwrites the half-filled slot.
        ++used_;
    }
    // A row fails at its first failing check, so the cheap ones go first:
    // a number is in the column's array, a text behind a pointer, and a
    // pattern is a search. Every check must pass, so their order changes
    // no answer.
    std::stable_sort(checks_.begin(), checks_.begin() + static_cast<std::ptrdiff_t>(used_),
                     [](const Check& a, const Check& b) { return a.kind < b.kind; });
}

static_assert(TextArena::kReadPast >= LikePattern::kReadPast,
              "a pattern reads past the texts no further than their arenas allow");

// True means only that no check is certain to fail; with no checks every row passes. Depends on
// reset having been called for the current data, since each check points into its columns.
bool RowChecks::passes(size_t row) const {
    for (size_t k = 0; k < used_; ++k) {
        const Check& check = checks_[k];
        if (check.kind == Kind::Never) return false;
        const TableColumn& col = *check.column;
        // Filter checks only decoded columns, which hold every slot.
        QG_ASSERT(row < col.size());
        // No comparison with null is true.
        if (col.isNull(row)) return false;
        int cmp = 0;
        if (check.kind == Kind::Like) {
            if (col.holding == Holding::Day) {
                if (!check.like->matchesPadded(col.dayText(row), 10)) return false;
            } else {
                const char* data = nullptr;
                std::uint32_t length = 0;
                col.spanAt(row, data, length);
                if (!check.like->matchesPadded(data, length)) return false;
            }
            // The pattern has settled this check, and its op is no comparison that Satisfies could
            // judge. The remaining checks must still pass.
            continue;
        }
        if (check.kind == Kind::Text) {
            if (col.holding == Holding::Day) {
                cmp = CompareBytes(col.dayText(row), 10, check.text.data(), check.text.size());
            } else {
                const char* data = nullptr;
                std::uint32_t length = 0;
                col.spanAt(row, data, length);
                cmp = CompareBytes(data, length, check.text.data(), check.text.size());
            }
        } else if (col.holding == Holding::Real) {
            if (check.kind == Kind::Real) {
                cmp = ThreeWay(col.realAt(row), check.d);
            } else {
                // An integer that a double cannot hold exactly is not compared here.
                // 9007199254740993 would round to 9007199254740992, so a cell with that value
                // would look equal and fail "<", although it is smaller.
                if (!ExactInDouble(check.i)) continue;
                cmp = ThreeWay(col.realAt(row), static_cast<double>(check.i));
            }
        } else {
            const std::int64_t v = col.intAt(row);
            if (check.kind == Kind::Int) {
                cmp = ThreeWay(v, check.i);
            } else {
                // The same care the other way round: here the cell is the integer that may not fit
                // a double, so the check can be skipped for one row and applied to the next.
                if (!ExactInDouble(v)) continue;
                cmp = ThreeWay(static_cast<double>(v), check.d);
            }
        }
        if (!Satisfies(check.op, cmp)) return false;
    }
    return true;
}

}  // namespace engine
