// Reading a table of 1,000,000 records with ten fields of mixed types and no
// memos: our Paradox and dBASE readers decoding every value (record by
// record through Next, in batches of Values through Scan and in batches
// decoded a field at a time through ScanBatches, each by the number of
// decoding threads; and the batches found but not decoded, the part of the
// work that is not spread over threads), pxlib reading and decoding the same
// Paradox file, and the raw read of each file into memory (the physical
// floor). The files are
// written once into a temporary folder. Run: build/release/bench/tables/bench_tables
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <memory>

#include "tables/DecimalField.h"
#include "tables/TableFile.h"

#ifdef QG_HAVE_PXLIB
extern "C" {
#include <paradox.h>
}
#endif

namespace {

constexpr int kRecords = 1000000;

struct Files {
    QTemporaryDir dir;
    QString paradox = dir.filePath("bench.db");
    QString dbase = dir.filePath("bench.dbf");

    Files() {
        tables::TableInfo info;
        info.codePage = 1251;
        info.fields = {{"Id", ftInteger},     {"Name", ftString, 24}, {"Qty", ftSmallint},
                       {"Price", ftCurrency}, {"Ratio", ftFloat},     {"Ok", ftBoolean},
                       {"Day", ftDate},       {"At", ftTime},         {"Stamp", ftDateTime},
                       {"Code", ftString, 8}};
        tables::TableInfo dbf = info;
        dbf.fields = {{"ID", ftInteger},
                      {"NAME", ftString, 24},
                      {"QTY", ftSmallint},
                      {"PRICE", ftFloat, 12, 2, 'N'},
                      {"RATIO", ftFloat, 14, 6, 'N'},
                      {"OK", ftBoolean},
                      {"DAY", ftDate},
                      {"CODE", ftString, 8},
                      {"NUM", ftInteger, 9, 0, 'N'},
                      {"CITY", ftString, 12}};
        auto p = tables::CreateTable(paradox, info);
        auto d = tables::CreateTable(dbase, dbf);
        const QString names[] = {QStringLiteral("Иванов Пётр"), QStringLiteral("Smith"),
                                 QStringLiteral("Петрова Анна Сергеевна")};
        for (int i = 0; i < kRecords; ++i) {
            const TDateTime day = 36000 + i % 9000;
            p->Append({tables::Value::Int(i), tables::Value::Text(names[i % 3]),
                       tables::Value::Int(i % 30000), tables::Value::Currency((i % 100000) / 100.0),
                       tables::Value::Float(i / 7.0), tables::Value::Bool(i % 2),
                       tables::Value::Date(day), tables::Value::Time((i % 86400) / 86400.0),
                       tables::Value::DateTime(day + 0.5),
                       tables::Value::Text(QString::number(i % 99999))});
            d->Append({tables::Value::Int(i % 1000000), tables::Value::Text(names[i % 3]),
                       tables::Value::Int(i % 30000), tables::Value::Float((i % 100000) / 100.0),
                       tables::Value::Float((i % 1000) / 8.0), tables::Value::Bool(i % 2),
                       tables::Value::Date(day), tables::Value::Text(QString::number(i % 99999)),
                       tables::Value::Int(i % 99999999),
                       tables::Value::Text(QStringLiteral("Москва"))});
        }
        p->Commit();
        d->Commit();
    }
};

Files& TheFiles() {
    static Files files;
    return files;
}

void ReportSize(benchmark::State& state, const QString& path) {
    const qint64 size = QFile(path).size();
    state.SetBytesProcessed(state.iterations() * size);
    state.counters["records"] = kRecords;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["maxrss_mb"] = usage.ru_maxrss / 1024.0;
}

// threads: 0 lets the reader choose, 1 decodes on the calling thread only.
void Decode(benchmark::State& state, const QString& path, int threads) {
    for (auto _ : state) {
        auto reader = tables::OpenTable(path);
        reader->SetThreads(threads);
        tables::Record record;
        qint64 n = 0;
        while (reader->Next(record)) ++n;
        if (n != kRecords) state.SkipWithError("wrong record count");
        benchmark::DoNotOptimize(record);
    }
    ReportSize(state, path);
}

// The batch interface, with each batch looked at where it is decoded, as a
// caller filling its own per-column arrays would: every value is read.
void Scan(benchmark::State& state, const QString& path, int threads) {
    for (auto _ : state) {
        auto reader = tables::OpenTable(path);
        reader->SetThreads(threads);
        std::atomic<qint64> rows{0};
        reader->Scan([&](qint64, const tables::Record* records, size_t count) {
            double sum = 0;
            for (size_t r = 0; r < count; ++r)
                for (const tables::Value& v : records[r])
                    sum += v.IsTextual() ? static_cast<double>(v.AsText().size()) : v.Number();
            benchmark::DoNotOptimize(sum);
            rows += static_cast<qint64>(count);
        });
        if (rows != kRecords) state.SkipWithError("wrong record count");
    }
    ReportSize(state, path);
}

// The batches decoded a field at a time into typed arrays, as the engine
// fills its columns: every field of every record, texts as UTF-8.
void ScanColumns(benchmark::State& state, const QString& path, int threads) {
    for (auto _ : state) {
        auto reader = tables::OpenTable(path);
        reader->SetThreads(threads);
        const std::vector<tables::FieldDef> fields = reader->Fields();
        std::atomic<qint64> rows{0};
        reader->ScanBatches([&](const tables::RecordBatch& batch) {
            static thread_local std::vector<qint64> ints;
            static thread_local std::vector<double> reals;
            static thread_local std::vector<std::uint8_t> nulls;
            static thread_local std::vector<std::uint32_t> ends;
            static thread_local std::string bytes;
            const size_t n = batch.Count();
            ints.resize(n);
            reals.resize(n);
            nulls.resize(n);
            ends.resize(n);
            for (size_t f = 0; f < fields.size(); ++f) {
                switch (fields[f].type) {
                    case ftSmallint:
                    case ftInteger:
                    case ftBoolean:
                    case ftAutoInc:
                        batch.Integers(f, ints.data(), nulls.data());
                        break;
                    case ftString:
                        batch.Texts(f, bytes, ends.data(), nulls.data());
                        break;
                    default:
                        batch.Reals(f, reals.data(), nulls.data());
                }
                benchmark::DoNotOptimize(ints.data());
                benchmark::DoNotOptimize(reals.data());
                benchmark::DoNotOptimize(bytes.data());
            }
            rows += static_cast<qint64>(n);
        });
        if (rows != kRecords) state.SkipWithError("wrong record count");
    }
    ReportSize(state, path);
}

// The batches found and handed out, none decoded: what reading the file and
// taking turns at it cost on the way to the decoders.
void ScanUndecoded(benchmark::State& state, const QString& path, int threads) {
    for (auto _ : state) {
        auto reader = tables::OpenTable(path);
        reader->SetThreads(threads);
        std::atomic<qint64> rows{0};
        reader->ScanBatches(
            [&](const tables::RecordBatch& batch) { rows += static_cast<qint64>(batch.Count()); });
        if (rows != kRecords) state.SkipWithError("wrong record count");
    }
    ReportSize(state, path);
}

void RawRead(benchmark::State& state, const QString& path) {
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (auto _ : state) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            state.SkipWithError("cannot open");
        qint64 total = 0;
        for (qint64 n; (n = f.read(buffer.data(), buffer.size())) > 0;) total += n;
        benchmark::DoNotOptimize(total);
    }
    ReportSize(state, path);
}

