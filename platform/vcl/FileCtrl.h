// File-system list controls: a folder list and a file list linked to it, a
// filter box with "description|mask" items, and a drive box. Masks are
// joined by ";" or ",", match without regard to case, and follow the old
// wildcard rules ("name.*" also matches "name" and "name.x.y"). Names show
// in lower case; FileName gives the chosen file's full path as on disk.
// Changing the folder list's folder moves the process's current folder,
// which later relative names see.
#pragma once

#include <QPointer>

#include "vcl/ListControls.h"
#include "vcl/StdCtrls.h"

class TFileListBox;
class TDirectoryListBox;

namespace vcl {
// Name against one mask ("*.db") or several ("*.db;*.dbf", "*.db,*.dbf").
bool MatchesMask(const QString& name, const QString& masks);
}  // namespace vcl

class TFileListBox : public TListBox {
    Q_OBJECT
public:
    explicit TFileListBox(QWidget* parent = nullptr);

    QString Directory() const { return directory_; }
    void SetDirectory(const QString& directory);
    QString Mask() const { return mask_; }
    void SetMask(const QString& mask);
    // The selected file's full path; empty when none is selected.
    QString FileName() const;
    // Reads the folder again.
    void Update();

    // The selection or the list changed.
    TNotifyEvent OnChange;

protected:
    void UserClicked() override;

private:
    QString directory_;
    QString mask_ = QStringLiteral("*.*");
};

class TDirectoryListBox : public TListBox {
    Q_OBJECT
public:
    // Starts at the process's current folder.
    explicit TDirectoryListBox(QWidget* parent = nullptr);

    QString Directory() const { return directory_; }
    // Enters the folder (the current folder moves there) and shows it:
    // the folders on its path, then its subfolders. A folder that cannot
    // be entered raises EFileError and nothing changes.
    void SetDirectory(const QString& directory);
    void SetFileList(TFileListBox* list);
    void SetDirLabel(TLabel* label);

    // After every change of folder.
    TNotifyEvent OnChange;

private:
    void Fill();
    // The folder an entry stands for.
    QString EntryPath(int row) const;

    QString directory_;
    QPointer<TFileListBox> fileList_;
    QPointer<TLabel> dirLabel_;
    int pathEntries_ = 0;  // the first entries are the path's folders
};

class TFilterComboBox : public TComboBox {
    Q_OBJECT
public:
    explicit TFilterComboBox(QWidget* parent = nullptr);

    QString Filter() const { return filter_; }
    // "description|mask|description|mask"; the items are the descriptions.
    void SetFilter(const QString& filter);
    // The chosen item's mask; "*.*" when none is chosen.
    QString Mask() const;
    void SetFileList(TFileListBox* list);

protected:
    void UserChanged() override;

private:
    QString filter_;
    QPointer<TFileListBox> fileList_;
};

// One "drive": the file system's root.
class TDriveComboBox : public TComboBox {
    Q_OBJECT
public:
    explicit TDriveComboBox(QWidget* parent = nullptr);
    void SetDirList(TDirectoryListBox* list) { dirList_ = list; }

protected:
    void UserChanged() override;

private:
    QPointer<TDirectoryListBox> dirList_;
};
