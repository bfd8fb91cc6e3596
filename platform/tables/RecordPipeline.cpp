// The worker threads that decode batches of records, and the ring of
// decoded batches that Next hands out.
#include "tables/RecordPipeline.h"

#include <algorithm>

namespace tables {
namespace {

// Records a thread of its own pays for, when the reader chooses: each
// thread fills buffers of its own, and a table of 100,000 records decoded
// on a dozen took twice the processor time and a quarter more of the wall
// time than on one (the reading of the file goes on one thread anyway).
constexpr qint64 kRecordsPerThread = 131072;
// A few threads pay already for smaller tables: 100,000 dBASE records
// decode in two thirds of the time on four as on one.
constexpr qint64 kRecordsPerFewThreads = 25000;
constexpr int kFewThreads = 4;
// dBASE tables, whose numbers are text, go on gaining up to about a dozen.
constexpr int kMaxThreads = 12;
// Records per batch: enough to make taking turns cheap, few enough for the
// decoded values to stay in the processor's cache.
constexpr size_t kBatchRecords = 1024;
// Scan's batches stay with the thread that decodes them, and smaller ones
// keep its values in the processor's own cache.
constexpr size_t kScanBatchRecords = 256;
// Batches decoded a field at a time hold no values, only their records'
// bytes: longer ones make taking turns rarer. Wide records make them
// shorter, so that the bytes held stay bounded; and every thread's
// buffers (the records, their decoded texts) are fresh memory that the
// system maps page by page: batches of a megabyte cost 100,000 records on
// four threads a sixth of their time.
constexpr size_t kColumnBatchRecords = 8192;
constexpr size_t kColumnBatchBytes = 1 << 17;
// On the caller's own thread nobody takes turns: a batch whose records and
// decoded texts stay in the processor's cache is read faster, and its
// buffers are fresh pages that the system must map one by one.
constexpr size_t kLoneBatchBytes = 1 << 17;
// Wide records make batches shorter, so that the values held stay bounded.
constexpr size_t kBatchValues = 16384;

size_t BatchRecords(size_t most, size_t fieldCount) {
    return std::clamp<size_t>(kBatchValues / std::max<size_t>(fieldCount, 1), 8, most);
}

size_t ColumnBatchRecords(size_t recordSize, size_t bytes) {
    return std::clamp<size_t>(bytes / std::max<size_t>(recordSize, 1), 8, kColumnBatchRecords);
}

}  // namespace

int DecodeThreads(int requested, qint64 records) {
    if (requested > 0) return std::min(requested, kMaxThreads);
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    const auto wanted = static_cast<int>(std::min<qint64>(
        std::max((records + kRecordsPerThread - 1) / kRecordsPerThread,
                 std::min<qint64>((records + kRecordsPerFewThreads - 1) / kRecordsPerFewThreads,
                                  kFewThreads)),
        kMaxThreads));
    return std::clamp(std::min(cores - 1, wanted), 1, kMaxThreads);
}

void ScanRawBatches(RecordSource& source, size_t recordSize, size_t fieldCount, int threads,
                    const RecordBatchFunction& each) {
    if (threads > 1) {
        RecordPipeline scan(source, recordSize, fieldCount, threads, nullptr, &each);
        return scan.Finish();
    }
    std::vector<char> raw;
    qint64 row = 0;
    while (const size_t n = source.Fill(raw, ColumnBatchRecords(recordSize, kLoneBatchBytes))) {
        source.GiveBatch(raw.data(), n, row, each);
        row += static_cast<qint64>(n);
    }
}

RecordPipeline::RecordPipeline(RecordSource& source, size_t recordSize, size_t fieldCount,
                               int threads, const BatchFunction* each,
                               const RecordBatchFunction* batches)
    : source_(source),
      recordSize_(recordSize),
      fieldCount_(fieldCount),
      slots_(each || batches ? 0 : static_cast<size_t>(std::max(threads, 1)) * 2),
      each_(each),
      batches_(batches),
      rangeRecords_(each || batches ? source.RangeRecords() : -1) {
    for (int i = 0; i < std::max(threads, 1); ++i) threads_.emplace_back([this] { Work(); });
}

RecordPipeline::~RecordPipeline() {
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    workerWake_.notify_all();
    for (std::thread& t : threads_) t.join();
}

size_t RecordPipeline::FillSlot(Slot& slot, size_t maxRecords) {
    slot.sequence = fillAt_++;
    slot.failure = nullptr;
    slot.firstRow = rowsFound_;
    size_t found = 0;
    try {
        found = source_.Fill(slot.raw, maxRecords);
    } catch (...) {
        slot.failure = std::current_exception();
    }
    // DecodeSlot and GiveBatch read found records of recordSize_ bytes.
    QG_ASSERT(found <= maxRecords && slot.raw.size() >= found * recordSize_);
    rowsFound_ += static_cast<qint64>(found);
    return found;
}

size_t RecordPipeline::ReadRange(Slot& slot, size_t maxRecords,
                                 std::unique_lock<std::mutex>& lock) {
    slot.failure = nullptr;
    if (nextRecord_ >= rangeRecords_) {
        sourceDone_ = true;
        return 0;
    }
    const qint64 first = nextRecord_;
    const auto count = static_cast<size_t>(
        std::min<qint64>(static_cast<qint64>(maxRecords), rangeRecords_ - first));
    nextRecord_ += static_cast<qint64>(count);
    slot.sequence = fillAt_++;
    lock.unlock();
    size_t found = 0;
    bool ended = false;
    try {
        found = source_.FillRange(slot.raw, first, count, ended);
    } catch (...) {
        slot.failure = std::current_exception();
    }
    QG_ASSERT(found <= count && slot.raw.size() >= found * recordSize_);
    lock.lock();
    // Every run taken reaches this point, so the wait always ends.
    countWake_.wait(lock, [&] { return countedAt_ == slot.sequence; });
    ++countedAt_;
    if (rangesEnded_) {
        // Past an end-of-file mark or a damaged run nothing is a record.
        found = 0;
        slot.failure = nullptr;
    } else if (ended || slot.failure) {
        rangesEnded_ = true;
        sourceDone_ = true;
    }
    slot.firstRow = rowsFound_;
    rowsFound_ += static_cast<qint64>(found);
    countWake_.notify_all();
    return found;
}

void RecordPipeline::Work() {
    if (each_ || batches_) return ScanWork();
    std::unique_lock lock(mutex_);
    for (;;) {
        workerWake_.wait(lock, [this] {
            return stop_ || (!sourceDone_ && slots_[fillAt_ % slots_.size()].state == State::Free);
        });
        if (stop_) return;
        Slot& slot = slots_[fillAt_ % slots_.size()];
        slot.state = State::Busy;
        slot.end = false;
        const size_t found = FillSlot(slot, BatchRecords(kBatchRecords, fieldCount_));
        if (found == 0) {
            // The end, or damage before any record of this batch.
            sourceDone_ = true;
            slot.count = 0;
            slot.end = true;
            slot.state = State::Ready;
            readerWake_.notify_one();
            continue;
        }
        lock.unlock();
        DecodeSlot(slot, found);
        lock.lock();
        slot.state = State::Ready;
        readerWake_.notify_one();
    }
}

void RecordPipeline::ScanWork() {
    // A batch of this thread's own, so that its values stay in this
    // processor's cache from one batch to the next.
    Slot slot;
    const size_t most =
        batches_ ? ColumnBatchRecords(recordSize_, kColumnBatchBytes)
                 : BatchRecords(kScanBatchRecords, fieldCount_);
    std::unique_lock lock(mutex_);
    while (!stop_ && !sourceDone_) {
        // Counted busy before the lock is let go for a run's read, so that
        // Finish waits for the batch.
        ++busy_;
        const size_t found =
            rangeRecords_ >= 0 ? ReadRange(slot, most, lock) : FillSlot(slot, most);
        if (found == 0 && rangeRecords_ < 0) sourceDone_ = true;
        if (found > 0 && batches_) {
            lock.unlock();
            try {
                source_.GiveBatch(slot.raw.data(), found, slot.firstRow, *batches_);
            } catch (...) {
                if (!slot.failure) slot.failure = std::current_exception();
            }
            lock.lock();
        } else if (found > 0) {
            lock.unlock();
            DecodeSlot(slot, found);
            if (slot.count > 0) {
                try {
                    (*each_)(slot.firstRow, slot.records.data(), slot.count);
                } catch (...) {
                    if (!slot.failure) slot.failure = std::current_exception();
                }
            }
            lock.lock();
        }
        // Only the first failure in file order counts; nothing after it is
        // read any more.
        if (slot.failure && (!scanFailure_ || slot.sequence < failedSequence_)) {
            scanFailure_ = slot.failure;
            failedSequence_ = slot.sequence;
            sourceDone_ = true;
        }
        --busy_;
    }
    readerWake_.notify_all();
}

void RecordPipeline::Finish() {
    QG_ASSERT(each_ || batches_);  // else no worker counts itself busy
    std::unique_lock lock(mutex_);
    readerWake_.wait(lock, [this] { return sourceDone_ && busy_ == 0; });
    if (scanFailure_) std::rethrow_exception(scanFailure_);
}

void RecordPipeline::DecodeSlot(Slot& slot, size_t found) {
    if (slot.records.size() < found) slot.records.resize(found);
    slot.count = found;
    for (size_t i = 0; i < found; ++i) {
        Record& r = slot.records[i];
        r.resize(fieldCount_);
        try {
            source_.DecodeRaw(slot.raw.data() + i * recordSize_, r);
        } catch (...) {
            // The records before it stand; nothing after it is handed out.
            slot.count = i;
            slot.failure = std::current_exception();
            slot.end = true;
            return;
        }
    }
}

bool RecordPipeline::Next(Record& record) {
    QG_ASSERT(!slots_.empty());  // a pipeline made without each or batches
    for (;;) {
        Slot& slot = slots_[takeAt_ % slots_.size()];
        if (!holding_) {
            std::unique_lock lock(mutex_);
            readerWake_.wait(lock, [&] { return slot.state == State::Ready; });
            holding_ = true;
        }
        // No worker touches a Ready slot until Next frees it.
        QG_ASSERT(slot.state == State::Ready && inSlot_ <= slot.count);
        if (inSlot_ < slot.count) {
            std::swap(record, slot.records[inSlot_++]);
            return true;
        }
        if (slot.failure) std::rethrow_exception(slot.failure);
        if (slot.end) return false;
        {
            const std::lock_guard lock(mutex_);
            slot.state = State::Free;
        }
        workerWake_.notify_one();
        ++takeAt_;
        inSlot_ = 0;
        holding_ = false;
    }
}

}  // namespace tables
