// A small form of the tests, built from its .ui file the way the program's
// form classes are: designed buttons with modal results and roles, and
// hooks that log what ran.
#pragma once

#include <QStringList>

#include "ui_FExample.h"
#include "vcl/Form.h"

class TFExample : public TForm, public Ui::FExample {
    Q_OBJECT
public:
    explicit TFExample(TComponent* owner);

    QStringList log;
    bool allowClose = true;
    bool readyToFinish = false;
    QStringList* outsideLog = nullptr;  // outlives the form

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormCloseQuery(bool& canClose) override;
    void FormClose(TCloseAction& action) override;
    void FormDestroy() override;

private:
    void Button1Click(TComponent* sender);
};
