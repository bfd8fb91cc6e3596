// Binds this folder's windows to the main window's commands; each window
// adds its line here.
#include "designer/DesignerCommands.h"

#include "designer/In_Par.h"
#include "designer/Linkglv.h"
#include "designer/QbeDes.h"
#include "designer/SetPar.h"
#include "designer/Sorti.h"
#include "workspace/Glv.h"

namespace designer {

// Connects the designer's dialogs to the main window. Paired controls share one handler per
// command, while AskParamValues and EditLinks are hooks that pass the dialog's result back to
// their caller. The handlers are stored in the form and its controls and capture the form by
// reference, never a copy.
void BindCommands(TForm1& form) {
    form.SvinBtn->OnClick = form.N16->OnClick = [&form](TComponent*) { SvinBtnClick(form); };
    form.AskParamValues = [&form] { return AskParamValues(form); };
    form.EditLinks = [&form] { return ShowLinks(form, form); };
    const TNotifyEvent links = [&form](TComponent* sender) { form.LinkBtnClick(sender); };
    form.LinkBtn->OnClick = links;
    form.N17->OnClick = links;
    const TNotifyEvent sort = [&form](TComponent*) { SortBtnClick(form); };
    form.SortBtn->OnClick = sort;
    form.N18->OnClick = sort;
    const TNotifyEvent designer = [&form](TComponent*) { KonsBtnClick(form); };
    form.KonsBtn->OnClick = designer;
    form.N8->OnClick = designer;
}

}  // namespace designer
