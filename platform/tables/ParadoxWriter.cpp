// Writes Paradox tables: the .db file, the .mb file for memo and BLOB values
// that do not fit their record, and for keyed tables the records in key order
// with a primary index (.px) over the data blocks. All files are written to
// temporary files and renamed together at Commit.
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

#include "rtl/CodePage.h"
#include "rtl/Exceptions.h"
#include "tables/ParadoxTable.h"
#include "tables/ValueConvert.h"

namespace tables::paradox {
namespace {

constexpr int kMbBlock = 4096;
constexpr char kSortOrder[] = "ascii";

QString SiblingPath(const QString& path, const QString& suffix) {
    const QFileInfo fi(path);
    return FindFileNoCase(fi.absolutePath(), fi.completeBaseName() + suffix);
}

// The header of a .db (or .px) file, padded to its full size.
QByteArray BuildHeader(const TableInfo& info, const std::vector<Column>& columns, int fileType,
                       int recordSize, int blockKb, qint64 numRecords, int fileBlocks,
                       qint64 autoInc, int indexLevels, const QString& tableName) {
    const bool index = fileType == kPrimaryIndex;
    const int version = info.version;
    const int fieldCount = static_cast<int>(columns.size());
    const int start = (!index && version >= 40) ? kDataHeaderEnd : kBaseHeaderEnd;
    std::vector<QByteArray> names;
    int namesLength = 0;
    if (!index) {
        for (int i = 0; i < fieldCount; ++i) {
            names.push_back(rtl::EncodeCodePage(info.fields[i].name, info.codePage));
            namesLength += static_cast<int>(names.back().size()) + 1;
        }
    }
    const int nameLength = TableNameLength(version);
    int needed = start + 2 * fieldCount + 4 + nameLength;
    if (!index) needed += 4 * fieldCount + namesLength + 2 * fieldCount + int(sizeof kSortOrder);
    const int headerSize = (needed + 0x7FF) / 0x800 * 0x800;
    QByteArray h(headerSize, '\0');
    char* p = h.data();
    PutLe16(p + kHdrRecordSize, recordSize);
    PutLe16(p + kHdrHeaderSize, headerSize);
    p[kHdrFileType] = static_cast<char>(fileType);
    p[kHdrBlockKb] = static_cast<char>(blockKb);
    PutLe32(p + kHdrNumRecords, static_cast<std::uint32_t>(numRecords));
    PutLe16(p + kHdrNextBlock, fileBlocks);
    PutLe16(p + kHdrFileBlocks, fileBlocks);
    PutLe16(p + kHdrFirstBlock, fileBlocks > 0 ? 1 : 0);
    PutLe16(p + kHdrLastBlock, fileBlocks);
    PutLe16(p + 0x12, index ? 17 : 12);
    PutLe16(p + kHdrIndexRoot, index ? 1 : 0);
    p[kHdrIndexLevels] = static_cast<char>(index ? indexLevels : 0);
    PutLe16(p + kHdrNumFields, fieldCount);
    PutLe16(p + kHdrKeyFields, index ? 0 : info.keyFieldCount);
    if (!index && version >= 40) PutLe32(p + kHdrEncryption1, 0xFF00FF00u);
    p[0x2D] = 2;  // change counts
    p[0x2E] = 1;
    PutLe32(p + 0x30, start + 2 * fieldCount);  // where the table name pointer is
    PutLe32(p + 0x34, start);                   // where the field list is
    p[kHdrVersion] = static_cast<char>(IdOfVersion(version));
    PutLe16(p + 0x3A, fileBlocks);
    p[0x3E] = 0x1F;
    p[0x3F] = 0x0F;
    PutLe32(p + kHdrAutoInc, static_cast<std::uint32_t>(autoInc));
    PutLe16(p + 0x51, needed);
    p[0x56] = 0x20;
    if (start == kDataHeaderEnd) {
        const int verId = 0x0100 | IdOfVersion(version);
        PutLe16(p + 0x58, verId);
        PutLe16(p + 0x5A, verId);
        PutLe16(p + 0x64, fieldCount + 1);
        PutLe16(p + kHdrCodePage, info.codePage);
        p[0x6C] = 1;
        p[0x6D] = 1;
    }
    int pos = start;
    for (int i = 0; i < fieldCount; ++i) {
        p[pos++] = static_cast<char>(columns[i].type);
        const FieldDef& f = info.fields[i];
        const int sizeByte = columns[i].type == kBcd ? f.decimals : columns[i].bytes;
        p[pos++] = static_cast<char>(sizeByte);
    }
    PutLe32(p + pos, pos + 4 + (index ? 0 : 4 * fieldCount));
    pos += 4;
    if (!index) {
        int nameAt = pos + 4 * fieldCount + nameLength;
        for (int i = 0; i < fieldCount; ++i) {
            PutLe32(p + pos, nameAt);
            pos += 4;
            nameAt += static_cast<int>(names[i].size()) + 1;
        }
    }
    const QByteArray table = rtl::EncodeCodePage(tableName, info.codePage).left(nameLength - 1);
    std::memcpy(p + pos, table.constData(), table.size());
    pos += nameLength;
    if (!index) {
        for (const QByteArray& n : names) {
            std::memcpy(p + pos, n.constData(), n.size());
            pos += static_cast<int>(n.size()) + 1;
        }
        for (int i = 0; i < fieldCount; ++i, pos += 2) PutLe16(p + pos, i + 1);
        std::memcpy(p + pos, kSortOrder, sizeof kSortOrder);
    }
    return h;
}

// Lays records into data blocks of one file, block after block.
class BlockSink {
public:
    BlockSink(QFile& file, int blockSize, int recordSize)
        : file_(file),
          blockSize_(blockSize),
          recordSize_(recordSize),
          perBlock_((blockSize - kBlockHeader) / recordSize),
          block_(blockSize, '\0') {}

