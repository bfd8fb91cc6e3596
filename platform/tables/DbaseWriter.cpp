// Writes dBASE tables: dBASE III+ when every field allows it (character,
// number, date, logical, memo; memos in the one-terminator .dbt layout),
// dBASE IV otherwise (float fields, binary and graphic memos; memos in the
// block layout), and FoxPro tables as they were (Visual FoxPro with its
// binary integer, currency, date-time and double fields, null flags and
// autoincrement; .fpt memos). Records stream to a temporary file; the header
// and the memo file are renamed with it at Commit.
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "rtl/CodePage.h"
#include "rtl/Exceptions.h"
#include "tables/DbaseFormat.h"
#include "tables/DbaseMemoSink.h"
#include "tables/DbaseTable.h"
#include "tables/FileSupport.h"
#include "tables/ValueConvert.h"

namespace tables::dbase {
namespace {

// Records go to the file in blocks of about this many bytes.
constexpr qsizetype kBlockBytes = 1 << 20;


struct Column {
    char type = 'C';
    int offset = 0;
    int length = 0;
    int decimals = 0;
    int nullBit = -1;  // FoxPro: its bit in the null flags, or -1
    // Visual FoxPro autoincrement: the next value and the step.
    qint64 autoNext = 1;
    int autoStep = 1;
};

// The text of units / 10^decimals with all its decimals ("-0.0500" for -500
// and 4): at most 17 digits, a sign and a point. Returns where it ends.
char* FixedDigits(qint64 units, int decimals, char* out) {
    char reversed[24];
    int n = 0;
    const bool negative = units < 0;
    auto rest = static_cast<std::uint64_t>(negative ? -units : units);
    for (; rest != 0 || n <= decimals; rest /= 10) reversed[n++] = static_cast<char>('0' + rest % 10);
    if (negative) *out++ = '-';
    while (n > 0) {
        if (n == decimals) *out++ = '.';
        *out++ = reversed[--n];
    }
    return out;
}

constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
                                   1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};

// Binary fields of Visual FoxPro: zero bytes when blank.
bool IsBinaryField(const Column& c) {
    return c.type == 'I' || c.type == 'Y' || c.type == 'T' || (c.type == 'B' && c.length == 8) ||
           ((c.type == 'M' || c.type == 'G') && c.length == 4);
}

class Writer : public TableWriter {
public:
    Writer(const QString& path, TableInfo info) : path_(path), info_(std::move(info)) {
        Prepare();
        dbf_ = &files_.Add(path_);
        WriteAll(*dbf_, Header());
        if (hasMemo_) {
            const QFileInfo fi(path_);
            memo_ = std::make_unique<MemoSink>(
                files_.Add(FindFileNoCase(fi.absolutePath(), fi.completeBaseName() + MemoSuffix())),
                fox_      ? MemoSink::Layout::Fox
                : dBase3_ ? MemoSink::Layout::DBase3
                          : MemoSink::Layout::DBase4,
                fi.completeBaseName());
        }
        buffer_.resize(recordLength_);
        block_.reserve(kBlockBytes + recordLength_);
    }

    void Append(const Record& record) override {
        ++count_;
        CheckRecordWidth(path_, record, info_.fields.size(), count_);
        std::memset(buffer_.data(), ' ', recordLength_);
        for (const Column& c : columns_)
            if (IsBinaryField(c)) std::memset(buffer_.data() + c.offset, 0, c.length);
        if (nullFlagsLength_ > 0)
            std::memset(buffer_.data() + recordLength_ - nullFlagsLength_, 0, nullFlagsLength_);
        for (size_t i = 0; i < record.size(); ++i) Encode(static_cast<int>(i), record[i]);
        block_ += buffer_;
        if (block_.size() >= kBlockBytes) {
            WriteAll(*dbf_, block_);
            // Emptied, not freed: the next block fills the same room.
            block_.resize(0);
        }
    }

