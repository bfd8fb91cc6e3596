// A table's files written anew in a hidden folder beside the table and put
// in place by renames. The tables of one commit in one folder are put in
// place together under one journal (tables::FileSet), so a crash leaves
// them all old or all new; the next open of the folder finishes the job and
// clears the stage. Each file replaced or removed keeps a link in the stage
// until the write is let go, so a later part of the same commit that fails
// puts every file back.
#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <vector>

#include "engine/TableSource.h"
#include "tables/FileSet.h"
#include "tables/TableLock.h"

namespace engine {

class StagedFiles : public StagedWrite {
public:
    enum class Kind {
        Rewrite,  // an existing table's records replaced; its other files stay
        Create,   // a new table; refused at install when the table file exists
        Drop      // the table and its companions removed
    };

    // path: the table file. A rewrite finds the current files linked into
    // the stage, where the writer reads the structure it keeps. Raises
    // EDBEngineError when the folder takes no new files.
    StagedFiles(QString path, Kind kind);
    ~StagedFiles() override;
    StagedFiles(const StagedFiles&) = delete;
    StagedFiles& operator=(const StagedFiles&) = delete;

    // Where the writer writes the table: in the stage, under its own name.
    QString stagedPath() const;
    // Called after an install and after an undo (the catalogue forgets
    // what it knew of the files).
    void onChange(std::function<void()> hook) { hook_ = std::move(hook); }

    void install() override;
    void undo() noexcept override;
    const QString& folder() const { return folder_; }
    const QString& path() const { return path_; }
    std::vector<ColumnDef> columns() const override { return columns_; }
    void setColumns(std::vector<ColumnDef> columns) { columns_ = std::move(columns); }

    // What the earlier writes of a commit do to a folder, so that a drop
    // and a create of one name go together.
    struct FolderPlan {
        QStringList removed;  // names that earlier writes take away
        QStringList added;    // and that they put there
    };
    // Adds the renames and removals of this write to files; raises
    // EDBEngineError (nothing changed) when the write cannot be made.
    void prepare(tables::FileSet& files, FolderPlan& plan);
    // files committed: this write is in place.
    void installed();

private:
    struct Action {
        QString name;           // the file's name in the table's folder
        bool removed = false;   // a current file removed (else one renamed in)
        bool replaced = false;  // a renamed file took the place of a current one
    };

    QString path_;
    QString folder_;
    Kind kind_;
    std::unique_ptr<QTemporaryDir> stage_;
    QString new_;                  // the files to put in place
    QString old_;                  // links to the files they replace
    QStringList linked_;           // current files linked into new_ for a rewrite
    std::vector<Action> pending_;  // prepared, in place once committed
    std::vector<Action> done_;
    tables::FolderLock lock_;  // keeps the recovery off the stage
    std::function<void()> hook_;
    std::vector<ColumnDef> columns_;
};

// Puts the writes of one commit in place: the table files of each folder
// under one journal, other writes one by one. One that fails puts back
// those done before it and raises.
void InstallTogether(const std::vector<StagedWrite*>& writes);

}  // namespace engine
