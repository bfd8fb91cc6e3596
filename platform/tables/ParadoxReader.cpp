// Reads Paradox tables (.db, versions 3.0 to 7) record by record, with memo
// and BLOB data from the .mb file beside the table. Data blocks are followed
// along their chain and read in runs of neighbouring blocks, so a scan costs
// few system calls and holds one run in memory.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "rtl/CodePage.h"
#include "rtl/Exceptions.h"
#include "tables/DigitScan.h"
#include "tables/ParadoxTable.h"
#include "tables/RecordPipeline.h"

namespace tables::paradox {
namespace {

constexpr int kRunBlocks = 64;
// A parallel decode reads runs of at most this many bytes, and about four
// per thread: fewer would leave threads waiting, and every run is a buffer
// of fresh memory to map.
constexpr qint64 kParallelRunBytes = 1 << 20;
constexpr int kRunsPerThread = 4;

QString MbPath(const QString& path) {
    const QFileInfo fi(path);
    return FindFileNoCase(fi.absolutePath(), fi.completeBaseName() + QStringLiteral(".mb"));
}

// The .mb file of a table.
class BlobFile {
public:
    explicit BlobFile(QString path) : file_(std::move(path)) {}

    // The bytes of a value whose record part points into the file.
    void Read(const char* pointer, bool graphic, QByteArray& out) {
        const qint64 fileSize = file_.Open();
        const std::uint32_t where = Le32(pointer);
        const std::uint32_t length = Le32(pointer + 4);
        const qint64 block = where & 0xFFFFFF00u;
        const int index = static_cast<int>(where & 0xFF);
        char head[12];
        ReadAt(block, head, 3);
        const int type = static_cast<unsigned char>(head[0]);
        qint64 start = 0;
        if (type == 2) {
            if (index != 0xFF) file_.Damaged(QStringLiteral("a BLOB pointer has a bad index"));
            ReadAt(block, head, 9);
            if (Le32(head + 3) != length)
                file_.Damaged(QStringLiteral("a BLOB has the wrong length"));
            start = block + 9;
        } else if (type == 3) {
            if (index >= 64) file_.Damaged(QStringLiteral("a BLOB pointer has a bad index"));
            char entry[5];
            ReadAt(block + 12 + index * 5, entry, 5);
            const int chunks = static_cast<unsigned char>(entry[1]);
            const int rest = static_cast<unsigned char>(entry[4]);
            if (chunks == 0 || static_cast<std::uint32_t>((chunks - 1) * 16 + rest) != length)
                file_.Damaged(QStringLiteral("a BLOB has the wrong length"));
            start = block + static_cast<unsigned char>(entry[0]) * 16;
        } else {
            file_.Damaged(QStringLiteral("a BLOB pointer leads to a block of type %1").arg(type));
        }
        qint64 size = length;
        if (graphic) {
            // Graphics carry 8 bytes of their own before the picture.
            if (size < 8) file_.Damaged(QStringLiteral("a graphic is too short"));
            start += 8;
            size -= 8;
        }
        if (size > fileSize) file_.Damaged(QStringLiteral("a BLOB runs past the end of the file"));
        out.resize(size);
        ReadAt(start, out.data(), size);
    }

private:
    void ReadAt(qint64 offset, char* data, qint64 length) {
        file_.ReadAt(offset, data, length, QStringLiteral("a BLOB pointer leads outside the file"));
    }

