// The column cells of decoded tables and the arena of their texts.
#include "engine/local/TableDataColumn.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "engine/Value.h"

namespace engine {

// Chooses how a field type's values are held and keeps them: fixed-width cells in a byte array,
// with texts and blobs as pointers into an arena whose blocks stay put. A column starts in the
// form NarrowHolding gives; setInt and setDay answer false for a value that form cannot take, and
// generalise then rebuilds the column in the wide form. Rows added by resizeUnwritten need
// clearRows before they are read. Storing a cell clears its null flag but leaves anyNull alone, so
// settleNulls belongs after the filling.
StorageClass StorageClassOf(TFieldType type) {
    switch (type) {
        case ftSmallint:
        case ftInteger:
        case ftWord:
        case ftBoolean:
        case ftFloat:
        case ftCurrency:
        case ftBCD:
        case ftAutoInc:
            return StorageClass::Number;
        case ftString:
        case ftMemo:
        case ftFmtMemo:
        case ftDate:
        case ftTime:
        case ftDateTime:
            return StorageClass::Text;
        default:
            return StorageClass::Blob;
    }
}

// Only a starting guess for types such as ftInteger or ftDate. ftWord gets four bytes because its
// unsigned values reach 65535, past the 32767 of Int16.
Holding NarrowHolding(TFieldType type) {
    switch (type) {
        case ftBoolean:
            return Holding::Int8;
        case ftSmallint:
            return Holding::Int16;
        case ftInteger:
        case ftWord:
        case ftAutoInc:
            return Holding::Int32;
        case ftDate:
            return Holding::Day;
        default:
            return GeneralHolding(type);
    }
}

// Dates end up as Span here, since their storage class is Text.
Holding GeneralHolding(TFieldType type) {
    if (StorageClassOf(type) != StorageClass::Number) return Holding::Span;
    return (type == ftFloat || type == ftCurrency || type == ftBCD) ? Holding::Real
                                                                    : Holding::Int64;
}

// The length goes in front, seven bits a byte, lowest first, with the high bit set on every byte
// but the last: 300 becomes 0xAC 0x02. Ten bytes are enough for any 64-bit length.
const char* TextArena::add(const char* data, size_t length) {
    char prefix[10];
    size_t n = 0;
    for (size_t rest = length;; rest >>= 7) {
        prefix[n++] = static_cast<char>((rest & 0x7f) | (rest >= 0x80 ? 0x80 : 0));
        if (rest < 0x80) break;
    }
    const size_t size = n + length;
    char* at = nullptr;
    // With longer entries kept out, moving on to a new block abandons less than 65536 bytes of the
    // old one.
    if (size > kBlock / 4) {
        // A long value gets a block of its own, kept before the current one.
        auto block = std::make_unique_for_overwrite<char[]>(size + kReadPast);
        at = block.get();
        // blocks_.back() must remain the block that used_ describes. If there is none yet, the
        // long block does become the last, but used_ is still kBlock, so the next short entry
        // opens a new block instead of writing into it.
        blocks_.insert(blocks_.empty() ? blocks_.end() : blocks_.end() - 1, std::move(block));
        held_ += size;
    } else {
        if (used_ + size > kBlock) {
            blocks_.push_back(std::make_unique_for_overwrite<char[]>(kBlock + kReadPast));
            used_ = 0;
            held_ += kBlock;
        }
        at = blocks_.back().get() + used_;
        used_ += size;
    }
    std::memcpy(at, prefix, n);
    if (length > 0) std::memcpy(at + n, data, length);
    return at;
}

void TextArena::addBatch(const char* bytes, const std::uint32_t* ends, const std::uint8_t* nulls,
                         size_t count, char* entries) {
    std::uint32_t start = 0;
    for (size_t i = 0; i < count; ++i) {
        const std::uint32_t end = ends[i];
        const size_t length = end - start;
        const char* entry = nullptr;
        // A null text still has an end offset, so start moves on below whether or not an entry is
        // made.
        if (nulls[i] != 0) {
            // no entry
        } else if (length < 0x80 && used_ + 1 + length <= kBlock) {
            // Most texts: a length of one byte, in the current block.
            char* at = blocks_.back().get() + used_;
            at[0] = static_cast<char>(length);
            std::memcpy(at + 1, bytes + start, length);
            used_ += 1 + length;
            entry = at;
        } else {
            entry = add(bytes + start, length);
        }
        std::memcpy(entries + i * sizeof entry, &entry, sizeof entry);
        start = end;
    }
}

// The spare room in this arena's own last block is given up, because used_ can describe only one
// block.
void TextArena::adopt(TextArena&& other) {
    if (other.blocks_.empty()) return;
    blocks_.insert(blocks_.end(), std::make_move_iterator(other.blocks_.begin()),
                   std::make_move_iterator(other.blocks_.end()));
    held_ += other.held_;
    other.blocks_.clear();
    other.held_ = 0;
    // The last block taken over is the one to go on filling.
    used_ = other.used_;
    // Marks the emptied arena as full, so its next short entry allocates a block before
    // blocks_.back() is touched.
    other.used_ = kBlock;
}

// Must agree with the size of the type that load and store use for each form, as both find a row
// at row * sizeof(T).
size_t TableColumn::width() const {
    switch (holding) {
        case Holding::Int8:
            return 1;
        case Holding::Int16:
            return 2;
        case Holding::Int32:
        case Holding::Day:
            return 4;
        default:
            return 8;
    }
}

// The cells of new rows are left unwritten; only their null flag keeps them from being read.
// Shrinking leaves anyNull as it was.
void TableColumn::resize(size_t rows) {
    if (rows > nulls.size()) anyNull = true;
    cells.resize(rows * width());
    nulls.resize(rows, 1);
}

void TableColumn::resizeUnwritten(size_t rows) {
    // The new flags hold anything yet, so isNull has to look at them rather than take the
    // shortcut.
    anyNull = true;
    cells.resize(rows * width());
    nulls.resize(rows);
}

void TableColumn::clearRows(size_t at, size_t count) {
    std::memset(cells.data() + at * width(), 0, count * width());
    std::memset(nulls.data() + at, 1, count);
}

void TableColumn::settleNulls() {
    anyNull = std::find(nulls.begin(), nulls.end(), std::uint8_t{1}) != nulls.end();
}

namespace {

template <typename T>
bool Fits(std::int64_t v) {
    return v >= std::numeric_limits<T>::min() && v <= std::numeric_limits<T>::max();
}

}  // namespace

bool TableColumn::setInt(size_t row, std::int64_t value) {
    switch (holding) {
        case Holding::Int8:
            if (!Fits<std::int8_t>(value)) return false;
            store(row, static_cast<std::int8_t>(value));
            return true;
        case Holding::Int16:
            if (!Fits<std::int16_t>(value)) return false;
            store(row, static_cast<std::int16_t>(value));
            return true;
        case Holding::Int32:
            if (!Fits<std::int32_t>(value)) return false;
            store(row, static_cast<std::int32_t>(value));
            return true;
        case Holding::Int64:
            store(row, value);
            return true;
        default:
            return false;
    }
}

// The range check keeps out years that would not fit the ten characters dayText and generalise
// reserve.
bool TableColumn::setDay(size_t row, std::int64_t julianDay) {
    if (holding != Holding::Day || julianDay < kFirstSqlDay || julianDay > kLastSqlDay)
        return false;
    store(row, static_cast<std::int32_t>(julianDay));
    return true;
}

const char* TableColumn::dayText(size_t row) const {
    const std::int32_t day = dayAt(row);
    if (recentDays_.empty()) recentDays_.assign(4096, {0, nullptr});
    // Days 4096 apart share a slot and replace each other: day 2451545 falls in slot 2137, as does
    // 2455641. The map behind still has the replaced text, so nothing is formatted twice.
    auto& recent = recentDays_[static_cast<std::uint32_t>(day) % recentDays_.size()];
    if (recent.second != nullptr && recent.first == day) return recent.second;
    // A reference into the map, so assigning text below also records it for later calls.
    const char*& text = dayTexts_[day];
    if (text == nullptr) {
        char made[10];
        JulianDayToSqlChars(day, made);
        // Past the entry's one-byte length.
        text = dayArena_.add(made, sizeof made) + 1;
    }
    recent = {day, text};
    return text;
}

// Builds a second column and moves it over this one, so the old cells stay readable during the
// copy. Real and the two general forms return at once.
void TableColumn::generalise() {
    if (holding == Holding::Int64 || holding == Holding::Real || holding == Holding::Span) return;
    TableColumn wide(storage, isInt() ? Holding::Int64 : Holding::Span);
    wide.loaded = loaded;
    wide.arena = std::move(arena);
    // Day texts SQLite was given stay where they are.
    wide.dayArena_ = std::move(dayArena_);
    // Every row starts null, so skipping the null ones in the loop carries them over.
    wide.resize(size());
    for (size_t r = 0; r < size(); ++r) {
        if (isNull(r)) continue;
        if (isInt()) {
            wide.setInt(r, intAt(r));
        } else {
            char text[10];
            JulianDayToSqlChars(dayAt(r), text);
            wide.setEntry(r, wide.arena.add(text, sizeof text));
        }
    }
    wide.anyNull = anyNull;
    *this = std::move(wide);
}

}  // namespace engine
