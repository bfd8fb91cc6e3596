// Decoding the records of a large table on worker threads. Workers take
// turns to find the next batch of live records in file order (the reader's
// own sequential work: following block chains, skipping deleted records)
// and decode batches side by side; for Scan, a reader whose records lie at
// known places lets each worker read its own run of the file instead, and
// only the numbering of the runs' live records goes in turn. For Next they fill a ring of slots
// that Next hands out in file order, so the caller sees the same records and the same error at the
// same place as a decode on its own thread; the ring bounds the memory held however far the workers
// get ahead. For Scan each worker gives its own batch to the caller's function itself, decoded to
// Values, or for ScanBatches undecoded, for the caller to decode a field at
// a time.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "rtl/Assert.h"
#include "tables/RecordBatch.h"
#include "tables/TableFile.h"
#include "tables/Value.h"

namespace tables {

// The threads a reader uses for a table of this many records when the
// caller asked for `requested` (0: as many as help, 1: none).
int DecodeThreads(int requested, qint64 records);

class RecordSource {
public:
    virtual ~RecordSource() = default;
    // Copies up to maxRecords live records, recordSize bytes each, into raw
    // (resized as needed) and returns their number; 0 at the end. Called in
    // turn by one worker at a time. May raise EDBEngineError; records
    // found before the damage must be returned first and the error raised
    // by the next call.
    virtual size_t Fill(std::vector<char>& raw, size_t maxRecords) = 0;
    // Decodes one record found by Fill; called on several threads at once.
    virtual void DecodeRaw(const char* raw, Record& record) = 0;
    // Gives count records found by Fill to each as one batch that decodes
    // them a field at a time; called on several threads at once.
    virtual void GiveBatch(const char* raw, size_t count, qint64 firstRow,
                           const RecordBatchFunction& each) = 0;
    // The records of the file when any run of them can be read on any
    // thread by FillRange, so that Scan's workers read side by side; -1
    // when only Fill reads.
    virtual qint64 RangeRecords() const { return -1; }
    // Reads count records from record first on, keeps the live ones at the
    // start of raw in order and returns their number; ended when an
    // end-of-file mark among them ends the table. Called on several threads
    // at once. Raises EDBEngineError when the file holds fewer.
    virtual size_t FillRange(std::vector<char>& /*raw*/, qint64 /*first*/, size_t /*count*/,
                             bool& /*ended*/) {
        return 0;
    }
};

// Gives the records of source to each in batches that decode a field at a
// time (see RecordSource::GiveBatch): on worker threads when threads is more
// than 1, else on the calling thread.
void ScanRawBatches(RecordSource& source, size_t recordSize, size_t fieldCount, int threads,
                    const RecordBatchFunction& each);

// The batch of records laid end to end in raw that a reader's GiveBatch
// hands out, decoded by the reader's column loops (its Integers, Reals and
// Texts over the raw records, and DecodeRecord for one record).
template <class Reader>
class RawBatch final : public RecordBatch {
public:
    RawBatch(Reader& reader, const char* raw, size_t count, qint64 firstRow, size_t recordSize,
             size_t fieldCount)
        : RecordBatch(firstRow, count),
          reader_(reader),
          raw_(raw),
          recordSize_(recordSize),
          fieldCount_(fieldCount) {}
    void Integers(size_t field, qint64* values, std::uint8_t* nulls) const override {
        reader_.Integers(field, raw_, Count(), values, nulls);
    }
    void Reals(size_t field, double* values, std::uint8_t* nulls) const override {
        reader_.Reals(field, raw_, Count(), values, nulls);
    }
    void Texts(size_t field, std::string& bytes, std::uint32_t* ends,
               std::uint8_t* nulls) const override {
        reader_.Texts(field, raw_, Count(), bytes, ends, nulls);
    }
    void Decode(size_t i, Record& record) const override {
        QG_ASSERT(i < Count());
        record.resize(fieldCount_);
        reader_.DecodeRecord(raw_ + i * recordSize_, record);
    }

private:
    Reader& reader_;
    const char* raw_;
    size_t recordSize_;
    size_t fieldCount_;
};

class RecordPipeline {
public:
    // Without each, Next hands the records out in order. With each, the
    // workers give every batch to it themselves and Finish waits for them;
    // with batches likewise, the records left undecoded for it.
    RecordPipeline(RecordSource& source, size_t recordSize, size_t fieldCount, int threads,
                   const BatchFunction* each = nullptr,
                   const RecordBatchFunction* batches = nullptr);
    ~RecordPipeline();
    RecordPipeline(const RecordPipeline&) = delete;
    RecordPipeline& operator=(const RecordPipeline&) = delete;

    // The next record, swapped in so that no value is copied; false at the
    // end. Raises the error of the first damaged record or block in turn.
    bool Next(Record& record);
    // With each: waits until every batch is given or the scan stops at the
    // first error in file order, which it raises.
    void Finish();

private:
    enum class State { Free, Busy, Ready };
    struct Slot {
        State state = State::Free;
        std::vector<char> raw;
        std::vector<Record> records;
        size_t count = 0;  // records handed out from this slot
        bool end = false;  // nothing follows
        size_t sequence = 0;
        qint64 firstRow = 0;
        std::exception_ptr failure;  // raised after the count records
    };

    void Work();
    void DecodeSlot(Slot& slot, size_t found);
    void ScanWork();
    // Under the lock: the next batch in file order; its failure kept in slot.
    size_t FillSlot(Slot& slot, size_t maxRecords);
    // Takes the next run of records under the lock, reads it without, and
    // numbers its live records once every run before it is numbered; false
    // when no run is left.
    size_t ReadRange(Slot& slot, size_t maxRecords, std::unique_lock<std::mutex>& lock);

    RecordSource& source_;
    size_t recordSize_;
    size_t fieldCount_;
    std::vector<Slot> slots_;
    std::mutex mutex_;
    std::condition_variable workerWake_;
    std::condition_variable readerWake_;
    std::condition_variable countWake_;  // a run's live records are numbered
    size_t fillAt_ = 0;                  // the next slot to fill, counting from the start
    size_t takeAt_ = 0;                  // the slot Next hands out from
    size_t inSlot_ = 0;                  // records of that slot handed out
    bool holding_ = false;               // that slot is Ready and Next's own
    const BatchFunction* each_;
    const RecordBatchFunction* batches_;
    qint64 rowsFound_ = 0;
    qint64 rangeRecords_ = -1;  // the source's RangeRecords for Scan, else -1
    qint64 nextRecord_ = 0;     // the first record of the next run to read
    size_t countedAt_ = 0;      // the next run to number
    bool rangesEnded_ = false;  // a run numbered ended the table or failed
    size_t busy_ = 0;
    size_t failedSequence_ = 0;
    std::exception_ptr scanFailure_;
    bool sourceDone_ = false;
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace tables
