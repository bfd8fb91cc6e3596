// The table dialog: listing the alias's tables, moving them between the two
// lists within the table limit, the preview page, and OK with its checks.
#include "workspace/TableForm.h"

#include "db/Session.h"
#include "vcl/Application.h"
#include "vcl/Dialogs.h"
#include "workspace/CloneNames.h"
#include "workspace/ListPicker.h"

namespace {

const QString kUserName = QStringLiteral("USER NAME");
const QString kPassword = QStringLiteral("PASSWORD");

}  // namespace

TTableForm::TTableForm(TComponent* owner, QString alias, TDatabase::TLoginEvent login)
    : TForm(owner), alias_(std::move(alias)), loginEvent_(std::move(login)) {
    setupUi(this);
    SetPosition(poScreenCenter);
    Table1 = std::make_unique<TTable>();
    // Looking is all a preview is for: a stray keystroke in its grid must
    // not change the table.
    Table1->SetReadOnly(true);
    DataSource1 = std::make_unique<TDataSource>();
    DataSource1->SetDataSet(Table1.get());
    DBGrid1->SetDataSource(DataSource1.get());
    Loaded();
}

TTableForm::~TTableForm() {
    DBGrid1->SetDataSource(nullptr);
    DataSource1.reset();
    Table1.reset();
    ReleaseConnection();
}

void TTableForm::FormCreate() {
    SrcList->SetSorted(true);
    SrcList->SetMultiSelect(true);
    DstList->SetMultiSelect(true);
    ExcludeBtn->SetEnabled(false);
    ExAllBtn->SetEnabled(false);
    TabSheet2->SetTabVisible(false);
    PageControl1->SetActivePage(TabSheet1);
    IncludeBtn->OnClick = [this](TComponent* sender) { IncludeBtnClick(sender); };
    IncAllBtn->OnClick = [this](TComponent* sender) { IncAllBtnClick(sender); };
    ExcludeBtn->OnClick = [this](TComponent* sender) { ExcludeBtnClick(sender); };
    ExAllBtn->OnClick = [this](TComponent* sender) { ExcAllBtnClick(sender); };
    OKBtn->OnClick = [this](TComponent* sender) { OKBtnClick(sender); };
    CancelBtn->OnClick = [this](TComponent* sender) { CancelBtnClick(sender); };
    PageControl1->OnChange = [this](TComponent* sender) { PageControl1Change(sender); };
    SrcList->OnClick = [this](TComponent* sender) { SrcListClick(sender); };
    if (alias_.isEmpty()) return;

    SrcList->Items().Clear();
    try {
        Screen->SetCursor(crHourGlass);
        connection_ = Session().FindDatabase(alias_);
        if (!connection_ || !connection_->Connected()) {
            ownConnection_ = std::make_unique<TDatabase>();
            ownConnection_->SetDatabaseName(alias_);
            ownConnection_->OnLogin = loginEvent_;
            connection_ = ownConnection_.get();
            connection_->Open();
        }
        for (const QString& name : connection_->TableNames(true)) SrcList->Items().Add(name);
        Table1->SetDatabaseName(connection_->DatabaseName());
        Screen->SetCursor(crDefault);
        if (SrcList->Items().Count() == 0)
            MessageDlg(QStringLiteral("Таблиц принадлежащим этому псевдониму не обнаружено   "
                                      "Измените выбор псевдонима"),
                       mtError, {mbOK});
        SetButtons();
    } catch (const EAbort&) {
        // The user gave up the login: nothing to tell.
        Screen->SetCursor(crDefault);
    } catch (const std::exception&) {
        Screen->SetCursor(crDefault);
        ShowMessage(QStringLiteral("Что-то нехорошо у вашего псевдонима -") + alias_ +
                    QStringLiteral("- пути проверьте в ВДЕ,пароли,имена юзарей и т.д."));
    }
}

void TTableForm::TooMany() {
    ShowMessage(QStringLiteral("Нельзя больше трёх таблиц выбирать. пока"));
}

void TTableForm::IncludeBtnClick(TComponent*) {
    const int chosen = DstList->Items().Count();
    if (chosen >= kMaxTables || chosen + SrcList->SelCount() > kMaxTables) return TooMany();
    const int index = workspace::FirstSelection(*SrcList);
    workspace::MoveSelected(*SrcList, DstList->Items());
    SetItem(*SrcList, index);
}

void TTableForm::IncAllBtnClick(TComponent*) {
    if (DstList->Items().Count() + SrcList->Items().Count() > kMaxTables) return TooMany();
    DstList->Items().AddStrings(SrcList->Items());
    SrcList->Items().Clear();
    SetItem(*SrcList, 0);
}

void TTableForm::ExcludeBtnClick(TComponent*) {
    const int index = workspace::FirstSelection(*DstList);
    workspace::MoveSelected(*DstList, SrcList->Items());
    SetItem(*DstList, index);
}

void TTableForm::ExcAllBtnClick(TComponent*) {
    SrcList->Items().AddStrings(DstList->Items());
    DstList->Items().Clear();
    SetItem(*DstList, 0);
}

void TTableForm::SetItem(TListBox& list, int index) {
    workspace::SelectItem(list, index);
    SetButtons();
}

void TTableForm::SetButtons() {
    workspace::EnableMoveButtons(*SrcList, *DstList, *IncludeBtn, *IncAllBtn, *ExcludeBtn,
                                 *ExAllBtn);
}

void TTableForm::OKBtnClick(TComponent*) {
    if (DstList->Items().Count() == 0) {
        ShowMessage(QStringLiteral("Табличку-то выбирите-с !"));
        return;
    }
    if (const QString clash = CloneNameClash(DstList->Items().ToStringList()); !clash.isEmpty()) {
        ShowMessage(clash);
        return;
    }
    // The login stays in memory: the main window's connection takes it so
    // that nobody is asked twice.
    if (connection_ && connection_->Connected()) {
        login_.SetValue(kUserName, connection_->Params().Values(kUserName));
        login_.SetValue(kPassword, connection_->Params().Values(kPassword));
    }
    ReleaseConnection();
    SetModalResult(mrOk);
}

void TTableForm::CancelBtnClick(TComponent*) {
    ReleaseConnection();
    SetModalResult(mrCancel);
}

void TTableForm::ReleaseConnection() {
    if (Table1) Table1->Close();
    connection_ = nullptr;
    ownConnection_.reset();
}

void TTableForm::SrcListClick(TComponent*) {
    TabSheet2->SetTabVisible(SrcList->Items().Count() > 0);
}

void TTableForm::PageControl1Change(TComponent*) {
    Table1->Close();
    if (PageControl1->ActivePage() != TabSheet2) return;
    const int index = SrcList->ItemIndex();
    if (index < 0) return;
    Table1->SetTableName(SrcList->Items()[index]);
    Table1->Open();
}
