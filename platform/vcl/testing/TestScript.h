// The scripted user for GoogleTest: every failure of the script fails the
// running test with what was shown.
#pragma once

#include "vcl/Script.h"
#include "support/QtPrinters.h"

namespace vcl::testing {

class TestScript : public Script {
public:
    TestScript();
};

}  // namespace vcl::testing
