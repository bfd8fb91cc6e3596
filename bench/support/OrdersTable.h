// The benchmarks' orders: a Paradox table orders.db and the same rows in a
// SQLite table, so that a statement over one can be timed against the
// sqlite3 program over the other.
#pragma once

#include <QString>

#include "tables/TableFile.h"

namespace engine {
class SqliteDatabase;
}

// The fields of an order: OrderNo, CustNo, SaleDate, Amount (money) and
// Status (a text of 10).
tables::TableInfo OrdersTableInfo();

// Writes Orders records with customer numbers 1 to Customers, the same
// rows each time, into Folder/orders.db and into Db's table orders, which
// the caller has created with the same five columns.
void WriteOrders(engine::SqliteDatabase& db, const QString& folder, int orders, int customers);
