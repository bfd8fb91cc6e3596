// The packed record store and the result over it.
#include "engine/Result.h"

#include <cstring>

#include "rtl/Exceptions.h"

namespace engine {

EDBEngineError RecordChangedMeanwhile(const QString& table) {
    return EDBEngineError(
        QStringLiteral("The record is no longer in %1 as it was read; it was changed or deleted "
                       "meanwhile. Open the result again")
            .arg(table));
}

namespace {

// Tags of the packed values; dates, times and date-times are kept as
// numbers so that they take a few bytes.
enum Tag : char {
    kNull,
    kFalse,
    kTrue,
    kInt,
    kDouble,
    kText,
    kBytes,
    kDate,
    kTime,
    kDateTime,
};

std::uint64_t ZigZag(qint64 v) {
    return (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63);
}

qint64 UnZigZag(std::uint64_t v) {
    return static_cast<qint64>(v >> 1) ^ -static_cast<qint64>(v & 1);
}

std::uint64_t ReadVarint(const char*& p) {
    std::uint64_t value = 0;
    int shift = 0;
    for (;;) {
        const auto byte = static_cast<unsigned char>(*p++);
        value |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
        if ((byte & 0x80) == 0) return value;
        shift += 7;
    }
}

Value ReadValue(const char*& p) {
    const char tag = *p++;
    switch (tag) {
        case kFalse:
            return Value{false};
        case kTrue:
            return Value{true};
        case kInt:
            return Value{UnZigZag(ReadVarint(p))};
        case kDouble: {
            double d = 0;
            std::memcpy(&d, p, sizeof d);
            p += sizeof d;
            return Value{d};
        }
        case kText:
        case kBytes: {
            const auto length = static_cast<qsizetype>(ReadVarint(p));
            const char* data = p;
            p += length;
            if (tag == kText) return Value{QString::fromUtf8(data, length)};
            return Value{QByteArray(data, length)};
        }
        case kDate:
            return Value{QDate::fromJulianDay(UnZigZag(ReadVarint(p)))};
        case kTime:
            return Value{QTime::fromMSecsSinceStartOfDay(static_cast<int>(ReadVarint(p)))};
        case kDateTime: {
            const qint64 day = UnZigZag(ReadVarint(p));
            const auto ms = static_cast<int>(ReadVarint(p));
            return Value{QDateTime(QDate::fromJulianDay(day), QTime::fromMSecsSinceStartOfDay(ms))};
        }
        default:
            return Value{};
    }
}

// The Julian day of a Gregorian date of years 1 to 9999 with integers
// only (the "days from civil" method, years from 1 March).
qint64 JulianDayOf(int year, int month, int day) {
    const int y = month <= 2 ? year - 1 : year;
    const int era = y / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return static_cast<qint64>(era) * 146097 + doe + 1721120;
}

void SkipValue(const char*& p) {
    const char tag = *p++;
    switch (tag) {
        case kInt:
        case kDate:
        case kTime:
            ReadVarint(p);
            break;
        case kDateTime:
            ReadVarint(p);
            ReadVarint(p);
            break;
        case kDouble:
            p += sizeof(double);
            break;
        case kText:
        case kBytes:
            p += ReadVarint(p);
            break;
        default:
            break;
    }
}

}  // namespace

void RecordStore::put(const char* data, size_t length) {
    pending_.insert(pending_.end(), data, data + length);
}

void RecordStore::putVarint(std::uint64_t value) {
    char buffer[10];
    int n = 0;
    while (value >= 0x80) {
        buffer[n++] = static_cast<char>((value & 0x7f) | 0x80);
        value >>= 7;
    }
    buffer[n++] = static_cast<char>(value);
    put(buffer, static_cast<size_t>(n));
}

void RecordStore::begin() {
    pending_.clear();
}

void RecordStore::addNull() {
    pending_.push_back(kNull);
}

void RecordStore::addInt(qint64 value) {
    pending_.push_back(kInt);
    putVarint(ZigZag(value));
}

void RecordStore::addDouble(double value) {
    pending_.push_back(kDouble);
    put(reinterpret_cast<const char*>(&value), sizeof value);
}

void RecordStore::addText(const char* utf8, qsizetype length) {
    pending_.push_back(kText);
    putVarint(static_cast<std::uint64_t>(length));
    put(utf8, static_cast<size_t>(length));
}

void RecordStore::addDate(qint64 julianDay) {
    pending_.push_back(kDate);
    putVarint(ZigZag(julianDay));
}

bool RecordStore::addSqlDate(const char* text, qsizetype length) {
    if (length != 10 || text[4] != '-' || text[7] != '-') return false;
    int parts[3] = {0, 0, 0};
    const int starts[3] = {0, 5, 8};
    const int widths[3] = {4, 2, 2};
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < widths[k]; ++i) {
            const char c = text[starts[k] + i];
            if (c < '0' || c > '9') return false;
            parts[k] = parts[k] * 10 + (c - '0');
        }
    // As QDate would take them (no year 0), counted without it.
    const int y = parts[0], m = parts[1], d = parts[2];
    static constexpr int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = y % 4 == 0 && (y % 100 != 0 || y % 400 == 0);
    if (y == 0 || m < 1 || m > 12 || d < 1 || d > kMonthDays[m - 1] + (m == 2 && leap))
        return false;
    addDate(JulianDayOf(y, m, d));
    return true;
}

