// One record written in place under a journal of the bytes it replaces.
#include "engine/local/RecordPatch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstring>

#include "engine/local/FileCatalog.h"
#include "engine/local/TableData.h"
#include "engine/local/TableValues.h"
#include "rtl/Exceptions.h"
#include "rtl/Paths.h"
#include "tables/FileSupport.h"
#include "tables/ParadoxTable.h"
#include "tables/TableLock.h"

namespace engine {

namespace {

// Overwrites chosen fields of one record inside a Paradox or dBASE file, without rewriting the
// table. RecordPatcher::patch takes the lock, undoes an interrupted write, finds the record
// through readLayout and offsetOf, and gets the new field bytes from encode, which writes the
// record to a temporary table. The old bytes must be on disk in a journal before the table is
// touched, and the journal goes only after the table is synced. When patch returns false it has
// not written the record.
constexpr char kMagic[4] = {'Q', 'G', 'J', '1'};

// Bytes of the table at offset: as they are, and as the write makes them.
struct Span {
    qint64 offset = 0;
    QByteArray old;
    // As long as old, so that putting old back covers every byte written. Spans read from a
    // journal leave it empty, as they serve only to undo.
    QByteArray next;
};

QByteArray Native(const QString& path) {
    return QFile::encodeName(path);
}

// An open file descriptor, closed with its scope.
class Fd {
public:
    // A failed open leaves a negative descriptor, to be tested with operator bool before get is
    // used. O_CLOEXEC keeps the descriptor from programs started by this one.
    Fd(const QString& path, int flags, mode_t mode = 0644)
        : fd_(::open(Native(path).constData(), flags | O_CLOEXEC, mode)) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    // Two copies would close the same descriptor twice.
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    explicit operator bool() const { return fd_ >= 0; }
    int get() const { return fd_; }

private:
    int fd_;
};

// pwrite may take fewer bytes than asked, so the rest is tried again from where it stopped. On
// false a part may already be in the file.
bool WriteAt(int fd, const char* data, qint64 size, qint64 offset) {
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, static_cast<size_t>(size), offset);
        if (n <= 0) return false;
        data += n;
        size -= n;
        offset += n;
    }
    return true;
}

bool ReadAt(int fd, char* data, qint64 size, qint64 offset) {
    while (size > 0) {
        const ssize_t n = ::pread(fd, data, static_cast<size_t>(size), offset);
        // Zero means the end of the file: a range reaching past it fails as a whole.
        if (n <= 0) return false;
        data += n;
        size -= n;
        offset += n;
    }
    return true;
}

// The contents of such fields lie in a companion file, so the bytes of the record alone cannot
// carry a new value.
bool IsMemoKind(TFieldType t) {
    return StorageClassOf(t) == StorageClass::Blob || t == ftMemo || t == ftFmtMemo;
}

// The fields of a dBASE header (32-byte descriptors), as offset and bytes;
// empty for a header of another kind.
std::vector<std::pair<int, int>> DbaseFields(const QByteArray& h, qint64& recordSize,
                                             qint64& dataStart) {
    std::vector<std::pair<int, int>> fields;
    if (h.size() < 33) return {};
    const auto* u = reinterpret_cast<const unsigned char*>(h.constData());
    // dBASE 7 describes its fields in 48 bytes.
    if ((u[0] & 0x07) == 0x04) return {};
    dataStart = tables::Le16(h.constData() + 8);
    recordSize = tables::Le16(h.constData() + 10);
    int offset = 1;  // the deletion mark
    for (qint64 pos = 32; pos + 32 <= h.size() && u[pos] != 0x0D; pos += 32) {
        const int length = u[pos + 16];
        fields.emplace_back(offset, length);
        offset += length;
    }
    // The lengths must add up to the record size in the header. Fields of 10 and 5 bytes lie at 1
    // and 11 and need a record size of 16; otherwise the offsets cannot be relied on.
    if (offset != recordSize) return {};
    return fields;
}

}  // namespace

QString RecordJournalPath(const QString& path) {
    return path + QStringLiteral(".qgj");
}

