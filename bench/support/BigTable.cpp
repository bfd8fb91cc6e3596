// Writing the benchmarks' big table.
#include "BigTable.h"

#include <QElapsedTimer>
#include <cstdio>

#include "WidgetBenchMain.h"
#include "rtl/DateTime.h"
#include "tables/TableFile.h"

// An empty or non-numeric QG_BENCH_RECORDS still counts as set and gives 0 records, not the
// default.
int BigTableRecords() {
    return qEnvironmentVariableIsSet("QG_BENCH_RECORDS")
               ? qEnvironmentVariableIntValue("QG_BENCH_RECORDS")
               : 1'000'000;
}

BigRow MixedRow(int i, int records) {
    // Quantities climb in steps of 0.25 from -250 (i = 0) to 250 (i = 2000), then start again;
    // quarters are exact in a double, so summing them adds no rounding. Dates repeat after 3000
    // rows.
    static const QDate first(2020, 1, 1);
    return BigRow{QStringLiteral("Клиент %1").arg(i * 7919 % records), (i % 2001 - 1000) / 4.0,
                  first.addDays(i % 3000)};
}

void MakeBigTable(const QString& path, int records, const std::function<BigRow(int i)>& row) {
    tables::TableInfo info;
    const auto field = [&info](const char* name, TFieldType type, int size) {
        tables::FieldDef f;
        f.name = QString::fromLatin1(name);
        f.type = type;
        f.size = size;
        info.fields.push_back(f);
    };
    field("ID", ftInteger, 0);
    field("NAME", ftString, 40);
    field("QTY", ftFloat, 0);
    field("DAY", ftDate, 0);
    info.recordCount = records;
    auto table = tables::CreateTable(path, info);
    // One record is refilled for every row. Its four slots follow the order of the field() calls
    // above, so a change to one needs the same change in the other.
    tables::Record record(4);
    for (int i = 0; i < records; ++i) {
        const BigRow r = row(i);
        // Row numbers passed to the callback start at 0, IDs at 1.
        record[0] = tables::Value::Int(i + 1);
        record[1] = tables::Value::Text(r.name);
        record[2] = tables::Value::Float(r.qty);
        record[3] = tables::Value::Date(QDateToDateTime(r.day));
        table->Append(record);
    }
    table->Commit();
}

int RunBigTableBenchmarks(int argc, char** argv, int records,
                          const std::function<void()>& makeData) {
    // The lambda captures by reference, so it must run before this call returns. The count is only
    // printed here; makeData decides how many rows are written.
    return RunWidgetBenchmarks(argc, argv, [&] {
        QElapsedTimer made;
        made.start();
        makeData();
        fprintf(stderr, "%d records made in %.0f ms\n", records, double(made.elapsed()));
    });
}
