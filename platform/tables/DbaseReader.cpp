// Reads dBASE tables (III+, IV, 5) and the FoxPro variants (.dbf), with memo
// data from .dbt (dBASE III one-terminator and dBASE IV block layouts) or
// .fpt files. Records are read in runs of about a megabyte (a scan's workers
// each read their own); deleted records are skipped.
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <utility>

#include <unistd.h>

#include "rtl/CodePage.h"
#include "rtl/DateTime.h"
#include "rtl/Exceptions.h"
#include "tables/DbaseFormat.h"
#include "tables/DbaseTable.h"
#include "tables/DecimalField.h"
#include "tables/DigitScan.h"
#include "tables/FileSupport.h"
#include "tables/RecordPipeline.h"

namespace tables::dbase {
namespace {

constexpr qint64 kRunBytes = 1 << 20;

// What each byte of an L field means, looked up rather than compared.
struct Logicals {
    std::uint8_t yes[256] = {};
    std::uint8_t null[256] = {};
    constexpr Logicals() {
        for (std::uint8_t& n : null) n = 1;
        for (const char ch : {'T', 't', 'Y', 'y'}) {
            yes[static_cast<unsigned char>(ch)] = 1;
            null[static_cast<unsigned char>(ch)] = 0;
        }
        for (const char ch : {'F', 'f', 'N', 'n'}) null[static_cast<unsigned char>(ch)] = 0;
    }
};
constexpr Logicals kLogicals;

struct Column {
    char type = 'C';
    int offset = 0;
    int length = 0;
    int decimals = 0;
    int nullBit = -1;     // bit in the FoxPro null flags, or -1
    bool hidden = false;  // FoxPro's system field of null flags
};

// The memo file of a table.
class MemoFile {
public:
    MemoFile(QString path, bool fox) : file_(std::move(path)), fox_(fox) {}

    void Read(quint32 block, QByteArray& out) {
        const qint64 size = Open();
        const qint64 start = static_cast<qint64>(block) * blockSize_;
        if (block == 0 || start >= size)
            Damaged(QStringLiteral("a memo points outside the memo file"));
        char head[8];
        if (fox_) {
            ReadAt(start, head, 8);
            const qint64 length = Be32(head + 4);
            if (length > size - start - 8)
                Damaged(QStringLiteral("a memo runs past the end of the memo file"));
            out.resize(length);
            ReadAt(start + 8, out.data(), length);
            return;
        }
        const qint64 avail = std::min<qint64>(8, size - start);
        ReadAt(start, head, avail);
        if (avail == 8 && static_cast<unsigned char>(head[0]) == 0xFF &&
            static_cast<unsigned char>(head[1]) == 0xFF && head[2] == 0x08 && head[3] == 0x00) {
            const qint64 length = static_cast<qint64>(Le32(head + 4)) - 8;
            if (length < 0 || length > size - start - 8)
                Damaged(QStringLiteral("a memo runs past the end of the memo file"));
            out.resize(length);
            ReadAt(start + 8, out.data(), length);
            return;
        }
        // dBASE III: the text runs to the first end-of-file mark.
        out.clear();
        qint64 at = start;
        char chunk[512];
        while (at < size) {
            const qint64 n = std::min<qint64>(sizeof chunk, size - at);
            ReadAt(at, chunk, n);
            const void* end = std::memchr(chunk, 0x1A, static_cast<size_t>(n));
            if (end) {
                out.append(chunk, static_cast<const char*>(end) - chunk);
                return;
            }
            out.append(chunk, n);
            at += n;
        }
    }

private:
    qint64 Open() {
        if (blockSize_ > 0) return size_;
        size_ = file_.Open();
        char head[32] = {};
        ReadAt(0, head, std::min<qint64>(32, size_));
        if (fox_) {
            blockSize_ =
                (static_cast<unsigned char>(head[6]) << 8) | static_cast<unsigned char>(head[7]);
            if (blockSize_ == 0) blockSize_ = 64;
        } else {
            blockSize_ = Le16(head + 20);
            if (blockSize_ < 64 || blockSize_ % 64 != 0) blockSize_ = 512;
        }
        return size_;
    }
    void ReadAt(qint64 offset, char* data, qint64 length) {
        file_.ReadAt(offset, data, length, QStringLiteral("a memo points outside the memo file"));
    }
    [[noreturn]] void Damaged(const QString& what) const { file_.Damaged(what); }

