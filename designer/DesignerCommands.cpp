// Binds this folder's windows to the main window's commands; each window
// adds its line here.
#include "designer/DesignerCommands.h"

#include "designer/In_Par.h"
#include "designer/SetPar.h"
#include "workspace/Glv.h"

namespace designer {

void BindCommands(TForm1& form) {
    form.SvinBtn->OnClick = form.N16->OnClick = [&form](TComponent*) { SvinBtnClick(form); };
    form.AskParamValues = [&form] { return AskParamValues(form); };
}

}  // namespace designer
