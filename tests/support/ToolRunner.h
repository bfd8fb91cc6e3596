// Running one of our programs as a separate process, the way other checks
// call it, and keeping what it said; and running an independent reader of
// our files for the lines it prints.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace testsupport {

struct ToolOutcome {
    int status = -1;  // -1 when the program did not end normally in time
    QByteArray out;
    QByteArray err;
};

// Runs program with args in the test's environment plus env, waiting at
// most a minute.
ToolOutcome RunTool(const QString& program, const QStringList& args,
                    const std::vector<std::pair<QString, QString>>& env = {});

// The lines Program printed for Args, the test failing unless it ended
// with status 0. Such readers keep some of their allocations to the end;
// that is not ours to report when the suite runs under the leak checker.
QStringList ReaderLines(const QString& program, const QStringList& args);

}  // namespace testsupport