    SideFile file_;
    bool fox_;
    qint64 size_ = 0;
    int blockSize_ = 0;
};

class Reader : public TableReader, private RecordSource {
public:
    Reader(const QString& path, int defaultCodePage) : path_(path) {
        decoder_ = TextDecoder(ReadHeader(defaultCodePage));
        file_.setFileName(path);
        if (!file_.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            ThrowDamaged(path, file_.errorString());
    }

    bool Next(Record& record) override {
        if (!started_) {
            started_ = true;
            const int threads = memo_ ? 1 : DecodeThreads(threads_, info_.recordCount);
            if (threads > 1)
                pipeline_ = std::make_unique<RecordPipeline>(static_cast<RecordSource&>(*this),
                                                             static_cast<size_t>(recordLength_),
                                                             info_.fields.size(), threads);
        }
        if (pipeline_) return pipeline_->Next(record);
        record.resize(info_.fields.size());
        for (;;) {
            if (next_ >= info_.recordCount) return false;
            if (runAt_ >= runCount_) LoadRun();
            const char* p = run_.constData() + static_cast<qint64>(runAt_) * recordLength_;
            ++runAt_;
            ++next_;
            if (p[0] == '*') continue;
            if (p[0] == 0x1A) {  // an early end-of-file mark: no more records
                next_ = info_.recordCount;
                return false;
            }
            DecodeRecord(p, record);
            return true;
        }
    }

    void Scan(const BatchFunction& each) override {
        const int threads = DecodeThreads(threads_, info_.recordCount);
        if (started_ || memo_ || threads == 1) return TableReader::Scan(each);
        started_ = true;
        RecordPipeline scan(static_cast<RecordSource&>(*this), static_cast<size_t>(recordLength_),
                            info_.fields.size(), threads, &each);
        scan.Finish();
    }

    void ScanBatches(const RecordBatchFunction& each) override {
        if (started_ || memo_) return TableReader::ScanBatches(each);
        started_ = true;
        ScanRawBatches(static_cast<RecordSource&>(*this), static_cast<size_t>(recordLength_),
                       info_.fields.size(), DecodeThreads(threads_, info_.recordCount), each);
    }

private:
    friend class RawBatch<Reader>;

    void GiveBatch(const char* raw, size_t count, qint64 firstRow,
                   const RecordBatchFunction& each) override {
        const RawBatch<Reader> batch(*this, raw, count, firstRow,
                                     static_cast<size_t>(recordLength_), info_.fields.size());
        each(batch);
    }

    void DecodeRecord(const char* p, Record& record) {
        const char* nullFlags = nullColumn_ >= 0 ? p + columns_[nullColumn_].offset : nullptr;
        size_t out = 0;
        for (const Column& c : columns_) {
            if (c.hidden) continue;
            Value& v = record[out++];
            if (nullFlags && c.nullBit >= 0 &&
                (static_cast<unsigned char>(nullFlags[c.nullBit / 8]) >> (c.nullBit % 8)) & 1) {
                v.SetNull();
                continue;
            }
            Decode(c, p + c.offset, v);
        }
    }

    // Copies the next live records from the runs read, a span of
    // neighbours at a time. A file cut short after some records is raised
    // by the next call, once those are decoded.
    size_t Fill(std::vector<char>& raw, size_t maxRecords) override {
        if (damage_) std::rethrow_exception(std::exchange(damage_, nullptr));
        const auto size = static_cast<size_t>(recordLength_);
        raw.resize(maxRecords * size + kDecimalFieldPadding);
        size_t found = 0;
        try {
            while (found < maxRecords && next_ < info_.recordCount) {
                if (runAt_ >= runCount_) {
                    found += ReadLive(raw.data() + found * size, maxRecords - found);
                    continue;
                }
                const char* first = run_.constData() + static_cast<qint64>(runAt_) * size;
                size_t span = 0;
                bool end = false;
                while (found + span < maxRecords && runAt_ < runCount_) {
                    const char flag = first[span * size];
                    if (flag == '*' || flag == 0x1A) {
                        end = flag == 0x1A;
                        break;
                    }
                    ++span;
                    ++runAt_;
                }
                std::memcpy(raw.data() + found * size, first, span * size);
                found += span;
                next_ += static_cast<qint64>(span);
                if (end) {  // an early end-of-file mark: no more records
                    next_ = info_.recordCount;
                } else if (found < maxRecords && runAt_ < runCount_) {
                    ++runAt_;  // a deleted record
                    ++next_;
                }
            }
        } catch (const EDBEngineError&) {
            if (found == 0) throw;
            damage_ = std::current_exception();
        }
        return found;
    }

    void DecodeRaw(const char* raw, Record& record) override { DecodeRecord(raw, record); }

    // Reads up to most records from the file straight into out and keeps
    // the live ones there, in order: no copy through the run buffer. All of
    // them or none: a read that comes short raises before any counts.
    size_t ReadLive(char* out, size_t most) {
        const qint64 want = std::min<qint64>(static_cast<qint64>(most), info_.recordCount - next_);
        if (!file_.seek(dataStart_ + next_ * recordLength_) ||
            file_.read(out, want * recordLength_) != want * recordLength_)
            ThrowDamaged(path_, QStringLiteral("the file ends before its last record"));
        bool ended = false;
        const size_t kept = KeepLive(out, static_cast<size_t>(want), ended);
        next_ = ended ? info_.recordCount : next_ + want;
        return kept;
    }

    qint64 RangeRecords() const override { return info_.recordCount; }

    // Scan's workers read at once through the one handle: pread keeps no
    // shared file position.
    size_t FillRange(std::vector<char>& raw, qint64 first, size_t count, bool& ended) override {
        const auto size = static_cast<size_t>(recordLength_);
        raw.resize(count * size + kDecimalFieldPadding);
        char* out = raw.data();
        size_t left = count * size;
        auto at = static_cast<off_t>(dataStart_ + first * recordLength_);
        while (left > 0) {
            const ssize_t n = ::pread(file_.handle(), out, left, at);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) ThrowDamaged(path_, QStringLiteral("the file ends before its last record"));
            out += n;
            left -= static_cast<size_t>(n);
            at += n;
        }
        return KeepLive(raw.data(), count, ended);
    }

