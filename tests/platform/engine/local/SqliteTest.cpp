// The SQLite wrappers: values round-trip through bindings, and failures
// arrive as engine errors with SQLite's message.
#include <gtest/gtest.h>

#include "engine/local/Sqlite.h"

namespace {

using engine::SqliteDatabase;
using engine::SqliteStatement;

// Values are bound to a prepared statement, stepped and read back, and errors are provoked while
// opening, preparing, stepping and executing. Parameters count from 1 but columns from 0, so
// parameter 4 comes back as column 3.
TEST(Sqlite, BoundValuesReadBackWithTheirStorageClass) {
    SqliteDatabase db;
    SqliteStatement st(db, QStringLiteral("SELECT ?1, ?2, ?3, ?4, ?5"));
    ASSERT_EQ(st.parameterCount(), 5);
    // Needs more than 32 bits, so a narrowed integer would show.
    st.bindInt(1, 1LL << 40);
    st.bindDouble(2, 2.5);
    st.bindText(3, QStringLiteral("Иванов"));
    // The length is given because the bytes begin with a zero, where a C string would end.
    st.bindBlob(4, QByteArray("\0\1\2", 3));
    st.bindNull(5);
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.columnInt(0), 1LL << 40);
    EXPECT_EQ(st.columnDouble(1), 2.5);
    EXPECT_EQ(st.columnText(2), QStringLiteral("Иванов"));
    EXPECT_EQ(st.columnBlob(3), QByteArray("\0\1\2", 3));
    EXPECT_EQ(st.columnType(4), SQLITE_NULL);
    EXPECT_FALSE(st.step());
}

TEST(Sqlite, FailuresCarrySqlitesMessage) {
    SqliteDatabase db;
    try {
        SqliteStatement st(db, QStringLiteral("SELEC 1"));
        FAIL() << "prepared a broken statement";
    } catch (const EDBEngineError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("syntax error"))) << e.what();
        EXPECT_EQ(e.Code(), SQLITE_ERROR);
    }
    db.exec(QStringLiteral("CREATE TABLE t(a INTEGER NOT NULL)"));
    // Preparing succeeds, since the constraint is checked only when the statement runs.
    SqliteStatement insert(db, QStringLiteral("INSERT INTO t VALUES (NULL)"));
    EXPECT_THROW(insert.step(), EDBEngineError);
    EXPECT_THROW(db.exec(QStringLiteral("DROP TABLE missing")), EDBEngineError);
    EXPECT_THROW(SqliteDatabase(QStringLiteral("/nonexistent-dir/x.sqlite")), EDBEngineError);
}

}  // namespace
