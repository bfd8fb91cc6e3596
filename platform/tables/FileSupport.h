// Shared support of the table readers and writers: the error for a damaged
// file, bounds-checked little- and big-endian access to bytes read from a
// file and a fast byte-to-text decoder for one code page.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tables/FileSet.h"
#include "tables/Value.h"

namespace tables {

// Raises the engine error for a damaged or foreign file.
[[noreturn]] void ThrowDamaged(const QString& path, const QString& what);
// Raises the engine error for a value a field cannot hold.
[[noreturn]] void ThrowValue(const QString& path, const QString& field, qint64 record,
                             const QString& what);

inline std::uint16_t Le16(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return static_cast<std::uint16_t>(u[0] | (u[1] << 8));
}
inline std::uint32_t Le32(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return static_cast<std::uint32_t>(u[0]) | (static_cast<std::uint32_t>(u[1]) << 8) |
           (static_cast<std::uint32_t>(u[2]) << 16) | (static_cast<std::uint32_t>(u[3]) << 24);
}
inline std::uint64_t Le64(const char* p) {
    return Le32(p) | (static_cast<std::uint64_t>(Le32(p + 4)) << 32);
}
inline std::uint32_t Be32(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return (static_cast<std::uint32_t>(u[0]) << 24) | (static_cast<std::uint32_t>(u[1]) << 16) |
           (static_cast<std::uint32_t>(u[2]) << 8) | static_cast<std::uint32_t>(u[3]);
}
inline std::uint64_t Be64(const char* p) {
    return (static_cast<std::uint64_t>(Be32(p)) << 32) | Be32(p + 4);
}
inline void PutLe16(char* p, std::uint32_t v) {
    p[0] = static_cast<char>(v);
    p[1] = static_cast<char>(v >> 8);
}
inline void PutLe32(char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<char>(v >> (8 * i));
}
inline void PutLe64(char* p, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) p[i] = static_cast<char>(v >> (8 * i));
}
inline void PutBe32(char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<char>(v >> (24 - 8 * i));
}
inline void PutBe64(char* p, std::uint64_t v) {
    PutBe32(p, static_cast<std::uint32_t>(v >> 32));
    PutBe32(p + 4, static_cast<std::uint32_t>(v));
}

// Bytes of a file held in memory, read with bounds checks: every access
// past the end raises the damaged-file error.
class ByteSpan {
public:
    ByteSpan(const QString& path, const char* data, qint64 size)
        : path_(path), data_(data), size_(size) {}
    qint64 Size() const { return size_; }
    const char* At(qint64 offset, qint64 length) const {
        if (offset < 0 || length < 0 || offset > size_ || length > size_ - offset)
            ThrowDamaged(path_, QStringLiteral("the header ends early"));
        return data_ + offset;
    }
    std::uint8_t U8(qint64 offset) const { return static_cast<std::uint8_t>(*At(offset, 1)); }
    std::uint16_t U16(qint64 offset) const { return Le16(At(offset, 2)); }
    std::uint32_t U32(qint64 offset) const { return Le32(At(offset, 4)); }

private:
    const QString& path_;
    const char* data_;
    qint64 size_;
};

// The code page of a dBASE table that names none and holds UTF-8 text: it
// is read, and written back, as UTF-8.
inline constexpr int kUtf8CodePage = 65001;

// True when the bytes are well-formed UTF-8: no stray continuation bytes,
// no cut, overlong or surrogate sequences, nothing past U+10FFFF.
bool IsUtf8(const char* bytes, qsizetype length);
// True when no byte is past ASCII.
bool IsAscii(const char* bytes, qsizetype length);

