// The main window's commands that open this folder's windows, bound where
// the program is assembled so that the main window never includes them.
#pragma once

class TForm1;

namespace tools {

// Sets the handlers of the main window's buttons and menu items that open
// this folder's windows, and the hooks through which the main window's own
// work calls them.
void BindCommands(TForm1& form);

}  // namespace tools
