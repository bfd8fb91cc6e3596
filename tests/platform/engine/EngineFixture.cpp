// The sales database of the engine's statement tests.
#include "platform/engine/EngineFixture.h"

#include "rtl/Exceptions.h"

namespace enginetest {

QStringList ResultText(const engine::Result& result) {
    QStringList out;
    for (qint64 i = 0; i < result.recordCount(); ++i) out << RecordText(result.record(i));
    return out;
}

EngineTest::EngineTest() {
    using engine::ColumnDef;
    catalog->add(QStringLiteral("orders.db"),
                 {{QStringLiteral("No"), ftInteger, 0},
                  {QStringLiteral("Name"), ftString, 20},
                  {QStringLiteral("OrderNo"), ftInteger, 0},
                  {QStringLiteral("CustName"), ftString, 30},
                  {QStringLiteral("SaleDate"), ftDate, 0},
                  {QStringLiteral("Amount"), ftCurrency, 0}},
                 {
                     {I(100), S("Иванов"), I(150), S("Иванов"), D(2024, 1, 15), Value{12.5}},
                     {I(101), S("Name"), I(120), S("Ивлев"), D(2024, 2, 1), Value{3.0}},
                     {I(102), kNull, I(300), S("Петров"), D(2023, 12, 31), kNull},
                     {I(7), S("иванов"), I(180), S("ивашов"), kNull, Value{1.25}},
                     {I(10), S("Smith"), I(200), S("Smith"), D(2024, 1, 15), Value{100.0}},
                 });
    catalog->add(QStringLiteral("items.db"),
                 {{QStringLiteral("OrderNo"), ftInteger, 0}, {QStringLiteral("Qty"), ftInteger, 0}},
                 {{I(150), I(2)}, {I(150), I(3)}, {I(120), I(5)}, {I(200), I(1)}, {I(300), I(4)}});
    catalog->add(QStringLiteral("C:\\DATA\\cust.db"),
                 {{QStringLiteral("Id"), ftAutoInc, 0},
                  {QStringLiteral("City"), ftString, 20},
                  {QStringLiteral("Status"), ftString, 10}},
                 {{I(1), S("Moscow"), kNull},
                  {I(2), S("Omsk"), S("OLD")},
                  {I(1001), S("Kazan"), kNull},
                  {I(1002), S("Tver"), S("OLD")},
                  {I(3), S("Omsk"), kNull}});
    catalog->add(QStringLiteral("emp.db"),
                 {{QStringLiteral("EmpNo"), ftInteger, 0},
                  {QStringLiteral("Boss"), ftInteger, 0},
                  {QStringLiteral("Name"), ftString, 20},
                  {QStringLiteral("Hired"), ftDate, 0}},
                 {{I(1), kNull, S("Boss"), D(1999, 5, 1)},
                  {I(5), I(1), S("Ann"), D(2001, 3, 3)},
                  {I(25), I(5), S("Bob"), D(2005, 7, 7)},
                  {I(40), I(25), S("Cid"), D(2010, 1, 1)},
                  {I(26), I(5), S("Dan"), D(1998, 1, 1)}});
    db = std::make_unique<engine::Connection>(catalog,
                                              std::make_shared<engine::PatternFormatRules>());
}

engine::PreparedQuery::Outcome EngineTest::run(
    const QString& sql, const std::vector<std::pair<Value, TFieldType>>& params) {
    auto query = db->prepare(sql);
    if (query->params().size() != params.size())
        throw std::runtime_error("parameter count " + std::to_string(query->params().size()));
    for (size_t i = 0; i < params.size(); ++i)
        query->params()[i].set(params[i].first, params[i].second);
    return query->run();
}

QStringList EngineTest::rows(const QString& sql,
                             const std::vector<std::pair<Value, TFieldType>>& params) {
    auto outcome = run(sql, params);
    if (!outcome.result) return {QStringLiteral("no result")};
    return ResultText(*outcome.result);
}

QStringList EngineTest::tableRows(const QString& name) const {
    QStringList out;
    for (const auto& r : catalog->table(name)->records()) out << RecordText(r);
    return out;
}

QString EngineTest::error(const QString& sql,
                          const std::vector<std::pair<Value, TFieldType>>& params) {
    try {
        auto query = db->prepare(sql);
        for (size_t i = 0; i < params.size() && i < query->params().size(); ++i)
            query->params()[i].set(params[i].first, params[i].second);
        query->run();
    } catch (const EDBEngineError& e) {
        return e.Message();
    }
    return QStringLiteral("no error");
}

}  // namespace enginetest
