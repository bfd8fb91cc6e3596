// The alias dialog: the session's alias names, and "Ок" only with one chosen.
#include "workspace/Alias.h"

#include "db/Session.h"
#include "vcl/Application.h"
#include "vcl/Dialogs.h"

// Lists the session's alias names and closes with mrOk only when one is selected. FormCreate binds
// the button and fills the list; the caller reads the result through Chosen.
TAliasForm::TAliasForm(TComponent* owner) : TForm(owner) {
    setupUi(this);
    SetPosition(poScreenCenter);
    Loaded();
}

void TAliasForm::FormCreate() {
    SpeedButton1->OnClick = [this](TComponent* sender) { SpeedButton1Click(sender); };
    Screen->SetCursor(crHourGlass);
    ListBox1->Items().Clear();
    try {
        Session().GetAliasNames(ListBox1->Items());
    } catch (const std::exception&) {
        // A catalogue that cannot be read lists nothing; folder mode remains.
    }
    // Reached after a failed read too, because the handler above swallows the exception; otherwise
    // the hourglass would stay.
    Screen->SetCursor(crDefault);
    // An empty catalogue and an unreadable one both end here with the same message.
    if (ListBox1->Items().Count() == 0)
        MessageDlg(QStringLiteral("К сожалению на вашем компьютере не обнаружены псевдонимы. "
                                  "Попытайтесь настроить BDE(IDAPI), или нажмите кнопку -Без "
                                  "Псевдонимов-."),
                   mtError, {mbOK});
}

QString TAliasForm::Chosen() const {
    const int index = ListBox1->ItemIndex();
    return index < 0 ? QString() : ListBox1->Items()[index];
}

// Without a selection the modal result stays untouched, so the dialog remains open for another
// try.
void TAliasForm::SpeedButton1Click(TComponent*) {
    if (ListBox1->ItemIndex() < 0)
        ShowMessage(QStringLiteral("Псевдонимчик-то выбирите !"));
    else
        SetModalResult(mrOk);
}
