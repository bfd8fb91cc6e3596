// Binds this folder's windows to the main window's commands; each window
// adds its line here.
#include "tools/ToolsCommands.h"

#include "workspace/Glv.h"

namespace tools {

void BindCommands(TForm1& form) {
    (void)form;
}

}  // namespace tools
