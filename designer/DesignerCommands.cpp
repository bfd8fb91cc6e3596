// Binds this folder's windows to the main window's commands; each window
// adds its line here.
#include "designer/DesignerCommands.h"

#include "designer/Sorti.h"
#include "workspace/Glv.h"

namespace designer {

void BindCommands(TForm1& form) {
    const TNotifyEvent sort = [&form](TComponent*) { SortBtnClick(form); };
    form.SortBtn->OnClick = sort;
    form.N18->OnClick = sort;
}

}  // namespace designer