namespace {

// The journal: magic, span count, per span its offset, length and old
// bytes, then a checksum of all that.
QByteArray JournalOf(const std::vector<Span>& spans) {
    // One span of 10 old bytes makes 38 bytes: 4 magic, 4 count, 8 offset, 4 length, 10 old and 8
    // checksum.
    QByteArray j(kMagic, 4);
    char n[8];
    tables::PutLe32(n, static_cast<std::uint32_t>(spans.size()));
    j.append(n, 4);
    for (const Span& s : spans) {
        tables::PutLe64(n, static_cast<std::uint64_t>(s.offset));
        j.append(n, 8);
        tables::PutLe32(n, static_cast<std::uint32_t>(s.old.size()));
        j.append(n, 4);
        j += s.old;
    }
    tables::PutLe64(n, tables::Fnv1a(j.constData(), j.size()));
    j.append(n, 8);
    return j;
}

// The spans of a whole journal; none for one cut short.
std::vector<Span> SpansOf(const QByteArray& j) {
    // 16 bytes are the magic, the count and the checksum, the least a whole journal can have.
    if (j.size() < 16 || std::memcmp(j.constData(), kMagic, 4) != 0) return {};
    const qint64 body = j.size() - 8;
    // The checksum stands last and covers all before it, so a journal only partly on disk does not
    // match.
    if (tables::Le64(j.constData() + body) != tables::Fnv1a(j.constData(), body)) return {};
    std::vector<Span> spans;
    qint64 at = 8;
    for (std::uint32_t i = 0, n = tables::Le32(j.constData() + 4); i < n; ++i) {
        if (at + 12 > body) return {};
        Span s;
        s.offset = static_cast<qint64>(tables::Le64(j.constData() + at));
        const qint64 length = tables::Le32(j.constData() + at + 8);
        at += 12;
        // Compared with what is left before the checksum, so a span cannot reach into it.
        if (length > body - at) return {};
        s.old = j.mid(at, length);
        at += length;
        spans.push_back(std::move(s));
    }
    return spans;
}

// The flag picks the direction: true puts the old bytes back, false writes the new ones. Success
// includes the fsync, on which callers rely before they remove the journal.
bool WriteSpans(int fd, const std::vector<Span>& spans, bool old) {
    for (const Span& s : spans) {
        const QByteArray& bytes = old ? s.old : s.next;
        if (!WriteAt(fd, bytes.constData(), bytes.size(), s.offset)) return false;
    }
    return ::fsync(fd) == 0;
}

}  // namespace

// Can be repeated: it writes the same old bytes to the same places, so a crash halfway only means
// doing it again at the next call.
void RecoverRecordWrite(const QString& path) {
    const QString journal = RecordJournalPath(path);
    if (!QFileInfo::exists(journal)) return;
    QFile file(journal);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly)) bytes = file.readAll();
    file.close();
    // A journal cut short was never followed by a write to the table.
    if (const auto spans = SpansOf(bytes); !spans.empty()) {
        const Fd table(path, O_WRONLY);
        // Throws before the journal is removed, so a later call can try again.
        if (!table || !WriteSpans(table.get(), spans, true))
            throw EDBEngineError(
                QStringLiteral("Table %1: an interrupted record write cannot be undone").arg(path));
    }
    ::unlink(Native(journal).constData());
    tables::SyncFolder(rtl::FileFolder(path));
}

