// Shared support of the table readers and writers.
#include "FileSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <bit>

#include "rtl/CodePage.h"
#include "rtl/Exceptions.h"

namespace tables {

void ThrowDamaged(const QString& path, const QString& what) {
    throw EDBEngineError(
        QStringLiteral("Table file %1 is damaged or not a table: %2.").arg(path, what));
}

void ThrowValue(const QString& path, const QString& field, qint64 record, const QString& what) {
    throw EDBEngineError(QStringLiteral("Cannot write table %1: field %2 of record %3: %4.")
                             .arg(path, field)
                             .arg(record)
                             .arg(what));
}

bool IsAscii(const char* bytes, qsizetype length) {
    std::uint64_t high = 0;
    qsizetype i = 0;
    for (; i + 8 <= length; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        high |= word;
    }
    for (; i < length; ++i) high |= static_cast<unsigned char>(bytes[i]);
    return !(high & 0x8080808080808080ull);
}

bool IsUtf8(const char* bytes, qsizetype length) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    qsizetype i = 0;
    while (i < length) {
        if (i + 8 <= length) {
            std::uint64_t word;
            std::memcpy(&word, p + i, 8);
            if (!(word & 0x8080808080808080ull)) {
                i += 8;
                continue;
            }
        }
        const unsigned char b = p[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        // The lead byte gives the length and the range of the second byte.
        int more = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            more = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            more = 2;
            if (b == 0xE0) low = 0xA0;
            if (b == 0xED) high = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            more = 3;
            if (b == 0xF0) low = 0x90;
            if (b == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        if (length - i <= more) return false;
        if (p[i + 1] < low || p[i + 1] > high) return false;
        for (int k = 2; k <= more; ++k)
            if ((p[i + k] & 0xC0) != 0x80) return false;
        i += more + 1;
    }
    return true;
}

char* TextDecoder::CopyUtf8(char* out, const char* bytes, qsizetype length) {
    if (IsUtf8(bytes, length)) {
        std::memcpy(out, bytes, static_cast<size_t>(length));
        return out + length;
    }
    const QByteArray mended = QString::fromUtf8(bytes, length).toUtf8();
    std::memcpy(out, mended.constData(), static_cast<size_t>(mended.size()));
    return out + mended.size();
}

TextDecoder::TextDecoder(int codePage) : codePage_(codePage), passUtf8_(codePage == kUtf8CodePage) {
    if (passUtf8_) return;
    QByteArray all(256, Qt::Uninitialized);
    for (int b = 0; b < 256; ++b) all[b] = static_cast<char>(b);
    const QString text = rtl::DecodeCodePage(all, codePage);
    for (int b = 0; b < 256; ++b) {
        const char16_t c = text.at(b).unicode();
        table_[b] = c;
        std::uint32_t u = 0;
        if (c < 0x80) {
            u = c | (1u << 24);
        } else if (c < 0x800) {
            u = (0xC0u | (c >> 6)) | ((0x80u | (c & 0x3F)) << 8) | (2u << 24);
        } else {
            u = (0xE0u | (c >> 12)) | ((0x80u | ((c >> 6) & 0x3F)) << 8) |
                ((0x80u | (c & 0x3F)) << 16) | (3u << 24);
        }
        // Little-endian stores put the lowest byte first.
        static_assert(std::endian::native == std::endian::little);
        utf8_[b] = u;
    }
}

qint64 SideFile::Open() {
    if (!file_.isOpen()) {
        file_.setFileName(path_);
        if (!file_.open(QIODevice::ReadOnly))
            Damaged(QStringLiteral("the file cannot be opened (%1)").arg(file_.errorString()));
        size_ = file_.size();
    }
    return size_;
}

void SideFile::ReadAt(qint64 offset, char* data, qint64 length, const QString& what) {
    Open();
    if (offset < 0 || length < 0 || offset > size_ || length > size_ - offset ||
        !file_.seek(offset) || file_.read(data, length) != length)
        Damaged(what);
}

void CheckRecordWidth(const QString& path, const Record& record, size_t fieldCount, qint64 number) {
    if (record.size() != fieldCount)
        throw EDBEngineError(
            QStringLiteral("Cannot write table %1: record %2 has %3 values for %4 fields.")
                .arg(path)
                .arg(number)
                .arg(record.size())
                .arg(fieldCount));
}

bool EncodeText(const QString& text, int codePage, QByteArray& out) {
    if (codePage == kUtf8CodePage) {
        out = text.toUtf8();
        return true;
    }
    return rtl::EncodeCodePageInto(text, codePage, out);
}

QByteArray ReadFileBytes(const QString& path, qint64 maxBytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EDBEngineError(
            QStringLiteral("Cannot open table file %1: %2").arg(path, file.errorString()));
    return file.read(maxBytes);
}

QString FindFileNoCase(const QString& dir, const QString& name) {
    const QString direct = QDir(dir).filePath(name);
    if (QFileInfo::exists(direct)) return direct;
    const QStringList entries = QDir(dir).entryList(QDir::Files | QDir::Hidden);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0) return QDir(dir).filePath(entry);
    }
    return direct;
}

}  // namespace tables
