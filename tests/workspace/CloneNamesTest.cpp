// Clone naming: the names stored in query files and used in statements.
#include <gtest/gtest.h>

#include "workspace/CloneNames.h"

namespace {

// The folder is dropped, a leading digit becomes x, and the last dot becomes an underscore, so
// "a.b.db" gives "a.b_db". The clone name also loses characters such as "-", "(" and "+" before _1
// is added: "1st-q.db" has base "xst-q_db" but clone "xstq_db_1".
TEST(CloneNames, BaseAndFirstClone) {
    const struct {
        const char* table;
        const char* base;
        const char* clone;
    } cases[] = {
        {"orders.db", "orders_db", "orders_db_1"},
        {"1st-q.db", "xst-q_db", "xstq_db_1"},
        {"/data/1a.db", "xa_db", "xa_db_1"},
        {"CUST", "CUST_", "CUST__1"},
        {"orders", "orders_", "orders__1"},
        {"a.b.db", "a.b_db", "a.b_db_1"},
        {"/home/u/my data/(x)+y.dbf", "(x)+y_dbf", "xy_dbf_1"},
        {"/data.v2/items", "items", "items_1"},
        {"Заказы.db", "Заказы_db", "Заказы_db_1"},
        {"9", "x_", "x__1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BaseTableName(QString::fromUtf8(c.table)), QString::fromUtf8(c.base)) << c.table;
        EXPECT_EQ(FirstCloneName(QString::fromUtf8(c.table)), QString::fromUtf8(c.clone))
            << c.table;
    }
}

}  // namespace
