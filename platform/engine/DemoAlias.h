// The first start: with no alias catalogue yet, one is written with the
// alias DEMO on a writable copy of the bundled demo tables.
#pragma once

#include <QString>

namespace engine {

class AliasCatalog;

// $QUERYGEN_DEMO_DIR when set, else the "demo" folder beside the program
// or in its installed data folder (rtl/ProgramFiles.h); when neither has
// one, the installed place, so that the error of a missing copy names it.
QString BundledDemoFolder();

// Does nothing (and answers false) when the catalogue exists. Otherwise
// copies the demo tables into the "demo" folder of the catalogue's folder
// and writes the catalogue with DEMO, a standard alias on that copy.
// Raises EDBEngineError when the tables cannot be copied.
bool EnsureAliasCatalogue(AliasCatalog& aliases, const QString& demoSource = BundledDemoFolder());

}  // namespace engine
