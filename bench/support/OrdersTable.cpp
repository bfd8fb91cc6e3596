// The benchmarks' orders, written alike into a table file and SQLite.
#include "OrdersTable.h"

#include <QDate>
#include <QDir>
#include <cstdint>

#include "engine/local/Sqlite.h"
#include "rtl/DateTime.h"

namespace {

const char* const kStatus[] = {"open", "paid", "shipped", "closed", "returned"};

std::uint32_t Next(std::uint32_t& seed) {
    seed = seed * 1664525U + 1013904223U;
    return seed >> 8;
}

tables::FieldDef Field(const char* name, TFieldType type, int size = 0) {
    tables::FieldDef f;
    f.name = QString::fromLatin1(name);
    f.type = type;
    f.size = size;
    return f;
}

}  // namespace

tables::TableInfo OrdersTableInfo() {
    tables::TableInfo info;
    info.fields = {Field("OrderNo", ftInteger), Field("CustNo", ftInteger),
                   Field("SaleDate", ftDate), Field("Amount", ftCurrency),
                   Field("Status", ftString, 10)};
    return info;
}

void WriteOrders(engine::SqliteDatabase& db, const QString& folder, int orders, int customers) {
    auto writer =
        tables::CreateTable(QDir(folder).filePath(QStringLiteral("orders.db")), OrdersTableInfo());
    engine::SqliteStatement ins(db, QStringLiteral("INSERT INTO orders VALUES (?1, ?2, ?3, ?4, ?5)"));
    tables::Record r(5);
    std::uint32_t seed = 42;
    const QDate start(2020, 1, 1);
    for (int i = 1; i <= orders; ++i) {
        const int cust = static_cast<int>(Next(seed) % static_cast<std::uint32_t>(customers)) + 1;
        const QDate day = start.addDays(Next(seed) % 1500);
        const double amount = static_cast<double>(Next(seed) % 1000000) / 100.0;
        const QString status = QString::fromLatin1(kStatus[Next(seed) % 5]);
        r[0] = tables::Value::Int(i);
        r[1] = tables::Value::Int(cust);
        r[2] = tables::Value::Date(QDateToDateTime(day));
        r[3] = tables::Value::Currency(amount);
        r[4] = tables::Value::Text(status);
        writer->Append(r);
        ins.reset();
        ins.bindInt(1, i);
        ins.bindInt(2, cust);
        ins.bindText(3, day.toString(Qt::ISODate));
        ins.bindDouble(4, amount);
        ins.bindText(5, status);
        ins.step();
    }
    writer->Commit();
}
