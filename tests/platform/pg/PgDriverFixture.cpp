// The sales database of the driver's tests.
#include "PgDriverFixture.h"

#include "engine/Drivers.h"
#include "pg/PgDriver.h"
#include "rtl/StringList.h"

namespace pgtest {

void PgDriverTest::SetUp() {
    PgTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    db().exec(QString::fromUtf8(R"(
CREATE TABLE "CUST" ("Id" integer PRIMARY KEY, "Name" varchar(30), "City" varchar(20),
                     "Status" varchar(10), "Joined" date, "Balance" numeric(10,2));
INSERT INTO "CUST" VALUES
  (1, 'Иванов', 'Moscow', NULL, '2024-02-01', 10.50),
  (2, 'Петров', 'Omsk', 'OLD', '2023-12-31', 0),
  (3, 'Smith', 'Kazan', NULL, '2024-07-15', 99.99),
  (1001, 'Name', 'Tver', NULL, NULL, NULL);
CREATE TABLE "ORDERS" ("No" integer PRIMARY KEY, "CustName" varchar(30), "SaleDate" date,
                       "Name" varchar(30));
INSERT INTO "ORDERS" VALUES
  (100, 'Иванов', '2024-01-15', 'first'), (150, 'Ивашов', '2024-03-01', NULL),
  (200, 'Петров', '2024-02-01', 'third'), (7, 'Smith', '2023-05-05', 'tail');
CREATE TABLE "ITEMS" ("OrderNo" integer, "Qty" integer);
INSERT INTO "ITEMS" VALUES (100, 2), (100, 3), (150, 4), (200, 1);
CREATE TABLE "EMP" ("EmpNo" integer PRIMARY KEY, "Boss" integer, "Name" varchar(20),
                    "Hired" date);
INSERT INTO "EMP" VALUES (1, NULL, 'Boss', '1999-01-01'), (2, 1, 'Anna', '2001-03-01'),
  (3, 1, 'Boris', '2005-06-01'), (25, 2, 'Vera', '2010-01-01');
)"));
    aliases = std::make_shared<engine::AliasCatalog>(folder.PathOf(QStringLiteral("aliases.ini")));
    TStringList params;
    params.SetValue(QStringLiteral("SERVER NAME"), server->socketDir());
    params.SetValue(QStringLiteral("PORT"), server->port());
    params.SetValue(QStringLiteral("DATABASE NAME"), database);
    params.SetValue(QStringLiteral("USER NAME"), server->user());
    aliases->add(QStringLiteral("PG"), QStringLiteral("POSTGRESQL"), params);
    conn = open();
}

void PgDriverTest::TearDown() {
    conn.reset();
    PgTest::TearDown();
}

std::unique_ptr<engine::DriverConnection> PgDriverTest::open(engine::TraceSink trace) const {
    TStringList login;
    login.SetValue(QStringLiteral("PASSWORD"), server->password());
    engine::OpenOptions options;
    options.rules = rules;
    options.trace = std::move(trace);
    options.login = &login;
    options.servers = std::span(&engine::kPgServerDriver, 1);
    return engine::OpenDatabase(QStringLiteral("PG"), aliases, options);
}

QStringList PgDriverTest::Run(engine::DriverConnection& conn, const QString& sql,
                              const std::vector<std::pair<engine::Value, TFieldType>>& params) {
    const auto query = conn.prepare(sql);
    for (size_t i = 0; i < params.size(); ++i)
        query->params().at(i).set(params[i].first, params[i].second);
    const engine::Result result = query->open();
    QStringList lines;
    for (qint64 r = 0; r < result.recordCount(); ++r) lines << RecordText(result.record(r));
    return lines;
}

}  // namespace pgtest
