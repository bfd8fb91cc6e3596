// Decoded records and their hash indexes.
#include "engine/TableData.h"

#include <QHashFunctions>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace engine {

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

namespace {

std::uint64_t Mix(std::uint64_t x) {
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    x ^= x >> 33;
    return x;
}

std::uint64_t HashInt(qint64 v) {
    return Mix(static_cast<std::uint64_t>(v));
}

std::uint64_t HashDouble(double d) {
    if (std::floor(d) == d && d >= -9.2e18 && d <= 9.2e18) return HashInt(static_cast<qint64>(d));
    std::uint64_t bits = 0;
    std::memcpy(&bits, &d, sizeof bits);
    return Mix(bits ^ 0x9e3779b97f4a7c15ULL);
}

std::uint64_t HashBytes(const char* data, qsizetype size) {
    return Mix(qHash(QByteArrayView(data, size), 0x51ed270bU));
}

std::uint64_t HashText(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return HashBytes(utf8.constData(), utf8.size());
}

}  // namespace

std::uint64_t HashValue(const Value& value) {
    struct Visitor {
        std::uint64_t operator()(std::monostate) const { return 0; }
        std::uint64_t operator()(bool b) const { return HashInt(b ? 1 : 0); }
        std::uint64_t operator()(qint64 i) const { return HashInt(i); }
        std::uint64_t operator()(double d) const { return HashDouble(d); }
        std::uint64_t operator()(const QString& s) const { return HashText(s); }
        std::uint64_t operator()(const QByteArray& b) const {
            return HashBytes(b.constData(), b.size());
        }
        std::uint64_t operator()(const QDate& d) const { return HashText(DateToSql(d)); }
        std::uint64_t operator()(const QTime& t) const { return HashText(TimeToSql(t)); }
        std::uint64_t operator()(const QDateTime& dt) const { return HashText(DateTimeToSql(dt)); }
    };
    return std::visit(Visitor{}, value);
}

std::uint64_t HashSqliteValue(sqlite3_value* value) {
    switch (sqlite3_value_type(value)) {
        case SQLITE_INTEGER:
            return HashInt(sqlite3_value_int64(value));
        case SQLITE_FLOAT:
            return HashDouble(sqlite3_value_double(value));
        case SQLITE_TEXT: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
            return HashBytes(text, sqlite3_value_bytes(value));
        }
        case SQLITE_BLOB:
            return HashBytes(static_cast<const char*>(sqlite3_value_blob(value)),
                             sqlite3_value_bytes(value));
        default:
            return 0;
    }
}

TableData::TableData(std::shared_ptr<TableSource> source) : source_(std::move(source)) {
    load();
}

void TableData::load() {
    version_ = source_->version();
    columns_ = source_->columns();
    const qint64 count = source_->recordCount();
    records_.clear();
    records_.reserve(static_cast<size_t>(count));
    for (qint64 i = 0; i < count; ++i) records_.push_back(source_->record(i));
    live_.assign(records_.size(), 1);
    modified_ = false;
    indexes_.assign(columns_.size(), nullptr);
}

qint64 TableData::insert(Record record) {
    if (logging_) undo_.push_back({slotCount(), {}, 0, true});
    records_.push_back(std::move(record));
    live_.push_back(1);
    changed();
    return static_cast<qint64>(records_.size()) - 1;
}

void TableData::update(qint64 row, Record record) {
    if (logging_) undo_.push_back({row, records_[static_cast<size_t>(row)], 1, false});
    records_[static_cast<size_t>(row)] = std::move(record);
    changed();
}

void TableData::remove(qint64 row) {
    if (logging_) undo_.push_back({row, std::move(records_[static_cast<size_t>(row)]), 1, false});
    live_[static_cast<size_t>(row)] = 0;
    records_[static_cast<size_t>(row)].clear();
    changed();
}

qint64 TableData::nextAutoInc(int column) const {
    qint64 top = 0;
    for (size_t i = 0; i < records_.size(); ++i) {
        if (!live_[i]) continue;
        if (const auto* v = std::get_if<qint64>(&records_[i][static_cast<size_t>(column)]))
            top = std::max(top, *v);
    }
    return top + 1;
}

std::vector<Record> TableData::liveRecords() const {
    std::vector<Record> out;
    out.reserve(records_.size());
    for (size_t i = 0; i < records_.size(); ++i)
        if (live_[i]) out.push_back(records_[i]);
    return out;
}

void TableData::markWritten(qint64 version) {
    version_ = version;
    modified_ = false;
}

void TableData::beginChanges() {
    undo_.clear();
    logging_ = true;
    modifiedBefore_ = modified_;
}

void TableData::endChanges() {
    undo_.clear();
    logging_ = false;
}

void TableData::rollbackChanges() {
    for (auto it = undo_.rbegin(); it != undo_.rend(); ++it) {
        if (it->appended) {
            records_.pop_back();
            live_.pop_back();
        } else {
            records_[static_cast<size_t>(it->row)] = std::move(it->before);
            live_[static_cast<size_t>(it->row)] = it->liveBefore;
        }
    }
    endChanges();
    modified_ = modifiedBefore_;
    indexes_.assign(columns_.size(), nullptr);
}

void TableData::changed() {
    modified_ = true;
    indexes_.assign(columns_.size(), nullptr);
}

std::shared_ptr<const HashIndex> TableData::index(int column) const {
    auto& slot = indexes_[static_cast<size_t>(column)];
    if (!slot) {
        auto index = std::make_shared<HashIndex>();
        index->entries.reserve(records_.size());
        for (size_t i = 0; i < records_.size(); ++i) {
            if (!live_[i]) continue;
            const Value& v = records_[i][static_cast<size_t>(column)];
            if (IsNull(v)) continue;
            index->entries.emplace_back(HashValue(v), static_cast<std::uint32_t>(i));
        }
        std::sort(index->entries.begin(), index->entries.end());
        slot = std::move(index);
    }
    return slot;
}

}  // namespace engine