    void Add(const char* record) {
        if (inBlock_ == perBlock_) Flush(false);
        std::memcpy(block_.data() + kBlockHeader + inBlock_ * recordSize_, record, recordSize_);
        if (inBlock_ == 0) firstRecords_.emplace_back(record, recordSize_);
        ++inBlock_;
    }
    // Writes the last block; returns the number of blocks.
    int Finish() {
        if (inBlock_ > 0) Flush(true);
        return blocks_;
    }
    // The first record of each block and the block's record count.
    const std::vector<QByteArray>& FirstRecords() const { return firstRecords_; }
    const std::vector<int>& Counts() const { return counts_; }
    int PerBlock() const { return perBlock_; }

private:
    void Flush(bool last) {
        ++blocks_;
        char* b = block_.data();
        PutLe16(b, last ? 0 : blocks_ + 1);
        PutLe16(b + 2, blocks_ - 1);
        PutLe16(b + 4, static_cast<std::uint16_t>((inBlock_ - 1) * recordSize_));
        std::memset(b + kBlockHeader + inBlock_ * recordSize_, 0,
                    blockSize_ - kBlockHeader - inBlock_ * recordSize_);
        WriteAll(file_, block_);
        counts_.push_back(inBlock_);
        inBlock_ = 0;
        if (blocks_ > 0xFFFF)
            throw EDBEngineError(
                QStringLiteral("Table %1 has too many records for its block size; a larger block "
                               "size or the record count in advance would hold them.")
                    .arg(file_.fileName()));
    }

