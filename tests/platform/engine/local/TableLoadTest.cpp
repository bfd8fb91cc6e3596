// Decoding a large table file into the engine's column arrays, which happens
// on several threads: every cell lands at its own row, in one pass or in
// several, and a damaged file fails the load as a whole with the reader's
// own error.
#include <gtest/gtest.h>

#include <QFile>
#include <optional>

#include "engine/local/FileCatalog.h"
#include "engine/local/MemoryTable.h"
#include "engine/local/TableData.h"
#include "platform/rtl/TestFiles.h"
#include "rtl/DateTime.h"
#include "rtl/Exceptions.h"
#include "tables/TableFile.h"

namespace enginetest {
namespace {

// Far more than a table needs to be decoded on worker threads.
constexpr int kRows = 30000;

QDate DayOf(int i) {
    return QDate(1990, 1, 1).addDays(i % 9000);
}

tables::TableInfo Layout(tables::TableFormat format) {
    tables::TableInfo info;
    info.format = format;
    const auto add = [&](const char* name, TFieldType type, int size = 0) {
        tables::FieldDef f;
        f.name = QString::fromLatin1(name);
        f.type = type;
        f.size = size;
        info.fields.push_back(f);
    };
    add("N", ftInteger);
    add("Amount", ftFloat);
    add("Name", ftString, 20);
    add("Day", ftDate);
    if (format == tables::TableFormat::DBase) {
        info.fields[0].size = 9;
        info.fields[1].size = 12;
        info.fields[1].decimals = 2;
    }
    return info;
}

// Every seventh name blank, so nulls are placed too.
QString NameOf(int i) {
    return i % 7 == 0 ? QString() : QStringLiteral("Имя %1").arg(i);
}

void WriteRows(const QString& path, tables::TableFormat format) {
    auto writer = tables::CreateTable(path, Layout(format));
    for (int i = 0; i < kRows; ++i) {
        const QString name = NameOf(i);
        writer->Append({tables::Value::Int(i), tables::Value::Float(i * 0.25),
                        name.isEmpty() ? tables::Value() : tables::Value::Text(name),
                        tables::Value::Date(QDateToDateTime(DayOf(i)))});
    }
    writer->Commit();
}

void ExpectRows(const engine::TableData& data) {
    ASSERT_EQ(data.slotCount(), kRows);
    for (int i = 0; i < kRows; ++i) {
        const engine::Record r = data.record(i);
        ASSERT_EQ(r.size(), 4U);
        // dBASE numbers come back as floating values.
        ASSERT_EQ(engine::NumberOfValue(r[0]), std::optional<double>(i)) << i;
        ASSERT_EQ(engine::NumberOfValue(r[1]), std::optional<double>(i * 0.25)) << i;
        const QString name = NameOf(i);
        ASSERT_EQ(r[2], name.isEmpty() ? engine::Value() : engine::Value(name)) << i;
        ASSERT_EQ(r[3], engine::Value(DayOf(i))) << i;
    }
}

struct Case {
    const char* name;
    tables::TableFormat format;
    const char* ext;
};
const Case kCases[] = {{"Paradox", tables::TableFormat::Paradox, ".db"},
                       {"dBASE", tables::TableFormat::DBase, ".dbf"},
                       // No count in the header: every row arrives past it.
                       {"Text", tables::TableFormat::Text, ".txt"}};

class TableLoad : public testing::TestWithParam<Case> {
protected:
    QString path() const { return folder.PathOf(QStringLiteral("big") + GetParam().ext); }
    TempFolder folder;
};

TEST_P(TableLoad, EveryCellLandsAtItsRowInOnePassOrSeveral) {
    WriteRows(path(), GetParam().format);
    auto table = std::make_shared<engine::FileTable>(path());
    engine::TableData whole(table);
    whole.requireAll();
    ExpectRows(whole);

    engine::TableData parts(table);
    parts.require({3, 0});
    EXPECT_FALSE(parts.loaded(1));
    parts.require({2, 1});
    ExpectRows(parts);
}

TEST_P(TableLoad, DamagedFileFailsWholeWithTheReadersError) {
    // A cut text table is only a shorter one.
    if (GetParam().format == tables::TableFormat::Text) GTEST_SKIP();
    WriteRows(path(), GetParam().format);
    QFile file(path());
    ASSERT_TRUE(file.resize(file.size() * 3 / 5));
    // A cut dBASE file is refused when opened, a Paradox one part way.
    QString expected;
    try {
        auto reader = tables::OpenTable(path());
        tables::Record r;
        while (reader->Next(r)) {
        }
    } catch (const EDBEngineError& e) {
        expected = e.Message();
    }
    ASSERT_FALSE(expected.isEmpty()) << "the cut file reads whole";

    std::unique_ptr<engine::TableData> data;
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            if (!data)
                data = std::make_unique<engine::TableData>(
                    std::make_shared<engine::FileTable>(path()));
            data->requireAll();
            ADD_FAILURE() << "a damaged file loaded";
        } catch (const EDBEngineError& e) {
            EXPECT_EQ(e.Message(), expected);
        }
        if (data) {
            EXPECT_FALSE(data->rowsRead());
            EXPECT_EQ(data->slotCount(), 0);
            EXPECT_FALSE(data->loaded(0));
        }
    }
}

