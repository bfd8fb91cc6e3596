// TForm1, the main window: the toolbar, menus, status strip, result and
// text areas, the database connection with its datasets and the five table
// slots that every other window works with, and the state of the query in
// work. Its member functions are spread over the Glv*.cpp files by concern.
#pragma once

#include <QString>
#include <array>
#include <memory>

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
    // The reload's reset after a failure.
    void ShowNotLoaded();

    QStringList arguments_;
};

extern TForm1* Form1;
// UpdateMenuItems on the application's main window.
void RefreshMenuItems();
