// One fuzz input run through a table reader. An input is a table file and
// its side file (memo file, or the schema of a text table) in one buffer:
// four bytes little-endian with the table file's length, the table file,
// then the side file. The reader must read every record or raise the
// engine error; anything else (a crash, a sanitizer report, another
// exception) is a fault.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "rtl/Exceptions.h"
#include "tables/FileSupport.h"
#include "tables/TableFile.h"

namespace tablefuzz {

inline const char* Extension(tables::TableFormat format, bool side) {
    switch (format) {
        case tables::TableFormat::Paradox:
            return side ? ".mb" : ".db";
        case tables::TableFormat::DBase:
            return side ? ".dbt" : ".dbf";
        default:
            return side ? ".sch" : ".txt";
    }
}

// Packs a table file and its side file into one input.
inline QByteArray Pack(const QByteArray& table, const QByteArray& side) {
    QByteArray out(4, '\0');
    tables::PutLe32(out.data(), static_cast<std::uint32_t>(table.size()));
    return out + table + side;
}

// Returns the number of records read, or -1 when the reader raised the
// engine error.
inline long RunOne(tables::TableFormat format, const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    const auto* bytes = reinterpret_cast<const char*>(data);
    const std::size_t tableLength = std::min<std::size_t>(tables::Le32(bytes), size - 4);
    QTemporaryDir dir;
    auto put = [&](bool side, const char* from, std::size_t length) {
        QFile f(dir.filePath(QStringLiteral("t") + QLatin1String(Extension(format, side))));
        if (f.open(QIODevice::WriteOnly)) f.write(from, static_cast<qint64>(length));
    };
    put(false, bytes + 4, tableLength);
    put(true, bytes + 4 + tableLength, size - 4 - tableLength);
    // FoxPro tables look for their memos in .fpt.
    if (format == tables::TableFormat::DBase)
        QFile::copy(dir.filePath("t.dbt"), dir.filePath("t.fpt"));
    const QString path =
        dir.filePath(QStringLiteral("t") + QLatin1String(Extension(format, false)));
    long n = 0;
    try {
        auto reader = tables::OpenTable(path);
        tables::Record record;
        while (n < 200000 && reader->Next(record)) ++n;
    } catch (const EDBEngineError&) {
        n = -1;
    }
    // The same bytes through the column decoders, every accessor on every
    // field.
    try {
        auto reader = tables::OpenTable(path);
        const size_t fields = reader->Fields().size();
        reader->ScanBatches([&](const tables::RecordBatch& batch) {
            std::vector<qint64> ints(batch.Count());
            std::vector<double> reals(batch.Count());
            std::vector<std::uint8_t> nulls(batch.Count());
            std::vector<std::uint32_t> ends(batch.Count());
            std::string text;
            for (size_t f = 0; f < fields; ++f) {
                batch.Integers(f, ints.data(), nulls.data());
                batch.Reals(f, reals.data(), nulls.data());
                batch.Texts(f, text, ends.data(), nulls.data());
            }
        });
    } catch (const EDBEngineError&) {
    }
    return n;
}

}  // namespace tablefuzz
