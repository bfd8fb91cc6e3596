// A batch of consecutive live records of a table, decoded one field at a
// time into the caller's arrays. Filling typed arrays column by column costs
// a fraction of building a Value per field: a field's loop stays in the
// processor's cache and texts go straight to UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "tables/Value.h"

namespace tables {

class RecordBatch {
public:
    RecordBatch(qint64 firstRow, size_t count) : firstRow_(firstRow), count_(count) {}
    virtual ~RecordBatch() = default;
    RecordBatch(const RecordBatch&) = delete;
    RecordBatch& operator=(const RecordBatch&) = delete;

    // Rows numbered from 0 in file order, without gaps between batches.
    qint64 FirstRow() const { return firstRow_; }
    size_t Count() const { return count_; }

    // Each fills one entry per record of values and of nulls (1 for a null,
    // 0 for a value; a null's value is 0 or empty). Values of kinds the call
    // does not take come out null.
    //
    // Integers: Int and Bool values, other numbers rounded.
    virtual void Integers(size_t field, qint64* values, std::uint8_t* nulls) const = 0;
    // Reals: numbers of every kind (BCD included); dates, times and
    // date-times as TDateTime.
    virtual void Reals(size_t field, double* values, std::uint8_t* nulls) const = 0;
    // Texts: textual values (text, memo, BCD digits) as UTF-8, binary ones
    // as their bytes, one after another from the start of bytes, which may
    // hold more after the last; ends[i] is where value i ends, so it starts
    // at ends[i - 1] (0 for the first).
    virtual void Texts(size_t field, std::string& bytes, std::uint32_t* ends,
                       std::uint8_t* nulls) const = 0;
    // Record i of the batch, as Next gives it.
    virtual void Decode(size_t i, Record& record) const = 0;

private:
    qint64 firstRow_;
    size_t count_;
};

// Receives the batches of TableReader::ScanBatches.
using RecordBatchFunction = std::function<void(const RecordBatch& batch)>;

// A batch over records already decoded to Values: what formats without a
// column decoder of their own, and tables with memo files, hand out.
class ValueBatch final : public RecordBatch {
public:
    ValueBatch(qint64 firstRow, const Record* records, size_t count)
        : RecordBatch(firstRow, count), records_(records) {}
    void Integers(size_t field, qint64* values, std::uint8_t* nulls) const override;
    void Reals(size_t field, double* values, std::uint8_t* nulls) const override;
    void Texts(size_t field, std::string& bytes, std::uint32_t* ends,
               std::uint8_t* nulls) const override;
    void Decode(size_t i, Record& record) const override { record = records_[i]; }

private:
    const Record* records_;
};

// UTF-8 of a QString appended to out.
void AppendUtf8(std::string& out, const QString& text);

// One Value as the accessors store it, for the types a column decoder
// leaves to the general way.
void StoreInteger(const Value& v, qint64& value, std::uint8_t& null);
void StoreReal(const Value& v, double& value, std::uint8_t& null);
// Appends the UTF-8 of a textual value or the bytes of a binary one; false
// (nothing appended) for other kinds.
bool AppendTextOf(std::string& bytes, const Value& v);

}  // namespace tables
