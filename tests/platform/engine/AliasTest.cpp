// The alias catalogue on disk and opening databases by alias or folder.
#include <gtest/gtest.h>

#include "engine/AliasCatalog.h"
#include "engine/Drivers.h"
#include "platform/rtl/TestFiles.h"
#include "rtl/Exceptions.h"
#include "rtl/StringList.h"

namespace {

const char kCatalogue[] =
    "[DEMO]\r\nDRIVER=STANDARD\r\nPATH=/data/demo\r\nDEFAULT DRIVER=PARADOX\r\n"
    "[Shop]\r\nDRIVER=sqlite\r\nDATABASE NAME=/data/shop.sqlite\r\n"
    "[SALES]\r\nDRIVER=POSTGRESQL\r\nSERVER NAME=db.example.org\r\nPORT=5432\r\n"
    "DATABASE NAME=sales\r\nUSER NAME=ann\r\n";

class EngineAliases : public ::testing::Test {
protected:
    EngineAliases() { folder.WriteBytes(QStringLiteral("aliases.ini"), kCatalogue); }
    TempFolder folder;
    engine::AliasCatalog aliases{folder.PathOf(QStringLiteral("aliases.ini"))};
};

TEST_F(EngineAliases, NamesDriversAndParameters) {
    EXPECT_EQ(aliases.names(), QStringList({"DEMO", "Shop", "SALES"}));
    EXPECT_TRUE(aliases.contains(QStringLiteral("shop")));
    EXPECT_FALSE(aliases.contains(QStringLiteral("other")));
    EXPECT_EQ(aliases.driver(QStringLiteral("shop")), QStringLiteral("SQLITE"));
    TStringList params;
    aliases.params(QStringLiteral("sales"), params);
    EXPECT_EQ(params.ToStringList(), QStringList({"SERVER NAME=db.example.org", "PORT=5432",
                                                  "DATABASE NAME=sales", "USER NAME=ann"}));
}

TEST_F(EngineAliases, AliasPathIsFolderFileOrServer) {
    const struct {
        const char* alias;
        const char* path;
    } cases[] = {
        {"DEMO", "/data/demo"}, {"Shop", "/data/shop.sqlite"}, {"sales", "db.example.org"}};
    for (const auto& c : cases)
        EXPECT_EQ(aliases.aliasPath(QString::fromUtf8(c.alias)), QString::fromUtf8(c.path))
            << c.alias;
}

TEST_F(EngineAliases, UnknownAliasIsAnError) {
    try {
        aliases.aliasPath(QStringLiteral("NOPE"));
        FAIL() << "no error";
    } catch (const EDBEngineError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Unknown alias: NOPE"));
    }
    EXPECT_THROW(engine::OpenDatabase(QStringLiteral("NOPE"),
                                      std::make_shared<engine::AliasCatalog>(aliases)),
                 EDBEngineError);
}

TEST_F(EngineAliases, WrittenAliasesKeepNoPassword) {
    TStringList params;
    params.Add(QStringLiteral("SERVER NAME=localhost"));
    params.Add(QStringLiteral("USER NAME=bob"));
    params.Add(QStringLiteral("PASSWORD=hunter2"));
    aliases.add(QStringLiteral("NEW"), QStringLiteral("postgresql"), params);
    EXPECT_EQ(aliases.driver(QStringLiteral("NEW")), QStringLiteral("POSTGRESQL"));
    EXPECT_EQ(aliases.aliasPath(QStringLiteral("NEW")), QStringLiteral("localhost"));
    EXPECT_FALSE(folder.ReadBytes(QStringLiteral("aliases.ini")).contains("hunter2"));
    aliases.remove(QStringLiteral("new"));
    EXPECT_FALSE(aliases.contains(QStringLiteral("NEW")));
}

TEST_F(EngineAliases, ARewrittenAliasIsReplacedWholeWhereItStood) {
    TStringList params;
    params.Add(QStringLiteral("DATABASE NAME=/data/new.sqlite"));
    params.Add(QStringLiteral("database name=/data/other.sqlite"));
    aliases.add(QStringLiteral("Shop"), QStringLiteral("sqlite"), params);
    EXPECT_EQ(folder.ReadBytes(QStringLiteral("aliases.ini")),
              QByteArray("[DEMO]\r\nDRIVER=STANDARD\r\nPATH=/data/demo\r\nDEFAULT DRIVER=PARADOX\r\n"
                         "[Shop]\r\nDRIVER=SQLITE\r\nDATABASE NAME=/data/new.sqlite\r\n"
                         "[SALES]\r\nDRIVER=POSTGRESQL\r\nSERVER NAME=db.example.org\r\n"
                         "PORT=5432\r\nDATABASE NAME=sales\r\nUSER NAME=ann\r\n"));
}

TEST_F(EngineAliases, DatabasesOpenByAliasOrFolder) {
    TempFolder tables;
    tables.WriteBytes(QStringLiteral("b.DBF"), "");
    tables.WriteBytes(QStringLiteral("a.db"), "");
    tables.WriteBytes(QStringLiteral("notes.txt"), "");
    TStringList params;
    params.Add(QStringLiteral("PATH=") + tables.Path());
    aliases.add(QStringLiteral("LOCAL"), QStringLiteral("STANDARD"), params);
    const auto shared = std::make_shared<engine::AliasCatalog>(aliases);
    for (const QString& name : {QStringLiteral("LOCAL"), tables.Path()}) {
        auto db = engine::OpenDatabase(name, shared);
        EXPECT_EQ(db->driverName(), QStringLiteral("STANDARD"));
        EXPECT_FALSE(db->isSqlBased());
        EXPECT_EQ(db->tableNames(false), QStringList({"a.db", "b.DBF"}));
    }
    EXPECT_THROW(engine::OpenDatabase(QStringLiteral("SALES"), shared), EDBEngineError);
}

}  // namespace
