// The wait cursor over every window while a long command of the main
// window runs, back to normal however the command ends.
#pragma once

#include "vcl/Application.h"

namespace workspace {

class BusyCursor {
public:
    BusyCursor() { Screen->SetCursor(crHourGlass); }
    ~BusyCursor() { Screen->SetCursor(crDefault); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace workspace