    QFile& file_;
    int blockSize_;
    int recordSize_;
    int perBlock_;
    QByteArray block_;
    int inBlock_ = 0;
    int blocks_ = 0;
    std::vector<QByteArray> firstRecords_;
    std::vector<int> counts_;
};

// The .mb file: a header block, then blocks of 4 KB. A value of up to 2 KB
// shares a suballocated block with up to 63 others, in 16-byte chunks
// after the block's table of 64 entries; a larger one gets a run of blocks
// of its own.
class MbSink {
public:
    explicit MbSink(QFile& file) : file_(file) {
        QByteArray head(kMbBlock, '\0');
        char* p = head.data();
        PutLe16(p + 1, 1);  // blocks in this run
        PutLe16(p + 3, 1);  // modification count
        const unsigned char unknown[] = {0x82, 0x73, 0x02, 0x00, 0x29, 0x00};
        std::memcpy(p + 5, unknown, sizeof unknown);
        PutLe16(p + 11, kMbBlock);
        PutLe16(p + 13, kMbBlock);
        p[16] = 0x10;
        PutLe16(p + 17, 0x40);
        PutLe16(p + 19, kSubThreshold);
        WriteAll(file_, head);
    }

    // Stores a value; returns the pointer of its record part: the offset
    // of its block and the index in the block (0xFF for a block of its own).
    std::uint32_t Put(const QByteArray& data, bool graphic) {
        QByteArray stored;
        if (graphic) {
            // Graphics carry 8 bytes of their own: the second four hold
            // the picture's length.
            stored = QByteArray(8, '\0');
            PutLe32(stored.data() + 4, static_cast<std::uint32_t>(data.size()));
        }
        stored += data;
        if (stored.size() <= kSubThreshold) return PutSmall(stored);
        const qint64 total = 9 + stored.size();
        const qint64 blocks = (total + kMbBlock - 1) / kMbBlock;
        Reserve(blocks);
        QByteArray run(blocks * kMbBlock, '\0');
        char* p = run.data();
        p[0] = 2;
        PutLe16(p + 1, static_cast<std::uint32_t>(blocks));
        PutLe32(p + 3, static_cast<std::uint32_t>(stored.size()));
        PutLe16(p + 7, 1);
        std::memcpy(p + 9, stored.constData(), stored.size());
        WriteAll(file_, run);
        const auto where = static_cast<std::uint32_t>(offset_);
        offset_ += run.size();
        return where | 0xFFu;
    }

    // Writes the suballocated block still being filled.
    void Finish() { FlushSmall(); }

private:
    static constexpr int kSubThreshold = 0x800;
    static constexpr int kSubEntries = 64;
    static constexpr int kSubDataStart = 336;  // after the 12-byte head and the table

    void Reserve(qint64 blocks) {
        if (offset_ + blocks * kMbBlock > 0xFFFFFF00ll || blocks > 0xFFFF)
            throw EDBEngineError(
                QStringLiteral("Memo file %1 cannot hold more data.").arg(file_.fileName()));
    }

    std::uint32_t PutSmall(const QByteArray& stored) {
        const int chunks = static_cast<int>((stored.size() + 15) / 16);
        if (sub_.isEmpty() || subEntries_ == kSubEntries || subNext_ + chunks * 16 > kMbBlock) {
            FlushSmall();
            Reserve(1);
            sub_ = QByteArray(kMbBlock, '\0');
            sub_[0] = 3;
            PutLe16(sub_.data() + 1, 1);
            subOffset_ = offset_;
            offset_ += kMbBlock;
            // The block's place in the file, filled when it is complete.
            WriteAll(file_, sub_);
            subEntries_ = 0;
            subNext_ = kSubDataStart;
        }
        char* entry = sub_.data() + 12 + subEntries_ * 5;
        entry[0] = static_cast<char>(subNext_ / 16);
        entry[1] = static_cast<char>(chunks);
        PutLe16(entry + 2, 1);
        entry[4] = static_cast<char>(stored.size() - (chunks - 1) * 16);
        std::memcpy(sub_.data() + subNext_, stored.constData(), stored.size());
        subNext_ += chunks * 16;
        return static_cast<std::uint32_t>(subOffset_) | static_cast<std::uint32_t>(subEntries_++);
    }

