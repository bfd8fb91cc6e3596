// Results as CSV for the engine's command-line tool: RFC 4180 quoting, a
// header line of field names, and one fixed text form per value kind that
// checks can compare byte for byte.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/Result.h"
#include "engine/Value.h"

namespace qgtool {

// A value as the CSV shows it: dates YYYY-MM-DD, times HH:MM:SS, date-times
// with .zzz only when the milliseconds are not zero, numbers in fixed
// notation with the fewest digits that read back exactly, true/false,
// bytes as lowercase hex, null as nothing.
QString CsvText(const engine::Value& value);
// The cell quoted when it holds a comma, a quote or a line break.
QString CsvCell(const QString& text);

// Writes lines to standard output as UTF-8, each ended by CR LF.
class CsvWriter {
public:
    explicit CsvWriter(std::FILE* out) : out_(out) {}
    void line(const QStringList& cells);
    void record(const engine::Record& record);
    // Every record of the result, as record would write each: values read
    // in place and written through one buffer.
    void records(const engine::Result& result);

private:
    // Appends the record's cells to bytes_; false (bytes_ as it was) for
    // one holding a value this way leaves to CsvText.
    bool appendPacked(const std::vector<engine::PackedValue>& values);
    void flush();

    std::FILE* out_;
    QByteArray buffer_;
    std::string bytes_;  // records not written yet
};

}  // namespace qgtool
