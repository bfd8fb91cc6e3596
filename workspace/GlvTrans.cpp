// What the main window needs of transactions on the current result's
// database: whether one is open, commit and roll-back as the close question
// and a new query answer, and the state of the "Транзакции" menu.
#include "db/Session.h"
#include "vcl/Application.h"
#include "vcl/Dialogs.h"
#include "workspace/Glv.h"

namespace {

// Refreshes the menu when the operation ends, also when it raised.
struct MenuRefresh {
    TForm1& form;
    ~MenuRefresh() { form.UpdateMenuItems(); }
};

}  // namespace

TDatabase* TForm1::DatabaseOf() const {
    if (QBEQuery1->Active()) return QBEQuery1->Database();
    if (Query1->Active()) return Query1->Database();
    // A changing statement leaves no open result behind; its transaction
    // must still be committed or rolled back, never forgotten at close.
    for (const TQuery* query :
         {static_cast<const TQuery*>(QBEQuery1.get()), static_cast<const TQuery*>(Query1.get())}) {
        TDatabase* database = Session().FindDatabase(query->DatabaseName());
        if (database && database->Connected() && database->InTransaction()) return database;
    }
    return nullptr;
}

bool TForm1::CanTrans(int operation) const {
    const TDatabase* database = DatabaseOf();
    if (!database) return false;
    return operation == 0 ? !database->InTransaction() : database->InTransaction();
}

void TForm1::StartTrans() {
    if (CanTrans(0)) {
        TDatabase* database = DatabaseOf();
        if (!database->IsSQLBased()) database->SetTransIsolation(tiDirtyRead);
        database->StartTransaction();
    }
    UpdateMenuItems();
}

void TForm1::CommitTrans() {
    if (!CanTrans(1)) return;
    const MenuRefresh refresh{*this};
    DatabaseOf()->Commit();
    MessageDlg(QStringLiteral("Изменения успешно занесены в базу данных."), mtInformation, {mbOK});
}

void TForm1::RollbackTrans() {
    if (!CanTrans(2)) return;
    const MenuRefresh refresh{*this};
    DatabaseOf()->Rollback();
}

bool TForm1::SettleTransaction() {
    if (!CanTrans(1)) return true;
    switch (
        MessageDlg(QStringLiteral("У Вас незавершенная транзакция . Внести изменения в таблицу ?"),
                   mtWarning, {mbYes, mbNo, mbCancel})) {
        case mrYes:
            CommitTrans();
            return true;
        case mrNo:
            RollbackTrans();
            return true;
        default:
            return false;
    }
}

void TForm1::UpdateMenuItems(int) {
    StartTransQueryItem->SetEnabled(CanTrans(0));
    CommitQueryItem->SetEnabled(CanTrans(1));
    RollbackQueryItem->SetEnabled(CanTrans(2));
    QuerySessionMenu->SetEnabled(true);
    QryPasswordItem->SetEnabled(QuerySessionMenu->Enabled());
}

void RefreshMenuItems() {
    if (auto* main = dynamic_cast<TForm1*>(Application->MainForm())) main->UpdateMenuItems();
}