    void FlushSmall() {
        if (sub_.isEmpty()) return;
        if (!file_.seek(subOffset_))
            throw EDBEngineError(QStringLiteral("Cannot write memo file %1").arg(file_.fileName()));
        WriteAll(file_, sub_);
        if (!file_.seek(offset_))
            throw EDBEngineError(QStringLiteral("Cannot write memo file %1").arg(file_.fileName()));
        sub_.clear();
    }

    QFile& file_;
    qint64 offset_ = kMbBlock;
    QByteArray sub_;
    qint64 subOffset_ = 0;
    int subEntries_ = 0;
    int subNext_ = kSubDataStart;
};

class Writer : public TableWriter {
public:
    Writer(const QString& path, TableInfo info) : path_(path), info_(std::move(info)) {
        Prepare();
        db_ = &files_.Add(path_);
        if (hasBlobs_)
            mb_ = std::make_unique<MbSink>(files_.Add(SiblingPath(path_, QStringLiteral(".mb"))));
        // Room for the header, written last when the counts are known.
        WriteAll(*db_, QByteArray(HeaderBytes(0, 0).size(), '\0'));
        sink_ = std::make_unique<BlockSink>(*db_, blockSize_, recordSize_);
    }

    void Append(const Record& record) override {
        ++recordNumber_;
        CheckRecordWidth(path_, record, info_.fields.size(), recordNumber_);
        std::memset(buffer_.data(), 0, recordSize_);
        for (size_t i = 0; i < record.size(); ++i) Encode(static_cast<int>(i), record[i]);
        if (info_.keyFieldCount > 0)
            keyed_.append(buffer_);
        else
            sink_->Add(buffer_.constData());
    }

