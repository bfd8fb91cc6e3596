// A small form of the tests.
#include "FExample.h"

#include "vcl/Dialogs.h"

// Serves the form tests as a subject whose hooks append to log, so that their order can be
// compared. The constructor has to call setupUi before Loaded, since FormCreate attaches handlers
// to the designed buttons. The public flags let a test steer closing and finishing from outside.
TFExample::TFExample(TComponent* owner) : TForm(owner) {
    setupUi(this);
    Loaded();
}

void TFExample::FormCreate() {
    log << QStringLiteral("create");
    OKBtn->OnClick = [this](TComponent*) {
        log << QStringLiteral("ok clicked");
        throw Exception(QStringLiteral("Не могу записать в aaaaaa.qdf"));
    };
    Button1->OnClick = [this](TComponent* sender) { Button1Click(sender); };
}

void TFExample::FormShow() {
    log << QStringLiteral("show");
}

void TFExample::FormCloseQuery(bool& canClose) {
    log << QStringLiteral("close query");
    canClose = allowClose;
}

void TFExample::FormClose(TCloseAction&) {
    log << QStringLiteral("close");
}

void TFExample::FormDestroy() {
    // The entry is written only if the button can still be looked up by name, which proves that
    // the components outlive this hook.
    if (outsideLog && FindComponent(QStringLiteral("OKBtn")) == OKBtn)
        *outsideLog << QStringLiteral("destroy, OKBtn still there");
}

// Closes with OK only when the form is ready, as "Готово" does.
void TFExample::Button1Click(TComponent*) {
    if (readyToFinish)
        SetModalResult(mrOk);
    else
        ShowMessage(QStringLiteral("Ещё не всё"));
}
