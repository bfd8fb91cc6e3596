// The options dialog and the options' section of the placement file.
#include "tools/OptDlg.h"

#include "db/Session.h"
#include "pack/Placement.h"
#include "vcl/Application.h"
#include "vcl/Dialogs.h"
#include "workspace/Glv.h"

namespace {

const QString kSection = QStringLiteral("Options");

}  // namespace

TOptionsDialog::TOptionsDialog(TComponent* owner, TForm1& form) : TForm(owner), form_(form) {
    setupUi(this);
    SetBorderStyle(bsDialog);
    SetPosition(poDefault);
    FormStorage = NewComponent<TFormStorage>(*this, this);
    FormStorage->SetName(QStringLiteral("FormStorage"));
    FormStorage->SetIniFileName(QStringLiteral("querygen.ini"));
    Loaded();
}

TOptionsDialog::~TOptionsDialog() = default;

void TOptionsDialog::FormCreate() {
    Screen->SetCursor(crHourGlass);
    struct Restore {
        ~Restore() { Screen->SetCursor(crDefault); }
    } restore;
    Notebook->SetPageIndex(0);

    const std::pair<TCheckBox*, int> categories[] = {
        {CBPrepared, 1}, {CBExecuted, 2}, {CBVendorErr, 4},  {CBStatement, 8}, {CBConnect, 16},
        {CBTransaction, 32}, {CBBlob, 64}, {CBMisc, 128}, {CBVendor, 256},
    };
    for (const auto& [box, bit] : categories) box->SetTag(bit);
    Label1->SetFocusControl(FloatFormatEdit);
    Label2->SetFocusControl(DateFormatEdit);
    Label4->SetFocusControl(TimeFormatEdit);
    Label5->SetFocusControl(DateTimeFormatEdit);

    const TNotifyEvent changed = [this](TComponent* sender) { OptionsChanged(sender); };
    for (TCheckBox* box : findChildren<TCheckBox*>()) box->OnClick = changed;
    for (TEdit* edit : {FloatFormatEdit, DateFormatEdit, TimeFormatEdit, DateTimeFormatEdit})
        edit->OnChange = changed;
    AutoActivateBtn->OnMouseDown = [this](TComponent* sender, Qt::MouseButton, int, int) {
        AutoActivateBtnMouseDown(sender);
    };
    const TNotifyEvent apply = [this](TComponent* sender) { ApplyBtnClick(sender); };
    OKBtn->OnClick = apply;
    ApplyBtn->OnClick = apply;
}

void TOptionsDialog::FormShow() {
    OptionsToControls();
    ApplyBtn->SetEnabled(false);
}

void TOptionsDialog::OptionsChanged(TComponent*) {
    ApplyBtn->SetEnabled(true);
}

void TOptionsDialog::ApplyBtnClick(TComponent*) {
    if (!ApplyBtn->Enabled()) return;
    ControlsToOptions();
    form_.ApplyOptions();
    TIniFile ini(form_.FormPlacement->IniFileName());
    tools::SaveOptions(form_, ini);
    ApplyBtn->SetEnabled(false);
}

void TOptionsDialog::AutoActivateBtnMouseDown(TComponent*) {
    ShowMessage(QStringLiteral("Спасибо.   А мне все говорят:\" Да о тебе никто и не вспомнит.\" "));
}

void TOptionsDialog::ControlsToOptions() {
    TForm1& f = form_;
    f.SystemTables = ShowSystemBtn->Checked();
    tools::SetKeepConnections(f, KeepConnectBtn->Checked());
    f.FloatFormat = FloatFormatEdit->Text();
    f.DateFormat = DateFormatEdit->Text();
    f.TimeFormat = TimeFormatEdit->Text();
    f.DateTimeFormat = DateTimeFormatEdit->Text();
    f.LiveQueries = LiveQueryBtn->Checked();
    f.ShowQueryTime = ShowTimeBtn->Checked();
    quint16 flags = 0;
    for (TCheckBox* box : GroupBox4->findChildren<TCheckBox*>())
        if (box->Checked()) flags |= static_cast<quint16>(box->Tag());
    f.SQLTraceFlags = flags;
    f.EnableQueryAbort = AbortQueryBtn->Checked();
    f.RunQueryInSeparateThread = QueryInThreadBtn->Checked();
}