// Cells start in the narrow form their type needs; a text table's numbers
// are not held to that range, and such a column is read again whole.
TEST(TableLoadNarrow, NumbersPastTheirTypesRangeComeBackWhole) {
    TempFolder folder;
    const QString path = folder.PathOf(QStringLiteral("wide.txt"));
    // Written as texts, then declared numbers, as an editor may leave it.
    tables::TableInfo info;
    info.format = tables::TableFormat::Text;
    info.fixedWidth = true;
    for (const char* name : {"S", "N"}) {
        tables::FieldDef f;
        f.name = QString::fromLatin1(name);
        f.type = ftString;
        f.size = 12;
        info.fields.push_back(f);
    }
    const qint64 kWide[] = {5, 70000, -40000, 6000000000LL, -32768, 32767};
    const auto small = [&](int i) { return i % 6 == 3 ? 7 : kWide[i % 6]; };
    {
        auto writer = tables::CreateTable(path, info);
        for (int i = 0; i < 20000; ++i)
            writer->Append({tables::Value::Text(QString::number(small(i))),
                            tables::Value::Text(QString::number(kWide[i % 6]))});
        writer->Commit();
    }
    const QString schemaPath = folder.PathOf(QStringLiteral("wide.sch"));
    QFile schema(schemaPath);
    ASSERT_TRUE(schema.open(QIODevice::ReadOnly));
    QByteArray text = schema.readAll();
    schema.close();
    const qsizetype first = text.indexOf(",CHAR,");
    ASSERT_GE(first, 0);
    text.replace(first, 6, ",SHORT,");
    text.replace(",CHAR,", ",LONGINT,");
    ASSERT_TRUE(schema.open(QIODevice::WriteOnly | QIODevice::Truncate));
    schema.write(text);
    schema.close();

    engine::TableData data(std::make_shared<engine::FileTable>(path));
    ASSERT_EQ(data.columns()[0].type, ftSmallint);
    ASSERT_EQ(data.columns()[1].type, ftInteger);
    data.requireAll();
    ASSERT_EQ(data.slotCount(), 20000);
    for (int i = 0; i < 20000; ++i)
        ASSERT_EQ(data.record(i),
                  engine::Record({engine::Value{small(i)}, engine::Value{kWide[i % 6]}}))
            << i;
}

// A decoded record costs little more than its values: integers in four
// bytes, dates as day numbers, a text its bytes and a pointer.
TEST(TableLoadNarrow, RecordsTakeLittleMoreThanTheirValues) {
    std::vector<engine::Record> records;
    for (int i = 0; i < 100000; ++i)
        records.push_back({engine::Value{qint64{i}}, engine::Value{i * 0.25},
                           engine::Value{QStringLiteral("Имя %1").arg(i % 1000)},
                           engine::Value{DayOf(i)}});
    auto table = std::make_shared<engine::MemoryTable>(
        std::vector<engine::ColumnDef>{{QStringLiteral("N"), ftInteger, 0},
                                       {QStringLiteral("Amount"), ftFloat, 0},
                                       {QStringLiteral("Name"), ftString, 20},
                                       {QStringLiteral("Day"), ftDate, 0}},
        std::move(records));
    engine::TableData data(table);
    data.requireAll();
    // 5 + 9 + (8 + 1 + 1 + 10) + 5 bytes and the live flag: 40.
    EXPECT_LT(static_cast<double>(data.memoryUsed()) / data.slotCount(), 44.0);
    EXPECT_EQ(data.record(99999), table->records()[99999]);
}

INSTANTIATE_TEST_SUITE_P(Formats, TableLoad, testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace enginetest
