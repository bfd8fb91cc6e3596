// The main window's side of loading a query: the load command around the
// dialog that storage/ shows, the table slots emptied before a load, the
// open transaction settled before the connection goes, and the plain file
// dialog that asks for a missing QBE table when no load dialog is bound.
#include <QScopeGuard>

#include "rtl/Paths.h"
#include "vcl/Dialogs.h"
#include "workspace/Glv.h"
#include "workspace/WorkFile.h"

void TForm1::LoadQBtnClick(TComponent*) {
    DBMemo1->SetDataField(QString());
    DBMemo1->SetVisible(false);
    // The mark tells the dialog it was opened for loading, not as a picker.
    SaveQBtn->SetTag(1);
    const auto after = qScopeGuard([this] {
        SaveQBtn->SetTag(0);
        // Every way through the dialog, a failed copy included, leaves a
        // usable object on the working file.
        WorkFile = workspace::OpenWorkFileObject();
    });
    if (ShowLoadDialog) ShowLoadDialog();
}

void TForm1::ResetTables() {
    for (int i = 1; i <= 5; ++i) {
        TTable* table = TableSlot(i);
        table->Close();
        table->SetDatabaseName(QString());
        table->SetTableName(QString());
    }
}

bool TForm1::SettleTransaction() {
    if (!Database1->Connected() || !Database1->InTransaction()) return true;
    switch (
        MessageDlg(QStringLiteral("У Вас незавершенная транзакция . Внести изменения в таблицу ?"),
                   mtWarning, {mbYes, mbNo, mbCancel})) {
        case mrYes:
            Database1->Commit();
            MessageDlg(QStringLiteral("Изменения успешно занесены в базу данных."), mtInformation,
                       {mbOK});
            break;
        case mrNo:
            Database1->Rollback();
            break;
        default:
            return false;
    }
    UpdateMenuItems();
    return true;
}

std::optional<TForm1::PickedTables> TForm1::PickMissingTableByFileDialog(const QString& folder,
                                                                         const QString& wanted) {
    TOpenDialog picker;
    picker.InitialDir = folder;
    picker.FileName = wanted;
    picker.Filter = wanted + u'|' + wanted;
    if (!picker.Execute()) return std::nullopt;
    return PickedTables{rtl::FileFolder(picker.FileName), {picker.FileName}};
}
