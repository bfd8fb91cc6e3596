// One decoded column of a table as TableData keeps it: its cells in the
// narrowest form that holds the column's values (small integers in two or
// four bytes, dates as day numbers, texts and bytes as one pointer into an
// arena of length-prefixed entries) and a null flag per row. A value that
// the narrow form cannot hold makes the column take the general form.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "rtl/FieldType.h"

namespace engine {

// Which storage class a field type takes in SQLite; a lookup falls back to
// a scan when the searched value has another class.
enum class StorageClass { Null, Number, Text, Blob };

StorageClass StorageClassOf(TFieldType type);

// Texts and bytes, each entry its length (as a variable-length number) and
// then its bytes, in blocks that never move: SQLite reads them in place for
// as long as the data is loaded, even while a statement adds to them.
class TextArena {
public:
    // Answers where the entry starts.
    const char* add(const char* data, size_t length);
    // A batch's texts, text i the bytes from ends[i - 1] (0 for the first)
    // to ends[i], into entries: entry i's pointer, null for a null text,
    // stored at entries + i * sizeof(const char*).
    void addBatch(const char* bytes, const std::uint32_t* ends, const std::uint8_t* nulls,
                  size_t count, char* entries);
    // Takes over other's blocks; the entries in them stay where they are.
    void adopt(TextArena&& other);
    // Bytes held in blocks.
    size_t bytesHeld() const { return held_; }
    // Bytes past the end of every entry that may be read (another entry's or
    // spare room), so that a search may load a vector's width at a time.
    static constexpr size_t kReadPast = 16;

    static void read(const char* entry, const char*& data, std::uint32_t& length) {
        std::uint32_t n = 0;
        int shift = 0;
        for (;;) {
            const auto byte = static_cast<unsigned char>(*entry++);
            n |= static_cast<std::uint32_t>(byte & 0x7f) << shift;
            if ((byte & 0x80) == 0) break;
            shift += 7;
        }
        data = entry;
        length = n;
    }

private:
    // Small enough that the partly filled last block of each decoding
    // thread wastes little.
    static constexpr size_t kBlock = 1 << 18;
    std::vector<std::unique_ptr<char[]>> blocks_;
    size_t used_ = kBlock;  // of the last block
    size_t held_ = 0;
};

// Grows a vector without writing its new elements (unless given a value),
// for arrays that a scan's workers fill row by row, each its own rows.
template <typename T>
struct UnwrittenAllocator : std::allocator<T> {
    template <typename U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

// -1, 0 or 1 as a sorts before, with or after b.
template <typename T>
int ThreeWay(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Byte strings as SQLite's binary collation orders them.
inline int CompareBytes(const char* a, size_t la, const char* b, size_t lb) {
    const int c = std::memcmp(a, b, std::min(la, lb));
    return c != 0 ? (c < 0 ? -1 : 1) : ThreeWay(la, lb);
}

// Integers beyond this may not be exact as doubles.
inline constexpr std::int64_t kExactInDouble = std::int64_t{1} << 53;
inline bool ExactInDouble(std::int64_t v) {
    return v >= -kExactInDouble && v <= kExactInDouble;
}

// How a column's cells are held; the general forms are Int64 and Span.
enum class Holding : std::uint8_t { Int8, Int16, Int32, Int64, Real, Day, Span };

// The form a column of the type starts in.
Holding NarrowHolding(TFieldType type);
// The form that takes every value of the column's storage class.
Holding GeneralHolding(TFieldType type);

// Julian day numbers whose dates have the four-digit years SQLite's date
// texts need.
inline constexpr std::int64_t kFirstSqlDay = 1721060;  // 1 January of year 0
inline constexpr std::int64_t kLastSqlDay = 5373484;   // 31 December 9999

struct TableColumn {
    StorageClass storage = StorageClass::Blob;
    Holding holding = Holding::Span;
    std::vector<char, UnwrittenAllocator<char>> cells;  // width() bytes a row
    std::vector<std::uint8_t, UnwrittenAllocator<std::uint8_t>> nulls;
    // False when no row is null, so that a scattered row's flag need not be
    // looked up; may stay true after the last null is gone.
    bool anyNull = true;
    TextArena arena;
    bool loaded = false;

    TableColumn() = default;
    TableColumn(StorageClass s, Holding h) : storage(s), holding(h) {}

    size_t width() const;
    size_t size() const { return nulls.size(); }
    // New rows are null.
    void resize(size_t rows);
    // New rows hold anything until clearRows: a scan's workers clear and
    // fill their own rows side by side, instead of the scan writing every
    // cell once before they start.
    void resizeUnwritten(size_t rows);
    // Rows [at, at + count) null (their cells zero).
    void clearRows(size_t at, size_t count);
    void push() { resize(size() + 1); }
    void pop() { resize(size() - 1); }
    bool isNull(size_t row) const { return anyNull && nulls[row] != 0; }
    // Leaves anyNull alone, so that decoding threads share no flag; the
    // caller settles it.
    void markNull(size_t row) { nulls[row] = 1; }
    // Finds out whether any row is null, once the cells are filled.
    void settleNulls();

    bool isInt() const { return holding <= Holding::Int64; }
    std::int64_t intAt(size_t row) const {
        switch (holding) {
            case Holding::Int8:
                return load<std::int8_t>(row);
            case Holding::Int16:
                return load<std::int16_t>(row);
            case Holding::Int32:
                return load<std::int32_t>(row);
            default:
                return load<std::int64_t>(row);
        }
    }
    double realAt(size_t row) const { return load<double>(row); }
    std::int32_t dayAt(size_t row) const { return load<std::int32_t>(row); }
    // A Day cell's SQLite text (10 characters), made once per day and kept
    // with the column, so that SQLite may read it in place.
    const char* dayText(size_t row) const;
    const char* entryAt(size_t row) const { return load<const char*>(row); }
    void spanAt(size_t row, const char*& data, std::uint32_t& length) const {
        TextArena::read(entryAt(row), data, length);
    }

    // Each sets the row's value, not null; false (nothing set) when the
    // column's form cannot hold it.
    bool setInt(size_t row, std::int64_t value);
    void setReal(size_t row, double value) { store(row, value); }
    bool setDay(size_t row, std::int64_t julianDay);
    void setEntry(size_t row, const char* entry) { store(row, entry); }

    // Takes the general form, keeping the values: integers in eight bytes,
    // dates as their SQLite texts.
    void generalise();

private:
    // The day texts made so far, and a direct-mapped cache in front of them.
    mutable std::unordered_map<std::int32_t, const char*> dayTexts_;
    mutable std::vector<std::pair<std::int32_t, const char*>> recentDays_;
    mutable TextArena dayArena_;

    template <typename T>
    T load(size_t row) const {
        T v;
        std::memcpy(&v, cells.data() + row * sizeof(T), sizeof(T));
        return v;
    }
    template <typename T>
    void store(size_t row, T v) {
        std::memcpy(cells.data() + row * sizeof(T), &v, sizeof(T));
        nulls[row] = 0;
    }
};

}  // namespace engine
