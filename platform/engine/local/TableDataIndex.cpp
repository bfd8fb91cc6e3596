// What TableData builds over its decoded columns on demand: the hash
// indexes behind equality lookups and the orders that group rows for a
// GROUP BY.
#include <QHashFunctions>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/local/TableData.h"
#include "engine/local/SqlValue.h"

namespace engine {

// Hashes, sorts and groups the rows of decoded columns and keeps each result in a slot, so that a
// later call with the same column or keys gets it back at once. An equality lookup hashes the
// wanted value with HashSqliteValue and passes it to HashIndex::find, which searches the entries
// index() made through cellHash. Both hash paths have to agree for equal values, or matching rows
// would be missed. Grouping goes through groupCodes, which numbers the groups in sorted order, and
// groupOrder, which lays the rows out by those numbers; forgetOrders drops both.
std::uint64_t MixHash(std::uint64_t x) {
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    x ^= x >> 33;
    return x;
}

namespace {

std::uint64_t HashInt(qint64 v) {
    return MixHash(static_cast<std::uint64_t>(v));
}

std::uint64_t HashDouble(double d) {
    // A whole number hashes as the integer it equals, so 3.0 finds rows holding 3, and -0.0 lands
    // with 0. The bounds keep the cast inside the range of qint64; larger values, infinities and
    // fractions hash by their bits.
    if (std::floor(d) == d && d >= -9.2e18 && d <= 9.2e18) return HashInt(static_cast<qint64>(d));
    std::uint64_t bits = 0;
    std::memcpy(&bits, &d, sizeof bits);
    return MixHash(bits ^ 0x9e3779b97f4a7c15ULL);
}

std::uint64_t HashBytes(const char* data, qsizetype size) {
    return MixHash(qHash(QByteArrayView(data, size), 0x51ed270bU));
}

// Matters for grouping only, where nulls must share one hash to fall into one group; index()
// leaves nulls out.
constexpr std::uint64_t kNullHash = 0x2545f4914f6cdd1dULL;

}  // namespace

std::uint64_t HashSqliteValue(sqlite3_value* value) {
    switch (sqlite3_value_type(value)) {
        case SQLITE_INTEGER:
            return HashInt(sqlite3_value_int64(value));
        case SQLITE_FLOAT:
            return HashDouble(sqlite3_value_double(value));
        case SQLITE_TEXT: {
            const std::string_view text = TextBytes(value);
            return HashBytes(text.data(), static_cast<qsizetype>(text.size()));
        }
        case SQLITE_BLOB:
            return HashBytes(static_cast<const char*>(sqlite3_value_blob(value)),
                             sqlite3_value_bytes(value));
        default:
            return 0;
    }
}

// The hash of a cell as SQLite sees it, so that it matches
// HashSqliteValue of the value looked up: a date by its text.
std::uint64_t TableData::cellHash(const TableColumn& col, size_t row) const {
    if (col.isNull(row)) return kNullHash;
    switch (col.holding) {
        case Holding::Real:
            return HashDouble(col.realAt(row));
        case Holding::Day: {
            // Exactly ten characters without a terminator, so that the hash covers the same bytes
            // as the date's text in a lookup.
            char text[10];
            JulianDayToSqlChars(col.dayAt(row), text);
            return HashBytes(text, sizeof text);
        }
        case Holding::Span: {
            const char* data = nullptr;
            std::uint32_t length = 0;
            col.spanAt(row, data, length);
            return HashBytes(data, length);
        }
        default:
            return HashInt(col.intAt(row));
    }
}

// The top bits of the hash pick a bucket, and a binary search inside it finds the entries with the
// whole hash. The result is a half-open range of positions in entries, empty when nothing matches.
// Different values can share a hash, so these are candidates, not proven matches.
std::pair<size_t, size_t> HashIndex::find(std::uint64_t hash) const {
    const size_t b = static_cast<size_t>(hash >> shift);
    const auto first = entries.begin() + starts[b];
    const auto last = entries.begin() + starts[b + 1];
    const auto range =
        std::equal_range(first, last, std::pair<std::uint64_t, std::uint32_t>(hash, 0),
                         [](const auto& x, const auto& y) { return x.first < y.first; });
    return {static_cast<size_t>(range.first - entries.begin()),
            static_cast<size_t>(range.second - entries.begin())};
}

// Built at the first call for a column and shared afterwards. Dead rows and nulls get no entry.
std::shared_ptr<const HashIndex> TableData::index(int column) const {
    auto& slot = indexes_[static_cast<size_t>(column)];
    if (!slot) {
        const TableColumn& col = columns_[static_cast<size_t>(column)];
        auto index = std::make_shared<HashIndex>();
        index->entries.reserve(live_.size());
        for (size_t i = 0; i < live_.size(); ++i) {
            if (!live_[i] || col.isNull(i)) continue;
            index->entries.emplace_back(cellHash(col, i), static_cast<std::uint32_t>(i));
        }
        // Sorting by hash makes each bucket one contiguous run, which the fill below and the
        // binary search in find rely on. Entries with equal hashes come in row order.
        std::sort(index->entries.begin(), index->entries.end());
        // Aims at two to four entries per bucket: 1000 entries give 9 bits, so 512 buckets and a
        // shift of 55. Starting at one bit keeps the shift below 64, since shifting a 64-bit value
        // by 64 is undefined.
        int bits = 1;
        while (bits < 30 && (size_t{1} << bits) < index->entries.size() / 2) ++bits;
        index->shift = 64 - bits;
        index->starts.assign((size_t{1} << bits) + 1, 0);
        // One pass over the sorted entries fills all starts. An empty bucket gets the same start
        // as the next one, and the extra last element lets find read starts[b + 1] for the last
        // bucket too.
        size_t at = 0;
        for (size_t b = 0; b < (size_t{1} << bits); ++b) {
            index->starts[b] = static_cast<std::uint32_t>(at);
            while (at < index->entries.size() && (index->entries[at].first >> index->shift) == b)
                ++at;
        }
        index->starts.back() = static_cast<std::uint32_t>(index->entries.size());
        slot = std::move(index);
    }
    return slot;
}

// True only the first time a column is noted; BestIndex then plans a scan, and takes the index
// from the second time on. A changed number of columns starts the notes afresh.
bool TableData::noteValueFilter(int column) const {
    if (valueFiltered_.size() != defs_.size()) valueFiltered_.assign(defs_.size(), 0);
    char& seen = valueFiltered_[static_cast<size_t>(column)];
    const bool first = seen == 0;
    seen = 1;
    return first;
}

int TableData::compareCells(const TableColumn& col, size_t a, size_t b) const {
    const bool nullA = col.isNull(a);
    const bool nullB = col.isNull(b);
    // Nulls equal each other and sort before every value, as in SQLite.
    if (nullA || nullB) return nullA == nullB ? 0 : (nullA ? -1 : 1);
    const auto order = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
    switch (col.holding) {
        case Holding::Real:
            return order(col.realAt(a), col.realAt(b));
        case Holding::Day:
            return order(col.dayAt(a), col.dayAt(b));
        case Holding::Span: {
            const char* x = nullptr;
            const char* y = nullptr;
            std::uint32_t lx = 0, ly = 0;
            col.spanAt(a, x, lx);
            col.spanAt(b, y, ly);
            // Only the common length is compared, to stay inside both texts; on a tie the shorter
            // comes first, so "ab" sorts before "abc".
            const int c = std::memcmp(x, y, std::min(lx, ly));
            return c != 0 ? (c < 0 ? -1 : 1) : order(lx, ly);
        }
        default:
            return order(col.intAt(a), col.intAt(b));
    }
}

// Equal as SQLite groups them: nulls with nulls, texts byte for byte.
bool TableData::sameCells(const std::vector<SortKey>& keys, size_t a, size_t b) const {
    for (const SortKey& key : keys)
        if (compareCells(columns_[static_cast<size_t>(key.column)], a, b) != 0) return false;
    return true;
}

// Rows holding B, A, B are first numbered 0, 1, 0 as they are met. Sorting puts A first, so the
// codes become 1, 0, 1 and firstRow becomes 1, 0. Dead rows keep kNone.
std::shared_ptr<const GroupCodes> TableData::groupCodes(const std::vector<SortKey>& keys) const {
    auto& slot = groupCodes_[keys];
    if (slot) return slot;
    // Each row gets the number of its group from an open-addressing table
    // of the groups found so far (compared by value, so hash collisions
    // only cost a comparison); the groups are then sorted by their first
    // rows' values and renumbered in that order.
    struct Group {
        std::uint64_t hash;
        std::uint32_t row;  // its first
    };
    std::vector<Group> groups;
    std::vector<std::uint32_t> table(1024, 0);  // group number + 1; 0 is free
    auto codes = std::make_shared<GroupCodes>();
    std::vector<std::uint32_t>& groupOf = codes->code;
    groupOf.assign(live_.size(), GroupCodes::kNone);
    // Used only to refill a grown table. The groups are already distinct, so a free place is
    // enough and no values are compared.
    const auto place = [&table](std::uint64_t hash, std::uint32_t value) {
        const size_t mask = table.size() - 1;
        size_t p = static_cast<size_t>(hash) & mask;
        while (table[p] != 0) p = (p + 1) & mask;
        table[p] = value;
    };
    for (size_t i = 0; i < live_.size(); ++i) {
        if (!live_[i]) continue;
        // The keys are mixed in one after another, so the pairs (1, 2) and (2, 1) get different
        // hashes.
        std::uint64_t hash = 0x9e3779b97f4a7c15ULL;
        for (const SortKey& key : keys)
            hash = MixHash(hash ^ cellHash(columns_[static_cast<size_t>(key.column)], i));
        const size_t mask = table.size() - 1;
        size_t p = static_cast<size_t>(hash) & mask;
        std::uint32_t g = 0;
        for (;; p = (p + 1) & mask) {
            if (table[p] == 0) {
                groups.push_back({hash, static_cast<std::uint32_t>(i)});
                g = static_cast<std::uint32_t>(groups.size());
                table[p] = g;
                // The table doubles once it is more than half full, at the 513th group for 1024
                // places. There is thus always a free place to end a probe, and the size stays a
                // power of two, as the masks require.
                if (groups.size() * 2 > table.size()) {
                    table.assign(table.size() * 2, 0);
                    for (size_t k = 0; k < groups.size(); ++k)
                        place(groups[k].hash, static_cast<std::uint32_t>(k + 1));
                }
                break;
            }
            const Group& found = groups[table[p] - 1];
            if (found.hash == hash && sameCells(keys, found.row, i)) {
                g = table[p];
                break;
            }
        }
        groupOf[i] = g - 1;
    }
    table = {};
    std::vector<std::uint32_t> sorted(groups.size());
    for (size_t k = 0; k < sorted.size(); ++k) sorted[k] = static_cast<std::uint32_t>(k);
    std::sort(sorted.begin(), sorted.end(), [&](std::uint32_t x, std::uint32_t y) {
        for (const SortKey& key : keys) {
            const int c = compareCells(columns_[static_cast<size_t>(key.column)], groups[x].row,
                                       groups[y].row);
            // A descending key turns the whole comparison round, so its nulls come last.
            if (c != 0) return key.descending ? c > 0 : c < 0;
        }
        return false;
    });
    std::vector<std::uint32_t> rank(groups.size());
    codes->firstRow.resize(groups.size());
    for (size_t r = 0; r < sorted.size(); ++r) {
        // Here sorted maps a new number to the old one; rank is the inverse, needed to renumber
        // the rows.
        rank[sorted[r]] = static_cast<std::uint32_t>(r);
        codes->firstRow[r] = groups[sorted[r]].row;
    }
    for (std::uint32_t& g : groupOf)
        if (g != GroupCodes::kNone) g = rank[g];
    slot = std::move(codes);
    return slot;
}

std::shared_ptr<const GroupOrder> TableData::groupOrder(const std::vector<SortKey>& keys) const {
    auto& slot = groupOrders_[keys];
    if (slot) return slot;
    // A counting sort by group puts each group's rows together, in record
    // order within it.
    const auto codes = groupCodes(keys);
    // Counts are stored one place up, so that the running sum turns next[g] into the first
    // position of group g. Codes 1, 0, 1 give 0, 1, 2 and then 0, 1, 3; the rows come out as 1, 0,
    // 2.
    std::vector<std::uint32_t> next(codes->firstRow.size() + 1, 0);
    for (const std::uint32_t g : codes->code)
        if (g != GroupCodes::kNone) ++next[g + 1];
    for (size_t g = 1; g < next.size(); ++g) next[g] += next[g - 1];
    // The last element is the number of live rows; no group writes through it, so it stays the
    // total.
    auto order = std::make_shared<GroupOrder>(next.back());
    for (size_t i = 0; i < codes->code.size(); ++i)
        if (codes->code[i] != GroupCodes::kNone)
            (*order)[next[codes->code[i]]++] = static_cast<std::uint32_t>(i);
    slot = std::move(order);
    return slot;
}

// Clears both caches together, since the orders derive from the codes. Whoever still holds a
// returned pointer keeps that order alive; the hash indexes are not touched.
void TableData::forgetOrders() const {
    groupOrders_.clear();
    groupCodes_.clear();
}

}  // namespace engine
