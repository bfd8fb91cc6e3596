// The program options: TOptionsDialog ("Настройка "), where the user edits
// them on three pages, and their section "Options" of the placement file,
// read when the main window's placement is restored and written when it is
// saved. The options themselves live in the main window.
#pragma once

#include "rtl/IniFile.h"
#include "ui_OptDlg.h"
#include "vcl/Form.h"

class TForm1;
class TFormStorage;

class TOptionsDialog : public TForm, public Ui::OptionsDialog {
    Q_OBJECT
public:
    // Form: the main window whose options the dialog edits.
    TOptionsDialog(TComponent* owner, TForm1& form);
    ~TOptionsDialog() override;

    TFormStorage* FormStorage = nullptr;

    void OptionsChanged(TComponent* sender);
    void ApplyBtnClick(TComponent* sender);
    void AutoActivateBtnMouseDown(TComponent* sender);
    void ControlsToOptions();
    void OptionsToControls();

protected:
    void FormCreate() override;
    void FormShow() override;

private:
    TForm1& form_;
};

namespace tools {

inline constexpr unsigned kTraceFlagsMask = 511;

// The session's KeepConnections and the main window's Database1.KeepConnection.
void SetKeepConnections(TForm1& form, bool keep);
// The section "Options" in the order the file has always had it.
void SaveOptions(const TForm1& form, TIniFile& ini);
// Every key read with the option's current value as its default, so what
// is missing or unreadable leaves that option as it is.
void LoadOptions(TForm1& form, TIniFile& ini);
// "Режимы работы": the dialog for one showing.
void OptionsBtnClick(TForm1& form);

}  // namespace tools
