// The demo tables and page building of the generator's tests.
#include "GeneratorFixture.h"

#include <QDir>
#include <QFile>

#include "designer/OperatorTexts.h"
#include "engine/DemoAlias.h"
#include "engine/Drivers.h"
#include "tables/TableFile.h"
#include "workspace/FieldTypeNames.h"

namespace gentest {

namespace {

// Gives the generator's tests their own copy of the demo tables, page inputs to fill in, and a way
// to run the generated statement. A test takes a PageInput from Page, alters it with Set, Choose
// and General, and passes it on inside a GeneratorInput; Run then generates the SQL, executes it
// and returns one string per record, with the cells joined by a bar. CellText makes those cells: a
// null becomes an empty string and so looks the same as an empty text, and doubles show up to 15
// significant digits.
QString CellText(const engine::Value& v) {
    struct Visitor {
        QString operator()(std::monostate) const { return {}; }
        QString operator()(bool b) const {
            return b ? QStringLiteral("true") : QStringLiteral("false");
        }
        QString operator()(qint64 n) const { return QString::number(n); }
        QString operator()(double d) const { return QString::number(d, 'g', 15); }
        QString operator()(const QString& s) const { return s; }
        QString operator()(const QByteArray& b) const { return QString::fromLatin1(b.toHex()); }
        QString operator()(const QDate& d) const { return d.toString(Qt::ISODate); }
        QString operator()(const QTime& t) const { return t.toString(QStringLiteral("HH:mm:ss")); }
        QString operator()(const QDateTime& dt) const {
            return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        }
    };
    return std::visit(Visitor{}, v);
}

// Relies on rows[i] belonging to fields[i]. An unknown field fails the test but still returns a
// shared dummy row, so the caller can write to it without touching the page; a group out of range
// throws from at().
designer::RowControls& Row(PageInput& page, int group, const QString& field) {
    for (size_t i = 0; i < page.fields.size(); ++i)
        if (page.fields[i].name == field) return page.groups.at(group).rows[i];
    ADD_FAILURE() << "no field " << field.toStdString();
    static designer::RowControls none;
    return none;
}

}  // namespace

// For example, orders.db with number 1 gives orders_db_1.
QString CloneName(const QString& table, int number) {
    QString base = table;
    base.replace(u'.', u'_');
    return base + u'_' + QString::number(number);
}

GeneratorTest::GeneratorTest() {
    // The files are copied before the database is opened on the folder, so tests may change tables
    // without touching the bundled ones.
    const QDir demo(engine::BundledDemoFolder());
    for (const QString& f : demo.entryList(QDir::Files))
        QFile::copy(demo.filePath(f), folder.PathOf(f));
    db = engine::OpenDatabase(folder.Path(), aliases);
}

GeneratorTest::~GeneratorTest() = default;

PageInput GeneratorTest::Page(const QString& table, int groups, int clone) const {
    PageInput page;
    page.number = 1;
    page.clone = CloneName(table, clone);
    page.table = table;
    for (const auto& c : db->tableColumns(table)) page.fields.push_back({c.name, c.type});
    designer::GroupInput group;
    // One row more than there are fields: the extra last row holds the group's general condition
    // and starts with opIn, the others with opAny. All start unchecked, with an empty value that
    // counts as shown.
    group.rows.assign(page.fields.size() + 1,
                      designer::RowControls{false, designer::opAny, {}, true});
    group.rows.back().op = designer::opIn;
    // Each group is a separate copy, so a change in one does not reach the others.
    page.groups.assign(groups, group);
    return page;
}

void GeneratorTest::Set(PageInput& page, int group, const QString& field, int op,
                        const QString& value) {
    designer::RowControls& row = Row(page, group, field);
    row.op = op;
    row.value = value;
    // The shown flag depends on both the operator and the field's type, so it is worked out again
    // here; otherwise it would keep the true set by Page.
    for (const auto& f : page.fields)
        if (f.name == field)
            row.valueShown = designer::ValueControlsShown(op, FieldTypeName(f.type));
}

void GeneratorTest::Choose(PageInput& page, int group, const QString& field) {
    Row(page, group, field).checked = true;
}

// Writes to the extra last row, which belongs to no field and so cannot be reached through Set.
void GeneratorTest::General(PageInput& page, int group, const QString& text) {
    page.groups.at(group).rows.back().value = text;
}

QStringList GeneratorTest::Rows(const QString& sql, const Params& params) {
    auto query = db->prepare(sql);
    // Names match without regard to case, and every place with the same name gets the value. A
    // place that no entry names is left unset.
    for (auto& place : query->params())
        for (const auto& [name, value] : params)
            if (place.name.compare(name, Qt::CaseInsensitive) == 0) {
                // The type follows from the alternative the variant holds; whatever is not a date,
                // integer or double is passed as a string.
                const TFieldType type = std::holds_alternative<QDate>(value)    ? ftDate
                                        : std::holds_alternative<qint64>(value) ? ftInteger
                                        : std::holds_alternative<double>(value) ? ftFloat
                                                                                : ftString;
                place.set(value, type);
            }
    const auto outcome = query->run();
    // A statement without a result set gives one line with the number of changed records, such as
    // changed 2.
    if (!outcome.result) return {QStringLiteral("changed %1").arg(outcome.changed)};
    QStringList out;
    for (qint64 i = 0; i < outcome.result->recordCount(); ++i) {
        QStringList cells;
        for (const auto& v : outcome.result->record(i)) cells << CellText(v);
        out << cells.join(u'|');
    }
    return out;
}

QStringList GeneratorTest::Run(const GeneratorInput& input, const Params& params) {
    return Rows(designer::Generate(input).statement(), params);
}

void GeneratorTest::UseNoNameOrders() {
    // The database is let go before its table file is removed and rebuilt, and opened again only
    // after Commit.
    db.reset();
    QFile::remove(folder.PathOf(QStringLiteral("orders.db")));
    tables::TableInfo info;
    info.fields = {{QStringLiteral("No"), ftInteger}, {QStringLiteral("Name"), ftString, 20}};
    auto writer = tables::CreateTable(folder.PathOf(QStringLiteral("orders.db")), info);
    using tables::Value;
    // The rows cover a repeated number, once with a name and once with null, and a null name on a
    // number of its own. They are not in number order, so a sorted result differs from the stored
    // one.
    for (const auto& [no, name] :
         std::vector<std::pair<qint64, Value>>{{100, Value::Text(QStringLiteral("Иванов"))},
                                               {100, Value()},
                                               {101, Value::Text(QStringLiteral("Петров"))},
                                               {7, Value()}})
        writer->Append({Value::Int(no), name});
    writer->Commit();
    db = engine::OpenDatabase(folder.Path(), aliases);
}

QStringList GeneratorTest::Table(const QString& table) {
    // The name is quoted because it may contain a dot, as orders.db does.
    return Rows(QStringLiteral("SELECT * FROM \"%1\"").arg(table));
}

}  // namespace gentest