bool RecordPatcher::readLayout() {
    layout_ = {};
    // Taken before the file is read, so a change during the reading shows as another stamp at the
    // next patch.
    layout_.version = FileStamp(path_);
    const QString ext = QFileInfo(path_).suffix().toLower();
    // Index files that record values (secondary indexes, dBASE indexes)
    // would be left wrong.
    for (const QString& f : TableFiles(path_)) {
        // A .px index holds key values and may stay, since key fields of a Paradox table are never
        // patched. A companion file not named here makes the whole patch impossible.
        const QString e = QFileInfo(f).suffix().toLower();
        if (e == QLatin1String("px") || e == QLatin1String("mb") || e == QLatin1String("dbt") ||
            e == QLatin1String("fpt") || e == QLatin1String("val") || e == QLatin1String("tv") ||
            e == QLatin1String("fam") || f == path_)
            continue;
        return false;
    }
    const Fd fd(path_, O_RDONLY);
    if (!fd) return false;
    if (ext == QLatin1String("db")) {
        const tables::paradox::Header header = tables::paradox::ReadHeader(path_, 1251);
        layout_.paradox = true;
        layout_.recordSize = header.recordSize;
        for (size_t i = 0; i < header.columns.size(); ++i) {
            layout_.fields.emplace_back(header.columns[i].offset, header.columns[i].bytes);
            // With a key of two fields, columns 0 and 1 are refused: a new key value could move
            // the record and would no longer match the index.
            layout_.inPlace.push_back(!IsMemoKind(header.info.fields[i].type) &&
                                      static_cast<int>(i) >= header.info.keyFieldCount);
        }
        // The chain of data blocks, as the reader follows it.
        std::vector<char> seen(static_cast<size_t>(header.fileBlocks) + 1, 0);
        qint64 row = 0;
        for (int n = header.firstBlock; n != 0;) {
            // Blocks count from 1 and 0 ends the chain. A block met twice would make the loop run
            // for ever, so a broken chain gives up the layout.
            if (n < 0 || n > header.fileBlocks || seen[static_cast<size_t>(n)]) return false;
            seen[static_cast<size_t>(n)] = 1;
            // Block 1 follows the header directly: with a header of 2048 bytes and blocks of 4096,
            // block 3 starts at 10240.
            const qint64 at = header.headerSize + static_cast<qint64>(n - 1) * header.blockSize;
            char head[tables::paradox::kBlockHeader];
            if (!ReadAt(fd.get(), head, sizeof head, at)) return false;
            const int used = static_cast<std::int16_t>(tables::Le16(head + 4));
            const int capacity =
                (header.blockSize - tables::paradox::kBlockHeader) / header.recordSize;
            // The word gives the offset of the last record, not a count, and is negative for an
            // empty block. With records of 100 bytes, 200 means three records and 0 means one.
            int records = used < 0 ? 0 : used / header.recordSize + 1;
            if (records > capacity) records = 0;
            layout_.blocks.emplace_back(at + tables::paradox::kBlockHeader, row);
            row += records;
            n = tables::Le16(head);
        }
        // An end mark whose row is the total number of records; offsetOf checks the index against
        // it and never uses its offset.
        layout_.blocks.emplace_back(0, row);
        return true;
    }
    if (ext != QLatin1String("dbf")) return false;
    const QByteArray head = tables::ReadFileBytes(path_, 0x10000);
    if (head.size() < 32 || (head[28] & 0x01)) return false;
    layout_.fields = DbaseFields(head, layout_.recordSize, layout_.dataStart);
    if (layout_.fields.empty()) return false;
    const auto info = tables::OpenTable(path_)->Info();
    for (const auto& f : info.fields) layout_.inPlace.push_back(!IsMemoKind(f.type));
    // The offsets come from the header and the types from the table reader; they are paired by
    // position, so the counts must agree.
    if (layout_.inPlace.size() != layout_.fields.size()) return false;
    layout_.physicalRecords = tables::Le32(head.constData() + 4);
    // The deletion marks, read in large runs.
    constexpr qint64 kRun = 1 << 20;
    // With records of 100 bytes a run holds 10485 of them; the lower limit of one keeps the loop
    // moving.
    const qint64 perRun = std::max<qint64>(1, kRun / layout_.recordSize);
    QByteArray run;
    for (qint64 first = 0; first < layout_.physicalRecords; first += perRun) {
        const qint64 count = std::min(perRun, layout_.physicalRecords - first);
        run.resize(count * layout_.recordSize);
        if (!ReadAt(fd.get(), run.data(), run.size(),
                    layout_.dataStart + first * layout_.recordSize))
            return false;
        // The first byte of a record is its deletion mark. The numbers are collected in rising
        // order, which offsetOf needs.
        for (qint64 i = 0; i < count; ++i)
            if (run[i * layout_.recordSize] == '*') layout_.deleted.push_back(first + i);
    }
    return true;
}

