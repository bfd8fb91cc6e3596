// The tool's CSV of a whole result, written from the values in place, is
// byte for byte what writing each record through its Values gives, for
// every kind of value and the texts that need quotes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>

#include "CsvOutput.h"

namespace {

// Lets a callback write CSV to a stdio stream held in memory and hands back the bytes, so two ways
// of writing can be compared exactly. The test builds one list of records, makes a Result from it
// and sends the same data once through records() and once through record() in a loop. Equal output
// would also come from two paths that are wrong in the same way, so two literal lines pin the form
// itself.
QByteArray Written(const std::function<void(qgtool::CsvWriter&)>& write) {
    char* data = nullptr;
    size_t size = 0;
    std::FILE* file = open_memstream(&data, &size);
    {
        // The inner scope ends the writer's life before fclose, so its destructor still finds an
        // open stream.
        qgtool::CsvWriter out(file);
        write(out);
    }
    // data and size are only up to date after a flush or close, so they are read after this. The
    // buffer comes from malloc and belongs to the caller, hence the free below.
    std::fclose(file);
    QByteArray bytes(data, static_cast<qsizetype>(size));
    std::free(data);
    return bytes;
}

TEST(CsvOutput, AWholeResultIsWrittenAsRecordByRecord) {
    using engine::Value;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<Value> samples = {
        Value{},
        Value{true},
        Value{false},
        Value{qint64{0}},
        Value{qint64{-42}},
        Value{std::numeric_limits<qint64>::min()},
        Value{0.1 + 0.2},
        Value{-0.0},
        Value{1e20},
        Value{-1234.5},
        Value{5e-324},
        Value{nan},
        Value{-inf},
        Value{QString()},
        Value{QStringLiteral("plain")},
        Value{QStringLiteral("a,b")},
        Value{QStringLiteral("say \"hi\"")},
        Value{QStringLiteral("two\nlines")},
        Value{QStringLiteral("cr\rhere")},
        Value{QStringLiteral("Ёлка, щука")},
        Value{QByteArray("\x00\x7f\xff", 3)},
        Value{QDate(2024, 1, 2)},
        Value{QDate(1, 1, 1)},
        Value{QDate(9999, 12, 31)},
        Value{QDate(-44, 3, 15)},
        Value{QDate(12000, 1, 1)},
        Value{QTime(0, 0)},
        Value{QTime(23, 59, 59, 999)},
        Value{QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5, 250))},
        Value{QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59))},
    };
    std::vector<engine::ResultField> fields(3);
    for (size_t i = 0; i < fields.size(); ++i) fields[i].name = QStringLiteral("F%1").arg(i);
    // Each sample in each place, beside a number and a text.
    std::vector<engine::Record> records;
    for (size_t i = 0; i < samples.size(); ++i) {
        // Three records per sample put it in the first, middle and last column, where it meets a
        // line start, two separators and a line end.
        records.push_back({samples[i], Value{qint64(i)}, Value{QStringLiteral("x")}});
        records.push_back({Value{QStringLiteral("y")}, samples[i], Value{2.5}});
        records.push_back({Value{qint64(i)}, Value{}, samples[i]});
    }
    const engine::Result result(fields, records);
    const QByteArray whole = Written([&](qgtool::CsvWriter& out) { out.records(result); });
    const QByteArray each = Written([&](qgtool::CsvWriter& out) {
        for (const auto& r : records) out.record(r);
    });
    EXPECT_EQ(whole, each);
    // The quote sample in the middle column: the field is wrapped in quotes and each inner quote
    // is doubled.
    EXPECT_TRUE(whole.contains("y,\"say \"\"hi\"\"\",2.5\r\n"));
    EXPECT_TRUE(whole.contains("y,2024-01-02,2.5\r\n"));
}

}  // namespace
