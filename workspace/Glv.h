// TForm1, the main window: the toolbar, menus, status strip, result and
// text areas, the database connection with its datasets and the five table
// slots that every other window works with, and the state of the query in
// work. Its member functions are spread over the Glv*.cpp files by concern.
#pragma once

#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "db/DataSource.h"
#include "db/Database.h"
#include "db/QBEQuery.h"
#include "db/Query.h"
#include "db/Session.h"
#include "db/Table.h"
#include "db/controls/DBProgress.h"
#include "pack/Placement.h"
#include "pack/SpeedBar.h"
#include "rtl/IniFile.h"
#include "rtl/StringList.h"
#include "ui_Glv.h"
#include "vcl/Dialogs.h"
#include "vcl/Form.h"
#include "vcl/ListControls.h"
#include "vcl/Menus.h"
#include "workspace/ObjStr.h"
#include "workspace/ParamBinding.h"

class TForm1 : public TForm, public Ui::Form1 {
    Q_OBJECT
public:
    // Arguments: the program's command line without the program itself;
    // the first one, when given, is a saved query file to start with.
    explicit TForm1(TComponent* owner, QStringList arguments = {});
    ~TForm1() override;

    // ---- toolbar ("Главная", "Основные команды", "Инструменты", "Help")
    TSpeedItem* SpeedItem1 = nullptr;
    TSpeedItem* ExitBtn = nullptr;
    TSpeedItem* CloseButton = nullptr;
    TSpeedItem* RunBtn = nullptr;
    TSpeedItem* CancelBtn = nullptr;
    TSpeedItem* SortBtn = nullptr;
    TSpeedItem* LastBtn = nullptr;
    TSpeedItem* LoadQBtn = nullptr;
    TSpeedItem* SaveQBtn = nullptr;
    TSpeedItem* SvinBtn = nullptr;
    TSpeedItem* LinkBtn = nullptr;
    TSpeedItem* KonsBtn = nullptr;
    TSpeedItem* OptionsBtn = nullptr;
    TSpeedItem* SpeedItem5 = nullptr;
    TSpeedItem* ViewSql = nullptr;
    TSpeedItem* ViewMemo = nullptr;
    TSpeedItem* PrnBtn = nullptr;

    // ---- main menu
    TMainMenu* MainMenu1 = nullptr;
    TMenuItem *N25 = nullptr, *N26 = nullptr, *N27 = nullptr, *N33 = nullptr, *N34 = nullptr;
    TMenuItem *N28 = nullptr, *N32 = nullptr, *N30 = nullptr, *N31 = nullptr, *N35Exit = nullptr;
    TMenuItem *N12 = nullptr, *N8 = nullptr, *N17 = nullptr, *N18 = nullptr, *N19 = nullptr;
    TMenuItem *N22 = nullptr, *N16 = nullptr, *N47 = nullptr, *TraceSQLItem = nullptr;
    TMenuItem *SQLMonitorItem = nullptr, *ClearTraceItem = nullptr, *N21 = nullptr;
    TMenuItem *N23 = nullptr, *N24 = nullptr, *N36 = nullptr, *N37 = nullptr, *N38 = nullptr;
    TMenuItem *QuerySessionMenu = nullptr, *QryPasswordItem = nullptr;
    TMenuItem *StartTransQueryItem = nullptr, *CommitQueryItem = nullptr;
    TMenuItem *RollbackQueryItem = nullptr, *N15Exit = nullptr;

    // ---- popup menus: the result grid, the description, the running-query
    // image and the SQL editor
    TPopupMenu *PopupMenu1 = nullptr, *PopupMenu2 = nullptr;
    TPopupMenu *AbortQueryMenu = nullptr, *PopupSQLMenu = nullptr;
    TMenuItem *N45 = nullptr, *N46 = nullptr, *N1 = nullptr, *N3 = nullptr, *N6 = nullptr;
    TMenuItem *N4 = nullptr, *N5 = nullptr, *N2 = nullptr, *N40 = nullptr, *N41 = nullptr;
    TMenuItem *N42 = nullptr, *N43 = nullptr, *N44 = nullptr, *N39 = nullptr, *N7 = nullptr;
    TMenuItem *N14 = nullptr, *N20 = nullptr, *N9 = nullptr, *N10 = nullptr;
    TMenuItem* CancelItem = nullptr;
    TMenuItem *Undo1 = nullptr, *Cut1 = nullptr, *Copy1 = nullptr, *Paste1 = nullptr;
    TMenuItem *SelectAll1 = nullptr, *Saveas1 = nullptr, *Load1 = nullptr;
    TMenuItem *PriorSQLItem = nullptr, *NextSQLItem = nullptr, *Runquery1 = nullptr;