    void Commit() override {
        block_ += '\x1A';
        WriteAll(*dbf_, block_);
        block_.clear();
        if (!dbf_->seek(0))
            throw EDBEngineError(QStringLiteral("Cannot write table file %1").arg(path_));
        WriteAll(*dbf_, Header());
        if (memo_) memo_->Finish();
        // A memo file of an old table of this name would describe data that
        // is gone.
        const QFileInfo fi(path_);
        for (const QString& suffix : {QStringLiteral(".dbt"), QStringLiteral(".fpt")})
            if (!hasMemo_ || suffix != MemoSuffix())
                files_.Remove(FindFileNoCase(fi.absolutePath(), fi.completeBaseName() + suffix));
        files_.Commit();
    }

private:
    QString MemoSuffix() const { return fox_ ? QStringLiteral(".fpt") : QStringLiteral(".dbt"); }

    [[noreturn]] void Refuse(const QString& what) const {
        throw EDBEngineError(QStringLiteral("Cannot create table %1: %2.").arg(path_, what));
    }

    void Prepare() {
        if (info_.fields.empty() || info_.fields.size() > 255)
            Refuse(QStringLiteral("a table has 1 to 255 fields"));
        if (!rtl::IsSupportedCodePage(info_.codePage) && info_.codePage != kUtf8CodePage)
            info_.codePage = 1251;
        dBase3_ = true;
        // Fields only Visual FoxPro has make the table one.
        bool needsVisual = false;
        for (const FieldDef& f : info_.fields)
            needsVisual = needsVisual || f.nativeType == 'I' || f.nativeType == 'Y' ||
                          f.nativeType == 'T' || (f.nativeType == 'B' && f.type == ftFloat);
        fox_ = needsVisual || IsFox(info_.version);
        visual_ = needsVisual || IsFoxVisual(info_.version);
        int offset = 1;
        int nullable = 0;
        bool autoInc = false;
        for (size_t i = 0; i < info_.fields.size(); ++i) {
            FieldDef& f = info_.fields[i];
            Column c;
            if (f.nativeType == 0) Choose(f);
            if (!visual_) f.nullable = false;
            if (f.nullable) c.nullBit = nullable++;
            c.type = static_cast<char>(f.nativeType);
            c.length = f.size;
            c.decimals = f.decimals;
            switch (c.type) {
                case 'C':
                    if (c.length < 1 || c.length > 254)
                        Refuse(QStringLiteral("field %1 needs a width of 1 to 254").arg(f.name));
                    c.decimals = 0;
                    break;
                case 'N':
                case 'F':
                    if (c.length < 1 || c.length > 20 || c.decimals < 0 ||
                        (c.decimals > 0 && c.decimals > c.length - 2))
                        Refuse(QStringLiteral(
                                   "field %1 needs a width of 1 to 20 and room for its decimals")
                                   .arg(f.name));
                    dBase3_ = dBase3_ && c.type == 'N';
                    break;
                case 'L':
                case 'D':
                case 'Y':
                case 'T':
                    break;
                case 'I':
                    autoInc = autoInc || f.type == ftAutoInc;
                    break;
                case 'B':
                    if (visual_) break;  // a double
                    [[fallthrough]];
                case 'M':
                case 'G':
                    hasMemo_ = true;
                    dBase3_ = dBase3_ && c.type == 'M';
                    break;
                default:
                    Refuse(
                        QStringLiteral("field %1 has a type dBASE tables do not have").arg(f.name));
            }
            if (const int width = WrittenWidth(c.type, visual_)) c.length = width;
            if (c.type != 'N' && c.type != 'F') c.decimals = 0;
            if (c.type != 'I' || f.type != ftAutoInc)
                f.type = FieldTypeOf(c.type, c.length, c.decimals, visual_);
            f.size = c.length;
            f.decimals = c.decimals;
            QByteArray name;
            if (f.name.isEmpty() || !EncodeText(f.name, info_.codePage, name) || name.size() > 10 ||
                name.contains(' ') || name.contains('\0'))
                Refuse(QStringLiteral(
                           "field name \"%1\" is not allowed (1 to 10 characters, no blanks)")
                           .arg(f.name));
            for (size_t j = 0; j < i; ++j)
                if (info_.fields[j].name.compare(f.name, Qt::CaseInsensitive) == 0)
                    Refuse(QStringLiteral("field name %1 is used twice").arg(f.name));
            names_.push_back(name);
            c.offset = offset;
            offset += c.length;
            columns_.push_back(c);
        }
        if (autoInc) KeepAutoIncrements();
        nullFlagsLength_ = (nullable + 7) / 8;
        offset += nullFlagsLength_;
        if (offset > 0xFFFF) Refuse(QStringLiteral("its records are too long"));
        recordLength_ = offset;
        if (visual_)
            info_.version = autoInc ? 0x31 : info_.version == 0x32 ? 0x32 : 0x30;
        else if (fox_)
            info_.version = hasMemo_ ? 0xF5 : 0x03;
        else
            info_.version = dBase3_ ? (hasMemo_ ? 0x83 : 0x03) : (hasMemo_ ? 0x8B : 0x03);
    }

