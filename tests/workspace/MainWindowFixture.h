// The main window on a machine of its own: a fresh Windows directory, the
// DEMO alias (orders and items), a server alias SRV that asks for a login,
// a folder of tables named by full paths, and the scripted user.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <memory>
#include <ostream>

#include "db/MemoryAliases.h"
#include "platform/rtl/TestFiles.h"
#include "vcl/testing/TestScript.h"
#include "workspace/Glv.h"
#include "support/QtPrinters.h"

namespace mainwin {

class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest();
    ~MainWindowTest() override;

    // The window as the program makes it, with these command-line arguments.
    TForm1& Start(const QStringList& arguments = {});
    // The bundled example query over DEMO becomes the working file.
    void PutDemoWorkFile() const;
    // The working file opened by its full path, for the test's own edits.
    static std::unique_ptr<TIniFile> WorkFileOnDisk();
    static QByteArray WorkFileBytes();
    static QString DemoQueryFile();
    // The folder whose tables the working file names by full path.
    QString TableFolder() const { return windir.PathOf(QStringLiteral("tables")); }

    TempFolder windir;
    EnvGuard windirGuard{"QUERYGEN_WINDIR"};
    std::shared_ptr<db::MemoryAliases> aliases = std::make_shared<db::MemoryAliases>();
    std::shared_ptr<engine::MemoryCatalog> demo;
    vcl::testing::TestScript script;
    ComponentPtr<TForm1> form;
};

}  // namespace mainwin