void RecordStore::add(const Value& value) {
    struct Visitor {
        RecordStore& s;
        void operator()(std::monostate) const { s.addNull(); }
        void operator()(bool b) const { s.pending_.push_back(b ? kTrue : kFalse); }
        void operator()(qint64 i) const { s.addInt(i); }
        void operator()(double d) const { s.addDouble(d); }
        void operator()(const QString& text) const {
            const QByteArray utf8 = text.toUtf8();
            s.addText(utf8.constData(), utf8.size());
        }
        void operator()(const QByteArray& bytes) const {
            s.pending_.push_back(kBytes);
            s.putVarint(static_cast<std::uint64_t>(bytes.size()));
            s.put(bytes.constData(), static_cast<size_t>(bytes.size()));
        }
        void operator()(const QDate& d) const {
            if (!d.isValid()) return s.addNull();
            s.addDate(d.toJulianDay());
        }
        void operator()(const QTime& t) const {
            if (!t.isValid()) return s.addNull();
            s.pending_.push_back(kTime);
            s.putVarint(static_cast<std::uint64_t>(t.msecsSinceStartOfDay()));
        }
        void operator()(const QDateTime& dt) const {
            if (!dt.isValid()) return s.addNull();
            s.pending_.push_back(kDateTime);
            s.putVarint(ZigZag(dt.date().toJulianDay()));
            s.putVarint(static_cast<std::uint64_t>(dt.time().msecsSinceStartOfDay()));
        }
    };
    std::visit(Visitor{*this}, value);
}

void RecordStore::finish() {
    const size_t length = pending_.size();
    Place place{};
    if (length > kBlock / 4) {
        // A long record gets a block of its own; the current block goes on
        // filling.
        auto block = std::make_unique_for_overwrite<char[]>(length);
        std::memcpy(block.get(), pending_.data(), length);
        blocks_.push_back(std::move(block));
        blockSizes_.push_back(length);
        place = {static_cast<std::uint32_t>(blocks_.size() - 1), 0};
    } else {
        if (!haveCurrent_ || used_ + length > kBlock) {
            blocks_.push_back(std::make_unique_for_overwrite<char[]>(kBlock));
            blockSizes_.push_back(kBlock);
            current_ = blocks_.size() - 1;
            haveCurrent_ = true;
            used_ = 0;
        }
        std::memcpy(blocks_[current_].get() + used_, pending_.data(), length);
        place = {static_cast<std::uint32_t>(current_), static_cast<std::uint32_t>(used_)};
        used_ += length;
    }
    places_.push_back(place);
    pending_.clear();
}

void RecordStore::append(const Record& record) {
    begin();
    for (const Value& v : record) add(v);
    finish();
}

const char* RecordStore::at(qint64 index) const {
    const Place p = places_.at(static_cast<size_t>(index));
    return blocks_[p.block].get() + p.offset;
}

Record RecordStore::record(qint64 index, int fieldCount) const {
    Record r;
    r.reserve(static_cast<size_t>(fieldCount));
    const char* p = at(index);
    for (int i = 0; i < fieldCount; ++i) r.push_back(ReadValue(p));
    return r;
}

Value RecordStore::value(qint64 index, int field) const {
    const char* p = at(index);
    for (int i = 0; i < field; ++i) SkipValue(p);
    return ReadValue(p);
}

