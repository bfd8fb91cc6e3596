// Binds this folder's windows to the main window's commands; each window
// adds its line here.
#include "designer/DesignerCommands.h"

#include "workspace/Glv.h"

namespace designer {

void BindCommands(TForm1& form) {
    (void)form;
}

}  // namespace designer
