// Binds this folder's windows to the main window's commands; each window
// adds its line here.
#include "storage/StorageCommands.h"

#include "workspace/Glv.h"

namespace storage {

void BindCommands(TForm1& form) {
    (void)form;
}

}  // namespace storage