    // The next values and steps of the autoincrement fields of the table
    // this one replaces: a rewrite that dropped the records with the highest
    // values must not hand them out again.
    void KeepAutoIncrements() {
        if (!QFileInfo::exists(path_)) return;
        const QByteArray old = ReadFileBytes(path_, 32 + 32 * 256);
        if (old.size() < 32 || !IsFoxVisual(static_cast<unsigned char>(old[0]))) return;
        for (qsizetype at = 32; at + 32 <= old.size() && old[at] != 0x0D; at += 32) {
            const char* d = old.constData() + at;
            if (d[11] != 'I' || (static_cast<unsigned char>(d[18]) & 0x0C) != 0x0C) continue;
            const QByteArray name(d, static_cast<qsizetype>(qstrnlen(d, 11)));
            for (size_t i = 0; i < columns_.size(); ++i) {
                if (columns_[i].type != 'I' || names_[i] != name) continue;
                columns_[i].autoNext = static_cast<std::int32_t>(Le32(d + 19));
                columns_[i].autoStep =
                    std::max(1, static_cast<int>(static_cast<unsigned char>(d[23])));
            }
        }
    }

    // The dBASE field for a field type of another table.
    void Choose(FieldDef& f) const {
        // Visual FoxPro holds these types as they are.
        if (visual_) {
            const int fox = f.type == ftInteger || f.type == ftAutoInc ? 'I'
                            : f.type == ftCurrency                     ? 'Y'
                            : f.type == ftDateTime                     ? 'T'
                            : f.type == ftFloat                        ? 'B'
                                                                       : 0;
            if (fox) {
                f.nativeType = fox;
                f.decimals = 0;
                return;
            }
        }
        switch (f.type) {
            case ftString:
                f.nativeType = 'C';
                if (f.size < 1) f.size = 1;
                break;
            case ftSmallint:
                f.nativeType = 'N';
                f.size = 6;
                f.decimals = 0;
                break;
            case ftInteger:
            case ftWord:
            case ftAutoInc:
                f.nativeType = 'N';
                f.size = 11;
                f.decimals = 0;
                break;
            case ftFloat:
                f.nativeType = 'N';
                f.size = 20;
                f.decimals = f.decimals > 0 ? std::min(f.decimals, 15) : 4;
                break;
            case ftCurrency:
                f.nativeType = 'N';
                f.size = 20;
                f.decimals = 4;
                break;
            case ftBCD:
                f.nativeType = 'N';
                f.size = 20;
                f.decimals = std::min(f.decimals, 18);
                break;
            case ftBoolean:
                f.nativeType = 'L';
                break;
            case ftDate:
                f.nativeType = 'D';
                break;
            case ftMemo:
            case ftFmtMemo:
                f.nativeType = 'M';
                break;
            case ftBlob:
            case ftBytes:
            case ftVarBytes:
            case ftTypedBinary:
                f.nativeType = 'B';
                break;
            case ftGraphic:
            case ftParadoxOle:
            case ftDBaseOle:
                f.nativeType = 'G';
                break;
            default:
                Refuse(QStringLiteral("field %1: dBASE tables have no field for its type")
                           .arg(f.name));
        }
    }

