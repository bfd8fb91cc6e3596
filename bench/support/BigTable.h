// The big Paradox table of the widget benchmarks: ID (integer, from 1),
// NAME (text of 40), QTY (float) and DAY (date), one record per row the
// caller describes.
#pragma once

#include <QDate>
#include <QString>
#include <functional>

struct BigRow {
    QString name;
    double qty = 0;
    QDate day;
};

// Writes Records rows to the table file at Path; Row gives row i (0-based).
void MakeBigTable(const QString& path, int records, const std::function<BigRow(int i)>& row);