// The argument is the threads asked for.
int Threads(const benchmark::State& state) {
    return static_cast<int>(state.range(0));
}
void BM_ParadoxDecode(benchmark::State& state) {
    Decode(state, TheFiles().paradox, Threads(state));
}
void BM_ParadoxScan(benchmark::State& state) {
    Scan(state, TheFiles().paradox, Threads(state));
}
void BM_ParadoxColumns(benchmark::State& state) {
    ScanColumns(state, TheFiles().paradox, Threads(state));
}
void BM_ParadoxUndecoded(benchmark::State& state) {
    ScanUndecoded(state, TheFiles().paradox, Threads(state));
}
void BM_ParadoxRawRead(benchmark::State& state) {
    RawRead(state, TheFiles().paradox);
}
void BM_DbaseDecode(benchmark::State& state) {
    Decode(state, TheFiles().dbase, Threads(state));
}
void BM_DbaseScan(benchmark::State& state) {
    Scan(state, TheFiles().dbase, Threads(state));
}
void BM_DbaseColumns(benchmark::State& state) {
    ScanColumns(state, TheFiles().dbase, Threads(state));
}
void BM_DbaseUndecoded(benchmark::State& state) {
    ScanUndecoded(state, TheFiles().dbase, Threads(state));
}
void BM_DbaseRawRead(benchmark::State& state) {
    RawRead(state, TheFiles().dbase);
}

