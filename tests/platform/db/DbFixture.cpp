// The sales database of the database layer's tests.
#include "DbFixture.h"

#include "db/Session.h"

namespace dbtest {

rtl::FormatSettings TestSettings() {
    rtl::FormatSettings fs;
    fs.ShortDateFormat = QStringLiteral("dd.mm.yyyy");
    fs.DateSeparator = u'.';
    fs.DecimalSeparator = u',';
    fs.ThousandSeparator = u' ';
    fs.LongTimeFormat = QStringLiteral("hh:nn:ss");
    return fs;
}

DbTest::DbTest() {
    demo = aliases->add(QStringLiteral("DEMO"));
    demo->add(QStringLiteral("orders.db"),
              {{QStringLiteral("No"), ftInteger, 0},
               {U("Клиент"), ftString, 20},
               {U("Сумма"), ftCurrency, 0},
               {U("Дата"), ftDate, 0},
               {U("Кол"), ftSmallint, 0}},
              {
                  {I(1), S("Иванов"), F(12.5), D(2024, 1, 15), I(10)},
                  {I(2), S("Петров"), F(1500), D(2024, 2, 1), I(5)},
                  {I(3), S("иванова"), kNull, D(2023, 12, 31), I(15)},
                  {I(4), S("Smith"), F(3.25), kNull, kNull},
                  {I(5), S("Ёлкин"), F(100), D(2024, 1, 15), I(10)},
              });
    demo->add(QStringLiteral("items.db"),
              {{QStringLiteral("OrderNo"), ftInteger, 0}, {QStringLiteral("Qty"), ftInteger, 0}},
              {{I(1), I(2)}, {I(2), I(3)}});
    server = aliases->add(QStringLiteral("SRV"), true);
    server->add(QStringLiteral("CUST"), {{QStringLiteral("Id"), ftInteger, 0}}, {{I(1)}});
    aliases->setLogin(QStringLiteral("SRV"), QStringLiteral("anna"), QStringLiteral("secret"));
    Session().SetAliasProvider(aliases);
    Session().SetKeepConnections(true);
}

DbTest::~DbTest() {
    Session().DropConnections();
    Session().SetAliasProvider(nullptr);
}

QStringList Column(TDataSet& dataSet, const QString& fieldName) {
    QStringList values;
    const int keep = dataSet.RecNo();
    dataSet.DisableControls();
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next())
        values << dataSet.FieldByName(fieldName).AsString();
    if (keep > 0) dataSet.SetRecNo(keep);
    dataSet.EnableControls();
    return values;
}

QStringList DbTest::TableRows(const QString& name) const {
    QStringList rows;
    for (const auto& record : demo->table(name)->records()) {
        QStringList cells;
        for (const auto& v : record) {
            if (engine::IsNull(v)) {
                cells << QString();
            } else if (const auto* d = std::get_if<QDate>(&v)) {
                cells << d->toString(Qt::ISODate);
            } else if (const auto* n = std::get_if<qint64>(&v)) {
                cells << QString::number(*n);
            } else if (const auto* f = std::get_if<double>(&v)) {
                cells << QString::number(*f);
            } else if (const auto* s = std::get_if<QString>(&v)) {
                cells << *s;
            } else {
                cells << QStringLiteral("?");
            }
        }
        rows << cells.join(u'|');
    }
    return rows;
}

}  // namespace dbtest
