// Running a program and collecting its outcome or its lines.
#include "support/ToolRunner.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

namespace testsupport {

ToolOutcome RunTool(const QString& program, const QStringList& args,
                    const std::vector<std::pair<QString, QString>>& env) {
    QProcess p;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : env) environment.insert(name, value);
    p.setProcessEnvironment(environment);
    p.start(program, args);
    const bool ended = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit;
    if (!ended) p.kill();
    p.waitForFinished();
    return {ended ? p.exitCode() : -1, p.readAllStandardOutput(), p.readAllStandardError()};
}

QStringList ReaderLines(const QString& program, const QStringList& args) {
    const ToolOutcome o = RunTool(
        program, args, {{QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0")}});
    EXPECT_EQ(o.status, 0) << program.toStdString() << ": " << o.err.toStdString();
    return QString::fromUtf8(o.out).split(u'\n', Qt::SkipEmptyParts);
}

}  // namespace testsupport
