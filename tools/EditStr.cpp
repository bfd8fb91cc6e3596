// The memo viewer.
#include "tools/EditStr.h"

#include <QKeyEvent>

#include "pack/Placement.h"
#include "tools/FieldViewer.h"

TStrEditDlg::TStrEditDlg(TComponent* owner) : TForm(owner) {
    setupUi(this);
    SetPosition(poDefaultPosOnly);
    setMinimumSize(360, 150);

    const auto dialogs = tools::viewers::MakeFileDialogs(
        *this, QStringLiteral("Load text file"), QStringLiteral("Save as"), QStringLiteral("TXT"),
        QStringLiteral("Text files (*.TXT)|*.TXT|RichText files (*.*)|*.RTF|All files (*.*)|*.*"));
    OpenDialog = dialogs.open;
    SaveDialog = dialogs.save;

    FormStorage = NewComponent<TFormStorage>(*this, this);
    FormStorage->SetName(QStringLiteral("FormStorage"));
    FormStorage->SetIniFileName(QStringLiteral("querygen.ini"));
    FormStorage->AddStoredValue(
        QStringLiteral("Memo.PlainText"),
        [this] { return QStringLiteral("%1").arg(Memo->PlainText() ? 1 : 0); },
        [this](const QString& v) {
            if (v == QLatin1String("0") || v == QLatin1String("1"))
                Memo->SetPlainText(v == QLatin1String("1"));
        });
    Loaded();
}

TStrEditDlg::~TStrEditDlg() = default;

void TStrEditDlg::FormCreate() {
    lineWord_ = QStringLiteral("Строка");
    linesWord_ = QStringLiteral("Строк");
    TopPanel->SetAlign(alTop);
    BottomPanel->SetAlign(alBottom);
    MemoPanel->SetBevelOuter(bvNone);
    MemoPanel->setContentsMargins(10, 10, 10, 10);
    MemoPanel->SetAlign(alClient);
    Memo->SetAlign(alClient);
    Memo->setLineWrapMode(QTextEdit::NoWrap);
    Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Formatted text starts in the editor's own font.
    Memo->document()->setDefaultFont(Memo->font());
    Memo->SetDataSource(&DataSource);
    tools::viewers::SetUpNavigator(*DBNavigator, DataSource);

    Memo->OnChange = [this](TComponent* sender) { MemoChange(sender); };
    DataSource.OnDataChange = [this](TDataSource& sender, TField* field) {
        DataSourceDataChange(sender, field);
    };
    PlainTextCheck->OnClick = [this](TComponent* sender) { PlainTextCheckClick(sender); };
    LoadBtn->OnClick = [this](TComponent* sender) { FileOpen(sender); };
    SaveBtn->OnClick = [this](TComponent* sender) { SaveBtnClick(sender); };
    OkBtn->OnClick = [this](TComponent* sender) { OkBtnClick(sender); };
    Memo->installEventFilter(this);
    UpdateWriting();
}

bool TStrEditDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Memo && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        CancelBtn->Click();
        return true;
    }
    return TForm::eventFilter(watched, event);
}

void TStrEditDlg::FormShow() {
    // The stored mode came in with the placement.
    PlainTextCheck->SetChecked(Memo->PlainText());
    UpdateWriting();
}

void TStrEditDlg::UpdateStatus() {
    const int lines = Memo ? Memo->LineCount() : 0;
    LineCount->SetCaption(
        QStringLiteral("%1 %2").arg(lines).arg(lines == 1 ? lineWord_ : linesWord_));
}

void TStrEditDlg::UpdateWriting() {
    const bool writable = tools::viewers::CanWrite(Memo->Field());
    LoadBtn->SetEnabled(writable);
    OkBtn->SetEnabled(writable);
}

void TStrEditDlg::MemoChange(TComponent*) {
    UpdateStatus();
}

void TStrEditDlg::DataSourceDataChange(TDataSource&, TField*) {
    UpdateStatus();
    PlainTextCheck->SetChecked(Memo->PlainText());
    UpdateWriting();
}

void TStrEditDlg::PlainTextCheckClick(TComponent*) {
    Memo->SetPlainText(PlainTextCheck->Checked());
}

void TStrEditDlg::FileOpen(TComponent*) {
    if (OpenDialog->Execute()) Memo->LoadFromFile(OpenDialog->FileName);
}

void TStrEditDlg::SaveBtnClick(TComponent*) {
    if (SaveDialog->Execute()) Memo->SaveToFile(SaveDialog->FileName);
}

void TStrEditDlg::OkBtnClick(TComponent*) {
    if (Memo->Loaded()) Memo->UpdateRecord();
    SetModalResult(mrOk);
}

namespace tools {

bool EditMemoField(TDataSet& dataSet, const QString& fieldName) {
    return viewers::RunViewer<TStrEditDlg>([&](TStrEditDlg& dialog) {
               dataSet.FieldByName(fieldName);
               dialog.DataSource.SetDataSet(&dataSet);
               dialog.Memo->SetDataField(fieldName);
               dialog.UpdateStatus();
               dialog.Memo->SetFocus();
               dialog.SetCaption(
                   viewers::Caption(QStringLiteral("Большой текст из поля  "), fieldName));
           }) == mrOk;
}

}  // namespace tools