// Decodes text of one code page (single-byte, or UTF-8) into a QString,
// reusing the QString's buffer when nothing else shares it.
class TextDecoder {
public:
    explicit TextDecoder(int codePage);
    int CodePage() const { return codePage_; }
    void Decode(QString& out, const char* bytes, qsizetype length) const {
        if (passUtf8_) [[unlikely]] {
            out = QString::fromUtf8(bytes, length);
            return;
        }
        if (out.size() != length) out.resize(length);
        char16_t* dst = reinterpret_cast<char16_t*>(out.data());
        const auto* src = reinterpret_cast<const unsigned char*>(bytes);
        qsizetype i = 0;
        // Every supported code page keeps ASCII in its lower half, so runs
        // of eight ASCII bytes widen without the table.
        for (; i + 8 <= length; i += 8) {
            std::uint64_t word;
            std::memcpy(&word, src + i, 8);
            if (word & 0x8080808080808080ull) {
                for (int k = 0; k < 8; ++k) dst[i + k] = table_[src[i + k]];
            } else {
                for (int k = 0; k < 8; ++k) dst[i + k] = static_cast<char16_t>(src[i + k]);
            }
        }
        for (; i < length; ++i) dst[i] = table_[src[i]];
    }
    QString Decode(const char* bytes, qsizetype length) const {
        QString s;
        Decode(s, bytes, length);
        return s;
    }
    // Writes the UTF-8 of length bytes at out, which has room for three
    // bytes per byte and one more; returns where the text ends.
    char* DecodeUtf8(char* out, const char* bytes, qsizetype length) const {
        if (passUtf8_) [[unlikely]]
            return CopyUtf8(out, bytes, length);
        const auto* src = reinterpret_cast<const unsigned char*>(bytes);
        qsizetype i = 0;
        while (i < length) {
            if (i + 8 <= length) {
                std::uint64_t word;
                std::memcpy(&word, src + i, 8);
                if (!(word & 0x8080808080808080ull)) {
                    std::memcpy(out, &word, 8);
                    out += 8;
                } else {
                    for (int k = 0; k < 8; ++k) out = PutUtf8(out, src[i + k]);
                }
                i += 8;
                continue;
            }
            out = PutUtf8(out, src[i++]);
        }
        return out;
    }

    // The UTF-8 of count texts at the start of bytes, each ending at its
    // entry of ends; text(i) gives the bytes of text i and their length, at
    // most width, and an empty one is null. bytes keeps its room for the
    // next batch: growing a string fills it with zeros, a batch's worth
    // (three bytes for each of the field's) every time.
    template <class Text>
    void DecodeTexts(size_t count, int width, std::string& bytes, std::uint32_t* ends,
                     std::uint8_t* nulls, Text text) const {
        const size_t room = count * static_cast<size_t>(width) * 3 + 1;
        if (bytes.size() < room) bytes.resize(room);
        char* const start = bytes.data();
        char* out = start;
        for (size_t i = 0; i < count; ++i) {
            const auto [at, length] = text(i);
            nulls[i] = length == 0;
            out = DecodeUtf8(out, at, length);
            ends[i] = static_cast<std::uint32_t>(out - start);
        }
    }

private:
    // UTF-8 as it stands; a malformed sequence (the file changed since it
    // was found to hold UTF-8) becomes U+FFFD, three bytes for one at most.
    static char* CopyUtf8(char* out, const char* bytes, qsizetype length);

    // One store of four bytes, of which the character's are kept.
    char* PutUtf8(char* out, unsigned char byte) const {
        const std::uint32_t u = utf8_[byte];
        std::memcpy(out, &u, 4);
        return out + (u >> 24);
    }

    int codePage_;
    bool passUtf8_ = false;  // the bytes are UTF-8 already
    std::array<char16_t, 256> table_{};
    // The UTF-8 bytes of each byte's character from the lowest byte up, and
    // their count in the highest byte.
    std::array<std::uint32_t, 256> utf8_{};
};

// A memo or BLOB file opened on first need and read at offsets the table
// gives; every read outside the file raises the damaged-file error.
class SideFile {
public:
    explicit SideFile(QString path) : path_(std::move(path)) {}
    const QString& Path() const { return path_; }
    // Opens the file when it is not open yet; returns its size.
    qint64 Open();
    void ReadAt(qint64 offset, char* data, qint64 length, const QString& what);
    [[noreturn]] void Damaged(const QString& what) const { ThrowDamaged(path_, what); }

private:
    QString path_;
    QFile file_;
    qint64 size_ = 0;
};

// Raises EDBEngineError when a record to write has the wrong number of values.
void CheckRecordWidth(const QString& path, const Record& record, size_t fieldCount, qint64 number);

// Encodes text for a field (kUtf8CodePage: as UTF-8); false when a character
// is missing from the code page (the caller names field and record in its
// error).
bool EncodeText(const QString& text, int codePage, QByteArray& out);

// Reads the whole of a small file (a header, a schema); raises
// EDBEngineError when it cannot be opened.
QByteArray ReadFileBytes(const QString& path, qint64 maxBytes);

// The existing file in dir whose name matches name regardless of case, or
// the joined path when none does.
QString FindFileNoCase(const QString& dir, const QString& name);

}  // namespace tables
