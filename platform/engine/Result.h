// A statement's parameters and a SELECT's result as the engine hands them
// out. A result keeps its records packed in one byte store with an offset
// per record, so the count is exact, any record reads without the others
// and memory stays close to the data's own size. A live result also knows
// where each record came from and changes it in its table.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Value.h"
#include "engine/sql/Translator.h"
#include "rtl/Exceptions.h"

namespace engine {

// One parameter place of a statement. The caller sets a value and the type
// it is given in; a place left without a value fails the run.
struct Param {
    QString name;
    TFieldType dataType = ftUnknown;
    Value value;
    bool assigned = false;

    void set(Value v, TFieldType type) {
        value = std::move(v);
        dataType = type;
        assigned = true;
    }
};

// A value as a RecordStore holds it, read in place without building a
// Value: what writes a whole result out reads, a million records at a time.
struct PackedValue {
    enum class Kind : char { Null, False, True, Int, Double, Text, Bytes, Date, Time, DateTime };
    Kind kind = Kind::Null;
    qint64 integer = 0;          // Int; the Julian day of Date and DateTime
    double real = 0;             // Double
    int msecs = 0;               // since midnight: Time and DateTime
    const char* data = nullptr;  // Text (UTF-8) and Bytes, inside the store
    qsizetype length = 0;
};

// The value a packed one stands for.
Value ValueOf(const PackedValue& value);

// Records packed one after the other: a tag byte per value, numbers as
// variable-length integers, texts as UTF-8 with their length.
class RecordStore {
public:
    qint64 count() const { return static_cast<qint64>(places_.size()); }
    void append(const Record& record);
    // Appends from raw parts: begin, then one add per value, then finish.
    void begin();
    void addNull();
    void addInt(qint64 value);
    void addDouble(double value);
    void addText(const char* utf8, qsizetype length);
    void addDate(qint64 julianDay);
    // A date as SQLite holds it, "YYYY-MM-DD"; false (nothing added) for
    // any other text.
    bool addSqlDate(const char* text, qsizetype length);
    void add(const Value& value);
    void finish();

    Record record(qint64 index, int fieldCount) const;
    Value value(qint64 index, int field) const;
    // The record's values into out (fieldCount of them); their texts stay
    // valid until the store changes.
    void packed(qint64 index, int fieldCount, PackedValue* out) const;
    void replace(qint64 index, const Record& record);
    void remove(qint64 index);
    // Bytes held, offsets included.
    qint64 memoryUsed() const;

private:
    struct Place {
        std::uint32_t block;
        std::uint32_t offset;
    };
    void put(const char* data, size_t length);
    void putVarint(std::uint64_t value);
    const char* at(qint64 index) const;

    static constexpr size_t kBlock = 1 << 20;
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::vector<size_t> blockSizes_;
    bool haveCurrent_ = false;
    size_t current_ = 0;  // the block that short records fill
    size_t used_ = 0;     // of the current block
    std::vector<Place> places_;
    std::vector<char> pending_;  // the record being added
};

// What a live result needs of its table: each call changes the table and
// answers the record as the table now holds it, in result field order.
class LiveEditor {
public:
    virtual ~LiveEditor() = default;
    virtual bool canModify(int field) const = 0;
    virtual Record update(qint64 rowId, const Record& current, const Record& values) = 0;
    virtual Record insert(const Record& values, qint64& rowId) = 0;
    // current: the record as the result shows it.
    virtual void remove(qint64 rowId, const Record& current) = 0;
};

// What a live edit raises when another user or program changed or deleted
// the record since the result was read: the edit did not happen.
EDBEngineError RecordChangedMeanwhile(const QString& table);

class Result {
public:
    explicit Result(std::vector<ResultField> fields = {}) : fields_(std::move(fields)) {}
    Result(std::vector<ResultField> fields, const std::vector<Record>& records);

    const std::vector<ResultField>& fields() const { return fields_; }
    std::vector<ResultField>& fields() { return fields_; }
    qint64 recordCount() const { return store_.count(); }
    Record record(qint64 index) const;
    Value value(qint64 index, int field) const;
    // Record index in place, one value per field (see RecordStore::packed).
    void packedRecord(qint64 index, std::vector<PackedValue>& out) const;
    int fieldIndex(const QString& name) const;  // -1 when none has the name
    qint64 memoryUsed() const { return store_.memoryUsed(); }

    RecordStore& store() { return store_; }

    // A live result's records are changed in their table (and written back
    // as a statement's changes are); any other result raises
    // EDBEngineError. Values come in field order; fields that cannot be
    // modified (expressions) keep what they show.
    bool isLive() const { return editor_ != nullptr; }
    bool canModify(int field) const;
    void edit(qint64 index, const Record& values);
    // The new record goes at the end; its index is returned.
    qint64 insert(const Record& values);
    void remove(qint64 index);

    void makeLive(std::shared_ptr<LiveEditor> editor, std::vector<qint64> rowIds);

private:
    void check(qint64 index) const;
    void requireLive() const;

    std::vector<ResultField> fields_;
    RecordStore store_;
    std::shared_ptr<LiveEditor> editor_;
    std::vector<qint64> rowIds_;
};

}  // namespace engine