    void Commit() override {
        if (info_.keyFieldCount > 0) WriteKeyed();
        if (mb_) mb_->Finish();
        const int blocks = sink_->Finish();
        const QByteArray header = HeaderBytes(recordNumber_, blocks);
        if (!db_->seek(0))
            throw EDBEngineError(QStringLiteral("Cannot write table file %1").arg(path_));
        WriteAll(*db_, header);
        QString pxPath;
        if (info_.keyFieldCount > 0) {
            pxPath = SiblingPath(path_, QStringLiteral(".px"));
            WriteIndex(files_.Add(pxPath));
        }
        // A file of the old table that the new one no longer has would
        // describe data that is gone.
        if (!hasBlobs_) files_.Remove(SiblingPath(path_, QStringLiteral(".mb")));
        if (info_.keyFieldCount == 0) files_.Remove(SiblingPath(path_, QStringLiteral(".px")));
        files_.Commit();
    }

private:
    void Prepare() {
        if (info_.fields.empty() || info_.fields.size() > 255)
            throw EDBEngineError(
                QStringLiteral("Cannot create table %1: a table has 1 to 255 fields.").arg(path_));
        if (info_.keyFieldCount < 0 || info_.keyFieldCount > static_cast<int>(info_.fields.size()))
            throw EDBEngineError(
                QStringLiteral("Cannot create table %1: the key has more fields than the table.")
                    .arg(path_));
        if (!rtl::IsSupportedCodePage(info_.codePage)) info_.codePage = 1251;
        int needVersion = 30;
        const bool chosen = info_.version != 0;
        for (int i = 0; i < static_cast<int>(info_.fields.size()); ++i) {
            FieldDef& f = info_.fields[i];
            // A field of a Paradox header (a rewrite's) keeps its own sizes.
            const bool described = f.nativeType != 0;
            if (!described) f.nativeType = TypeForField(f.type);
            const int type = f.nativeType;
            if (FieldTypeOf(type) == ftUnknown)
                throw EDBEngineError(
                    QStringLiteral(
                        "Cannot create table %1: field %2 has a type Paradox tables do not have.")
                        .arg(path_, f.name));
            f.type = FieldTypeOf(type);
            QByteArray name;
            if (f.name.isEmpty() || f.name.size() > 25 ||
                !EncodeText(f.name, info_.codePage, name) || name.contains('\0'))
                throw EDBEngineError(
                    QStringLiteral("Cannot create table %1: field name \"%2\" is not allowed (1 to "
                                   "25 characters of the table's code page).")
                        .arg(path_, f.name));
            for (int j = 0; j < i; ++j)
                if (info_.fields[j].name.compare(f.name, Qt::CaseInsensitive) == 0)
                    throw EDBEngineError(
                        QStringLiteral("Cannot create table %1: field name %2 is used twice.")
                            .arg(path_, f.name));
            int bytes = 0;
            switch (type) {
                case kAlpha:
                case kBytes:
                    if (f.size < 1 || f.size > 255)
                        throw EDBEngineError(
                            QStringLiteral(
                                "Cannot create table %1: field %2 needs a size of 1 to 255.")
                                .arg(path_, f.name));
                    bytes = f.size;
                    break;
                case kBcd:
                    if (f.decimals < 0 || f.decimals > kBcdDigits)
                        throw EDBEngineError(
                            QStringLiteral(
                                "Cannot create table %1: field %2 needs 0 to 32 decimals.")
                                .arg(path_, f.name));
                    f.size = kBcdDigits;
                    bytes = kBcdBytes;
                    break;
                default:
                    if (IsBlobType(type)) {
                        // The size is how many bytes of the value the record
                        // keeps beside the reference to the .mb file: ten
                        // for a field given by its type alone, as many as
                        // it had (none included) for one of a header.
                        if (f.size == 0 && !described) f.size = 10;
                        if (f.size < 0 || f.size > 240)
                            throw EDBEngineError(
                                QStringLiteral(
                                    "Cannot create table %1: field %2 needs a size of 0 to 240.")
                                    .arg(path_, f.name));
                        bytes = f.size + 10;
                        hasBlobs_ = true;
                    } else {
                        bytes = type == kShort                                                 ? 2
                                : type == kLogical                                             ? 1
                                : (type == kNumber || type == kCurrency || type == kTimestamp) ? 8
                                                                                               : 4;
                        f.size = type == kShort ? 2 : bytes;
                        f.decimals = 0;
                    }
            }
            if (type != kBcd) f.decimals = 0;
            columns_.push_back(Column{type, recordSize_, bytes});
            recordSize_ += bytes;
            needVersion = std::max(needVersion, VersionOfType(type));
        }
        if (!chosen) info_.version = 70;
        if (info_.version < needVersion)
            throw EDBEngineError(QStringLiteral("Cannot create table %1: its fields need a Paradox "
                                                "table of version %2 or later.")
                                     .arg(path_)
                                     .arg(needVersion / 10.0, 0, 'f', 1));
        // The block size asked for (a rewrite keeps the table's), else 4 KB,
        // doubled until a record fits.
        if (info_.blockSize != 0 &&
            (info_.blockSize % 1024 != 0 || info_.blockSize < 1024 || info_.blockSize > 32768))
            throw EDBEngineError(
                QStringLiteral("Cannot create table %1: the block size %2 is not allowed.")
                    .arg(path_)
                    .arg(info_.blockSize));
        blockSize_ = info_.blockSize != 0 ? info_.blockSize : 4096;
        while (info_.blockSize == 0 && recordSize_ > blockSize_ - kBlockHeader &&
               blockSize_ < 32768)
            blockSize_ *= 2;
        // A record count given in advance lets a large table of version 7
        // get blocks big enough for all of it.
        while (info_.blockSize == 0 && info_.version >= 70 && blockSize_ < 32768 &&
               static_cast<qint64>((blockSize_ - kBlockHeader) / recordSize_) * 0xFFFF <
                   info_.recordCount)
            blockSize_ *= 2;
        if (recordSize_ > blockSize_ - kBlockHeader || (info_.version < 70 && blockSize_ > 4096))
            throw EDBEngineError(
                QStringLiteral("Cannot create table %1: its records are too long for its blocks.")
                    .arg(path_));
        info_.blockSize = blockSize_;
        buffer_.resize(recordSize_);
    }

