// What the engine needs of a table and of the place tables come from. The
// standard driver implements these over the table files; MemoryTable is the
// in-memory kind.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Value.h"
#include "rtl/FieldType.h"
#include "tables/TableFile.h"
#include "tables/Value.h"

namespace engine {

struct ColumnDef {
    QString name;
    TFieldType type = ftUnknown;
    int size = 0;  // characters of a string, bytes of a byte field; 0 when it has none
};

// A table's next state made ready beside the current one, so that a commit
// that changes several tables prepares all of them before the first is put
// in place, and puts back the ones done when a later one fails.
class StagedWrite {
public:
    // Never installed: the prepared state is thrown away, nothing changed.
    // Installed: the previous state is let go for good.
    virtual ~StagedWrite() = default;
    // Puts the prepared state in place; when it raises, it changed nothing.
    virtual void install() = 0;
    // After install: puts the previous state back.
    virtual void undo() noexcept = 0;
    // A table made ready: its fields as the table will have them (a format
    // stores some types as others); empty when the stage cannot tell.
    virtual std::vector<ColumnDef> columns() const { return {}; }
};

class TableSource {
public:
    virtual ~TableSource() = default;

    virtual std::vector<ColumnDef> columns() const = 0;
    virtual qint64 recordCount() const = 0;
    // One record's values in column order; blank fields are null.
    virtual Record record(qint64 index) const = 0;
    // Every record in order; a file reads them in one pass.
    virtual void readRecords(const std::function<void(const Record&)>& each) const {
        const qint64 n = recordCount();
        for (qint64 i = 0; i < n; ++i) each(record(i));
    }
    // A table file hands its records as the file layer decodes them, a
    // field at a time into typed arrays (see tables::RecordBatch), in
    // batches of consecutive rows given on several threads at once (see
    // tables::TableReader::ScanBatches); false for any other source.
    virtual bool scanFileBatches(const tables::RecordBatchFunction& each) const {
        (void)each;
        return false;
    }
    // Changes whenever the data behind the source changes (for a file: its
    // size and modification time), so decoded copies know when to reload.
    virtual qint64 version() const = 0;
    // Replaces all records at once; either every record is written or the
    // data stays as it was (and an exception says why).
    virtual void writeRecords(const std::vector<Record>& records) = 0;
    // The same replacement, prepared but not yet made (see StagedWrite).
    // Raises when the records cannot be written, changing nothing.
    virtual std::unique_ptr<StagedWrite> stageRecords(const std::vector<Record>& records) = 0;
    // Writes the fields at columns of one record (index counts records as
    // readRecords gives them) in place, when the table's format allows it
    // and the file holds what it did when it was read; false, with nothing
    // written, when it does not, so that the caller writes the table anew.
    virtual bool writeRecordInPlace(qint64 index, const Record& record,
                                    const std::vector<int>& columns) {
        (void)index;
        (void)record;
        (void)columns;
        return false;
    }
    // A table that lives in the connection's own SQLite database has its
    // quoted SQL name here and is used in place; the others are decoded
    // and reached through virtual tables.
    virtual QString nativeName() const { return {}; }
    // A table whose records cannot be changed one by one (a view).
    virtual bool readOnly() const { return false; }
    // How messages name the table (its path for a file).
    virtual QString tableName() const { return QStringLiteral("(table)"); }
    // The table's file, whose locks other programs on the folder honour
    // (see tables::TableLock); empty for a table that is not a file.
    virtual QString filePath() const { return {}; }
};

class SqliteDatabase;

class TableCatalog {
public:
    virtual ~TableCatalog() = default;

    // A table by the name a statement gives (relative, full path,
    // :ALIAS:name); the same table gives the same object while it is open.
    // Raises EDBEngineError for a table that does not exist.
    virtual std::shared_ptr<TableSource> openTable(const QString& name) = 0;
    // Creates an empty table, replacing one of that name; primaryKey names
    // the key's columns in key order (empty: no key).
    virtual void createTable(const QString& name, const std::vector<ColumnDef>& columns,
                             const std::vector<QString>& primaryKey) = 0;
    virtual void dropTable(const QString& name) = 0;
    // Creating a table with these records, and dropping one, prepared for
    // a commit (see StagedWrite); the stage raises what createTable and
    // dropTable would, except that a table of the name may exist until the
    // install (a drop installed before it takes it away).
    virtual std::unique_ptr<StagedWrite> stageCreate(const QString& name,
                                                     const std::vector<ColumnDef>& columns,
                                                     const std::vector<QString>& primaryKey,
                                                     const std::vector<Record>& records);
    virtual std::unique_ptr<StagedWrite> stageDrop(const QString& name);
    // Names that stand for one table give one key (a file table's path
    // without regard to case), also for a table that does not exist yet.
    virtual QString tableKey(const QString& name) const { return name.toLower(); }

    // "STANDARD", "SQLITE" ..., as the alias catalogue names the driver.
    virtual QString driverName() const { return QStringLiteral("STANDARD"); }
    // Table names as statements write them, sorted; system tables only
    // when asked.
    virtual QStringList tableNames(bool systemTables) const {
        (void)systemTables;
        return {};
    }
    // The SQLite database that native tables live in, which the connection
    // then works in; none for catalogues of decoded tables only.
    virtual std::shared_ptr<SqliteDatabase> database() const { return nullptr; }
    // Where the tables are (a folder, a file), for messages.
    virtual QString describe() const { return {}; }
};

}  // namespace engine
