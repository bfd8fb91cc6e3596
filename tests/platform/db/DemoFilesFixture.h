// Copies of the bundled demo tables in a folder of their own, behind the
// alias FILES of the default session, with dd.mm.yyyy format settings.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <memory>

#include "DbFixture.h"
#include "db/Session.h"
#include "engine/AliasCatalog.h"
#include "platform/rtl/TestFiles.h"
#include "rtl/StringList.h"
#include "support/DemoTables.h"

namespace dbtest {

class DemoFilesTest : public ::testing::Test {
protected:
    DemoFilesTest() {
        testsupport::CopyDemoTables(data.Path());
        TStringList params;
        params.Add(QStringLiteral("PATH=") + data.Path());
        aliases->add(QStringLiteral("FILES"), QStringLiteral("STANDARD"), params);
        Session().SetAliasProvider(std::make_shared<db::EngineAliases>(aliases));
    }
    ~DemoFilesTest() override {
        Session().DropConnections();
        Session().SetAliasProvider(nullptr);
    }

    rtl::ScopedFormatSettings settings_{TestSettings()};
    TempFolder data;
    TempFolder config;
    std::shared_ptr<engine::AliasCatalog> aliases =
        std::make_shared<engine::AliasCatalog>(config.PathOf(QStringLiteral("aliases.ini")));
};

}  // namespace dbtest