void RecordStore::packed(qint64 index, int fieldCount, PackedValue* out) const {
    using Kind = PackedValue::Kind;
    static_assert(static_cast<char>(Kind::DateTime) == kDateTime);
    const char* p = at(index);
    for (int i = 0; i < fieldCount; ++i) {
        PackedValue& v = out[i];
        const char tag = *p++;
        v.kind = tag >= kNull && tag <= kDateTime ? static_cast<Kind>(tag) : Kind::Null;
        switch (tag) {
            case kInt:
            case kDate:
                v.integer = UnZigZag(ReadVarint(p));
                break;
            case kDouble:
                std::memcpy(&v.real, p, sizeof v.real);
                p += sizeof v.real;
                break;
            case kText:
            case kBytes:
                v.length = static_cast<qsizetype>(ReadVarint(p));
                v.data = p;
                p += v.length;
                break;
            case kTime:
                v.msecs = static_cast<int>(ReadVarint(p));
                break;
            case kDateTime:
                v.integer = UnZigZag(ReadVarint(p));
                v.msecs = static_cast<int>(ReadVarint(p));
                break;
            default:
                break;
        }
    }
}

void RecordStore::replace(qint64 index, const Record& record) {
    append(record);
    places_[static_cast<size_t>(index)] = places_.back();
    places_.pop_back();
}

void RecordStore::remove(qint64 index) {
    places_.erase(places_.begin() + static_cast<std::ptrdiff_t>(index));
}

qint64 RecordStore::memoryUsed() const {
    qint64 bytes = static_cast<qint64>(places_.capacity() * sizeof(Place));
    for (const size_t size : blockSizes_) bytes += static_cast<qint64>(size);
    return bytes;
}

Result::Result(std::vector<ResultField> fields, const std::vector<Record>& records)
    : fields_(std::move(fields)) {
    for (const auto& r : records) store_.append(r);
}

Record Result::record(qint64 index) const {
    check(index);
    return store_.record(index, static_cast<int>(fields_.size()));
}

Value Result::value(qint64 index, int field) const {
    check(index);
    if (field < 0 || field >= static_cast<int>(fields_.size()))
        throw EDBEngineError(QStringLiteral("Field number %1 is out of range").arg(field));
    return store_.value(index, field);
}

Value ValueOf(const PackedValue& v) {
    using Kind = PackedValue::Kind;
    switch (v.kind) {
        case Kind::Null:
            return Value{};
        case Kind::False:
            return Value{false};
        case Kind::True:
            return Value{true};
        case Kind::Int:
            return Value{v.integer};
        case Kind::Double:
            return Value{v.real};
        case Kind::Text:
            return Value{QString::fromUtf8(v.data, v.length)};
        case Kind::Bytes:
            return Value{QByteArray(v.data, v.length)};
        case Kind::Date:
            return Value{QDate::fromJulianDay(v.integer)};
        case Kind::Time:
            return Value{QTime::fromMSecsSinceStartOfDay(v.msecs)};
        case Kind::DateTime:
            return Value{QDateTime(QDate::fromJulianDay(v.integer),
                                   QTime::fromMSecsSinceStartOfDay(v.msecs))};
    }
    return Value{};
}

void Result::packedRecord(qint64 index, std::vector<PackedValue>& out) const {
    check(index);
    out.resize(fields_.size());
    store_.packed(index, static_cast<int>(fields_.size()), out.data());
}

int Result::fieldIndex(const QString& name) const {
    for (size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

void Result::check(qint64 index) const {
    if (index < 0 || index >= store_.count())
        throw EDBEngineError(QStringLiteral("Record number %1 is out of range").arg(index + 1));
}

void Result::requireLive() const {
    if (!editor_) throw EDBEngineError(QStringLiteral("The result is read-only"));
}

bool Result::canModify(int field) const {
    return editor_ && editor_->canModify(field);
}

void Result::makeLive(std::shared_ptr<LiveEditor> editor, std::vector<qint64> rowIds) {
    editor_ = std::move(editor);
    rowIds_ = std::move(rowIds);
}

void Result::edit(qint64 index, const Record& values) {
    requireLive();
    check(index);
    const Record now = editor_->update(rowIds_[static_cast<size_t>(index)], record(index), values);
    store_.replace(index, now);
}

qint64 Result::insert(const Record& values) {
    requireLive();
    qint64 rowId = -1;
    const Record now = editor_->insert(values, rowId);
    store_.append(now);
    rowIds_.push_back(rowId);
    return store_.count() - 1;
}

void Result::remove(qint64 index) {
    requireLive();
    check(index);
    editor_->remove(rowIds_[static_cast<size_t>(index)], record(index));
    store_.remove(index);
    rowIds_.erase(rowIds_.begin() + static_cast<std::ptrdiff_t>(index));
}

}  // namespace engine
