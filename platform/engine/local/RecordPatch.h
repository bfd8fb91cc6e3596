// Writing the changed fields of one record of a Paradox or dBASE table in
// place, so that a post in a live result of a large table costs a record,
// not the table. The bytes it replaces go to a journal file beside the
// table first (flushed to disk before the table is touched), so a crash
// mid-write is undone when the table is next opened: the file holds the
// record as it was before the post or as it is after, never half of it.
#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "engine/TableSource.h"
#include "tables/TableFile.h"

namespace engine {

class RecordPatcher {
public:
    explicit RecordPatcher(QString path) : path_(std::move(path)) {}

    // Writes the fields at columns of record (the table's own field order)
    // where the table's index-th record lies, counted as the readers count
    // them. False, with nothing written, when the change cannot be made in
    // place: another format, a memo, BLOB or key field among the columns,
    // index files the write would leave wrong, a record beyond the file's.
    // Raises EDBEngineError when the write fails; the file is then as it was.
    bool patch(qint64 index, const Record& record, const std::vector<int>& columns);

    // Called once the journal is on disk, just before the table's bytes
    // from offset on are written: a test stops the write there (raising,
    // perhaps after spoiling those bytes) to see a crash undone.
    using WritePoint = std::function<void(const QString& path, qint64 offset, qint64 length)>;
    void setWritePoint(WritePoint point) { writePoint_ = std::move(point); }

private:
    struct Layout {
        qint64 version = 0;
        bool paradox = false;
        qint64 recordSize = 0;
        std::vector<std::pair<int, int>> fields;  // offset and bytes in the record
        std::vector<bool> inPlace;                // per field: may be written here
        // dBASE: header bytes and the deleted records' places, in order.
        qint64 dataStart = 0;
        qint64 physicalRecords = 0;
        std::vector<qint64> deleted;
        // Paradox: the data blocks in chain order with the first record's
        // number in each; one more entry ends the last.
        std::vector<std::pair<qint64, qint64>> blocks;  // file offset, first row
    };
    bool readLayout();
    qint64 offsetOf(qint64 index) const;  // -1 when there is no such record
    // The record's bytes as the table's writer encodes them.
    QByteArray encode(const Record& record) const;

    QString path_;
    Layout layout_;
    bool layoutRead_ = false;
    WritePoint writePoint_;
};

// Puts back the bytes of a record write that a crash interrupted (the
// journal beside the table says which); nothing when there is none. Raises
// EDBEngineError when the table cannot be mended.
void RecoverRecordWrite(const QString& path);

// The journal's path for a table file.
QString RecordJournalPath(const QString& path);

}  // namespace engine
