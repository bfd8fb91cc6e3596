// The big Paradox table of the widget benchmarks: ID (integer, from 1),
// NAME (text of 40), QTY (float) and DAY (date), one record per row the
// caller describes; the rows most benchmarks use; and the start of a
// benchmark program that makes its table first.
#pragma once

#include <QDate>
#include <QString>
#include <functional>

struct BigRow {
    QString name;
    double qty = 0;
    QDate day;
};

// The number of records: QG_BENCH_RECORDS when set, for a quick look,
// else a million.
int BigTableRecords();

// Row i (0-based) of Records: "Клиент n" with the names scattered over the
// table, a quantity from -250 to 250 in quarters and a day in the first
// 3000 from 2020.
BigRow MixedRow(int i, int records);

// Writes Records rows to the table file at Path; Row gives row i (0-based)
// and is called once for each row, in order, so that it may write the same
// data elsewhere too.
void MakeBigTable(const QString& path, int records, const std::function<BigRow(int i)>& row);

// RunWidgetBenchmarks with MakeData run before the benchmarks, its time
// told on stderr.
int RunBigTableBenchmarks(int argc, char** argv, int records,
                          const std::function<void()>& makeData);