qint64 RecordPatcher::offsetOf(qint64 index) const {
    if (index < 0) return -1;
    if (layout_.paradox) {
        const auto& b = layout_.blocks;
        if (b.empty() || index >= b.back().second) return -1;
        // The last block whose first row is at or before index.
        auto it =
            std::upper_bound(b.begin(), b.end() - 1, index,
                             [](qint64 row, const auto& block) { return row < block.second; });
        // The search finds the first block starting after index, so the one before it holds the
        // row. An empty block shares its row with the next: for blocks at rows 0, 10 and 10 with
        // 25 records, index 12 falls in the second block at 10, as its record 2. The first block
        // starts at row 0, so there is always one to step back to.
        --it;
        return it->first + (index - it->second) * layout_.recordSize;
    }
    qint64 physical = index;
    // The index counts only records not deleted, so each deleted one at or before the place pushes
    // it one further. With 1 and 2 deleted, index 1 becomes 2 and then 3.
    for (const qint64 d : layout_.deleted) {
        if (d > physical) break;
        ++physical;
    }
    if (physical >= layout_.physicalRecords) return -1;
    return layout_.dataStart + physical * layout_.recordSize;
}

// Leaves the coding of values to the table writer, so the bytes match what a full rewrite stores.
// Returns no bytes when the temporary table is not laid out like the real one.
QByteArray RecordPatcher::encode(const Record& record) const {
    tables::TableInfo info = layout_.paradox ? tables::paradox::ReadHeader(path_, 1251).info
                                             : tables::OpenTable(path_)->Info();
    // The record below leaves the key fields of a Paradox table unset, so the temporary table is
    // made without a key.
    info.keyFieldCount = 0;
    info.recordCount = 1;
    const QTemporaryDir dir;
    if (!dir.isValid()) return {};
    const QString tmp = QDir(dir.path()).filePath(QFileInfo(path_).fileName());
    tables::Record out(info.fields.size());
    for (size_t i = 0; i < out.size(); ++i)
        if (layout_.inPlace[i] && i < record.size())
            out[i] = ToTableValue(record[i], info.fields[i]);
    {
        auto writer = tables::CreateTable(tmp, info);
        writer->Append(out);
        writer->Commit();
    }
    if (layout_.paradox) {
        const auto header = tables::paradox::ReadHeader(tmp, 1251);
        // patch copies by the offsets of the real table, so another layout here would put bytes
        // into the wrong fields.
        if (header.recordSize != layout_.recordSize ||
            header.columns.size() != layout_.fields.size())
            return {};
        for (size_t i = 0; i < header.columns.size(); ++i)
            if (std::make_pair(header.columns[i].offset, header.columns[i].bytes) !=
                layout_.fields[i])
                return {};
        QFile f(tmp);
        if (!f.open(QIODevice::ReadOnly) ||
            !f.seek(header.headerSize + tables::paradox::kBlockHeader))
            return {};
        // The only record starts right after the file header and the header of the first block.
        const QByteArray bytes = f.read(layout_.recordSize);
        return bytes.size() == layout_.recordSize ? bytes : QByteArray();
    }
    const QByteArray head = tables::ReadFileBytes(tmp, 0x10000);
    qint64 size = 0, start = 0;
    // The call on the left fills size and start, which are read only after it.
    if (DbaseFields(head, size, start) != layout_.fields || size != layout_.recordSize) return {};
    QFile f(tmp);
    if (!f.open(QIODevice::ReadOnly) || !f.seek(start)) return {};
    const QByteArray bytes = f.read(layout_.recordSize);
    return bytes.size() == layout_.recordSize ? bytes : QByteArray();
}

