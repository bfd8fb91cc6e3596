// The database login dialog: the database's name in the line
// "База данных: %s", a user name (prefilled from "USER NAME") and a
// password that is never shown. OK puts "USER NAME" and "PASSWORD" into the
// login parameters; Cancel leaves them as they were.
#pragma once

#include <functional>

#include "rtl/StringList.h"
#include "vcl/Buttons.h"
#include "vcl/Form.h"
#include "vcl/StdCtrls.h"

class TLoginDialog : public TForm {
    Q_OBJECT
public:
    explicit TLoginDialog(TComponent* owner = nullptr);

    TLabel* DatabaseLabel;
    TLabel* UserNameLabel;
    TLabel* PasswordLabel;
    TEdit* UserName;
    TEdit* Password;
    TButton* OKBtn;
    TButton* CancelBtn;
};

namespace pack {

// Asks up to Attempts times. After each OK, Connect (when given) tries the
// parameters; false asks again. True when the parameters were accepted;
// false on Cancel or when the attempts ran out.
bool LoginDialog(const QString& databaseName, TStrings& loginParams, int attempts = 3,
                 const std::function<bool(const TStrings&)>& connect = {});

}  // namespace pack