    // Moves the live records of the count read into out to its start, in
    // order, and returns their number; ended at an end-of-file mark.
    size_t KeepLive(char* out, size_t count, bool& ended) const {
        const auto size = static_cast<size_t>(recordLength_);
        size_t kept = 0;
        for (size_t k = 0; k < count; ++k) {
            const char* record = out + k * size;
            if (record[0] == 0x1A) {  // an early end-of-file mark: no more records
                ended = true;
                break;
            }
            if (record[0] == '*') continue;
            if (kept != k) std::memmove(out + kept * size, record, size);
            ++kept;
        }
        return kept;
    }

    int ReadHeader(int defaultCodePage) {
        QFile file(path_);
        if (!file.open(QIODevice::ReadOnly)) ThrowDamaged(path_, file.errorString());
        fileSize_ = file.size();
        QByteArray head = file.read(32);
        if (head.size() < 32) ThrowDamaged(path_, QStringLiteral("the file is too short"));
        const int version = static_cast<unsigned char>(head[0]);
        const int level = version & 0x07;
        if (version == 0x02)
            throw EDBEngineError(
                QStringLiteral("Table %1 is a dBASE II table, which is not supported.").arg(path_));
        if (!IsFox(version) && level != 3 && level != 5 && level != 2 && level != 4)
            ThrowDamaged(path_, QStringLiteral("it is not a dBASE table"));
        if (level == 4 && !IsFox(version))
            throw EDBEngineError(
                QStringLiteral("Table %1 is a dBASE 7 table, which is not supported.").arg(path_));
        char fixed[32];
        std::memcpy(fixed, head.constData(), sizeof fixed);
        const int headerLength = Le16(fixed + 8);
        recordLength_ = Le16(fixed + 10);
        if (headerLength < 33 || headerLength > fileSize_)
            ThrowDamaged(path_, QStringLiteral("the header size is bad"));
        if (recordLength_ < 1) ThrowDamaged(path_, QStringLiteral("the record size is bad"));
        head += file.read(headerLength - 32);
        if (head.size() < headerLength)
            ThrowDamaged(path_, QStringLiteral("the header ends early"));
        info_.format = TableFormat::DBase;
        info_.version = version;
        info_.recordCount = Le32(fixed + 4);
        const int codePage = CodePageOfDriver(static_cast<unsigned char>(head[29]));
        info_.codePage = codePage ? codePage : defaultCodePage;
        const TextDecoder names(info_.codePage);
        std::vector<QByteArray> rawNames;
        int offset = 1;
        int nullBits = 0;
        bool memo = false;
        for (int at = 32; at + 32 <= headerLength && head[at] != 0x0D; at += 32) {
            const char* d = head.constData() + at;
            int nameLength = 0;
            while (nameLength < 11 && d[nameLength]) ++nameLength;
            Column c;
            c.type = static_cast<char>(QChar::toUpper(static_cast<unsigned char>(d[11])));
            c.length = static_cast<unsigned char>(d[16]);
            c.decimals = static_cast<unsigned char>(d[17]);
            const int flags = static_cast<unsigned char>(d[18]);
            if (c.type == 'C' && !IsFoxVisual(version) && c.decimals) {
                // Long character fields keep the high byte of the width here.
                c.length += c.decimals * 256;
                c.decimals = 0;
            }
            c.offset = offset;
            offset += c.length;
            FieldDef f;
            f.name = names.Decode(d, nameLength).trimmed();
            if (c.type != '0') rawNames.emplace_back(d, nameLength);
            f.nativeType = c.type;
            f.size = c.length;
            f.decimals = c.decimals;
            if (c.type == '0') {
                c.hidden = true;
                nullColumn_ = static_cast<int>(columns_.size());
            } else {
                f.type = FieldTypeOf(c.type, c.length, c.decimals, IsFoxVisual(version));
                if (f.type == ftUnknown)
                    throw EDBEngineError(
                        QStringLiteral("Table %1: field %2 has type %3, which is not supported.")
                            .arg(path_, f.name, QChar(c.type)));
                if (!WidthFits(c.type, c.length, IsFoxVisual(version)))
                    ThrowDamaged(path_, QStringLiteral("field %1 has a bad width").arg(f.name));
                if (IsFoxVisual(version) && (flags & 0x02)) {
                    c.nullBit = nullBits++;
                    f.nullable = true;
                }
                if (IsFoxVisual(version) && c.type == 'I' && (flags & 0x0C) == 0x0C)
                    f.type = ftAutoInc;
                memo = memo || c.type == 'M' || c.type == 'G' ||
                       (c.type == 'B' && !IsFoxVisual(version));
                info_.fields.push_back(f);
                fieldColumns_.push_back(columns_.size());
            }
            columns_.push_back(c);
        }
        if (info_.fields.empty()) ThrowDamaged(path_, QStringLiteral("it has no fields"));
        if (offset != recordLength_)
            ThrowDamaged(path_, QStringLiteral("the fields do not add up to the record size"));
        if (nullColumn_ >= 0 && columns_[nullColumn_].length * 8 < nullBits)
            ThrowDamaged(path_, QStringLiteral("the null flags are too short"));
        dataStart_ = headerLength;
        const qint64 available = (fileSize_ - dataStart_) / recordLength_;
        if (info_.recordCount > available)
            ThrowDamaged(path_, QStringLiteral("the file ends before its last record"));
        if (codePage == 0 && HoldsUtf8(file, rawNames)) {
            info_.codePage = kUtf8CodePage;
            for (size_t i = 0; i < rawNames.size(); ++i)
                info_.fields[i].name = QString::fromUtf8(rawNames[i]).trimmed();
        }
        if (memo) {
            const QFileInfo fi(path_);
            const QString base = fi.completeBaseName();
            QString memoPath = FindFileNoCase(
                fi.absolutePath(),
                base + (IsFox(version) ? QStringLiteral(".fpt") : QStringLiteral(".dbt")));
            bool fox = IsFox(version);
            if (!QFileInfo::exists(memoPath)) {
                const QString other =
                    FindFileNoCase(fi.absolutePath(),
                                   base + (fox ? QStringLiteral(".dbt") : QStringLiteral(".fpt")));
                if (QFileInfo::exists(other)) {
                    memoPath = other;
                    fox = !fox;
                }
            }
            memo_ = std::make_unique<MemoFile>(memoPath, fox);
        }
        return info_.codePage;
    }

