// The tool's entry for the POSTGRESQL driver: the driver and libpq are a
// module of their own, loaded the first time a server alias is opened, so
// that a start on a folder of tables loads neither (libpq and the
// libraries it needs cost about 8 ms at every start).
#pragma once

#include "engine/Drivers.h"

namespace qgtool {

extern const engine::ServerDriver kLazyPgDriver;

}  // namespace qgtool
