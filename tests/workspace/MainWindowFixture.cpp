// The main window's test machine.
#include "MainWindowFixture.h"

#include <QFile>

#include "db/Session.h"
#include "workspace/WorkFile.h"

namespace mainwin {

namespace {

engine::Value I(qint64 n) {
    return engine::Value{n};
}
engine::Value S(const char* text) {
    return engine::Value{QString::fromUtf8(text)};
}

}  // namespace

MainWindowTest::MainWindowTest() {
    qputenv("QUERYGEN_WINDIR", windir.Path().toLocal8Bit());
    demo = aliases->add(QStringLiteral("DEMO"));
    const auto addTables = [](engine::MemoryCatalog& catalog, const QString& prefix) {
        catalog.add(prefix + QStringLiteral("orders.db"),
                    {{QStringLiteral("OrderNo"), ftInteger, 0},
                     {QStringLiteral("CustNo"), ftInteger, 0},
                     {QStringLiteral("Notes"), ftString, 20}},
                    {{I(100), I(1001), S("Доставка")}, {I(101), I(1002), S("Pick-up")}});
        catalog.add(prefix + QStringLiteral("items.db"),
                    {{QStringLiteral("OrderNo"), ftInteger, 0},
                     {QStringLiteral("ItemNo"), ftInteger, 0},
                     {QStringLiteral("PartNo"), ftInteger, 0},
                     {QStringLiteral("Qty"), ftInteger, 0}},
                    {{I(100), I(1), I(1), I(10)}, {I(101), I(1), I(2), I(1)}});
    };
    addTables(*demo, QString());
    // A folder of tables stands in as an alias of its path, its tables
    // named by full paths as folder mode names them.
    const QString folder = TableFolder();
    addTables(*aliases->add(folder), folder + u'/');
    auto server = aliases->add(QStringLiteral("SRV"), true);
    server->add(QStringLiteral("CUST"), {{QStringLiteral("Id"), ftInteger, 0}}, {{I(1)}});
    aliases->setLogin(QStringLiteral("SRV"), QStringLiteral("anna"), QStringLiteral("secret"));
    Session().SetAliasProvider(aliases);
}

MainWindowTest::~MainWindowTest() {
    form.reset();
    script.Finish();
    Session().DropConnections();
    Session().SetAliasProvider(nullptr);
}

TForm1& MainWindowTest::Start(const QStringList& arguments) {
    form = MakeComponent<TForm1>(nullptr, arguments);
    return *form;
}

void MainWindowTest::PutDemoWorkFile() const {
    QFile::remove(workspace::WorkFilePath());
    ASSERT_TRUE(QFile::copy(DemoQueryFile(), workspace::WorkFilePath()));
}

std::unique_ptr<TIniFile> MainWindowTest::WorkFileOnDisk() {
    return std::make_unique<TIniFile>(workspace::WorkFilePath());
}

QByteArray MainWindowTest::WorkFileBytes() {
    QFile file(workspace::WorkFilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
}

QString MainWindowTest::DemoQueryFile() {
    return QStringLiteral(QG_EXAMPLES "/demo.qdf");
}

}  // namespace mainwin
