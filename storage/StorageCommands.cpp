// Binds this folder's windows to the main window's commands; each window
// adds its line here.
#include "storage/StorageCommands.h"

#include "storage/Jurnal.h"
#include "storage/Load.h"
#include "storage/OwnFolders.h"
#include "storage/Save.h"
#include "workspace/Glv.h"

namespace storage {

void BindCommands(TForm1& form) {
    CreateOwnFolders();

    // The load dialog: the command "Загрузить" and the two pickers.
    const auto load = [&form](TComponent* sender) { form.LoadQBtnClick(sender); };
    form.LoadQBtn->OnClick = load;
    form.N33->OnClick = load;
    form.ShowLoadDialog = [&form] { ShowLoadDialog(form); };
    form.PickTableFiles = [&form] { return PickTableFiles(form); };
    form.PickMissingTable = [&form](const QString& folder, const QString& wanted) {
        return PickMissingTable(form, folder, wanted);
    };

    // The report: "Печать" of the toolbar and the menu, and the marks of
    // "Печатать в отчёте", which a click switches on and off.
    const auto print = [&form](TComponent*) { PrnBtnClick(form); };
    form.PrnBtn->OnClick = print;
    form.N31->OnClick = print;
    for (TMenuItem* mark : {form.N23, form.N24, form.N36, form.N37, form.N38})
        mark->OnClick = [mark](TComponent*) { mark->SetChecked(!mark->Checked()); };

    // The save and export dialog: the command "Сохранить" and its menu item.
    const auto save = [&form](TComponent* sender) { form.SaveQBtnClick(sender); };
    form.SaveQBtn->OnClick = save;
    form.N28->OnClick = save;
    form.ShowSaveDialog = [&form] { ShowSaveDialog(form); };
}

}  // namespace storage