    // ---- non-visual components
    std::unique_ptr<TDatabase> Database1;
    std::unique_ptr<TTable> Table1, Table2, Table3, Table4, Table5;
    std::unique_ptr<TQuery> Query1;
    std::unique_ptr<TQBEQuery> QBEQuery1;
    std::unique_ptr<TQuery> Query10;
    std::unique_ptr<TDataSource> DataSource1;
    std::unique_ptr<TSession> Session1;  // unused, as the window always had it
    TDBProgress* DBProgress = nullptr;
    TFormPlacement* FormPlacement = nullptr;
    TOpenDialog* OpenDialog1 = nullptr;
    TSaveDialog* SaveDialog1 = nullptr;
    TFontDialog* FontDialog1 = nullptr;

    // The table slot of that number (1 to 5), or null.
    TTable* TableSlot(int number) const;
    // The slot by its component name, "Table1" to "Table5" (case ignored), or null.
    TTable* FindTable(const QString& name) const;

    // ---- the query in work
    // The one object on the working file; replaced, never copied.
    std::unique_ptr<TIniFile> WorkFile;
    std::unique_ptr<TStringList> TableNames;
    std::array<std::unique_ptr<TStringList>, 5> FieldLists;
    std::unique_ptr<TObjectStrings> SQLHistory;
    int SQLHistoryIndex = -1;
    QString LinkDialogLock;
    TDataSet* CurrentDataSet = nullptr;
    QString ColorField;
    bool QueryRunning = false;
    bool AbortRequested = false;
    QString AliasName;
    int TableCount = 0;
    QString SQLText, GroupText, SortText, LinkText;
    QString QueryFileDir, QueryFileName;
    const QString QuoteChar = QStringLiteral("\"");
    // The option that makes query results editable; the options window sets it.
    bool LiveQueries = false;

    // ---- the working file
    // Copies a saved query file over the working file and reopens WorkFile;
    // false (WorkFile released, the file unchanged) when the copy fails.
    bool OpenWorkFile(const QString& fileName);
    // Reloads the window from the working file ("Загрузить последний").
    void LastBtnClick(TComponent* sender);
    // Empties the working file for a new query; ResetWindow runs after the
    // object is released and before the file is deleted.
    void DiscardWorkFile(const std::function<void()>& resetWindow = {});

    // ---- commands of this window
    void N35ExitClick(TComponent* sender);
    void SpeedItem5Click(TComponent* sender);
    void SecretPanel1DblClick(TComponent* sender);
    void Button2Click(TComponent* sender) { (void)sender; }
    // The login handler of every connection the program opens.
    void DatabaseLogin(TDatabase& database, TStrings& loginParams);
    TDataSource* GetDataSource() const { return DataSource1.get(); }
    TComponent* ResultHook(TComponent* component) { return component; }
    // Lets a list box scroll sideways as far as its widest item.
    void ResizeBox(TListBox& listBox) const;

    // ---- view switches of the lower text area
    // Hides the memo view and shows or hides the SQL editor.
    void ViewSqlClick(TComponent* sender);
    // Shows or hides the memo view of a field.
    void ViewMemoClick(TComponent* sender);
    void DBStatusLabel1DblClick(TComponent* sender) { ViewSqlClick(sender); }
    void DBStatusLabel2Click(TComponent* sender) { ViewMemoClick(sender); }

    // ---- the result grid's commands: its popup, row colouring and record deletion
    void DBGrid1DblClick(TComponent* sender);
    // Enables the number-only items by the selected field's type.
    void PopupMenu1Popup(TComponent* sender);
    void N45Click(TComponent* sender);
    void N46Click(TComponent* sender);
    void N1Click(TComponent* sender);
    void N3Click(TComponent* sender);
    void N6Click(TComponent* sender);
    void N4Click(TComponent* sender);
    void N5Click(TComponent* sender);
    void N39Click(TComponent* sender);
    void N7Click(TComponent* sender);
    void N14Click(TComponent* sender);
    void N20Click(TComponent* sender);
    void DBGrid1GetCellParams(TComponent* sender, TField* field, TCellFont& font,
                              QColor& background, bool highlight);
    // The statement the run command makes of the stored parts, or empty
    // when there is no stored statement.
    QString StoredStatement() const;

