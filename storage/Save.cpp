// The save and export dialog's form: its controls and their start states,
// the two tabs and the four kinds with their folders and default names,
// the lists of the fields to export, and the launcher's QBE form of it.
#include "storage/Save.h"

#include <QColor>
#include <QFont>

#include "pack/FileUtil.h"
#include "rtl/Paths.h"
#include "storage/OwnFolders.h"
#include "workspace/ListPicker.h"
#include "workspace/WorkFile.h"

namespace {

const QString kQueryTab = QStringLiteral("Сохранение Выборки");
const QString kResultTab = QStringLiteral("Сохранение Результата");

struct KindInfo {
    const char* mask;
    const char* folder;   // the program's own folder of the kind
    const char* pattern;  // the default names
    const char* extension;
};

const KindInfo kKinds[] = {
    {"*.qdf", "Stor_QDF", "Quarn%d.qdf", ".qdf"},
    {"*.db", "Stor_DB", "Pdox%d.db", ".db"},
    {"*.dbf", "Stor_DBF", "Dbf_%d.dbf", ".dbf"},
    {"*.txt", "Stor_TXT", "Text%d.txt", ".txt"},
};

const KindInfo& Info(TF_Save::Kind kind) {
    return kKinds[kind];
}

}  // namespace

TF_Save::TF_Save(TForm1& owner) : TForm(&owner), main_(owner) {
    setupUi(this);
    SetClientSize(461, 372);
    SetBorderStyle(bsDialog);
    SetBorderIcons(false);
    SetPosition(poScreenCenter);

    TabControl1->Tabs().Add(kQueryTab);
    TabControl1->Tabs().Add(kResultTab);
    TabControl1->SetTabIndex(0);
    DriveComboBox1->SetDirList(DirectoryListBox1);
    DirectoryListBox1->SetFileList(FileListBox1);
    DirectoryListBox1->SetDirLabel(Label7);
    FilterComboBox1->SetFilter(
        QStringLiteral("Файлы выборок|*.qdf|Таблицы Paradox (*.db)|*.db|"
                       "Таблицы DBase (*.dbf)|*.dbf|Текстовый файл (*.txt)|*.txt"));
    FilterComboBox1->SetFileList(FileListBox1);
    FileListBox1->SetMask(QStringLiteral("*.qdf"));

    QFont bold = Edit1->Font();
    bold.setBold(true);
    Edit1->SetFont(bold);
    Edit1->SetFontColor(Qt::red);
    Gauge1->SetShowText(false);
    Gauge1->SetForeColor(QColor(0, 255, 0));
    Gauge1->SetBackColor(QColor(0, 128, 128));
    Gauge1->SetProgress(0);
    Label100->SetAlignment(taCenter);
    Label100->SetWordWrap(true);
    Label100->SetColor(QColor(0xC0, 0xFF, 0xC0));
    Bevel3->SetRaised(true);
    SpeedButton3->SetFontColor(Qt::red);

    for (TListBox* list : {SrcList, DstList}) {
        list->SetMultiSelect(true);
        list->SetVisible(false);
    }
    for (TControl* hidden : std::initializer_list<TControl*>{Label8, Label9, IncludeBtn, IncAllBtn,
                                                             ExcludeBtn, ExAllBtn})
        hidden->SetVisible(false);
    ExcludeBtn->SetEnabled(false);
    ExAllBtn->SetEnabled(false);
    for (TCheckBox* box : {CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5})
        box->SetChecked(true);
    Edit2->SetText(QStringLiteral(";"));
    SetTextOptionsVisible(false);

    ExportMappings = std::make_unique<TStringList>();
    Table4 = std::make_unique<TTable>();
    BatchMove1.SetMode(batCopy);
    BatchMove1.SetDestination(Table4.get());
    BatchMove1.SetSource(main_.Query1.get());

    TabControl1->OnChange = [this](TComponent* sender) { TabControl1Change(sender); };
    FilterComboBox1->OnChange = [this](TComponent* sender) { FilterComboBox1Change(sender); };
    SpeedButton1->OnClick = [this](TComponent* sender) { SpeedButton1Click(sender); };
    SpeedButton2->OnClick = [this](TComponent* sender) { SpeedButton2Click(sender); };
    SpeedButton3->OnClick = [this](TComponent* sender) { SpeedButton3Click(sender); };
    FileListBox1->OnDblClick = [this](TComponent* sender) { FileListBox1DblClick(sender); };
    const auto gaugeBack = [this](TComponent* sender) { Edit1Change(sender); };
    Edit1->OnChange = gaugeBack;
    Edit2->OnChange = gaugeBack;
    DriveComboBox1->OnChange = gaugeBack;
    DirectoryListBox1->OnChange = gaugeBack;
    FileListBox1->OnChange = gaugeBack;
    IncludeBtn->OnClick = [this](TComponent* sender) { IncludeBtnClick(sender); };
    IncAllBtn->OnClick = [this](TComponent* sender) { IncAllBtnClick(sender); };
    ExcludeBtn->OnClick = [this](TComponent* sender) { ExcludeBtnClick(sender); };
    ExAllBtn->OnClick = [this](TComponent* sender) { ExAllBtnClick(sender); };
    Loaded();
}

TF_Save::~TF_Save() = default;

void TF_Save::FormCreate() {
    ShowKindDefaults(QueryFile);
    Label100->SetCaption(main_.Memo2->Text());
    ExportDataSet = main_.DataSource1->DataSet();
    TDataSet* data = ExportDataSet;
    const bool result = data == main_.Query1.get() || data == main_.QBEQuery1.get();
    if (result && data->Active() && data->RecordCount() > 0) {
        data->FieldDefs().Update();
        for (int i = 0; i < data->FieldDefs().Count(); ++i)
            SrcList->Items().Add(data->FieldDefs()[i].Name);
    }
}