    // A table that names no code page was written by a tool of today when
    // its names and every text of its character fields are UTF-8, with
    // at least one byte past ASCII (an ASCII table reads the same either
    // way). Single-byte Cyrillic text is no UTF-8 after a character or two.
    bool HoldsUtf8(QFile& file, const std::vector<QByteArray>& names) const {
        bool wide = false;
        auto check = [&wide](const char* bytes, qsizetype length) {
            for (qsizetype i = 0; i < length && !wide; ++i) wide = bytes[i] & 0x80;
            return IsUtf8(bytes, length);
        };
        for (const QByteArray& name : names)
            if (!check(name.constData(), name.size())) return false;
        std::vector<const Column*> texts;
        for (const Column& c : columns_)
            if (c.type == 'C') texts.push_back(&c);
        if (texts.empty()) return false;
        const qint64 perRun = std::max<qint64>(1, kRunBytes / recordLength_);
        QByteArray run;
        for (qint64 done = 0; done < info_.recordCount;) {
            const qint64 count = std::min(perRun, info_.recordCount - done);
            run.resize(count * recordLength_);
            if (!file.seek(dataStart_ + done * recordLength_) ||
                file.read(run.data(), run.size()) != run.size())
                ThrowDamaged(path_, QStringLiteral("the file ends before its last record"));
            done += count;
            // Most runs of such tables are ASCII through and through.
            if (IsAscii(run.constData(), run.size())) continue;
            for (qint64 r = 0; r < count; ++r) {
                const char* record = run.constData() + r * recordLength_;
                if (record[0] == 0x1A) return wide;  // an early end-of-file mark
                for (const Column* c : texts)
                    if (!check(record + c->offset, TextLength(record + c->offset, c->length)))
                        return false;
            }
        }
        return wide;
    }