    // ---- running SQL and QBE text
    // QBE when the editor's text says "Query", else the typed SQL (focus in
    // the editor) or the stored statement.
    void RunBtnClick(TComponent* sender);
    // Nothing can interrupt a running statement; the button does nothing.
    void CancelBtnClick(TComponent* sender) { (void)sender; }
    void RunQBE();
    // Rewrites the QBE lines into the editor with every table reference a
    // path; false when the user gave up on a missing table (the editor then
    // holds the lines resolved before it).
    bool ResolveQBEPaths(const TStrings& qbe);
    void OpenSQLResult();
    void EnableResultControls();
    void DisableResultControls();
    // Prepares Query1 with the grid detached; an engine error comes back
    // with the program's own message.
    void AskQueryParams();
    // The running-query image's popup and the engine's abort question.
    void CancelItemClick(TComponent* sender);
    void QueryAborting(const TDataSet* sender, bool& abortQuery);

    // ---- the parameter prompt of a run
    // Set by the designer's binding, whose window the prompt is: the rows the
    // user confirmed, or nothing when the prompt closed otherwise. Unset, the
    // parameters stay unbound.
    std::function<std::optional<workspace::PromptRows>()> AskParamValues;

    // ---- the load command and the table-file pickers of the load dialog;
    // storage::BindCommands binds the command and sets the hooks
    // Opens the load dialog (ShowLoadDialog) and leaves a fresh working-file
    // object behind, whatever the dialog did.
    void LoadQBtnClick(TComponent* sender);
    // Closes the five table slots and clears their database and table names.
    void ResetTables();
    // Before Database1 is disconnected: with a transaction open on the
    // result's database or on Database1, asks the transaction question (Yes
    // commits, No rolls back); false on Cancel, with nothing changed.
    bool SettleTransaction();
    // The reload's reset after a failure, also for a failed execute-only load.
    void ShowNotLoaded();
    // Table files chosen in a folder: their full paths, as on disk, in the
    // order chosen, and the folder the picker showed at the end.
    struct PickedTables {
        QString folder;
        QStringList files;
    };
    // Shows the load dialog for the load command; unset, the command does nothing.
    std::function<void()> ShowLoadDialog;
    // Directory mode of a new query: up to three table files; nothing when
    // the user left with "Выход". Unset, nothing is chosen.
    std::function<std::optional<PickedTables>()> PickTableFiles = [] {
        return std::optional<PickedTables>();
    };
    // The one table file a QBE text names that Folder lacks, Wanted being
    // its name in upper case ("ORDERS.DB"): one file, or nothing when the
    // user gave up. Unset, a plain file dialog asks.
    std::function<std::optional<PickedTables>(const QString& folder, const QString& wanted)>
        PickMissingTable = PickMissingTableByFileDialog;
    static std::optional<PickedTables> PickMissingTableByFileDialog(const QString& folder,
                                                                    const QString& wanted);

    // ---- the save command; storage::BindCommands binds it and sets the hook
    // "Сохранить": the description into the working file, the current
    // result noted, then the save and export dialog (ShowSaveDialog).
    void SaveQBtnClick(TComponent* sender);
    // Shows the save and export dialog; unset, the command only stores the
    // description.
    std::function<void()> ShowSaveDialog;

    // ---- options held for the whole run
    quint16 SQLTraceFlags = 511;
    QString FloatFormat = QStringLiteral(",0.00");
    QString DateFormat = QStringLiteral("dd/mm/yyyy");
    QString TimeFormat = QStringLiteral("hh:mm:ss");
    QString DateTimeFormat = QStringLiteral("dd/mm/yyyy hh:mm:ss");
    bool EnableQueryAbort = false;
    static constexpr int TraceBufferKB = 256;
    void ApplyOptions();
    void SetSQLTrace(bool on);
    void ApplyResultFormats();
    void SetFieldFormats(TQuery& query);

    // ---- the options only stored and shown, and the trace buffer's limit,
    // which tools/ sets (ApplyOptions calls it)
    bool SystemTables = true;
    bool ShowQueryTime = false;
    bool RunQueryInSeparateThread = false;
    std::function<void(int kb)> SetTraceLimitHook;

