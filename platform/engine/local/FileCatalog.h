// The standard driver: a folder of Paradox (.db) and dBASE (.dbf) tables,
// and text tables with their schema. A table is named relative to the
// folder, by full path, or as :ALIAS:name, and found without regard to case;
// its records are read through platform/tables and written back by
// writing the table anew beside its files and putting it in place (see
// StagedFiles), or a single record's fields in place (see RecordPatcher).
#pragma once

#include <QHash>
#include <QSet>
#include <memory>

#include "engine/TableSource.h"
#include "engine/local/RecordPatch.h"
#include "tables/TableFile.h"

namespace engine {

// A number that changes whenever the file's size or modification time does
// (0 for a file that is not there).
qint64 FileStamp(const QString& path);

class AliasCatalog;

// One table file. Its version follows the size and modification time of
// the file and its memo file, so a decoded copy knows when to read again.
class FileTable : public TableSource {
public:
    // Raises EDBEngineError when the file cannot be read as a table.
    explicit FileTable(QString path);

    const QString& path() const { return path_; }
    std::vector<ColumnDef> columns() const override;
    qint64 recordCount() const override;
    Record record(qint64 index) const override;
    void readRecords(const std::function<void(const Record&)>& each) const override;
    bool scanFileBatches(const tables::RecordBatchFunction& each) const override;
    qint64 version() const override;
    void writeRecords(const std::vector<Record>& records) override;
    std::unique_ptr<StagedWrite> stageRecords(const std::vector<Record>& records) override;
    bool writeRecordInPlace(qint64 index, const Record& record,
                            const std::vector<int>& columns) override {
        return patcher_.patch(index, record, columns);
    }
    QString tableName() const override { return path_; }
    QString filePath() const override { return path_; }
    RecordPatcher& recordPatcher() { return patcher_; }

private:
    void readHeader();

    QString path_;
    QStringList memoFiles_;  // found when the table is opened
    tables::TableInfo info_;
    qint64 headerVersion_ = -1;
    RecordPatcher patcher_{path_};
};

class FileCatalog : public TableCatalog {
public:
    // aliases resolves :ALIAS:name; without it such names are unknown.
    // defaultExtension is tried for a name without one (".db" or ".dbf").
    explicit FileCatalog(QString folder, std::shared_ptr<const AliasCatalog> aliases = nullptr,
                         QString defaultExtension = QStringLiteral(".db"));

    const QString& folder() const { return folder_; }
    // The file a name stands for; raises EDBEngineError when there is none.
    QString resolve(const QString& name) const;

    std::shared_ptr<TableSource> openTable(const QString& name) override;
    // Creates a table file of the type its extension says; refuses a name
    // that an existing table has. Stale companion files of that name go.
    void createTable(const QString& name, const std::vector<ColumnDef>& columns,
                     const std::vector<QString>& primaryKey) override;
    void dropTable(const QString& name) override;
    std::unique_ptr<StagedWrite> stageCreate(const QString& name,
                                             const std::vector<ColumnDef>& columns,
                                             const std::vector<QString>& primaryKey,
                                             const std::vector<Record>& records) override;
    std::unique_ptr<StagedWrite> stageDrop(const QString& name) override;
    // The table file's path in lower case: the file found, or where a new
    // table of the name would go.
    QString tableKey(const QString& name) const override;
    QStringList tableNames(bool systemTables) const override;
    QString describe() const override { return folder_; }

private:
    QString target(const QString& name) const;  // where a new table of that name goes
    // target with the default extension, in the case of a file there.
    QString newTablePath(const QString& name) const;
    // Finishes what a crash left in the folder, once per catalogue.
    void recover(const QString& folder);

    QString folder_;
    std::shared_ptr<const AliasCatalog> aliases_;
    QString defaultExtension_;
    QHash<QString, std::shared_ptr<FileTable>> open_;  // by real path
    QSet<QString> recovered_;                          // folders made whole
};

// The files that belong to a table file: its memo, index and schema files,
// found without regard to case; the table file itself first.
QStringList TableFiles(const QString& path);
// After a table at path was written anew: removes the companions it had
// before that the new table does not rewrite (its indexes never fit, its
// memo file only while it has memo fields).
void RemoveStaleCompanions(const QString& path, const QStringList& before,
                           const std::vector<tables::FieldDef>& fields);

}  // namespace engine