    void LoadRun() {
        const qint64 left = info_.recordCount - next_;
        const qint64 count = std::min<qint64>(left, std::max<qint64>(1, kRunBytes / recordLength_));
        const qint64 bytes = count * recordLength_;
        run_.resize(bytes + kDecimalFieldPadding);
        const qint64 start = dataStart_ + next_ * recordLength_;
        if (!file_.seek(start) || file_.read(run_.data(), bytes) != bytes)
            ThrowDamaged(path_, QStringLiteral("the file ends before its last record"));
        runCount_ = static_cast<int>(count);
        runAt_ = 0;
    }

    // A date of eight digits YYYYMMDD; false for blanks and impossible dates.
    static bool ParseDate(const char* p, TDateTime& out) {
        std::uint64_t digits = 0;
        if (!Digits8(p, 8, digits)) return false;
        const int y = static_cast<int>(digits / 10000);
        const int m = static_cast<int>(digits / 100 % 100);
        const int d = static_cast<int>(digits % 100);
        const bool leap = y % 4 == 0 && (y % 100 != 0 || y % 400 == 0);
        // 31 in odd months up to July and even ones from August.
        const int days = m == 2 ? 28 + leap : 30 + ((m ^ (m >> 3)) & 1);
        if (y < 1 || m < 1 || m > 12 || d < 1 || d > days) return false;
        // Days of the proleptic Gregorian calendar counted from 1 March of
        // year 0, less those up to the TDateTime epoch.
        const int yy = m <= 2 ? y - 1 : y;
        const int era = yy / 400;
        const int yoe = yy - era * 400;
        const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
        const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
        out = static_cast<double>(era * 146097 + doe - 693899);
        return true;
    }

    using Numeric = DecimalKind;
    // An N or F field: whole numbers of narrow N fields without decimals,
    // doubles of the others.
    static Numeric ParseNumeric(const Column& c, const char* p, qint64& whole, double& real) {
        return ParseDecimalField(p, c.length, c.decimals,
                                 c.type == 'N' && c.decimals == 0 && c.length <= 9, whole, real);
    }

    // A FoxPro null flag set for the field of this record.
    bool Flagged(const Column& c, const char* record) const {
        if (nullColumn_ < 0 || c.nullBit < 0) return false;
        const char* flags = record + columns_[nullColumn_].offset;
        return (static_cast<unsigned char>(flags[c.nullBit / 8]) >> (c.nullBit % 8)) & 1;
    }