    QByteArray HeaderBytes(qint64 records, int blocks) const {
        return BuildHeader(info_, columns_, info_.keyFieldCount > 0 ? kKeyedTable : kUnkeyedTable,
                           recordSize_, blockSize_ / 1024, records, blocks, autoInc_, 0,
                           QFileInfo(path_).fileName());
    }

    [[noreturn]] void Refuse(int field, const QString& what) const {
        ThrowValue(path_, info_.fields[field].name, recordNumber_, what);
    }
    [[noreturn]] void WrongKind(int field, const Value& v) const {
        Refuse(field,
               QStringLiteral("%1 does not go into a field of this type").arg(KindName(v.Kind())));
    }

    void Encode(int i, const Value& v) {
        if (v.IsNull()) return;
        const Column& c = columns_[i];
        char* p = buffer_.data() + c.offset;
        switch (c.type) {
            case kAlpha: {
                const QString* text = TextOf(v);
                if (!text) WrongKind(i, v);
                if (!EncodeText(*text, info_.codePage, scratch_))
                    Refuse(i, QStringLiteral("the text has a character that code page %1 lacks")
                                  .arg(info_.codePage));
                if (scratch_.size() > c.bytes)
                    Refuse(i, QStringLiteral("the text is longer than %1 characters").arg(c.bytes));
                std::memcpy(p, scratch_.constData(), scratch_.size());
                return;
            }
            case kShort: {
                const auto n = IntegerOf(v);
                if (!n) WrongKind(i, v);
                if (*n < -32767 || *n > 32767)
                    Refuse(i, QStringLiteral("%1 is out of range").arg(*n));
                const auto bits =
                    static_cast<std::uint16_t>(static_cast<std::uint16_t>(*n) ^ 0x8000);
                p[0] = static_cast<char>(bits >> 8);
                p[1] = static_cast<char>(bits);
                return;
            }
            case kLong:
            case kAutoInc: {
                const auto n = IntegerOf(v);
                if (!n) WrongKind(i, v);
                if (*n < -2147483647 || *n > 2147483647)
                    Refuse(i, QStringLiteral("%1 is out of range").arg(*n));
                if (c.type == kAutoInc) autoInc_ = std::max(autoInc_, *n);
                PutBe32(p, EncodeLong(static_cast<qint32>(*n)));
                return;
            }
            case kNumber:
            case kCurrency: {
                const auto d = NumberOf(v);
                if (!d) WrongKind(i, v);
                PutBe64(p, EncodeDouble(*d));
                return;
            }
            case kDate: {
                const auto day = DayOf(v);
                if (!day) WrongKind(i, v);
                const double stored = *day + kDayOffset;
                if (stored < 1 || stored > 2147483647.0)
                    Refuse(i, QStringLiteral("the date is out of range"));
                PutBe32(p, EncodeLong(static_cast<qint32>(stored)));
                return;
            }
            case kTime: {
                const auto ms = MsOfDayOf(v);
                if (!ms) WrongKind(i, v);
                PutBe32(p, EncodeLong(static_cast<qint32>(*ms)));
                return;
            }
            case kTimestamp: {
                const auto day = DayOf(v);
                if (!day) WrongKind(i, v);
                const double ms =
                    (*day + kDayOffset) * kMsPerDay + static_cast<double>(MsOfDayOf(v).value_or(0));
                if (!(ms >= kMsPerDay)) Refuse(i, QStringLiteral("the date is out of range"));
                PutBe64(p, EncodeDouble(ms));
                return;
            }
            case kLogical:
                if (v.Kind() != ValueKind::Bool && v.Kind() != ValueKind::Int) WrongKind(i, v);
                p[0] = static_cast<char>(v.AsInt() ? 0x81 : 0x80);
                return;
            case kBcd: {
                QString text;
                if (v.Kind() == ValueKind::Bcd || v.Kind() == ValueKind::Text)
                    text = v.AsText();
                else if (v.Kind() == ValueKind::Int)
                    text = QString::number(v.AsInt());
                else if (const auto d = NumberOf(v))
                    text = QString::number(*d, 'f', info_.fields[i].decimals);
                else
                    WrongKind(i, v);
                if (const auto error = EncodeBcd(text, info_.fields[i].decimals, p))
                    Refuse(i, *error);
                return;
            }
            case kBytes:
                if (!v.IsBinary()) WrongKind(i, v);
                if (v.AsBytes().size() > c.bytes)
                    Refuse(i, QStringLiteral("the data is longer than %1 bytes").arg(c.bytes));
                std::memcpy(p, v.AsBytes().constData(), v.AsBytes().size());
                return;
            default:
                return EncodeBlob(i, c, v, p);
        }
    }