    // ---- transactions on the current result's database
    TDatabase* DatabaseOf() const;
    // 0 start, 1 commit, 2 roll back.
    bool CanTrans(int operation) const;
    void StartTrans();
    void CommitTrans();
    void RollbackTrans();
    void UpdateMenuItems(int unused = 0);
    void StartTransItemClick(TComponent*) { StartTrans(); }
    void CommitItemClick(TComponent*) { CommitTrans(); }
    void RollbackItemClick(TComponent*) { RollbackTrans(); }

    // ---- a new query: the wizard and the links editor it opens
    // "Новый запрос.": alias or folder, tables, automatic links.
    void SpeedItem1Click(TComponent* sender);
    // "Связи": the links editor, when bound.
    void LinkBtnClick(TComponent* sender);
    // Shows the links editor owned by the main window; the final link lines
    // on OK, nothing otherwise. Set by designer::BindCommands.
    std::function<std::optional<QStringList>()> EditLinks;

    // ---- the field viewers the grid's Space key opens, by the selected
    // field's type; tools::BindCommands sets them (unset, Space opens nothing)
    using FieldViewer = std::function<void(TDataSet& dataSet, const QString& fieldName)>;
    FieldViewer EditMemoViewer, EditPictureViewer, ViewBlobViewer;
    void DBGrid1KeyPress(TComponent* sender, QChar& key);

    // ---- the report's summary codes: "Калькуляция в отчёте" of the grid's
    // popup stores the chosen summary in the selected field's Tag
    void N40Click(TComponent* sender);
    void N41Click(TComponent* sender);
    void N42Click(TComponent* sender);
    void N43Click(TComponent* sender);
    void N44Click(TComponent* sender);
    // Binds the five items; part of making the command surface.
    void BindSummaryCommands();

    // ---- the search and filter panel below the grid (GlvSearch.cpp)
    // The field the panel last used, and the filter operator of its last search.
    QString SearchField;
    QString SearchOperator;
    void ComboBox1Change(TComponent* sender);
    // Fills the operator list for the chosen field, its first item selected.
    void ComboBox2DropDown(TComponent* sender);
    void ComboBox2Change(TComponent* sender);
    void cbUseFilterClick(TComponent* sender);
    void Edit1Change(TComponent* sender);
    // Search, or filter when the switch is on.
    void SpeedButton32Click(TComponent* sender);
    // The next matching record.
    void SpeedButton36Click(TComponent* sender);
    // Removes the filters of both result datasets.
    void SpeedButton35Click(TComponent* sender);
    void Box1Click(TComponent*) { SpeedButton36->SetEnabled(false); }
    void FilindClick(TComponent*) {}

    // ---- the SQL editor's popup and history, and the description
    // (GlvSqlEditor.cpp, GlvDescription.cpp)
    static constexpr int SQLHistoryMax = 10;
    void PopupSQLMenuPopup(TComponent* sender);
    // The command of the item by its tag.
    void PopupSQLMenuClick(TComponent* sender);
    // Stores the editor's text as the newest entry when the user changed it.
    void PushSQLHistory();
    // PriorSQLItem or NextSQLItem.
    void NavigateSQLClick(TMenuItem* item);
    void UpdateSQLHistoryItems();
    void Memo2DblClick(TComponent* sender);
    void N9Click(TComponent* sender);
    void N10Click(TComponent* sender);
    // Writes the description's lines to the working file.
    void Memo2Change(TComponent* sender);
    // Shows lines read from the working file as the description, without
    // writing them back.
    void ShowDescription(const QStringList& lines);

protected:
    void FormCreate() override;
    void FormCloseQuery(bool& canClose) override;
    void FormClose(TCloseAction& action) override;
    void FormDestroy() override;

private:
    // Toolbar, menus and popups from the command tables, with their handlers.
    void CreateCommands();
    // The areas' alignment, the status strip, the text panel and the search panel.
    void ArrangeAreas();
    void CreateDataComponents();

    // The result grid's handlers on its popup and its events.
    void BindGridCommands();

    QStringList arguments_;

    // ---- the search panel, the SQL editor and the description
    void BindSearchPanel();
    void BindSqlEditor();
    void BindDescription();
    void SaveEditorText();
    bool showingDescription_ = false;
};

extern TForm1* Form1;
// UpdateMenuItems on the application's main window.
void RefreshMenuItems();
