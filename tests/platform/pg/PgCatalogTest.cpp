// The server's table list and the columns of its tables: views and other
// schemas, system tables on request, names that need quoting.
#include "PgFixture.h"

namespace pgtest {
namespace {

QStringList Names(const std::vector<engine::PgTable>& tables) {
    QStringList names;
    for (const auto& t : tables) names << t.displayName;
    return names;
}

const engine::PgTable* Find(const std::vector<engine::PgTable>& tables, const QString& name) {
    for (const auto& t : tables)
        if (t.displayName == name) return &t;
    return nullptr;
}

class PgCatalogTableTest : public PgTest {
protected:
    void SetUp() override {
        PgTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        db().exec(QStringLiteral(R"(
            CREATE TABLE orders (id int PRIMARY KEY, customer varchar(40), total numeric(10,2));
            CREATE VIEW big_orders AS SELECT id, total FROM orders WHERE total > 100;
            CREATE TABLE "Order Lines" (id int, "Item No" int);
            CREATE SCHEMA archive;
            CREATE TABLE archive.orders (id int, closed date, dropped int);
            ALTER TABLE archive.orders DROP COLUMN dropped;
            CREATE TEMP TABLE scratch (x int);)"));
    }
};

TEST_F(PgCatalogTableTest, UserTablesAndViewsSortedWithSchemaWhereNeeded) {
    const auto tables = db().tables(false);
    EXPECT_EQ(Names(tables),
              (QStringList{"archive.orders", "big_orders", "Order Lines", "orders", "scratch"}));
    ASSERT_NE(Find(tables, "big_orders"), nullptr);
    EXPECT_TRUE(Find(tables, "big_orders")->view);
    EXPECT_FALSE(Find(tables, "orders")->view);
    EXPECT_EQ(Find(tables, "archive.orders")->schema, "archive");
    EXPECT_EQ(Find(tables, "archive.orders")->name, "orders");
    for (const auto& t : tables) EXPECT_FALSE(t.system) << t.displayName.toStdString();
}

TEST_F(PgCatalogTableTest, SystemTablesOnRequest) {
    const auto tables = db().tables(true);
    const engine::PgTable* pgClass = Find(tables, "pg_class");
    const engine::PgTable* infoTables = Find(tables, "information_schema.tables");
    ASSERT_NE(pgClass, nullptr);
    ASSERT_NE(infoTables, nullptr);
    EXPECT_TRUE(pgClass->system);
    EXPECT_TRUE(infoTables->system);
    EXPECT_TRUE(infoTables->view);
    EXPECT_NE(Find(tables, "orders"), nullptr);
    EXPECT_FALSE(Find(tables, "orders")->system);
    // Another session's temporary tables are out of reach and not listed.
    const auto otherSession = connect();
    EXPECT_EQ(Find(otherSession->tables(true), "scratch"), nullptr);
}

TEST_F(PgCatalogTableTest, ColumnsByTheNamesTheListGives) {
    struct Case {
        const char* table;
        QStringList columns;  // name:type:size
    };
    const Case cases[] = {
        {"orders", {"id:3:0", "customer:1:40", "total:8:2"}},
        {"big_orders", {"id:3:0", "total:8:2"}},
        {"Order Lines", {"id:3:0", "Item No:3:0"}},
        {"archive.orders", {"id:3:0", "closed:9:0"}},
        {"pg_namespace", {"oid:6:0", "nspname:1:63", "nspowner:6:0", "nspacl:16:0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        QStringList got;
        for (const auto& col : db().columns(QString::fromUtf8(c.table)))
            got << QStringLiteral("%1:%2:%3").arg(col.name).arg(col.type).arg(col.size);
        EXPECT_EQ(got, c.columns);
    }
}

TEST_F(PgCatalogTableTest, UnknownTablesRaiseAndNamesStayValues) {
    for (const char* name : {"nowhere", "archive.nowhere", "orders'; DROP TABLE orders; --"}) {
        SCOPED_TRACE(name);
        try {
            db().columns(QString::fromUtf8(name));
            ADD_FAILURE() << "found";
        } catch (const engine::EPgError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Table does not exist: %1").arg(name));
            EXPECT_EQ(e.SqlState(), "42P01");
        }
    }
    EXPECT_EQ(db().columns(QStringLiteral("orders")).size(), 3u);
}

}  // namespace
}  // namespace pgtest
