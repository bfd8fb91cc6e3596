// The load dialog's form: its controls, the starting folder, the two load
// tabs, the description and table previews, the chosen-tables list and the
// wanted file of the pickers, and the pickers as their callers run them.
#include "storage/Load.h"

#include <QStyle>

#include "rtl/IniFile.h"
#include "rtl/Paths.h"
#include "storage/OwnFolders.h"
#include "vcl/Dialogs.h"

// These texts are compared as well as shown: Mode returns the text of the selected tab and
// BitBtn1Click chooses its action by it. Tabs must therefore be added from these constants, not
// from literals of their own.
const QString TF_LoadQ::kQueryTab = QStringLiteral("Загрузка выборки (запроса).");
const QString TF_LoadQ::kQbeTab = QStringLiteral("Загрузка QBE выборки.");
const QString TF_LoadQ::kTablePickTab = QStringLiteral("Таблицы для выборки.");
const QString TF_LoadQ::kMissingTableTab = QStringLiteral("Укажите Таблицу.");

namespace {

// Label3 marks the mode as well: "Выборка" in the two load modes,
// "Таблицы" when picking tables, else the wanted file's name.
const QString kQueryMark = QStringLiteral("Выборка");
const QString kTablesMark = QStringLiteral("Таблицы");
// Serves both as the default for a missing entry and as the sign of one: Chang treats a first line
// equal to this text as no description.
const QString kNoDescription = QStringLiteral("Нет описания");
constexpr int kMostTables = 3;

// The values are positions in the filter string that the constructor gives FilterComboBox1, so the
// two must keep the same order.
enum FilterItem { QueryFiles = 0, TableFiles = 1, QbeFiles = 2 };

}  // namespace

// Sets up the dialog for loading queries, the first tab. The pickers change it afterwards through
// SetUpTablePick or SetUpMissingTable.
TF_LoadQ::TF_LoadQ(TForm1& owner) : TForm(&owner), main_(owner) {
    setupUi(this);
    SetClientSize(474, 355);
    SetBorderStyle(bsSingle);
    SetBorderIcons(false);
    SetPosition(poScreenCenter);

    Table1 = std::make_unique<TTable>();
    DataSource1 = std::make_unique<TDataSource>();
    DataSource1->SetDataSet(Table1.get());
    DBGrid1->SetDataSource(DataSource1.get());
    DBGrid1->SetReadOnly(true);

    PageControl1->SetAlign(alClient);
    TabControl1->SetAlign(alClient);
    DBGrid1->SetAlign(alClient);
    PageControl1->SetActivePage(TabSheet1);
    // Hidden until FileListBox1Change finds a file selected in a mode that may preview tables.
    TabSheet2->SetTabVisible(false);
    TabControl1->Tabs().Add(kQueryTab);
    TabControl1->Tabs().Add(kQbeTab);
    TabControl1->SetTabIndex(0);

    // Chains the lists: the drive drives the folder list, which in turn drives the file list and
    // the path label.
    DriveComboBox1->SetDirList(DirectoryListBox1);
    DirectoryListBox1->SetFileList(FileListBox1);
    DirectoryListBox1->SetDirLabel(Label5);
    FileListBox1->SetMask(QStringLiteral("*.qdf"));
    FilterComboBox1->SetFilter(
        QStringLiteral("Файлы выборок|*.qdf|Таблицы Paradox DBase|*.db,*.dbf|"
                       "Файлы выборок QBE|*.qbe"));
    // The filter stays out of sight. Each mode sets its item and the file list's mask side by
    // side, and the mask is given to the list directly.
    FilterComboBox1->SetVisible(false);

    Memo1->SetWordWrap(false);
    ListBox1->SetVisible(false);
    ListBox1->SetFontColor(Qt::blue);
    QFont bold = ListBox1->Font();
    bold.setBold(true);
    ListBox1->SetFont(bold);
    SpeedButton1->SetGlyph(style()->standardIcon(QStyle::SP_ArrowDown));
    SpeedButton1->SetVisible(false);

    BitBtn1->SetHint(QStringLiteral("Загрузить полностью - доступен конструктор и т.п."));
    BitBtn3->SetHint(QStringLiteral("Загрузить только для выполнения - конструктор недоступен."));

    // Handlers are attached only after the controls have their first state, so the settings above
    // cannot run them.
    TabControl1->OnChange = [this](TComponent* sender) { TabControl1Change(sender); };
    FileListBox1->OnClick = [this](TComponent* sender) { Chang(sender); };
    FileListBox1->OnChange = [this](TComponent* sender) { FileListBox1Change(sender); };
    PageControl1->OnChange = [this](TComponent* sender) { PageControl1Change(sender); };
    BitBtn1->OnClick = [this](TComponent* sender) { BitBtn1Click(sender); };
    // Both buttons share one handler, which tells a full load from one for execution only by the
    // sender.
    BitBtn3->OnClick = [this](TComponent* sender) { BitBtn1Click(sender); };
    SpeedButton1->OnClick = [this](TComponent* sender) { SpeedButton1Click(sender); };
    DirectoryListBox1->OnChange = [this](TComponent* sender) { DirectoryListBox1Change(sender); };
    Loaded();
}

