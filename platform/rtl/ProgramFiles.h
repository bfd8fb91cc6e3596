// Where the program's own read-only files lie (the demo tables, the help
// text): beside the running executable, or in the data folder of the prefix
// it is installed under. The build lays its tree out the same way, so one
// rule serves a build, an installed copy and either moved elsewhere; no
// path of the build is ever kept in the program.
#pragma once

#include <QString>

namespace rtl {

// The folder of the running executable.
QString ExecutableFolder();

// The program's data folder under its install prefix, as seen from the
// executable (for instance /opt/qg/bin/../share/querygen); it may not
// exist.
QString InstalledDataFolder();

// The first of <executable folder>/name and <installed data folder>/name
// that exists; empty when neither does.
QString FindProgramFile(const QString& name);

}  // namespace rtl