    QByteArray Header() const {
        const int n = static_cast<int>(columns_.size()) + (nullFlagsLength_ > 0 ? 1 : 0);
        // Visual FoxPro keeps room for the path of a database container.
        QByteArray h(32 + 32 * n + 1 + (visual_ ? 263 : 0), '\0');
        char* p = h.data();
        p[0] = static_cast<char>(info_.version);
        const QDate today = QDate::currentDate();
        p[1] = static_cast<char>(today.year() - 1900);
        p[2] = static_cast<char>(today.month());
        p[3] = static_cast<char>(today.day());
        PutLe32(p + 4, static_cast<std::uint32_t>(count_));
        PutLe16(p + 8, static_cast<std::uint32_t>(h.size()));
        PutLe16(p + 10, static_cast<std::uint32_t>(recordLength_));
        p[29] = static_cast<char>(DriverOfCodePage(info_.codePage));
        for (size_t i = 0; i < columns_.size(); ++i) {
            const Column& c = columns_[i];
            char* d = p + 32 + 32 * i;
            std::memcpy(d, names_[i].constData(), names_[i].size());
            d[11] = c.type;
            d[16] = static_cast<char>(c.length);
            d[17] = static_cast<char>(c.decimals);
            if (!visual_) continue;
            PutLe32(d + 12, static_cast<std::uint32_t>(c.offset));
            int flags = c.nullBit >= 0 ? 0x02 : 0;
            if (info_.fields[i].type == ftAutoInc) {
                flags |= 0x0C;
                PutLe32(d + 19, static_cast<std::uint32_t>(c.autoNext));
                d[23] = static_cast<char>(c.autoStep);
            }
            d[18] = static_cast<char>(flags);
        }
        if (nullFlagsLength_ > 0) {
            char* d = p + 32 + 32 * (n - 1);
            std::memcpy(d, "_NullFlags", 10);
            d[11] = '0';
            PutLe32(d + 12, static_cast<std::uint32_t>(recordLength_ - nullFlagsLength_));
            d[16] = static_cast<char>(nullFlagsLength_);
            d[18] = 0x05;
        }
        p[32 + 32 * n] = 0x0D;
        return h;
    }

    [[noreturn]] void RefuseValue(int field, const QString& what) const {
        ThrowValue(path_, info_.fields[field].name, count_, what);
    }
    [[noreturn]] void WrongKind(int field, const Value& v) const {
        RefuseValue(
            field,
            QStringLiteral("%1 does not go into a field of this type").arg(KindName(v.Kind())));
    }

    // Puts text right-aligned into a numeric field.
    void PutNumber(int i, const Column& c, const char* digits, qsizetype size) {
        if (size > c.length)
            RefuseValue(i, QStringLiteral("the number does not fit a width of %1").arg(c.length));
        std::memcpy(buffer_.data() + c.offset + c.length - size, digits, size);
    }
    void PutNumber(int i, const Column& c, const QByteArray& digits) {
        PutNumber(i, c, digits.constData(), digits.size());
    }

