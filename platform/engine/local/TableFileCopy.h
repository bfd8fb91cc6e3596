// A new table file written record by record: the fields are typed from a
// result's fields for the format the file name asks for, each record goes
// to the format's writer as it comes, and the files replace an old table
// of that name only at commit. Nothing of the records is held, so a copy
// of any size runs in the memory of one record.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "engine/Result.h"
#include "tables/TableFile.h"
#include "tables/TableLock.h"

namespace engine {

class TableFileCopy {
public:
    // Fields: the source fields in the new table's order; a string field
    // of size 0 takes size 1 (the caller measures its texts first when it
    // can). Names: the new table's field names, one per field. Takes the
    // table's writer lock until the copy ends; raises EDBEngineError for
    // what the format refuses (names, sizes).
    TableFileCopy(const QString& path, const std::vector<ResultField>& fields,
                  const QStringList& names);
    ~TableFileCopy();
    TableFileCopy(const TableFileCopy&) = delete;
    TableFileCopy& operator=(const TableFileCopy&) = delete;

    // One record, a value per field; raises EDBEngineError for a value the
    // field cannot hold.
    void append(const Record& record);
    // The same from packed values (a result's records as they are), without
    // an engine value for the cells whose conversion is plain.
    void appendPacked(const PackedValue* values);
    // Puts the files in place and removes the old table's companions that
    // the new one does not have; the number of records. Without it the old
    // table stays as it was.
    qint64 commit();

    const std::vector<tables::FieldDef>& fields() const { return info_.fields; }

private:
    QString path_;
    tables::TableInfo info_;
    tables::TableLock writing_;
    QStringList oldFiles_;
    tables::Value convert(const Value& v, const tables::FieldDef& field) const;

    std::unique_ptr<tables::TableWriter> writer_;
    tables::Record out_;
    qint64 count_ = 0;
};

}  // namespace engine