TF_LoadQ::~TF_LoadQ() = default;

// Tries the folder of the last query file first and falls back to the program's own folder when
// that one is unset, gone or cannot be entered. If neither works, the folder list stays where it
// is.
void TF_LoadQ::FormCreate() {
    // As a picker the dialog starts where its caller is.
    if (main_.SaveQBtn->Tag() != 1) return;
    if (!main_.QueryFileDir.isEmpty() && DirectoryExists(main_.QueryFileDir)) {
        try {
            DirectoryListBox1->SetDirectory(main_.QueryFileDir);
            return;
        } catch (const EFileError&) {
            // A folder that cannot be entered: try the program's own.
        }
    }
    const QString candidate = storage::OwnFolder(QStringLiteral("Stor_QDF"));
    // SetCurrentDir doubles as the test that the folder can be entered, and on success it also
    // changes the current folder of the whole process.
    if (SetCurrentDir(candidate)) DirectoryListBox1->SetDirectory(candidate);
}

void TF_LoadQ::FormDestroy() {
    // The grid is a child widget and outlives the table and its source.
    DBGrid1->SetDataSource(nullptr);
    Table1->Close();
}

// Gives an empty text when no tab is selected. BitBtn1Click then finds no match and takes its last
// branch, the query load.
QString TF_LoadQ::Mode() const {
    const int tab = TabControl1->TabIndex();
    return tab < 0 ? QString() : TabControl1->Tabs()[tab];
}

// The tab is replaced before the rest is set. TabControl1Change takes index 0 for the query tab
// and would apply the query mask and captions, so the picker's own settings have to come after it.
void TF_LoadQ::SetUpTablePick() {
    TabControl1->Tabs().Clear();
    TabControl1->Tabs().Add(kTablePickTab);
    TabControl1->SetTabIndex(0);
    FilterComboBox1->SetItemIndex(TableFiles);
    FileListBox1->SetMask(QStringLiteral("*.db;*.dbf"));
    Label4->SetCaption(QStringLiteral("Выбранные таблицы"));
    // With this mark FileListBox1Change allows the table preview, while DirectoryListBox1Change
    // does not search for a wanted file.
    Label3->SetCaption(kTablesMark);
    SpeedButton1->SetVisible(true);
    ListBox1->SetVisible(true);
    BitBtn3->SetVisible(false);
    Memo1->SetVisible(false);
    BitBtn1->SetCaption(QStringLiteral("Готово"));
    FileListBox1->Update();
}

void TF_LoadQ::SetUpMissingTable(const QString& folder, const QString& wanted) {
    TabControl1->Tabs().Clear();
    TabControl1->Tabs().Add(kMissingTableTab);
    TabControl1->SetTabIndex(0);
    FilterComboBox1->SetItemIndex(TableFiles);
    FileListBox1->SetMask(QStringLiteral("*.db;*.dbf"));
    // The mark first: entering the folder looks for the wanted file.
    Label3->SetCaption(wanted.toUpper());
    try {
        DirectoryListBox1->SetDirectory(folder);
    } catch (const EFileError&) {
        // The folder is gone: the user browses from where the list is.
    }
    Label4->SetVisible(false);
    BitBtn3->SetVisible(false);
    Memo1->SetVisible(false);
    BitBtn1->SetCaption(QStringLiteral("Готово"));
    FileListBox1->Update();
    // Searches again in the list as just refreshed, which also covers the case where the folder
    // could not be entered and the list stayed elsewhere.
    DirectoryListBox1Change(DirectoryListBox1);
}

QStringList TF_LoadQ::ChosenTables() const {
    return ListBox1->Items().ToStringList();
}

QString TF_LoadQ::ChosenFolder() const {
    return DirectoryListBox1->Directory();
}

QString TF_LoadQ::ChosenFile() const {
    return FileListBox1->FileName();
}

// Knows the two load tabs only: index 0 is the query, any other the QBE file. It first takes away
// the controls of the table pick, then sets mask and filter before the file list is refreshed.
void TF_LoadQ::TabControl1Change(TComponent*) {
    SpeedButton1->SetVisible(false);
    ListBox1->SetVisible(false);
    BitBtn3->SetVisible(true);
    if (TabControl1->TabIndex() == 0) {
        FilterComboBox1->SetItemIndex(QueryFiles);
        FileListBox1->SetMask(QStringLiteral("*.qdf"));
        Label4->SetCaption(QStringLiteral("Описание выборки (запроса)."));
        Label4->SetVisible(true);
        FileListBox1->Update();
        Memo1->SetVisible(true);
        BitBtn1->SetVisible(true);
        BitBtn1->SetCaption(QStringLiteral("Загрузить"));
    } else {
        FilterComboBox1->SetItemIndex(QbeFiles);
        FileListBox1->SetMask(QStringLiteral("*.qbe"));
        Label4->SetVisible(false);
        FileListBox1->Update();
        Memo1->SetVisible(false);
        // On the QBE tab BitBtn3 alone remains to start the load; BitBtn1Click goes to LoadQbe
        // there whichever button was pressed.
        BitBtn1->SetVisible(false);
    }
}