    SideFile file_;
};

class Reader : public TableReader, private RecordSource {
public:
    Reader(const QString& path, int defaultCodePage)
        : path_(path), header_(ReadHeader(path, defaultCodePage)), decoder_(header_.info.codePage) {
        info_ = header_.info;
        file_.setFileName(path);
        if (!file_.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            ThrowDamaged(path, file_.errorString());
        fileSize_ = file_.size();
        visited_.assign(static_cast<size_t>(header_.fileBlocks) + 1, false);
        nextBlock_ = header_.firstBlock;
        for (const Column& c : header_.columns)
            if (IsBlobType(c.type)) blobs_ = std::make_unique<BlobFile>(MbPath(path));
    }

    bool Next(Record& record) override {
        if (!started_) {
            started_ = true;
            // Handing a Paradox record to another thread costs about what
            // decoding it does, so Next uses threads only when asked to.
            const int threads = blobs_ || threads_ == 0 ? 1 : DecodeThreads(threads_, 0);
            if (threads > 1) {
                runBlocks_ = ParallelRunBlocks(threads);
                pipeline_ = std::make_unique<RecordPipeline>(static_cast<RecordSource&>(*this),
                                                             header_.recordSize,
                                                             header_.columns.size(), threads);
            }
        }
        if (pipeline_) return pipeline_->Next(record);
        while (recordInBlock_ >= blockRecords_) {
            if (!LoadNextBlock()) return false;
        }
        record.resize(header_.columns.size());
        const char* p =
            blockData_ + kBlockHeader + static_cast<qint64>(recordInBlock_) * header_.recordSize;
        ++recordInBlock_;
        DecodeRecord(p, record);
        return true;
    }

    void Scan(const BatchFunction& each) override {
        const int threads = DecodeThreads(threads_, info_.recordCount);
        if (started_ || blobs_ || threads == 1) return TableReader::Scan(each);
        started_ = true;
        runBlocks_ = ParallelRunBlocks(threads);
        RecordPipeline scan(static_cast<RecordSource&>(*this), header_.recordSize,
                            header_.columns.size(), threads, &each);
        scan.Finish();
    }

    void ScanBatches(const RecordBatchFunction& each) override {
        if (started_ || blobs_) return TableReader::ScanBatches(each);
        started_ = true;
        // One thread keeps the usual runs: a longer one is more fresh
        // memory to map and no fewer bytes to copy.
        const int threads = DecodeThreads(threads_, info_.recordCount);
        if (threads > 1) runBlocks_ = ParallelRunBlocks(threads);
        ScanRawBatches(static_cast<RecordSource&>(*this), header_.recordSize,
                       header_.columns.size(), threads, each);
    }

private:
    friend class RawBatch<Reader>;

    int ParallelRunBlocks(int threads) const {
        const qint64 perRun = fileSize_ / (static_cast<qint64>(threads) * kRunsPerThread);
        return static_cast<int>(std::max<qint64>(
            kRunBlocks, std::min(perRun, kParallelRunBytes) / header_.blockSize));
    }

    void GiveBatch(const char* raw, size_t count, qint64 firstRow,
                   const RecordBatchFunction& each) override {
        const RawBatch<Reader> batch(*this, raw, count, firstRow,
                                     static_cast<size_t>(header_.recordSize),
                                     header_.columns.size());
        each(batch);
    }

    // The column loops: one type's decoding over every record of a batch.
    // Types they leave out go through Decode and a Value.
    void Integers(size_t field, const char* raw, size_t count, qint64* values,
                  std::uint8_t* nulls) {
        const Column& c = header_.columns[field];
        const size_t stride = static_cast<size_t>(header_.recordSize);
        const char* p = raw + c.offset;
        switch (c.type) {
            case kShort:
                for (size_t i = 0; i < count; ++i, p += stride) {
                    const auto bits = static_cast<std::uint16_t>(
                        (static_cast<unsigned char>(p[0]) << 8) | static_cast<unsigned char>(p[1]));
                    nulls[i] = bits == 0;
                    values[i] = bits == 0 ? 0 : static_cast<std::int16_t>(bits ^ 0x8000);
                }
                return;
            case kLong:
            case kAutoInc:
                for (size_t i = 0; i < count; ++i, p += stride) {
                    const std::uint32_t bits = Be32(p);
                    nulls[i] = bits == 0;
                    values[i] = bits == 0 ? 0 : DecodeLong(bits);
                }
                return;
            case kLogical:
                for (size_t i = 0; i < count; ++i, p += stride) {
                    const auto b = static_cast<unsigned char>(p[0]);
                    nulls[i] = b == 0;
                    values[i] = b != 0 && b != 0x80;
                }
                return;
            default:
                EachValue(c, raw, count,
                          [&](size_t i, const Value& v) { StoreInteger(v, values[i], nulls[i]); });
        }
    }

    void Reals(size_t field, const char* raw, size_t count, double* values, std::uint8_t* nulls) {
        const Column& c = header_.columns[field];
        const size_t stride = static_cast<size_t>(header_.recordSize);
        const char* p = raw + c.offset;
        switch (c.type) {
            case kNumber:
            case kCurrency:
                for (size_t i = 0; i < count; ++i, p += stride) {
                    const std::uint64_t bits = Be64(p);
                    nulls[i] = bits == 0;
                    values[i] = bits == 0 ? 0 : DecodeDouble(bits);
                }
                return;
            case kTimestamp:
                for (size_t i = 0; i < count; ++i, p += stride) {
                    const std::uint64_t bits = Be64(p);
                    nulls[i] = bits == 0;
                    values[i] = bits == 0 ? 0 : TimestampOf(DecodeDouble(bits));
                }
                return;
            case kDate:
            case kTime: {
                const bool date = c.type == kDate;
                for (size_t i = 0; i < count; ++i, p += stride) {
                    const std::uint32_t bits = Be32(p);
                    nulls[i] = bits == 0;
                    const qint32 v = DecodeLong(bits);
                    values[i] = bits == 0 ? 0 : date ? double(v - kDayOffset) : v / kMsPerDay;
                }
                return;
            }
            case kBcd:
                return BcdReals(field, raw, count, values, nulls);
            default:
                EachValue(c, raw, count,
                          [&](size_t i, const Value& v) { StoreReal(v, values[i], nulls[i]); });
        }
    }

    // Money and counts in BCD fields read without their texts; a value
    // whose number needs the text (see DecodeBcdNumber) goes the general
    // way, which also raises for a malformed one.
    void BcdReals(size_t field, const char* raw, size_t count, double* values,
                  std::uint8_t* nulls) {
        const Column& c = header_.columns[field];
        const size_t stride = static_cast<size_t>(header_.recordSize);
        const int decimals = header_.info.fields[field].decimals;
        const char* p = raw + c.offset;
        for (size_t i = 0; i < count; ++i, p += stride) {
            nulls[i] = p[0] == 0;
            values[i] = 0;
            if (nulls[i] || DecodeBcdNumber(p, decimals, values[i])) continue;
            Value v;
            Decode(c, raw + i * stride, v);
            StoreReal(v, values[i], nulls[i]);
        }
    }

    void Texts(size_t field, const char* raw, size_t count, std::string& bytes, std::uint32_t* ends,
               std::uint8_t* nulls) {
        const Column& c = header_.columns[field];
        const size_t stride = static_cast<size_t>(header_.recordSize);
        if (c.type == kAlpha) {
            return decoder_.DecodeTexts(count, c.bytes, bytes, ends, nulls, [&](size_t i) {
                const char* text = raw + i * stride + c.offset;
                // The text ends at the first zero byte, looked for eight at a
                // time (the batch has room past its last record).
                int n = 0;
                while (n < c.bytes) {
                    const std::uint64_t zeros = digitscan::ZeroBytes(digitscan::Load8(text + n));
                    if (zeros) {
                        n += std::countr_zero(zeros) / 8;
                        break;
                    }
                    n += 8;
                }
                return std::pair(text, std::min(n, c.bytes));
            });
        }
        bytes.clear();
        EachValue(c, raw, count, [&](size_t i, const Value& v) {
            nulls[i] = AppendTextOf(bytes, v) ? 0 : 1;
            ends[i] = static_cast<std::uint32_t>(bytes.size());
        });
    }

    // The general way, for the types the loops leave out: each value
    // decoded to a Value and given to store.
    template <class Store>
    void EachValue(const Column& c, const char* record, size_t count, Store store) {
        Value scratch;  // called on several threads at once: a value of its own
        for (size_t i = 0; i < count; ++i, record += header_.recordSize) {
            Decode(c, record, scratch);
            store(i, scratch);
        }
    }

    size_t Fill(std::vector<char>& raw, size_t maxRecords) override {
        if (damage_) std::rethrow_exception(std::exchange(damage_, nullptr));
        const auto size = static_cast<size_t>(header_.recordSize);
        raw.resize(maxRecords * size + kDigitScanPadding);
        size_t found = 0;
        try {
            while (found < maxRecords) {
                if (recordInBlock_ >= blockRecords_) {
                    if (!LoadNextBlock()) break;
                    continue;
                }
                const size_t take = std::min(static_cast<size_t>(blockRecords_ - recordInBlock_),
                                             maxRecords - found);
                std::memcpy(raw.data() + found * size,
                            blockData_ + kBlockHeader + static_cast<qint64>(recordInBlock_) * size,
                            take * size);
                found += take;
                recordInBlock_ += static_cast<int>(take);
            }
        } catch (const EDBEngineError&) {
            if (found == 0) throw;
            damage_ = std::current_exception();
        }
        return found;
    }

    void DecodeRaw(const char* raw, Record& record) override { DecodeRecord(raw, record); }

    void DecodeRecord(const char* p, Record& record) {
        for (size_t i = 0; i < header_.columns.size(); ++i)
            Decode(header_.columns[i], p, record[i]);
    }

    bool LoadNextBlock() {
        const int n = nextBlock_;
        if (n == 0) {
            // A table whose blocks hold fewer records than its header counts
            // has lost some: it is never taken for the whole table.
            if (recordsInBlocks_ < info_.recordCount)
                ThrowDamaged(path_, QStringLiteral("the header counts %1 records but the data "
                                                   "blocks hold %2")
                                        .arg(info_.recordCount)
                                        .arg(recordsInBlocks_));
            return false;
        }
        if (n < 0 || n > header_.fileBlocks || visited_[n])
            ThrowDamaged(path_, QStringLiteral("the chain of data blocks is broken"));
        visited_[n] = true;
        qint64 available = 0;
        blockData_ = BlockBytes(n, available);
        nextBlock_ = Le16(blockData_);
        const int used = static_cast<std::int16_t>(Le16(blockData_ + 4));
        const int capacity = (header_.blockSize - kBlockHeader) / header_.recordSize;
        // A negative size marks an empty block; one beyond the block's room
        // holds only deleted records.
        blockRecords_ = used < 0 ? 0 : used / header_.recordSize + 1;
        if (used >= 0 && used % header_.recordSize != 0)
            ThrowDamaged(path_, QStringLiteral("data block %1 has a bad size").arg(n));
        if (blockRecords_ > capacity) blockRecords_ = 0;
        // The file may end inside its last block, after the records it holds.
        if (kBlockHeader + static_cast<qint64>(blockRecords_) * header_.recordSize > available)
            ThrowDamaged(path_, QStringLiteral("the file ends inside data block %1").arg(n));
        recordsInBlocks_ += blockRecords_;
        recordInBlock_ = 0;
        return true;
    }

    // The bytes of block n, read with its neighbours in one run, and how
    // many of them the file holds: all but at the end of the file.
    const char* BlockBytes(int n, qint64& available) {
        if (n < runFirst_ || n >= runFirst_ + runCount_) {
            const qint64 start =
                header_.headerSize + static_cast<qint64>(n - 1) * header_.blockSize;
            const int count = std::min(runBlocks_, header_.fileBlocks - n + 1);
            const qint64 want =
                std::min<qint64>(static_cast<qint64>(count) * header_.blockSize, fileSize_ - start);
            if (want <= 0)
                ThrowDamaged(path_, QStringLiteral("the file ends inside data block %1").arg(n));
            run_.resize(want);
            if (!file_.seek(start) || file_.read(run_.data(), want) != want)
                ThrowDamaged(path_, QStringLiteral("data block %1 cannot be read").arg(n));
            runFirst_ = n;
            runCount_ = static_cast<int>((want + header_.blockSize - 1) / header_.blockSize);
        }
        const qint64 at = static_cast<qint64>(n - runFirst_) * header_.blockSize;
        available = std::min<qint64>(header_.blockSize, run_.size() - at);
        if (available < kBlockHeader)
            ThrowDamaged(path_, QStringLiteral("the file ends inside data block %1").arg(n));
        return run_.constData() + at;
    }

    // Milliseconds since the start of year 1 as a TDateTime, the same
    // number EncodeDate and EncodeTime give for that moment.
    static double TimestampOf(double ms) {
        if (ms >= 0 && ms < 9.0e15 && ms == std::floor(ms)) {
            const auto whole = static_cast<qint64>(ms);
            const qint64 days = whole / 86400000 - kDayOffset;
            const double fraction = static_cast<double>(whole % 86400000) / kMsPerDay;
            return days < 0 ? static_cast<double>(days) - fraction
                            : static_cast<double>(days) + fraction;
        }
        const double days = std::floor(ms / kMsPerDay);
        return CombineDateTime(days - kDayOffset, (ms - days * kMsPerDay) / kMsPerDay);
    }

    static void AssignBytes(QByteArray& out, const char* p, qsizetype n) {
        out.resize(n);
        std::memcpy(out.data(), p, static_cast<size_t>(n));
    }

    static bool AllZero(const char* p, int n) {
        for (int i = 0; i < n; ++i)
            if (p[i]) return false;
        return true;
    }

    // Inlined into the loop over the fields: a call per value costs as
    // much as decoding most of them.
    [[gnu::always_inline]] void Decode(const Column& c, const char* record, Value& out) {
        const char* p = record + c.offset;
        switch (c.type) {
            case kAlpha: {
                const void* end = std::memchr(p, 0, static_cast<size_t>(c.bytes));
                const int n = end ? static_cast<int>(static_cast<const char*>(end) - p) : c.bytes;
                if (n == 0) return out.SetNull();
                decoder_.Decode(out.TextBuffer(ValueKind::Text), p, n);
                return;
            }
            case kShort: {
                const std::uint16_t bits = static_cast<std::uint16_t>(
                    (static_cast<unsigned char>(p[0]) << 8) | static_cast<unsigned char>(p[1]));
                if (bits == 0) return out.SetNull();
                return out.SetInt(static_cast<std::int16_t>(bits ^ 0x8000));
            }
            case kLong:
            case kAutoInc:
            case kDate:
            case kTime: {
                const std::uint32_t bits = Be32(p);
                if (bits == 0) return out.SetNull();
                const qint32 v = DecodeLong(bits);
                if (c.type == kDate) return out.SetDouble(ValueKind::Date, double(v - kDayOffset));
                if (c.type == kTime) return out.SetDouble(ValueKind::Time, v / kMsPerDay);
                return out.SetInt(v);
            }
            case kNumber:
            case kCurrency:
            case kTimestamp: {
                const std::uint64_t bits = Be64(p);
                if (bits == 0) return out.SetNull();
                const double v = DecodeDouble(bits);
                if (c.type == kTimestamp) return out.SetDouble(ValueKind::DateTime, TimestampOf(v));
                return out.SetDouble(c.type == kNumber ? ValueKind::Float : ValueKind::Currency, v);
            }
            case kLogical: {
                const auto b = static_cast<unsigned char>(p[0]);
                if (b == 0) return out.SetNull();
                return out.SetBool(b != 0x80);
            }
            case kBcd:
                if (p[0] == 0) return out.SetNull();
                if (!DecodeBcd(p, header_.info.fields[&c - header_.columns.data()].decimals,
                               out.TextBuffer(ValueKind::Bcd)))
                    ThrowDamaged(path_, QStringLiteral("a BCD value is malformed"));
                return;
            case kBytes:
                if (AllZero(p, c.bytes)) return out.SetNull();
                AssignBytes(out.BytesBuffer(ValueKind::Bytes), p, c.bytes);
                return;
            default:
                return DecodeBlob(c, p, out);
        }
    }

    void DecodeBlob(const Column& c, const char* p, Value& out) {
        const int leader = c.bytes - 10;
        const char* pointer = p + leader;
        const bool graphic = c.type == kGraphic;
        std::uint32_t length = Le32(pointer + 4);
        if (graphic) length = length >= 8 ? length - 8 : 0;
        if (length == 0) return out.SetNull();
        QByteArray& bytes = blobBuffer_;
        if (length <= static_cast<std::uint32_t>(leader)) {
            AssignBytes(bytes, p, length);
        } else {
            if (!blobs_) ThrowDamaged(path_, QStringLiteral("a BLOB has no memo file"));
            blobs_->Read(pointer, graphic, bytes);
        }
        switch (c.type) {
            case kMemo:
                decoder_.Decode(out.TextBuffer(ValueKind::Memo), bytes.constData(), bytes.size());
                break;
            case kGraphic:
                out.BytesBuffer(ValueKind::Graphic) = bytes;
                break;
            default:
                out.BytesBuffer(ValueKind::Blob) = bytes;
                break;
        }
        bytes.clear();
    }

    QString path_;
    Header header_;
    TextDecoder decoder_;
    QFile file_;
    qint64 fileSize_ = 0;
    std::vector<bool> visited_;
    int nextBlock_ = 0;
    QByteArray run_;
    int runFirst_ = 0;
    int runCount_ = 0;
    const char* blockData_ = nullptr;
    int blockRecords_ = 0;
    int recordInBlock_ = 0;
    qint64 recordsInBlocks_ = 0;  // of the blocks loaded so far
    int runBlocks_ = kRunBlocks;
    std::unique_ptr<BlobFile> blobs_;
    QByteArray blobBuffer_;
    bool started_ = false;
    std::exception_ptr damage_;
    // Last, so that its threads end before the state they read goes.
    std::unique_ptr<RecordPipeline> pipeline_;
};

}  // namespace

Header ReadHeader(const QString& path, int defaultCodePage) {
    const QByteArray bytes = ReadFileBytes(path, 0x10000);
    const ByteSpan h(path, bytes.constData(), bytes.size());
    if (bytes.size() < kBaseHeaderEnd) ThrowDamaged(path, QStringLiteral("the file is too short"));
    Header out;
    out.recordSize = h.U16(kHdrRecordSize);
    out.headerSize = h.U16(kHdrHeaderSize);
    out.fileType = h.U8(kHdrFileType);
    const int blockKb = h.U8(kHdrBlockKb);
    const int version = VersionOfId(h.U8(kHdrVersion));
    if (out.fileType != kKeyedTable && out.fileType != kUnkeyedTable)
        ThrowDamaged(path, QStringLiteral("it is not a Paradox data table"));
    if (version == 0) ThrowDamaged(path, QStringLiteral("the file version is unknown"));
    if (blockKb < 1 || blockKb > 32) ThrowDamaged(path, QStringLiteral("the block size is bad"));
    out.blockSize = blockKb * 1024;
    out.info.blockSize = out.blockSize;
    if (out.recordSize == 0 || out.recordSize > out.blockSize - kBlockHeader)
        ThrowDamaged(path, QStringLiteral("the record size is bad"));
    if (out.headerSize < kBaseHeaderEnd || out.headerSize > bytes.size())
        ThrowDamaged(path, QStringLiteral("the header size is bad"));
    if (h.U32(kHdrEncryption1) != 0 && h.U32(kHdrEncryption1) != 0xFF00FF00u)
        throw EDBEngineError(
            QStringLiteral("Table %1 is protected by a password, which is not supported.")
                .arg(path));
    out.fileBlocks = h.U16(kHdrFileBlocks);
    out.firstBlock = h.U16(kHdrFirstBlock);
    out.autoInc = h.U32(kHdrAutoInc);
    TableInfo& info = out.info;
    info.format = TableFormat::Paradox;
    info.version = version;
    info.recordCount = h.U32(kHdrNumRecords);
    info.keyFieldCount = out.fileType == kKeyedTable ? h.U16(kHdrKeyFields) : 0;
    int pos = kBaseHeaderEnd;
    // Tables before 4.0 and those written without one name no code page;
    // a code page we lack is read as the DOS page closest to all of them.
    info.codePage = rtl::IsSupportedCodePage(defaultCodePage) ? defaultCodePage : 437;
    if (version >= 40) {
        const int cp = h.U16(kHdrCodePage);
        if (cp != 0) info.codePage = rtl::IsSupportedCodePage(cp) ? cp : 437;
        pos = kDataHeaderEnd;
        if (h.U32(0x5C) != 0)
            throw EDBEngineError(
                QStringLiteral("Table %1 is protected by a password, which is not supported.")
                    .arg(path));
    }
    const int numFields = h.U16(kHdrNumFields);
    if (numFields == 0 || numFields > 255)
        ThrowDamaged(path, QStringLiteral("the field count is bad"));
    if (info.keyFieldCount > numFields)
        ThrowDamaged(path, QStringLiteral("the key has more fields than the table"));
    int offset = 0;
    for (int i = 0; i < numFields; ++i) {
        const int type = h.U8(pos + 2 * i);
        const int sizeByte = h.U8(pos + 2 * i + 1);
        const int bytesInRecord = RecordBytes(type, sizeByte);
        if (bytesInRecord == 0)
            ThrowDamaged(path, QStringLiteral("field %1 has an unknown type or size").arg(i + 1));
        FieldDef f;
        f.type = FieldTypeOf(type);
        f.nativeType = type;
        f.size = type == kBcd ? kBcdDigits : IsBlobType(type) ? sizeByte - 10 : sizeByte;
        f.decimals = type == kBcd ? sizeByte : 0;
        info.fields.push_back(f);
        out.columns.push_back(Column{type, offset, bytesInRecord});
        offset += bytesInRecord;
    }
    if (offset != out.recordSize)
        ThrowDamaged(path, QStringLiteral("the fields do not add up to the record size"));
    pos += 2 * numFields + 4 + 4 * numFields + TableNameLength(version);
    const TextDecoder names(info.codePage);
    for (FieldDef& f : info.fields) {
        const int start = pos;
        while (h.U8(pos) != 0) ++pos;
        f.name = names.Decode(h.At(start, pos - start), pos - start);
        ++pos;
    }
    if (out.firstBlock > out.fileBlocks)
        ThrowDamaged(path, QStringLiteral("the first data block is outside the file"));
    return out;
}

QStringList SecondaryIndexFiles(const QString& path) {
    const QFileInfo fi(path);
    static const QRegularExpression pattern(QStringLiteral("^\\.(x|y)(g?[0-9a-f]{1,2})$"),
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList found;
    const QStringList entries = QDir(fi.absolutePath()).entryList(QDir::Files);
    for (const QString& entry : entries) {
        const QFileInfo e(entry);
        if (e.completeBaseName().compare(fi.completeBaseName(), Qt::CaseInsensitive) != 0) continue;
        if (pattern.match(u'.' + e.suffix()).hasMatch()) found.append(entry);
    }
    return found;
}

std::unique_ptr<TableReader> OpenReader(const QString& path, int defaultCodePage) {
    return std::make_unique<Reader>(path, defaultCodePage);
}

}  // namespace tables::paradox