    void Encode(int i, const Value& v) {
        const Column& c = columns_[i];
        char* p = buffer_.data() + c.offset;
        if (v.IsNull()) {
            if (c.nullBit >= 0) {
                buffer_[recordLength_ - nullFlagsLength_ + c.nullBit / 8] |=
                    static_cast<char>(1 << (c.nullBit % 8));
            } else if (c.type == 'I' || c.type == 'Y' || (c.type == 'B' && c.length == 8)) {
                // Zero bytes read back as 0: a null would come back as a number.
                RefuseValue(i, QStringLiteral("the field cannot be left empty"));
            }
            return;
        }
        switch (c.type) {
            case 'I': {
                const auto n = IntegerOf(v);
                if (!n) WrongKind(i, v);
                if (*n < INT32_MIN || *n > INT32_MAX)
                    RefuseValue(i, QStringLiteral("the number is out of range"));
                if (info_.fields[i].type == ftAutoInc) {
                    Column& counter = columns_[i];
                    counter.autoNext = std::max(counter.autoNext, *n + counter.autoStep);
                }
                PutLe32(p, static_cast<std::uint32_t>(static_cast<std::int32_t>(*n)));
                return;
            }
            case 'Y': {
                const auto d = NumberOf(v);
                if (!d) WrongKind(i, v);
                const double scaled = *d * 10000.0;
                if (std::fabs(scaled) >= 9.2e18)
                    RefuseValue(i, QStringLiteral("the amount is out of range"));
                const double units = std::round(scaled);
                if (std::fabs(units - scaled) > 1e-6 * std::max(1.0, std::fabs(scaled)))
                    RefuseValue(i, QStringLiteral("more than 4 digits after the point"));
                PutLe64(p, static_cast<std::uint64_t>(static_cast<std::int64_t>(units)));
                return;
            }
            case 'T': {
                const auto day = DayOf(v);
                if (!day) WrongKind(i, v);
                const qint64 julian = static_cast<qint64>(*day) + kFoxEpochJulian;
                if (julian <= 0 || julian > INT32_MAX)
                    RefuseValue(i, QStringLiteral("the date is out of range"));
                PutLe32(p, static_cast<std::uint32_t>(julian));
                PutLe32(p + 4, static_cast<std::uint32_t>(MsOfDayOf(v).value_or(0)));
                return;
            }
            case 'C': {
                const QString* text = TextOf(v);
                if (!text) WrongKind(i, v);
                if (!EncodeText(*text, info_.codePage, scratch_))
                    RefuseValue(i,
                                QStringLiteral("the text has a character that code page %1 lacks")
                                    .arg(info_.codePage));
                if (scratch_.size() > c.length)
                    RefuseValue(i, (info_.codePage == kUtf8CodePage
                                        ? QStringLiteral("the text takes more than %1 bytes")
                                        : QStringLiteral("the text is longer than %1 characters"))
                                       .arg(c.length));
                std::memcpy(p, scratch_.constData(), scratch_.size());
                return;
            }
            case 'N':
            case 'F': {
                if (c.decimals == 0) {
                    const auto n = IntegerOf(v);
                    if (!n) {
                        const auto d = NumberOf(v);
                        if (!d) WrongKind(i, v);
                        if (*d != std::floor(*d))
                            RefuseValue(i, QStringLiteral("the field holds no fraction"));
                        // Whole numbers beyond 2^53 keep the digits the double has.
                        return PutNumber(i, c, QByteArray::number(*d, 'f', 0));
                    }
                    char digits[24];
                    const char* end = std::to_chars(digits, digits + sizeof digits, *n).ptr;
                    return PutNumber(i, c, digits, end - digits);
                }
                if (v.Kind() == ValueKind::Bcd) {
                    // Exact decimals stay exact: pad or check the fraction as text.
                    QString text = v.AsText();
                    const qsizetype point = text.indexOf(u'.');
                    QString whole = point < 0 ? text : text.left(point);
                    QString fraction = point < 0 ? QString() : text.mid(point + 1);
                    while (fraction.size() > c.decimals && fraction.endsWith(u'0'))
                        fraction.chop(1);
                    if (fraction.size() > c.decimals)
                        RefuseValue(
                            i,
                            QStringLiteral("more than %1 digits after the point").arg(c.decimals));
                    fraction = fraction.leftJustified(c.decimals, u'0');
                    return PutNumber(i, c, (whole + u'.' + fraction).toLatin1());
                }
                const auto d = NumberOf(v);
                if (!d) WrongKind(i, v);
                // Adding 0 makes a negative zero a plain one, as it is written.
                const double value = *d + 0.0;
                // The digits must give the number back: read them again unless
                // the scaled number is plainly that whole one.
                const double limit = 1e-9 * std::max(1.0, std::fabs(value));
                const double scaled = value * kPowersOfTen[c.decimals];
                const double whole = std::round(scaled);
                const bool plainly = std::fabs(scaled) < 1e15 &&
                                     std::fabs(whole - scaled) < 0.25 * limit * kPowersOfTen[c.decimals];
                char digits[352];
                const char* end = nullptr;
                if (plainly && whole != 0) {
                    // The digits of that whole number with the point put in:
                    // what the decimal printing gives, without its cost.
                    end = FixedDigits(static_cast<qint64>(whole), c.decimals, digits);
                } else {
                    end = std::to_chars(digits, digits + sizeof digits, value,
                                        std::chars_format::fixed, c.decimals)
                              .ptr;
                }
                double back = value;
                if (!plainly) std::from_chars(digits, end, back);
                if (std::fabs(back - value) > limit)
                    RefuseValue(i, QStringLiteral("%1 has more than %2 digits after the point")
                                       .arg(QString::number(value, 'g', 17))
                                       .arg(c.decimals));
                return PutNumber(i, c, digits, end - digits);
            }
            case 'B':
                if (c.length == 8) {
                    const auto d = NumberOf(v);
                    if (!d) WrongKind(i, v);
                    PutLe64(p, std::bit_cast<std::uint64_t>(*d));
                    return;
                }
                [[fallthrough]];
            default:
                return EncodeMemo(i, c, v, p);
            case 'L':
                if (v.Kind() != ValueKind::Bool && v.Kind() != ValueKind::Int) WrongKind(i, v);
                p[0] = v.AsInt() ? 'T' : 'F';
                return;
            case 'D': {
                const auto day = DayOf(v);
                if (!day) WrongKind(i, v);
                int y = 0, m = 0, d = 0;
                DecodeDate(*day, y, m, d);
                if (y < 1 || y > 9999) RefuseValue(i, QStringLiteral("the date is out of range"));
                for (int at = 3; at >= 0; --at, y /= 10) p[at] = static_cast<char>('0' + y % 10);
                p[4] = static_cast<char>('0' + m / 10);
                p[5] = static_cast<char>('0' + m % 10);
                p[6] = static_cast<char>('0' + d / 10);
                p[7] = static_cast<char>('0' + d % 10);
                return;
            }
        }
    }