void TOptionsDialog::OptionsToControls() {
    const TForm1& f = form_;
    ShowSystemBtn->SetChecked(f.SystemTables);
    KeepConnectBtn->SetChecked(Session().KeepConnections());
    LiveQueryBtn->SetChecked(f.LiveQueries);
    ShowTimeBtn->SetChecked(f.ShowQueryTime);
    AbortQueryBtn->SetChecked(f.EnableQueryAbort);
    QueryInThreadBtn->SetChecked(f.RunQueryInSeparateThread);
    FloatFormatEdit->SetText(f.FloatFormat);
    DateFormatEdit->SetText(f.DateFormat);
    TimeFormatEdit->SetText(f.TimeFormat);
    DateTimeFormatEdit->SetText(f.DateTimeFormat);
    for (TCheckBox* box : GroupBox4->findChildren<TCheckBox*>())
        box->SetChecked((f.SQLTraceFlags & box->Tag()) != 0);
}

namespace tools {

void SetKeepConnections(TForm1& form, bool keep) {
    Session().SetKeepConnections(keep);
    form.Database1->SetKeepConnection(keep);
}

void SaveOptions(const TForm1& form, TIniFile& ini) {
    ini.WriteBool(kSection, QStringLiteral("SystemTables"), form.SystemTables);
    ini.WriteBool(kSection, QStringLiteral("KeepConnections"), Session().KeepConnections());
    ini.WriteBool(kSection, QStringLiteral("LiveQueries"), form.LiveQueries);
    ini.WriteBool(kSection, QStringLiteral("ShowQueryTime"), form.ShowQueryTime);
    ini.WriteString(kSection, QStringLiteral("FloatFormat"), form.FloatFormat);
    ini.WriteString(kSection, QStringLiteral("DateFormat"), form.DateFormat);
    ini.WriteString(kSection, QStringLiteral("DateTimeFormat"), form.DateTimeFormat);
    ini.WriteString(kSection, QStringLiteral("TimeFormat"), form.TimeFormat);
    ini.WriteBool(kSection, QStringLiteral("RunQueryInSeparateThread"),
                  form.RunQueryInSeparateThread);
    ini.WriteBool(kSection, QStringLiteral("EnableQueryAbort"), form.EnableQueryAbort);
    ini.WriteInteger(kSection, QStringLiteral("SQLTraceFlags"), form.SQLTraceFlags);
}

void LoadOptions(TForm1& form, TIniFile& ini) {
    form.SystemTables = ini.ReadBool(kSection, QStringLiteral("SystemTables"), form.SystemTables);
    form.LiveQueries = ini.ReadBool(kSection, QStringLiteral("LiveQueries"), form.LiveQueries);
    form.ShowQueryTime = ini.ReadBool(kSection, QStringLiteral("ShowQueryTime"), form.ShowQueryTime);
    SetKeepConnections(form, ini.ReadBool(kSection, QStringLiteral("KeepConnections"),
                                          Session().KeepConnections()));
    form.FloatFormat = ini.ReadString(kSection, QStringLiteral("FloatFormat"), form.FloatFormat);
    form.DateFormat = ini.ReadString(kSection, QStringLiteral("DateFormat"), form.DateFormat);
    form.DateTimeFormat =
        ini.ReadString(kSection, QStringLiteral("DateTimeFormat"), form.DateTimeFormat);
    form.TimeFormat = ini.ReadString(kSection, QStringLiteral("TimeFormat"), form.TimeFormat);
    form.EnableQueryAbort =
        ini.ReadBool(kSection, QStringLiteral("EnableQueryAbort"), form.EnableQueryAbort);
    form.RunQueryInSeparateThread = ini.ReadBool(
        kSection, QStringLiteral("RunQueryInSeparateThread"), form.RunQueryInSeparateThread);
    // A mask with bits of no category would reach the trace component as
    // they are; only the nine categories are kept.
    form.SQLTraceFlags = static_cast<quint16>(
        static_cast<unsigned>(ini.ReadInteger(kSection, QStringLiteral("SQLTraceFlags"),
                                              form.SQLTraceFlags)) &
        kTraceFlagsMask);
}

void OptionsBtnClick(TForm1& form) {
    const ComponentPtr<TOptionsDialog> dialog(
        NewComponent<TOptionsDialog>(*Application, Application, form));
    dialog->ShowModal();
}

}  // namespace tools
