// Copies of the bundled demo tables for tests that change them: the tables
// the build wrote, found as the program finds them ($QUERYGEN_DEMO_DIR,
// which the suite sets to the build's data folder).
#pragma once

#include <QString>

namespace testsupport {

// Copies every demo table file into folder; fails the running test when
// there are none to copy.
void CopyDemoTables(const QString& folder);

}  // namespace testsupport
