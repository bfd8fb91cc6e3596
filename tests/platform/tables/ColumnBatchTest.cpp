// Scanning in batches decoded a field at a time: for every field type of
// each format, on one thread and on several, every accessor gives what the
// record-by-record decode gives for the same row, and the rows come once
// each, numbered without gaps (deleted dBASE records left out).
#include <mutex>

#include "TableTestSupport.h"

using namespace tabletest;

namespace {

// Above the size at which the readers start threads.
constexpr int kRows = 12000;

struct BatchCase {
    const char* name;
    const char* file;
    int version = 0;
    std::vector<FieldDef> fields;
    bool deleteSome = false;  // dBASE: mark every 97th record deleted
};

void PrintTo(const BatchCase& c, std::ostream* os) {
    *os << c.name;
}

// A value of the field's type for row i, null now and then.
Value Sample(const FieldDef& f, int i) {
    if ((i + f.name.size()) % 9 == 0 && f.name != u"ID") return Value();
    switch (f.type) {
        case ftString:
            return Value::Text(i % 2 ? QStringLiteral("Ёж %1 щука").arg(i) : QString::number(i));
        case ftSmallint:
        case ftInteger:
        case ftAutoInc:
            return Value::Int(i % 2 ? -i : i);
        case ftBoolean:
            return Value::Bool(i % 2);
        case ftFloat:
            // A field without decimals takes whole numbers only.
            return Value::Float(f.nativeType == 'N' ? i * 1000.0 : (i % 1000) / 8.0 - 20);
        case ftCurrency:
            return Value::Currency((i % 5000) / 4.0);
        case ftBCD:
            // Negative ones, zeros, and some with more digits than a double
            // holds exactly.
            if (i % 13 == 0) return Value::Bcd(QString::number(i) + "123456789012345.75");
            if (i % 11 == 0) return Value::Bcd(i % 2 ? "-0.00" : "0");
            return Value::Bcd((i % 3 ? "" : "-") + QString::number(i) + ".25");
        case ftDate:
            return Value::Date(EncodeDate(1999, 12, 1) + i % 700);
        case ftTime:
            return Value::Time(EncodeTime(i % 24, i % 60, i % 60, i % 1000));
        case ftDateTime:
            return Value::DateTime(EncodeDate(2010, 1, 1) + i % 300 + 0.25);
        case ftBytes:
            return Value::Bytes(QByteArray(f.size, char('a' + i % 26)));
        case ftMemo:
            return Value::Memo(QString(i % 40, u'м'));
        default:
            return Value::Blob(QByteArray(i % 30, 'b'));
    }
}

class ColumnBatches : public testing::TestWithParam<BatchCase> {};

TEST_P(ColumnBatches, EveryAccessorAgreesWithTheRecordDecode) {
    const BatchCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(c.file);
    TableInfo info;
    info.version = c.version;
    info.codePage = 866;
    info.fields = c.fields;
    // Visual FoxPro holds nulls of its binary fields in null flags.
    for (FieldDef& f : info.fields) f.nullable = c.version == 0x30;
    std::vector<Record> rows;
    for (int i = 0; i < kRows; ++i) {
        Record r;
        for (const FieldDef& f : c.fields) r.push_back(Sample(f, i));
        rows.push_back(r);
    }
    WriteTable(path, info, rows);
    if (c.deleteSome) {
        QByteArray bytes = FileBytes(path);
        const auto u16 = [&](int at) {
            return static_cast<unsigned char>(bytes.at(at)) |
                   static_cast<unsigned char>(bytes.at(at + 1)) << 8;
        };
        const int header = u16(8);
        const int length = u16(10);
        for (int i = 0; i < kRows; i += 97) bytes[header + i * length] = '*';
        PutFile(path, bytes);
    }
    const std::vector<Record> expected = ReadAll(path);
    ASSERT_EQ(expected.size(), c.deleteSome ? size_t(kRows - (kRows + 96) / 97) : size_t(kRows));
    for (const int threads : {1, 0, 4}) {
        SCOPED_TRACE(threads);
        auto reader = tables::OpenTable(path);
        reader->SetThreads(threads);
        std::mutex mutex;
        std::vector<int> seen(expected.size(), 0);
        std::vector<std::string> faults;
        reader->ScanBatches([&](const tables::RecordBatch& batch) {
            const auto first = static_cast<size_t>(batch.FirstRow());
            const size_t n = batch.Count();
            if (first + n > expected.size()) {
                const std::lock_guard lock(mutex);
                faults.push_back("rows past the end");
                return;
            }
            const tables::ValueBatch want(batch.FirstRow(), expected.data() + first, n);
            std::vector<qint64> ints(n), wantInts(n);
            std::vector<double> reals(n), wantReals(n);
            std::vector<std::uint8_t> nulls(n), wantNulls(n);
            std::vector<std::uint32_t> ends(n), wantEnds(n);
            std::string bytes, wantBytes;
            std::string fault;
            for (size_t f = 0; f < c.fields.size() && fault.empty(); ++f) {
                const std::string field = c.fields[f].name.toStdString();
                batch.Integers(f, ints.data(), nulls.data());
                want.Integers(f, wantInts.data(), wantNulls.data());
                if (ints != wantInts || nulls != wantNulls) fault = "integers of " + field;
                batch.Reals(f, reals.data(), nulls.data());
                want.Reals(f, wantReals.data(), wantNulls.data());
                if (reals != wantReals || nulls != wantNulls) fault = "reals of " + field;
                // bytes is reused from field to field, as the engine's
                // scan reuses it: what a longer field left past the values
                // must not count.
                batch.Texts(f, bytes, ends.data(), nulls.data());
                want.Texts(f, wantBytes, wantEnds.data(), wantNulls.data());
                if (bytes.compare(0, ends.back(), wantBytes, 0, wantEnds.back()) != 0 ||
                    ends != wantEnds || nulls != wantNulls)
                    fault = "texts of " + field;
            }
            Record r;
            batch.Decode(n - 1, r);
            if (fault.empty() && r != expected[first + n - 1]) fault = "the decoded record";
            const std::lock_guard lock(mutex);
            for (size_t i = 0; i < n; ++i) ++seen[first + i];
            if (!fault.empty()) faults.push_back(fault + " at rows from " + std::to_string(first));
        });
        EXPECT_TRUE(faults.empty()) << faults.front();
        EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), qsizetype(expected.size()));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, ColumnBatches,
    testing::Values(
        BatchCase{"Paradox",
                  "p.db",
                  0,
                  {Field("ID", ftAutoInc), Field("NAME", ftString, 24), Field("S", ftSmallint),
                   Field("L", ftInteger), Field("OK", ftBoolean), Field("F", ftFloat),
                   Field("C", ftCurrency), Field("X", ftBCD, 20, 2), Field("D", ftDate),
                   Field("T", ftTime), Field("TS", ftDateTime), Field("B", ftBytes, 5)}},
        BatchCase{"ParadoxWithMemos",
                  "m.db",
                  0,
                  {Field("ID", ftInteger), Field("NOTE", ftMemo, 10), Field("PIC", ftBlob, 10)}},
        BatchCase{"Dbase",
                  "d.dbf",
                  0,
                  {Field("ID", ftInteger), Field("NAME", ftString, 30), Field("S", ftSmallint),
                   Field("F", ftFloat, 14, 3), Field("W", ftFloat, 20, 0, 'N'),
                   Field("OK", ftBoolean), Field("D", ftDate)},
                  true},
        BatchCase{"DbaseWithMemos", "dm.dbf", 0, {Field("ID", ftInteger), Field("NOTE", ftMemo)}},
        BatchCase{"VisualFoxPro",
                  "v.dbf",
                  0x30,
                  {Field("ID", ftInteger), Field("Y", ftCurrency), Field("T", ftDateTime),
                   Field("B", ftFloat), Field("NAME", ftString, 16), Field("D", ftDate)}},
        BatchCase{"Text",
                  "t.txt",
                  0,
                  {Field("ID", ftInteger), Field("NAME", ftString, 30), Field("F", ftFloat),
                   Field("D", ftDate)}}),
    [](const testing::TestParamInfo<BatchCase>& p) { return std::string(p.param.name); });

}  // namespace