// Reads the entries "0" and "1" of the section Opis. The second line is added only when the first
// has text, even if it is empty itself; otherwise the memo gets the one line saying there is no
// description.
void TF_LoadQ::Chang(TComponent*) {
    Memo1->Clear();
    const QString file = FileListBox1->FileName();
    if (!file.isEmpty()) {
        const TIniFile query(file);
        const QString first =
            query.ReadString(QStringLiteral("Opis"), QStringLiteral("0"), kNoDescription);
        if (first != kNoDescription && !first.isEmpty()) {
            Memo1->Lines().Add(first);
            Memo1->Lines().Add(query.ReadString(QStringLiteral("Opis"), QStringLiteral("1"), {}));
            return;
        }
    }
    Memo1->Lines().Add(QStringLiteral("Описаниие отсутствует"));
}

// The preview page needs both a selected file and a mode other than query loading, which the
// caption of Label3 tells.
void TF_LoadQ::FileListBox1Change(TComponent*) {
    TabSheet2->SetTabVisible(Label3->Caption() != kQueryMark &&
                             !FileListBox1->FileName().isEmpty());
}

void TF_LoadQ::PageControl1Change(TComponent*) {
    // Closed on every page change, so leaving the preview releases the table, and entering it sets
    // name and read-only mode while the table is closed.
    Table1->Close();
    if (PageControl1->ActivePage() != TabSheet2) return;
    Table1->SetTableName(FileListBox1->FileName());
    // A look at a table is no place to change it.
    Table1->SetReadOnly(true);
    Table1->Open();
}

// The focus decides between removing and adding, so the button must not take the focus itself when
// clicked. Removing without a selected entry does nothing. The limit of three is tested before the
// file, so a fourth attempt always brings the message, while a missing or already listed file is
// passed over silently.
void TF_LoadQ::SpeedButton1Click(TComponent*) {
    if (ListBox1->Focused()) {
        const int chosen = ListBox1->ItemIndex();
        if (chosen >= 0) ListBox1->Items().Delete(chosen);
        return;
    }
    if (ListBox1->Items().Count() >= kMostTables) {
        ShowMessage(QStringLiteral("Нельзя больше трёх таблиц выбирать. пока"));
        return;
    }
    const QString file = FileListBox1->FileName();
    if (!file.isEmpty() && !ChosenTables().contains(file)) ListBox1->Items().Add(file);
}

void TF_LoadQ::DirectoryListBox1Change(TComponent*) {
    const QString wanted = Label3->Caption();
    // In the other modes the caption is no file name and there is nothing to look for.
    if (wanted == kQueryMark || wanted == kTablesMark) return;
    int found = -1;
    for (int i = 0; i < FileListBox1->Items().Count() && found < 0; ++i)
        if (FileListBox1->Items()[i].compare(wanted, Qt::CaseInsensitive) == 0) found = i;
    // Without a match found is still -1, which clears the selection. FileListBox1Change is then
    // called directly so that the preview page follows the new selection.
    FileListBox1->SetItemIndex(found);
    FileListBox1Change(FileListBox1);
}

void TF_LoadQ::BitBtn1Click(TComponent* sender) {
    const QString mode = Mode();
    if (mode == kMissingTableTab) {
        // Without a file the table would drop out of the text.
        if (!ChosenFile().isEmpty()) SetModalResult(mrOk);
    } else if (mode == kTablePickTab) {
        // Closes with OK even when no table was chosen, so the caller can receive an empty list.
        SetModalResult(mrOk);
    } else if (mode == kQbeTab) {
        LoadQbe();
    } else {
        LoadQueryFile(sender == BitBtn1);
    }
}

namespace storage {

// No value means the dialog was left without OK. The folder and list are read while the dialog
// still exists; it is released on return.
std::optional<TForm1::PickedTables> PickTableFiles(TForm1& main) {
    const auto dialog = MakeComponent<TF_LoadQ>(main);
    dialog->SetUpTablePick();
    if (dialog->ShowModal() != mrOk) return std::nullopt;
    return TForm1::PickedTables{dialog->ChosenFolder(), dialog->ChosenTables()};
}

std::optional<TForm1::PickedTables> PickMissingTable(TForm1& main, const QString& folder,
                                                     const QString& wanted) {
    const auto dialog = MakeComponent<TF_LoadQ>(main);
    dialog->SetUpMissingTable(folder, wanted);
    if (dialog->ShowModal() != mrOk) return std::nullopt;
    // The one file goes out as a list of one, in the same form as PickTableFiles returns;
    // BitBtn1Click has made sure it is not empty.
    return TForm1::PickedTables{dialog->ChosenFolder(), {dialog->ChosenFile()}};
}

void ShowLoadDialog(TForm1& main) {
    const auto dialog = MakeComponent<TF_LoadQ>(main);
    // The modal result is not needed, since the load itself is started from the dialog's buttons
    // while it is open.
    dialog->ShowModal();
}

}  // namespace storage