void TF_Save::FormDestroy() {
    ExportMappings.reset();
    // The query copy read the working file beside the main window's object.
    main_.WorkFile = workspace::OpenWorkFileObject();
}

void TF_Save::SetUpQbeResult() {
    TabControl1->SetTabIndex(1);
    TabControl1Change(TabControl1);
    TabControl1->OnChange = nullptr;
    FilterComboBox1->Items().Delete(0);
    TabControl1->Tabs().Delete(0);
    queryTabRemoved_ = true;
}

TF_Save::Kind TF_Save::CurrentKind() const {
    return static_cast<Kind>(std::max(0, FilterComboBox1->ItemIndex()) +
                             (queryTabRemoved_ ? 1 : 0));
}

void TF_Save::UpdateSaveTabControls() {
    const bool query = TabControl1->TabIndex() + (queryTabRemoved_ ? 1 : 0) == 0;
    for (TControl* c : std::initializer_list<TControl*>{Label6, Label100, Bevel3})
        c->SetVisible(query);
    for (TControl* c : std::initializer_list<TControl*>{SrcList, DstList, IncludeBtn, IncAllBtn,
                                                        ExcludeBtn, ExAllBtn, Label8, Label9})
        c->SetVisible(!query);
    SetTextOptionsVisible(false);
}

void TF_Save::SetTextOptionsVisible(bool visible) {
    for (TControl* c : std::initializer_list<TControl*>{CheckBox1, CheckBox2, CheckBox3, CheckBox4,
                                                        CheckBox5, Label10, Edit2})
        c->SetVisible(visible);
}

void TF_Save::ShowKindDefaults(Kind kind) {
    const KindInfo& info = Info(kind);
    QString folder = storage::OwnFolder(QString::fromLatin1(info.folder));
    if (kind == QueryFile && !main_.QueryFileDir.isEmpty()) folder = main_.QueryFileDir;
    if (DirectoryExists(folder)) {
        try {
            DirectoryListBox1->SetDirectory(folder);
        } catch (const EFileError&) {
            // A folder that cannot be entered: the list stays where it is.
        }
    }
    FileListBox1->SetMask(QString::fromLatin1(info.mask));
    if (kind == QueryFile && !main_.QueryFileName.isEmpty())
        Edit1->SetText(main_.QueryFileName);
    else
        Edit1->SetText(pack::FirstFreeFileName(DirectoryListBox1->Directory(),
                                               QString::fromLatin1(info.pattern)));
}

void TF_Save::TabControl1Change(TComponent*) {
    if (TabControl1->TabIndex() == 0) {
        FilterComboBox1->SetItemIndex(QueryFile);
        UpdateSaveTabControls();
        ShowKindDefaults(QueryFile);
    } else {
        FilterComboBox1->SetItemIndex(ParadoxTable);
        ShowKindDefaults(ParadoxTable);
        UpdateSaveTabControls();
    }
}

void TF_Save::FilterComboBox1Change(TComponent*) {
    const Kind kind = CurrentKind();
    TabControl1->SetTabIndex(kind == QueryFile ? 0 : (queryTabRemoved_ ? 0 : 1));
    UpdateSaveTabControls();
    FileListBox1->SetMask(QString::fromLatin1(Info(kind).mask));
    if (kind == TextFile) SetTextOptionsVisible(true);
    ShowKindDefaults(kind);
}

void TF_Save::SpeedButton2Click(TComponent*) {
    SetModalResult(mrCancel);
}

void TF_Save::FileListBox1DblClick(TComponent*) {
    // The name as it is on disk, not as the list shows it.
    const QString file = FileListBox1->FileName();
    if (!file.isEmpty()) Edit1->SetText(ExtractFileName(file));
}

void TF_Save::Edit1Change(TComponent*) {
    Gauge1->SetProgress(0);
}

// ---- the field lists

void TF_Save::SetItem(TListBox& list, int index) {
    workspace::SelectItem(list, index);
    SetButtons();
}

void TF_Save::SetButtons() {
    workspace::EnableMoveButtons(*SrcList, *DstList, *IncludeBtn, *IncAllBtn, *ExcludeBtn,
                                 *ExAllBtn);
}

void TF_Save::MoveChosen(TListBox& from, TListBox& to) {
    if (from.ItemIndex() == -1) return;
    const int index = workspace::FirstSelection(from);
    workspace::MoveSelected(from, to.Items());
    SetItem(from, index);
}

void TF_Save::MoveAll(TListBox& from, TListBox& to) {
    to.Items().AddStrings(from.Items());
    from.Items().Clear();
    SetItem(from, 0);
}

void TF_Save::IncludeBtnClick(TComponent*) {
    MoveChosen(*SrcList, *DstList);
}

void TF_Save::ExcludeBtnClick(TComponent*) {
    MoveChosen(*DstList, *SrcList);
}

void TF_Save::IncAllBtnClick(TComponent*) {
    MoveAll(*SrcList, *DstList);
}

void TF_Save::ExAllBtnClick(TComponent*) {
    MoveAll(*DstList, *SrcList);
}

namespace storage {

void ShowSaveDialog(TForm1& main) {
    const auto dialog = MakeComponent<TF_Save>(main);
    if (main.CurrentDataSet == main.QBEQuery1.get()) dialog->SetUpQbeResult();
    dialog->ShowModal();
}

}  // namespace storage