    void EncodeBlob(int i, const Column& c, const Value& v, char* p) {
        const QByteArray* data = nullptr;
        if (c.type == kMemo) {
            const QString* text = TextOf(v);
            if (!text) WrongKind(i, v);
            if (!EncodeText(*text, info_.codePage, scratch_))
                Refuse(i, QStringLiteral("the memo has a character that code page %1 lacks")
                              .arg(info_.codePage));
            data = &scratch_;
        } else {
            if (!v.IsBinary()) WrongKind(i, v);
            data = &v.AsBytes();
        }
        if (data->isEmpty()) return;
        if (data->size() > 0x7FFFFFF0) Refuse(i, QStringLiteral("the value is too large"));
        const int leader = c.bytes - 10;
        const bool graphic = c.type == kGraphic;
        std::memcpy(p, data->constData(), std::min<qsizetype>(leader, data->size()));
        char* pointer = p + leader;
        const auto length = static_cast<std::uint32_t>(data->size() + (graphic ? 8 : 0));
        if (data->size() > leader) {
            PutLe32(pointer, mb_->Put(*data, graphic));
            PutLe16(pointer + 8, 1);
        }
        PutLe32(pointer + 4, length);
    }

    int KeyBytes() const {
        int n = 0;
        for (int k = 0; k < info_.keyFieldCount; ++k) n += columns_[k].bytes;
        return n;
    }

    void WriteKeyed() {
        const qint64 count = keyed_.size() / recordSize_;
        const int keyBytes = KeyBytes();
        std::vector<qint64> order(count);
        std::iota(order.begin(), order.end(), 0);
        const char* base = keyed_.constData();
        // The encodings compare like the values, so the key's bytes give
        // the key order.
        std::stable_sort(order.begin(), order.end(), [&](qint64 a, qint64 b) {
            return std::memcmp(base + a * recordSize_, base + b * recordSize_, keyBytes) < 0;
        });
        for (qint64 i = 1; i < count; ++i) {
            if (std::memcmp(base + order[i - 1] * recordSize_, base + order[i] * recordSize_,
                            keyBytes) == 0)
                throw EDBEngineError(QStringLiteral("Cannot write table %1: record %2 has the same "
                                                    "key as record %3 (key violation).")
                                         .arg(path_)
                                         .arg(std::max(order[i], order[i - 1]) + 1)
                                         .arg(std::min(order[i], order[i - 1]) + 1));
        }
        for (qint64 r : order) sink_->Add(base + r * recordSize_);
        keyed_.clear();
    }

