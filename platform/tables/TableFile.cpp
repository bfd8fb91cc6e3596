// Chooses the reader or writer of a table file by its extension.
#include "tables/TableFile.h"

#include <QFileInfo>

#include "rtl/Exceptions.h"
#include "tables/DbaseTable.h"
#include "tables/FileSet.h"
#include "tables/ParadoxTable.h"
#include "tables/TextTable.h"

namespace tables {
namespace {

// The extension is checked before anything else, so an unsupported path raises before recovery or
// cleanup touches a file. Recovery comes next, so that the existence and index checks and the
// format's own opener see a completed table. Both write paths also clear temporaries and, for
// Paradox and dBASE, refuse index files before a writer is made. The base class's scans run on the
// calling thread and are built on Next alone, for readers that do not override them.
void RefuseSecondaryIndexes(const QString& path) {
    const QStringList indexes = paradox::SecondaryIndexFiles(path);
    if (!indexes.isEmpty())
        throw EDBEngineError(
            QStringLiteral("Table %1 has secondary indexes (%2) that cannot be kept up to date; "
                           "the table was not changed.")
                .arg(path, indexes.join(QStringLiteral(", "))));
}

// A write starts from a whole table: one a crash left half replaced is
// completed first.
void PrepareWrite(const QString& path) {
    RecoverTable(path);
    ClearTemporaries(path);
}

}  // namespace

// The same 256 records are refilled for every batch, so each must not keep pointers to them after
// it returns. 600 records arrive as rows 0 to 255, 256 to 511 and 512 to 599. If Next raises, the
// records gathered since the last full batch are not given.
void TableReader::Scan(const BatchFunction& each) {
    constexpr size_t kBatch = 256;
    std::vector<Record> batch(kBatch);
    qint64 row = 0;
    size_t n = 0;
    while (Next(batch[n]))
        if (++n == kBatch) {
            each(row, batch.data(), n);
            row += static_cast<qint64>(n);
            n = 0;
        }
    // An empty table, or a count that is a multiple of 256, makes no call here.
    if (n > 0) each(row, batch.data(), n);
}

void TableReader::ScanBatches(const RecordBatchFunction& each) {
    Scan([&](qint64 firstRow, const Record* records, size_t count) {
        // The batch refers to this call's rows and ends with it.
        const ValueBatch batch(firstRow, records, count);
        each(batch);
    });
}

TableFormat FormatOfPath(const QString& path) {
    // Only the part after the last dot counts, in either case: "a.db.TXT" is text.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"db") return TableFormat::Paradox;
    if (suffix == u"dbf") return TableFormat::DBase;
    if (suffix == u"txt" || suffix == u"csv" || suffix == u"asc") return TableFormat::Text;
    throw EDBEngineError(QStringLiteral("%1 is not a table file (.db, .dbf, .txt).").arg(path));
}

std::unique_ptr<TableReader> OpenTable(const QString& path, int defaultCodePage) {
    const TableFormat format = FormatOfPath(path);
    RecoverTable(path);
    switch (format) {
        case TableFormat::Paradox:
            return paradox::OpenReader(path, defaultCodePage);
        case TableFormat::DBase:
            return dbase::OpenReader(path, defaultCodePage);
        case TableFormat::Text:
            return text::OpenReader(path);
    }
    return nullptr;
}

std::unique_ptr<TableWriter> CreateTable(const QString& path, const TableInfo& info) {
    const TableFormat format = FormatOfPath(path);
    PrepareWrite(path);
    switch (format) {
        case TableFormat::Paradox:
            // Asked after recovery, which may have put the table back in place.
            if (QFileInfo::exists(path)) RefuseSecondaryIndexes(path);
            return paradox::OpenWriter(path, info);
        case TableFormat::DBase:
            if (QFileInfo::exists(path)) dbase::RefuseProductionIndex(path);
            return dbase::OpenWriter(path, info);
        case TableFormat::Text:
            return text::OpenWriter(path, info);
    }
    return nullptr;
}

std::unique_ptr<TableWriter> RewriteTable(const QString& path, int defaultCodePage) {
    const TableFormat format = FormatOfPath(path);
    PrepareWrite(path);
    switch (format) {
        case TableFormat::Paradox: {
            const paradox::Header header = paradox::ReadHeader(path, defaultCodePage);
            RefuseSecondaryIndexes(path);
            return paradox::OpenWriter(path, header.info);
        }
        case TableFormat::DBase: {
            dbase::RefuseProductionIndex(path);
            // The temporary reader lives until OpenWriter returns, which keeps the reference from
            // Info() valid. Only the structure is carried over; the caller appends the records.
            return dbase::OpenWriter(path, dbase::OpenReader(path, defaultCodePage)->Info());
        }
        case TableFormat::Text:
            return text::OpenWriter(path, text::OpenReader(path)->Info());
    }
    return nullptr;
}

}  // namespace tables