    // The column loops of a batch: one type's decoding over every record.
    // Types they leave out go through Decode and a Value.
    void Integers(size_t field, const char* raw, size_t count, qint64* values,
                  std::uint8_t* nulls) {
        const Column& c = columns_[fieldColumns_[field]];
        if (c.type == 'N' || c.type == 'F') {
            return EachNumeric(c, raw, count,
                               [&](size_t i, Numeric kind, qint64 whole, double real) {
                                   nulls[i] = kind == Numeric::Null;
                                   values[i] = kind == Numeric::Whole  ? whole
                                               : kind == Numeric::Real ? std::llround(real)
                                                                       : 0;
                               });
        }
        if (c.type == 'L') {
            for (size_t i = 0; i < count; ++i, raw += recordLength_) {
                const auto b = static_cast<unsigned char>(Flagged(c, raw) ? ' ' : raw[c.offset]);
                nulls[i] = kLogicals.null[b];
                values[i] = kLogicals.yes[b];
            }
            return;
        }
        EachValue(c, raw, count,
                  [&](size_t i, const Value& v) { StoreInteger(v, values[i], nulls[i]); });
    }

    void Reals(size_t field, const char* raw, size_t count, double* values, std::uint8_t* nulls) {
        const Column& c = columns_[fieldColumns_[field]];
        const auto stride = static_cast<size_t>(recordLength_);
        const char* record = raw;
        if (c.type == 'N' || c.type == 'F') {
            return EachNumeric(c, raw, count,
                               [&](size_t i, Numeric kind, qint64 whole, double real) {
                                   nulls[i] = kind == Numeric::Null;
                                   values[i] = kind == Numeric::Whole  ? static_cast<double>(whole)
                                               : kind == Numeric::Real ? real
                                                                       : 0;
                               });
        }
        if (c.type == 'D') {
            for (size_t i = 0; i < count; ++i, record += stride) {
                TDateTime d = 0;
                const bool ok = !Flagged(c, record) && ParseDate(record + c.offset, d);
                nulls[i] = !ok;
                values[i] = ok ? d : 0;
            }
            return;
        }
        EachValue(c, raw, count,
                  [&](size_t i, const Value& v) { StoreReal(v, values[i], nulls[i]); });
    }

    void Texts(size_t field, const char* raw, size_t count, std::string& bytes, std::uint32_t* ends,
               std::uint8_t* nulls) {
        const Column& c = columns_[fieldColumns_[field]];
        const auto stride = static_cast<size_t>(recordLength_);
        if (c.type == 'C') {
            return decoder_.DecodeTexts(count, c.length, bytes, ends, nulls, [&](size_t i) {
                const char* r = raw + i * stride;
                return std::pair(r + c.offset,
                                 Flagged(c, r) ? 0 : TextLength(r + c.offset, c.length));
            });
        }
        bytes.clear();
        EachValue(c, raw, count, [&](size_t i, const Value& v) {
            nulls[i] = AppendTextOf(bytes, v) ? 0 : 1;
            ends[i] = static_cast<std::uint32_t>(bytes.size());
        });
    }

    // N and F fields parsed, given to store with what they hold.
    template <class Store>
    void EachNumeric(const Column& c, const char* record, size_t count, Store store) const {
        for (size_t i = 0; i < count; ++i, record += recordLength_) {
            qint64 whole = 0;
            double real = 0;
            // Parsed before the call: its arguments have no order.
            const Numeric kind = Flagged(c, record)
                                     ? Numeric::Null
                                     : ParseNumeric(c, record + c.offset, whole, real);
            store(i, kind, whole, real);
        }
    }

    // The general way, for the types the loops leave out: each value
    // decoded to a Value and given to store.
    template <class Store>
    void EachValue(const Column& c, const char* record, size_t count, Store store) {
        Value scratch;  // called on several threads at once: a value of its own
        for (size_t i = 0; i < count; ++i, record += recordLength_) {
            if (Flagged(c, record)) {
                scratch.SetNull();
            } else {
                Decode(c, record + c.offset, scratch);
            }
            store(i, scratch);
        }
    }