    // The primary index: one entry per data block (its first key, the
    // block number and its record count), and above that level as many
    // levels as it takes to end in one root block, which comes first.
    void WriteIndex(QFile& px) {
        const int keyBytes = KeyBytes();
        const int entryBytes = keyBytes + 6;
        const int perBlock = (blockSize_ - kBlockHeader) / entryBytes;
        if (perBlock < 2)
            throw EDBEngineError(
                QStringLiteral("Cannot write table %1: its key is too long.").arg(path_));
        struct Entry {
            QByteArray key;
            int count;
        };
        std::vector<std::vector<Entry>> levels;
        std::vector<Entry> level;
        const auto& firsts = sink_->FirstRecords();
        for (size_t b = 0; b < firsts.size(); ++b)
            level.push_back({firsts[b].left(keyBytes), sink_->Counts()[b]});
        levels.push_back(level);
        while (levels.back().size() > static_cast<size_t>(perBlock)) {
            std::vector<Entry> up;
            const auto& below = levels.back();
            for (size_t i = 0; i < below.size(); i += perBlock) {
                int sum = 0;
                for (size_t j = i; j < std::min(below.size(), i + perBlock); ++j)
                    sum += below[j].count;
                up.push_back({below[i].key, sum});
            }
            levels.push_back(up);
        }
        if (level.empty()) levels.clear();
        // Physical blocks: the root first, then each level below it.
        std::vector<int> firstBlockOfLevel(levels.size());
        int blocks = 0;
        for (int l = static_cast<int>(levels.size()) - 1; l >= 0; --l) {
            firstBlockOfLevel[l] = blocks + 1;
            blocks += static_cast<int>((levels[l].size() + perBlock - 1) / perBlock);
        }
        qint64 entries = 0;
        for (const auto& l : levels) entries += static_cast<qint64>(l.size());
        TableInfo keyInfo = info_;
        keyInfo.fields.resize(info_.keyFieldCount);
        std::vector<Column> keyColumns(columns_.begin(), columns_.begin() + info_.keyFieldCount);
        WriteAll(px, BuildHeader(keyInfo, keyColumns, kPrimaryIndex, entryBytes, blockSize_ / 1024,
                                 entries, blocks, 0, static_cast<int>(levels.size()),
                                 QFileInfo(path_).fileName()));
        int written = 0;
        QByteArray block(blockSize_, '\0');
        for (int l = static_cast<int>(levels.size()) - 1; l >= 0; --l) {
            const auto& entriesOfLevel = levels[l];
            for (size_t i = 0; i < entriesOfLevel.size(); i += perBlock) {
                block.fill('\0');
                const int n =
                    static_cast<int>(std::min<size_t>(perBlock, entriesOfLevel.size() - i));
                ++written;
                char* b = block.data();
                PutLe16(b, written == blocks ? 0 : written + 1);
                PutLe16(b + 2, written - 1);
                PutLe16(b + 4, static_cast<std::uint16_t>((n - 1) * entryBytes));
                for (int j = 0; j < n; ++j) {
                    const Entry& e = entriesOfLevel[i + j];
                    char* rec = b + kBlockHeader + j * entryBytes;
                    std::memcpy(rec, e.key.constData(), keyBytes);
                    // Level 1 points at data blocks, higher levels at the
                    // index blocks of the level below.
                    const int target = l == 0
                                           ? static_cast<int>(i + j) + 1
                                           : firstBlockOfLevel[l - 1] + static_cast<int>((i + j));
                    const auto put16 = [](char* at, int v) {
                        const auto bits =
                            static_cast<std::uint16_t>(static_cast<std::uint16_t>(v) ^ 0x8000);
                        at[0] = static_cast<char>(bits >> 8);
                        at[1] = static_cast<char>(bits);
                    };
                    put16(rec + keyBytes, target);
                    put16(rec + keyBytes + 2, std::min(e.count, 32767));
                    put16(rec + keyBytes + 4, 0);
                }
                WriteAll(px, block);
            }
        }
    }

    QString path_;
    TableInfo info_;
    std::vector<Column> columns_;
    int recordSize_ = 0;
    int blockSize_ = 4096;
    bool hasBlobs_ = false;
    qint64 autoInc_ = 0;
    FileSet files_;
    QFile* db_ = nullptr;
    std::unique_ptr<MbSink> mb_;
    std::unique_ptr<BlockSink> sink_;
    QByteArray buffer_;
    QByteArray scratch_;
    QByteArray keyed_;
    qint64 recordNumber_ = 0;
};

}  // namespace

std::unique_ptr<TableWriter> OpenWriter(const QString& path, const TableInfo& info) {
    return std::make_unique<Writer>(path, info);
}

}  // namespace tables::paradox
