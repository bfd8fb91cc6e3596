// The picture viewer.
#include "tools/EditPict.h"

#include "pack/Placement.h"
#include "tools/FieldViewer.h"

TPictEditDlg::TPictEditDlg(TComponent* owner) : TForm(owner) {
    setupUi(this);
    SetBorderStyle(bsDialog);
    SetPosition(poDefaultPosOnly);
    SetClientSize(476, 276);

    const auto dialogs = tools::viewers::MakeFileDialogs(
        *this, QStringLiteral("Load bitmap file"), QStringLiteral("Save bitmap as"),
        QStringLiteral("BMP"), QStringLiteral("Bitmap files (*.BMP)|*.BMP|All files (*.*)|*.*"));
    OpenDialog = dialogs.open;
    SaveDialog = dialogs.save;

    PopupMenu = NewComponent<TPopupMenu>(*this, this);
    PopupMenu->SetName(QStringLiteral("PopupMenu"));
    TMenuItem& items = PopupMenu->Items();
    Cut1 = items.AddNew(QStringLiteral("Cut1"), QStringLiteral("Вырезать"));
    Copy1 = items.AddNew(QStringLiteral("Copy1"), QStringLiteral("Копировать"));
    Paste1 = items.AddNew(QStringLiteral("Paste1"), QStringLiteral("Вставить"));
    TMenuItem* line = items.AddNew(QString(), QStringLiteral("-"));
    Clear1 = items.AddNew(QStringLiteral("Clear1"), QStringLiteral("Очистить"));
    const TNotifyEvent menuClick = [this](TComponent* sender) { MenuClick(sender); };
    int tag = 1;
    for (TMenuItem* item : {Cut1, Copy1, Paste1, line, Clear1}) {
        item->SetTag(item == line ? 0 : tag++);
        item->OnClick = menuClick;
    }

    FormPlacement = NewComponent<TFormPlacement>(*this, this);
    FormPlacement->SetName(QStringLiteral("FormPlacement"));
    FormPlacement->SetIniFileName(QStringLiteral("querygen.ini"));
    Loaded();
}

TPictEditDlg::~TPictEditDlg() = default;

void TPictEditDlg::FormCreate() {
    DBImage->SetDataSource(&DataSource);
    DBImage->SetPopupMenu(PopupMenu);
    tools::viewers::SetUpNavigator(*DBNavigator, DataSource);
    StretchBox->OnClick = [this](TComponent* sender) { StretchBoxClick(sender); };
    LoadBtn->OnClick = [this](TComponent* sender) { FileOpen(sender); };
    SaveBtn->OnClick = [this](TComponent* sender) { SaveBtnClick(sender); };
    OkBtn->OnClick = [this](TComponent* sender) { OkBtnClick(sender); };
    DBImage->OnKeyDown = [this](TComponent*, int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Escape) {
            key = 0;
            CancelBtn->Click();
        }
    };
    PopupMenu->OnPopup = [this](TComponent*) { UpdateWriting(); };
    DataSource.OnDataChange = [this](TDataSource&, TField*) { UpdateWriting(); };
    UpdateWriting();
}

void TPictEditDlg::UpdateWriting() {
    const bool writable = tools::viewers::CanWrite(DBImage->Field());
    for (TControl* c : std::initializer_list<TControl*>{LoadBtn, OkBtn}) c->SetEnabled(writable);
    for (TMenuItem* item : {Cut1, Paste1, Clear1}) item->SetEnabled(writable);
}

void TPictEditDlg::StretchBoxClick(TComponent*) {
    DBImage->SetStretch(StretchBox->Checked());
}

void TPictEditDlg::FileOpen(TComponent*) {
    if (OpenDialog->Execute()) DBImage->LoadFromFile(OpenDialog->FileName);
}

void TPictEditDlg::SaveBtnClick(TComponent*) {
    if (SaveDialog->Execute()) DBImage->SaveToFile(SaveDialog->FileName);
}

void TPictEditDlg::MenuClick(TComponent* sender) {
    switch (sender->Tag()) {
        case 1:
            DBImage->CutToClipboard();
            break;
        case 2:
            DBImage->CopyToClipboard();
            break;
        case 3:
            DBImage->PasteFromClipboard();
            break;
        case 4:
            DBImage->SetPicture(QImage());
            break;
        default:
            break;
    }
}

void TPictEditDlg::OkBtnClick(TComponent*) {
    const TDataSetState state = DataSource.State();
    if (state == dsEdit || state == dsInsert) DBImage->UpdateRecord();
    SetModalResult(mrOk);
}

namespace tools {

bool EditPictureField(TDataSet& dataSet, const QString& fieldName) {
    return viewers::RunViewer<TPictEditDlg>([&](TPictEditDlg& dialog) {
               dataSet.FieldByName(fieldName);
               dialog.DataSource.SetDataSet(&dataSet);
               dialog.DBImage->SetDataField(fieldName);
               dialog.DBImage->SetFocus();
               dialog.SetCaption(viewers::Caption(QStringLiteral("Картинка из поля  "), fieldName));
           }) == mrOk;
}

}  // namespace tools