    // A character field's length without its trailing blanks.
    static int TextLength(const char* p, int n) {
        // Eight at a time while they last.
        while (n >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p + n - 8, 8);
            if (word != 0x2020202020202020ull) break;
            n -= 8;
        }
        while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == 0)) --n;
        return n;
    }

    void Decode(const Column& c, const char* p, Value& v) {
        int n = c.length;
        switch (c.type) {
            case 'C': {
                n = TextLength(p, n);
                if (n == 0) return v.SetNull();
                return decoder_.Decode(v.TextBuffer(ValueKind::Text), p, n);
            }
            case 'N':
            case 'F': {
                qint64 whole = 0;
                double real = 0;
                switch (ParseNumeric(c, p, whole, real)) {
                    case Numeric::Null:
                        return v.SetNull();
                    case Numeric::Whole:
                        return v.SetInt(whole);
                    case Numeric::Real:
                        return v.SetDouble(ValueKind::Float, real);
                }
                return;
            }
            case 'L':
                switch (p[0]) {
                    case 'T':
                    case 't':
                    case 'Y':
                    case 'y':
                        return v.SetBool(true);
                    case 'F':
                    case 'f':
                    case 'N':
                    case 'n':
                        return v.SetBool(false);
                    default:
                        return v.SetNull();
                }
            case 'D': {
                TDateTime d = 0;
                if (!ParseDate(p, d)) return v.SetNull();
                return v.SetDouble(ValueKind::Date, d);
            }
            case 'I':
                return v.SetInt(static_cast<std::int32_t>(Le32(p)));
            case 'Y':
                return v.SetDouble(
                    ValueKind::Currency,
                    static_cast<double>(static_cast<std::int64_t>(Le64(p))) / 10000.0);
            case 'T': {
                const auto day = static_cast<std::int32_t>(Le32(p));
                const auto ms = static_cast<std::int32_t>(Le32(p + 4));
                if (day == 0 && ms == 0) return v.SetNull();
                return v.SetDouble(
                    ValueKind::DateTime,
                    CombineDateTime(static_cast<double>(day - kFoxEpochJulian), ms / 86400000.0));
            }
            case 'B':
                if (c.length == 8)
                    return v.SetDouble(ValueKind::Float, std::bit_cast<double>(Le64(p)));
                [[fallthrough]];
            default:
                return DecodeMemo(c, p, v);
        }
    }

    void DecodeMemo(const Column& c, const char* p, Value& v) {
        quint32 block = 0;
        if (c.length == 4) {
            block = Le32(p);
        } else {
            int n = c.length;
            TrimBlanks(p, n);
            if (n == 0) return v.SetNull();
            const auto r = std::from_chars(p, p + n, block);
            if (r.ec != std::errc() || r.ptr != p + n)
                ThrowDamaged(path_, QStringLiteral("a memo block number is malformed"));
        }
        if (block == 0) return v.SetNull();
        if (!memo_) ThrowDamaged(path_, QStringLiteral("a memo has no memo file"));
        memo_->Read(block, memoBuffer_);
        if (memoBuffer_.isEmpty()) return v.SetNull();
        if (c.type == 'M')
            decoder_.Decode(v.TextBuffer(ValueKind::Memo), memoBuffer_.constData(),
                            memoBuffer_.size());
        else
            v.BytesBuffer(c.type == 'G' ? ValueKind::Graphic : ValueKind::Blob) = memoBuffer_;
    }

    QString path_;
    std::vector<Column> columns_;
    std::vector<size_t> fieldColumns_;  // the column of each field
    int nullColumn_ = -1;
    qint64 fileSize_ = 0;
    qint64 dataStart_ = 0;
    int recordLength_ = 0;
    TextDecoder decoder_{1252};
    QFile file_;
    QByteArray run_;
    int runCount_ = 0;
    int runAt_ = 0;
    qint64 next_ = 0;
    std::unique_ptr<MemoFile> memo_;
    QByteArray memoBuffer_;
    bool started_ = false;
    std::exception_ptr damage_;
    // Last, so that its threads end before the state they read goes.
    std::unique_ptr<RecordPipeline> pipeline_;
};

}  // namespace

void RefuseProductionIndex(const QString& path) {
    const QByteArray head = ReadFileBytes(path, 32);
    if (head.size() == 32 && head[28] & 0x01)
        throw EDBEngineError(
            QStringLiteral("Table %1 has a production index (.mdx) that cannot be kept "
                           "up to date; the table was not changed.")
                .arg(path));
}

std::unique_ptr<TableReader> OpenReader(const QString& path, int defaultCodePage) {
    return std::make_unique<Reader>(path, defaultCodePage);
}

}  // namespace tables::dbase