bool RecordPatcher::patch(qint64 index, const Record& record, const std::vector<int>& columns) {
    if (columns.empty()) return false;
    // Readers in other programs never meet a record half written.
    const tables::TableLock replacing(path_, tables::LockKind::ReplaceFiles);
    // Has to run under the lock and before the stamp and the old bytes are read, or a half-written
    // record would be taken for the true state.
    RecoverRecordWrite(path_);
    if (!layoutRead_ || layout_.version != FileStamp(path_)) {
        // Cleared first, so a layout that could not be read in full is not used by the next call.
        layoutRead_ = false;
        if (!readLayout()) return false;
        layoutRead_ = true;
    }
    int first = static_cast<int>(layout_.recordSize), end = 0;
    for (const int c : columns) {
        // One column that cannot be patched refuses them all, before anything is written.
        if (c < 0 || static_cast<size_t>(c) >= layout_.fields.size() ||
            !layout_.inPlace[static_cast<size_t>(c)])
            return false;
        const auto [offset, bytes] = layout_.fields[static_cast<size_t>(c)];
        first = std::min(first, offset);
        end = std::max(end, offset + bytes);
    }
    const qint64 at = offsetOf(index);
    if (at < 0) return false;
    const QByteArray encoded = encode(record);
    if (encoded.isEmpty()) return false;

    const Fd table(path_, O_RDWR);
    if (!table) return false;
    // The span runs from the first changed field to the end of the last: fields at 11 with 5 bytes
    // and at 30 with 4 give 23 bytes from 11 to 34.
    const qint64 length = end - first;
    QByteArray old(length, '\0');
    if (!ReadAt(table.get(), old.data(), length, at + first))
        throw EDBEngineError(QStringLiteral("Cannot read table %1").arg(path_));
    // The new bytes: the changed fields encoded, the fields between them
    // as the file has them.
    QByteArray next = old;
    for (const int c : columns) {
        const auto [offset, bytes] = layout_.fields[static_cast<size_t>(c)];
        std::memcpy(next.data() + (offset - first), encoded.constData() + offset,
                    static_cast<size_t>(bytes));
    }
    // Nothing to change counts as done, with no journal and the date in the header left alone.
    if (next == old) return true;

    std::vector<Span> spans{{at + first, old, next}};
    // A dBASE header says when the table last changed, as a rewrite does.
    if (!layout_.paradox) {
        const QDate today = QDate::currentDate();
        QByteArray date(3, '\0');
        // The year is stored as years since 1900, so 2025 becomes 125.
        date[0] = static_cast<char>(today.year() - 1900);
        date[1] = static_cast<char>(today.month());
        date[2] = static_cast<char>(today.day());
        QByteArray was(3, '\0');
        // The date is a span of its own in the same journal, so it is undone together with the
        // record. If it cannot be read, the record is still written without it.
        if (ReadAt(table.get(), was.data(), 3, 1) && was != date) spans.push_back({1, was, date});
    }

    const QString journal = RecordJournalPath(path_);
    {
        const QByteArray entry = JournalOf(spans);
        const Fd j(journal, O_WRONLY | O_CREAT | O_TRUNC);
        if (!j || !WriteAt(j.get(), entry.constData(), entry.size(), 0) || ::fsync(j.get()) != 0) {
            ::unlink(Native(journal).constData());
            return false;  // the table untouched: the whole rewrite may still work
        }
    }
    // Makes the journal's name in the folder last as well as its bytes. Without this a crash
    // during the write below could leave a half-written record and no journal to undo it.
    tables::SyncFolder(rtl::FileFolder(path_));
    // Called when the journal is complete and the table still unchanged.
    if (writePoint_) writePoint_(path_, at + first, length);
    if (!WriteSpans(table.get(), spans, false)) {
        // Put back what may have reached the file; the journal stays for
        // the next open when even that fails.
        if (WriteSpans(table.get(), spans, true)) {
            ::unlink(Native(journal).constData());
            tables::SyncFolder(rtl::FileFolder(path_));
        }
        throw EDBEngineError(QStringLiteral("Cannot write table %1").arg(path_));
    }
    ::unlink(Native(journal).constData());
    // A journal that came back after a crash would undo a post that was
    // reported done.
    tables::SyncFolder(rtl::FileFolder(path_));
    // This write changed the stamp but moved no record, so the layout stays valid and the next
    // patch need not read it again.
    layout_.version = FileStamp(path_);
    return true;
}

}  // namespace engine