    void EncodeMemo(int i, const Column& c, const Value& v, char* p) {
        const QByteArray* data = nullptr;
        if (c.type == 'M') {
            const QString* text = TextOf(v);
            if (!text) WrongKind(i, v);
            if (!EncodeText(*text, info_.codePage, scratch_))
                RefuseValue(i, QStringLiteral("the memo has a character that code page %1 lacks")
                                   .arg(info_.codePage));
            // The III layout ends a memo at its first end-of-file mark.
            if (dBase3_ && !fox_ && scratch_.contains('\x1A'))
                RefuseValue(i, QStringLiteral("the memo holds an end-of-file character"));
            data = &scratch_;
        } else {
            if (!v.IsBinary()) WrongKind(i, v);
            data = &v.AsBytes();
        }
        if (data->isEmpty()) return;
        const quint32 block = memo_->Put(*data, c.type == 'M');
        if (c.length == 4) return PutLe32(p, block);
        const QByteArray number = QByteArray::number(block).rightJustified(10, ' ');
        std::memcpy(p, number.constData(), 10);
    }

    QString path_;
    TableInfo info_;
    std::vector<Column> columns_;
    std::vector<QByteArray> names_;
    int recordLength_ = 0;
    bool dBase3_ = true;
    bool hasMemo_ = false;
    bool fox_ = false;         // FoxPro: .fpt memos
    bool visual_ = false;      // Visual FoxPro: binary fields, null flags
    int nullFlagsLength_ = 0;  // bytes of null flags at the end of the record
    FileSet files_;
    QFile* dbf_ = nullptr;
    std::unique_ptr<MemoSink> memo_;
    QByteArray buffer_;
    QByteArray block_;
    QByteArray scratch_;
    qint64 count_ = 0;
};

}  // namespace

std::unique_ptr<TableWriter> OpenWriter(const QString& path, const TableInfo& info) {
    return std::make_unique<Writer>(path, info);
}

}  // namespace tables::dbase
