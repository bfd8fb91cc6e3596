// The whole program's windows bound to the main window: the commands of the
// toolbar and menus that open the windows of designer/, storage/ and tools/.
#pragma once

class TForm1;

void BindWindows(TForm1& form);
