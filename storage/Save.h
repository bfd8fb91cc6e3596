// TF_Save, the save and export dialog "Сохранение выборки": the query
// saved as a query file from the first tab, the result exported from the
// second as a Paradox or dBASE table or a text file (the engine's own or
// the program's text writer), and files of the folder shown deleted. It
// stays open after each command; only "Выход" closes it. The dialog works
// on the main window that owns it.
#pragma once

#include <QString>
#include <memory>

#include "db/BatchMove.h"
#include "db/Table.h"
#include "rtl/StringList.h"
#include "ui_Save.h"
#include "vcl/Form.h"
#include "workspace/Glv.h"

class TF_Save : public TForm, public Ui::F_Save {
    Q_OBJECT
public:
    // The kinds of file, in the order of the filter's items.
    enum Kind { QueryFile = 0, ParadoxTable = 1, DBaseTable = 2, TextFile = 3 };

    explicit TF_Save(TForm1& owner);
    ~TF_Save() override;

    // The form for a QBE result: the result tab alone, the filter without
    // the query files.
    void SetUpQbeResult();
    // The kind the filter's item stands for.
    Kind CurrentKind() const;

    // The result current when the dialog was made.
    TDataSet* ExportDataSet = nullptr;
    // "destination=source" lines of the last table export.
    std::unique_ptr<TStringList> ExportMappings;
    std::unique_ptr<TTable> Table4;
    TBatchMove BatchMove1;

    // ---- handlers
    void TabControl1Change(TComponent* sender);
    void FilterComboBox1Change(TComponent* sender);
    // "Сохранить": the query file or the export of the chosen kind.
    void SpeedButton1Click(TComponent* sender);
    // "Выход".
    void SpeedButton2Click(TComponent* sender);
    // "Удалить": the file named in Edit1, a table with its companions.
    void SpeedButton3Click(TComponent* sender);
    void FileListBox1DblClick(TComponent* sender);
    void Edit1Change(TComponent* sender);
    void IncludeBtnClick(TComponent* sender);
    void IncAllBtnClick(TComponent* sender);
    void ExcludeBtnClick(TComponent* sender);
    void ExAllBtnClick(TComponent* sender);

    // Focuses List and selects the item at Index, or its last one past
    // the end; then SetButtons.
    void SetItem(TListBox& list, int index);
    void SetButtons();

protected:
    void FormCreate() override;
    void FormDestroy() override;

private:
    void UpdateSaveTabControls();
    void SetTextOptionsVisible(bool visible);
    // ">" and "<": the selected items, when there is a current one.
    void MoveChosen(TListBox& from, TListBox& to);
    // ">>" and "<<".
    void MoveAll(TListBox& from, TListBox& to);
    // The kind's default folder becomes the folder shown when it exists;
    // Edit1 gets the kind's first free name in the folder shown.
    void ShowKindDefaults(Kind kind);
    // Folder shown joined with the file name.
    QString TargetPath(const QString& fileName) const;
    // False when the user keeps an existing file of that name (found
    // without regard to case); Path then names the file on disk.
    bool MayWrite(QString& path, const QString& fileName);
    void SaveQueryFile(const QString& fileName);
    void ExportResult(Kind kind, const QString& fileName);
    void ExportTable(Kind kind, const QString& path);
    void ExportText(const QString& path);
    // Gauge1 counts to the records of the result, and the windows repaint
    // while an export runs.
    void StartGauge(qint64 total);
    void StepGauge(qint64 done);

    TForm1& main_;
    bool queryTabRemoved_ = false;
    qint64 lastRepaint_ = 0;
};

namespace storage {

// The save command's dialog, made for the current result, shown and released.
void ShowSaveDialog(TForm1& main);

}  // namespace storage
