// Copying the demo tables.
#include "support/DemoTables.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "engine/DemoAlias.h"

namespace testsupport {

void CopyDemoTables(const QString& folder) {
    const QDir demo(engine::BundledDemoFolder());
    const QStringList files = demo.entryList(QDir::Files);
    ASSERT_FALSE(files.isEmpty()) << "no demo tables in " << demo.path().toStdString();
    for (const QString& f : files)
        ASSERT_TRUE(QFile::copy(demo.filePath(f), QDir(folder).filePath(f))) << f.toStdString();
}

}  // namespace testsupport
