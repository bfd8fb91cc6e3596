// The database login dialog.
#include "LoginDialog.h"

TLoginDialog::TLoginDialog(TComponent* owner) : TForm(owner) {
    SetName(QStringLiteral("LoginDialog"));
    SetCaption(QStringLiteral("Вход в базу данных"));
    SetPosition(poScreenCenter);
    SetClientSize(300, 150);
    const auto make = [this]<class T>(T*& control, const QString& name) {
        control = NewComponent<T>(*this);
        control->SetName(name);
        control->SetParent(this);
    };
    make(DatabaseLabel, QStringLiteral("DatabaseLabel"));
    make(UserNameLabel, QStringLiteral("UserNameLabel"));
    make(PasswordLabel, QStringLiteral("PasswordLabel"));
    make(UserName, QStringLiteral("UserName"));
    make(Password, QStringLiteral("Password"));
    make(OKBtn, QStringLiteral("OKBtn"));
    make(CancelBtn, QStringLiteral("CancelBtn"));
    DatabaseLabel->SetBounds(12, 10, 276, 18);
    UserNameLabel->SetCaption(QStringLiteral("&Имя пользователя:"));
    UserNameLabel->SetBounds(12, 40, 120, 18);
    UserNameLabel->SetFocusControl(UserName);
    UserName->SetBounds(136, 38, 152, 22);
    PasswordLabel->SetCaption(QStringLiteral("&Пароль:"));
    PasswordLabel->SetBounds(12, 72, 120, 18);
    PasswordLabel->SetFocusControl(Password);
    Password->SetBounds(136, 70, 152, 22);
    Password->setEchoMode(QLineEdit::Password);
    OKBtn->SetCaption(QStringLiteral("OK"));
    OKBtn->SetModalResult(mrOk);
    OKBtn->SetDefault(true);
    OKBtn->SetBounds(124, 112, 80, 26);
    CancelBtn->SetCaption(QStringLiteral("Отмена"));
    CancelBtn->SetModalResult(mrCancel);
    CancelBtn->SetCancel(true);
    CancelBtn->SetBounds(208, 112, 80, 26);
    Loaded();
}

namespace pack {

bool LoginDialog(const QString& databaseName, TStrings& loginParams, int attempts,
                 const std::function<bool(const TStrings&)>& connect) {
    QString userName = loginParams.Values(QStringLiteral("USER NAME"));
    for (int attempt = 0; attempt < std::max(1, attempts); ++attempt) {
        const ComponentPtr<TLoginDialog> dialog = MakeComponent<TLoginDialog>();
        dialog->DatabaseLabel->SetCaption(QStringLiteral("База данных: %1").arg(databaseName));
        dialog->UserName->SetText(userName);
        dialog->SetActiveControl(userName.isEmpty() ? dialog->UserName : dialog->Password);
        if (dialog->ShowModal() != mrOk) return false;
        userName = dialog->UserName->Text();
        loginParams.SetValue(QStringLiteral("USER NAME"), userName);
        loginParams.SetValue(QStringLiteral("PASSWORD"), dialog->Password->Text());
        if (!connect || connect(loginParams)) return true;
    }
    return false;
}

}  // namespace pack
