// Assembles the program: every folder's windows bound to the main window.
#include "app/Windows.h"

#include "designer/DesignerCommands.h"
#include "storage/StorageCommands.h"
#include "tools/ToolsCommands.h"

void BindWindows(TForm1& form) {
    designer::BindCommands(form);
    storage::BindCommands(form);
    tools::BindCommands(form);
}
