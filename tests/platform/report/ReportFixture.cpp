// The report tests' machine.
#include "ReportFixture.h"

#include <QProcess>

#include "db/Session.h"

namespace reporttest {

namespace {

engine::Value S(const char* text) {
    return engine::Value{QString::fromUtf8(text)};
}
engine::Value I(qint64 n) {
    return engine::Value{n};
}
engine::Value F(double d) {
    return engine::Value{d};
}
const engine::Value kNull{};

// A program that fails to start, or is still running after 30 seconds, yields a marker such as
// "<pdfinfo did not finish>" instead of its output, so a failed check that prints the text shows
// the cause.
QString Output(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000)) return QStringLiteral("<%1 did not finish>").arg(program);
    return QString::fromUtf8(process.readAllStandardOutput());
}

}  // namespace

ReportTest::ReportTest() {
    auto mem = aliases->add(QStringLiteral("MEM"));
    mem->add(QStringLiteral("parts.db"),
             {{QStringLiteral("Name"), ftString, 20},
              {QStringLiteral("Qty"), ftInteger, 0},
              {QStringLiteral("Price"), ftFloat, 0},
              {QStringLiteral("Spare"), ftInteger, 0}},
             {{S("Болт"), I(10), F(1.5), kNull},
              {S("Гайка"), kNull, F(2.25), kNull},
              {S("Шайба"), I(4), kNull, kNull},
              {S("Винт"), I(-2), F(0.25), kNull},
              {S("Ось"), I(7), F(10), kNull}});
    // Ids 1 to 120 fill three pages with the bands below (44, 46 and 30 records) and add up to 120
    // * 121 / 2 = 7260. The print tests expect both.
    std::vector<engine::Record> numbered;
    for (int i = 1; i <= 120; ++i) numbered.push_back({I(i)});
    mem->add(QStringLiteral("rows.db"), {{QStringLiteral("Id"), ftInteger, 0}}, numbered);
    Session().SetAliasProvider(aliases);

    report = NewComponent<TQuickReport>(owner, &owner);
    report->SetName(QStringLiteral("QuickReport1"));
    report->SetDataSource(&source);
    report->SetReportTitle(QStringLiteral("Отчёт по запросу"));
    report->SetPixelsPerInch(96);
    // The heights passed below equal kTemplate in ReportTest.cpp, so the page breaks worked out
    // there hold for the printed report too. Change both together.
    const auto band = [this](const char* name, TQRBandType type, int height) {
        auto* made = NewComponent<TQRBand>(owner, *report, type, &owner);
        made->SetName(QString::fromLatin1(name));
        made->SetHeight(height);
        return made;
    };
    title = band("Title", rbTitle, 41);
    header = band("Header", rbPageHeader, 48);
    detail = band("Detail", rbDetail, 23);
    summary = band("Summary", rbSummary, 57);
}

// The body runs before the members are destroyed, so the query closes while its connection and
// alias provider are still there.
ReportTest::~ReportTest() {
    query.Close();
    Session().DropConnections();
    Session().SetAliasProvider(nullptr);
}

// A test may call this again: the old result is closed before the statement changes.
void ReportTest::Open(const QString& statement) {
    query.Close();
    query.SetDatabaseName(QStringLiteral("MEM"));
    query.SQL().SetText(statement);
    query.Open();
    source.SetDataSet(&query);
}

// The mask prints no padding and no needless zeros: 14 comes out as "14" and 0.25 as ".25".
TQRDBCalc* ReportTest::Calc(const char* name, const char* field, TQRCalcOperation operation) {
    auto* calc = Add<TQRDBCalc>(*summary, name, 0, 23);
    calc->SetDataSource(&source);
    calc->SetDataField(QString::fromLatin1(field));
    calc->SetOperation(operation);
    calc->SetPrintMask(QStringLiteral("###.##"));
    return calc;
}

// The closing dash sends the text to standard output, where Output collects it.
QString ReportTest::PdfText(const QString& file) {
    return Output(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
}

QString ReportTest::PdfInfo(const QString& file) {
    return Output(QStringLiteral("pdfinfo"), {file});
}

}  // namespace reporttest
