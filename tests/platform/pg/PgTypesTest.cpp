// Column types of the server as field types, result text as values, and
// values sent back as parameters: every kind the driver maps, through a
// real table, a real result and a real comparison on the server.
#include <QTimeZone>

#include "PgFixture.h"
#include "pg/PgStatement.h"

namespace pgtest {
namespace {

using PgTypesTest = PgTest;

struct TypeCase {
    const char* type;     // as the column is declared
    const char* literal;  // the value stored
    TFieldType field;
    int size;
    const char* text;       // the value read, as RecordText shows it
    bool roundTrip = true;  // the value read equals the stored one
};

const TypeCase kTypes[] = {
    {"smallint", "-32768", ftSmallint, 0, "-32768"},
    {"integer", "2147483647", ftInteger, 0, "2147483647"},
    // Beyond a double's exact integers: the value stays exact.
    {"bigint", "9007199254740993", ftFloat, 0, "9007199254740993"},
    {"numeric(12,3)", "12345.678", ftBCD, 3, "12345.678"},
    {"numeric", "-0.5", ftBCD, 0, "-0.5"},
    {"money", "-1234.56", ftCurrency, 0, "-1234.56"},
    {"real", "1.5", ftFloat, 0, "1.5"},
    {"double precision", "NaN", ftFloat, 0, "nan"},
    {"boolean", "true", ftBoolean, 0, "true"},
    {"date", "2024-02-29", ftDate, 0, "2024-02-29"},
    {"time", "23:59:58.123", ftTime, 0, "23:59:58.123"},
    // The time of day comes without its zone, which a time field cannot hold.
    {"time with time zone", "10:00:00+02", ftTime, 0, "10:00:00.000", false},
    {"timestamp", "2024-02-29 13:45:07.5", ftDateTime, 0, "2024-02-29T13:45:07.500"},
    {"timestamp with time zone", "2024-02-29 13:45:07+00", ftDateTime, 0,
     "2024-02-29T13:45:07.000"},
    {"varchar(20)", "Привет, мир", ftString, 20, "Привет, мир"},
    {"char(5)", "ab", ftString, 5, "ab   "},
    {"text", "Длинный текст", ftMemo, 0, "Длинный текст"},
    {"varchar", "no length", ftMemo, 0, "no length"},
    {"bytea", "\\x00ff10", ftBlob, 0, "00ff10"},
    {"uuid", "a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11", ftString, 36,
     "a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11"},
    {"interval", "1 day", ftMemo, 0, "1 day"},
    {"jsonb", "{\"a\": 1}", ftMemo, 0, "{\"a\": 1}"},
    {"short_code", "AB-1", ftString, 8, "AB-1"},  // a domain over varchar(8)
};

TEST_F(PgTypesTest, ColumnsResultsAndParametersOfEveryKind) {
    db().exec(QStringLiteral("SET TimeZone = 'UTC'; CREATE DOMAIN short_code AS varchar(8)"));
    QStringList columns, values;
    for (size_t i = 0; i < std::size(kTypes); ++i) {
        columns << QStringLiteral("c%1 %2").arg(i).arg(QLatin1String(kTypes[i].type));
        values << db().quoteLiteral(QString::fromUtf8(kTypes[i].literal));
    }
    db().exec(QStringLiteral("CREATE TABLE types (%1)").arg(columns.join(u',')));
    db().exec(QStringLiteral("INSERT INTO types VALUES (%1)").arg(values.join(u',')));

    const std::vector<engine::ColumnDef> defs = db().columns(QStringLiteral("types"));
    const engine::PgResult result = db().exec(QStringLiteral("SELECT * FROM types"));
    ASSERT_EQ(defs.size(), std::size(kTypes));
    ASSERT_EQ(result.fields().size(), std::size(kTypes));
    for (size_t i = 0; i < std::size(kTypes); ++i) {
        const TypeCase& c = kTypes[i];
        SCOPED_TRACE(c.type);
        const int column = static_cast<int>(i);
        EXPECT_EQ(defs[i].name, QStringLiteral("c%1").arg(i));
        EXPECT_EQ(defs[i].type, c.field);
        EXPECT_EQ(defs[i].size, c.size);
        EXPECT_EQ(result.fields()[i].type, c.field);
        EXPECT_EQ(result.fields()[i].size, c.size);
        const Value v = result.value(0, column);
        EXPECT_EQ(RecordText({v}), QString::fromUtf8(c.text));

        // What was read goes back as a parameter and equals what is stored.
        if (!c.roundTrip) continue;
        const auto same = db().prepare(QStringLiteral("SELECT c%1 = $1 FROM types").arg(column));
        EXPECT_EQ(ResultText(same->execute({v})), QStringList{"true"});
    }
}

TEST_F(PgTypesTest, NullsOfEveryKindReadAsNull) {
    QStringList columns;
    for (size_t i = 0; i < std::size(kTypes) - 1; ++i)
        columns << QStringLiteral("NULL::%1").arg(QLatin1String(kTypes[i].type));
    const engine::PgResult r = db().exec(QStringLiteral("SELECT %1").arg(columns.join(u',')));
    for (int c = 0; c < r.columnCount(); ++c) {
        EXPECT_TRUE(r.isNull(0, c)) << c;
        EXPECT_TRUE(engine::IsNull(r.value(0, c))) << c;
    }
}

// Dates before the common era and the ends of the time line.
TEST_F(PgTypesTest, DatesAtTheEdges) {
    const auto echo = db().prepare(QStringLiteral("SELECT $1::date, $2::timestamp"));
    const QDate bc(-44, 3, 15);
    const QDateTime bcTime(bc, QTime(12, 0));
    const engine::PgResult r = echo->execute({Value{bc}, Value{bcTime}});
    EXPECT_EQ(r.value(0, 0), Value{bc});
    EXPECT_EQ(r.value(0, 1), Value{bcTime});
    EXPECT_EQ(rows(QStringLiteral("SELECT to_char($1::date, 'YYYY-MM-DD BC')"), {Value{bc}}),
              QStringList{"0044-03-15 BC"});
    EXPECT_EQ(rows(QStringLiteral("SELECT 'infinity'::date, '-infinity'::timestamp, "
                                  "'24:00:00'::time")),
              QStringList{"<null>|<null>|23:59:59.999"});
}

}  // namespace
}  // namespace pgtest
