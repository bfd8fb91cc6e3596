// Running one of our programs as a separate process, the way other checks
// call it, and keeping what it said.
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

}  // namespace testsupport