#ifdef QG_HAVE_PXLIB
// pxlib reads a record at a time and decodes each field with its own calls.
void BM_ParadoxPxlib(benchmark::State& state) {
    const QByteArray path = TheFiles().paradox.toLocal8Bit();
    for (auto _ : state) {
        pxdoc_t* doc = PX_new();
        if (PX_open_file(doc, path.constData()) < 0) state.SkipWithError("pxlib cannot open");
        const int fields = PX_get_num_fields(doc);
        pxfield_t* f = PX_get_fields(doc);
        std::vector<char> data(PX_get_recordsize(doc));
        const int records = PX_get_num_records(doc);
        double sum = 0;
        for (int r = 0; r < records; ++r) {
            if (!PX_get_record(doc, r, data.data())) break;
            int offset = 0;
            for (int i = 0; i < fields; ++i) {
                char* p = data.data() + offset;
                offset += f[i].px_flen;
                switch (f[i].px_ftype) {
                    case pxfAlpha: {
                        char* v = nullptr;
                        if (PX_get_data_alpha(doc, p, f[i].px_flen, &v) > 0 && v) doc->free(doc, v);
                        break;
                    }
                    case pxfShort: {
                        short v = 0;
                        PX_get_data_short(doc, p, 2, &v);
                        sum += v;
                        break;
                    }
                    case pxfLogical: {
                        char v = 0;
                        PX_get_data_byte(doc, p, 1, &v);
                        sum += v;
                        break;
                    }
                    case pxfLong:
                    case pxfDate:
                    case pxfTime: {
                        long v = 0;
                        PX_get_data_long(doc, p, 4, &v);
                        sum += static_cast<double>(v);
                        break;
                    }
                    default: {
                        double v = 0;
                        PX_get_data_double(doc, p, 8, &v);
                        sum += v;
                    }
                }
            }
        }
        benchmark::DoNotOptimize(sum);
        PX_close(doc);
        PX_delete(doc);
    }
    ReportSize(state, TheFiles().paradox);
}
BENCHMARK(BM_ParadoxPxlib)->Unit(benchmark::kMillisecond)->Iterations(1);
#endif

// Numbers stored as text alone, 1,000,000 fields of N(12,2) laid out as
// writers do: the fast reading and the general one (argument 1).
void BM_DecimalFields(benchmark::State& state) {
    constexpr int kWidth = 12;
    std::string fields;
    for (int i = 0; i < kRecords; ++i) {
        const QByteArray text = QByteArray::number((i % 100000) / 100.0 - 300, 'f', 2);
        fields += std::string(kWidth - text.size(), ' ') + text.toStdString();
    }
    fields.append(tables::kDecimalFieldPadding, ' ');
    const bool general = state.range(0) == 1;
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < kRecords; ++i) {
            qint64 whole = 0;
            double real = 0;
            const char* p = fields.data() + static_cast<size_t>(i) * kWidth;
            if (general)
                tables::ParseDecimalFieldSlow(p, kWidth, false, whole, real);
            else
                tables::ParseDecimalField(p, kWidth, 2, false, whole, real);
            sum += real;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_DecimalFields)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1);

// Threads: 0 as the reader chooses, 1 the calling thread alone, 2, 4, 8.
void ByThreads(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->UseRealTime()->Arg(0)->Arg(1)->Arg(2)->Arg(4)->Arg(8);
}
BENCHMARK(BM_ParadoxDecode)->Apply(ByThreads);
BENCHMARK(BM_ParadoxScan)->Apply(ByThreads);
BENCHMARK(BM_ParadoxColumns)->Apply(ByThreads);
BENCHMARK(BM_ParadoxUndecoded)->Apply(ByThreads);
BENCHMARK(BM_ParadoxRawRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DbaseDecode)->Apply(ByThreads);
BENCHMARK(BM_DbaseScan)->Apply(ByThreads);
BENCHMARK(BM_DbaseColumns)->Apply(ByThreads);
BENCHMARK(BM_DbaseUndecoded)->Apply(ByThreads);
BENCHMARK(BM_DbaseRawRead)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
