// TF_LoadQ, the load dialog "Выбор Выборки": a saved query loaded fully or
// for execution only, a QBE file loaded and run, and the two pickers of
// table files (a new query's tables from a folder; the one table a QBE
// text names that cannot be found). The text of the selected tab is the
// dialog's mode; the pickers' callers set the dialog up with
// SetUpTablePick or SetUpMissingTable and read the choice back before they
// release it. The dialog works on the main window that owns it.
#pragma once

#include <QStringList>
#include <memory>
#include <optional>

#include "db/DataSource.h"
#include "db/Table.h"
#include "ui_Load.h"
#include "vcl/Form.h"
#include "workspace/Glv.h"

class TF_LoadQ : public TForm, public Ui::F_LoadQ {
    Q_OBJECT
public:
    // Owner: the main window, whose query the dialog loads. Created while
    // the load command's mark is on, it starts in the folder of the last
    // query file or in the program's folder of saved queries.
    explicit TF_LoadQ(TForm1& owner);
    ~TF_LoadQ() override;

    // The tab texts, which are the modes.
    static const QString kQueryTab;
    static const QString kQbeTab;
    static const QString kTablePickTab;
    static const QString kMissingTableTab;

    // ---- the pickers, for their callers
    // A new query's tables: files of the folder added to the chosen list
    // (at most three), "Готово" closes with OK.
    void SetUpTablePick();
    // The one table file Wanted ("ORDERS.DB") of a QBE text: the folder
    // list starts at Folder and selects the wanted file wherever it is
    // shown; "Готово" closes with OK once a file is selected.
    void SetUpMissingTable(const QString& folder, const QString& wanted);
    // The chosen list: full paths in the order they were added.
    QStringList ChosenTables() const;
    // The folder the folder list shows.
    QString ChosenFolder() const;
    // The selected file's full path as on disk; empty when none is selected.
    QString ChosenFile() const;

    // The preview of a picked table file on the page "Таблица просмотр".
    std::unique_ptr<TTable> Table1;
    std::unique_ptr<TDataSource> DataSource1;

    // ---- handlers
    void TabControl1Change(TComponent* sender);
    // The description of the query file clicked in the file list.
    void Chang(TComponent* sender);
    void FileListBox1Change(TComponent* sender);
    void PageControl1Change(TComponent* sender);
    // "Загрузить полностью" and "Только для выполнения" (BitBtn3): the load
    // or the pick of the mode.
    void BitBtn1Click(TComponent* sender);
    // Adds the selected file to the chosen list, or removes the chosen
    // entry while the list has the focus.
    void SpeedButton1Click(TComponent* sender);
    void DirectoryListBox1Change(TComponent* sender);
    void SpeedButton2Click(TComponent*) {}

protected:
    void FormCreate() override;
    void FormDestroy() override;

private:
    QString Mode() const;
    void LoadQbe();
    void LoadQueryFile(bool full);
    void LoadForRunOnly();

    TForm1& main_;
};

namespace storage {

// The pickers as the main window's hooks run them: the dialog created with
// the main window as owner, set up, shown and released.
std::optional<TForm1::PickedTables> PickTableFiles(TForm1& main);
std::optional<TForm1::PickedTables> PickMissingTable(TForm1& main, const QString& folder,
                                                     const QString& wanted);
// The load command's dialog.
void ShowLoadDialog(TForm1& main);

}  // namespace storage
