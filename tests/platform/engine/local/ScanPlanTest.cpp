// Statements over decoded tables against the same statements on a native
// SQLite table holding the same records: grouped scans (GROUP BY and
// DISTINCT without a sort), WHERE terms checked inside the scan, lookups in
// joins, and the narrow cells (integers beyond their type's usual range,
// negative zero, nulls, Cyrillic and empty texts) must give SQLite's own
// answers, on the first run, on a repeat and after a change.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "engine/FormatRules.h"
#include "engine/local/Sqlite.h"
#include "engine/local/VirtualTablePlan.h"
#include "platform/engine/EngineFixture.h"

namespace enginetest {
namespace {

const char* const kTexts[] = {"Москва", "Омск", "", "Berlin", "ёж", "Ёж", "omsk", "Z"};

// The records of t: K text, N integer, S small integer, R float, D date.
std::vector<Record> Records() {
    std::vector<Record> out;
    for (int i = 0; i < 3000; ++i) {
        const Value k = i % 11 == 0 ? kNull : S(kTexts[(i * 7) % 8]);
        // Values far past 32 bits, and past a double's exact integers.
        Value n = I((i * 37) % 201 - 100);
        if (i % 13 == 0) n = kNull;
        if (i == 17) n = I(6'000'000'000);
        if (i == 18) n = I((qint64{1} << 60) + 1);
        const Value s = I(i % 5 == 0 ? 70000 - i : i % 300);  // small integers, some not
        Value r = Value{static_cast<double>(i % 9) / 4.0 - 1.0};
        if (i % 17 == 0) r = Value{-0.0};
        if (i % 19 == 0) r = kNull;
        const Value d = i % 23 == 0 ? kNull : Value{QDate(2020, 1, 1).addDays(i % 40)};
        out.push_back({k, n, s, r, d});
    }
    return out;
}

std::vector<Record> Users() {
    std::vector<Record> out;
    // Some names are patterns, for LIKE against another table's column, and
    // some are null.
    for (int id = 0; id < 300; ++id)
        out.push_back({I(id), id % 7 == 6    ? kNull
                              : id % 3 == 0 ? S("Аня")
                              : id % 3 == 1 ? S("Bob")
                                            : S("%ск%")});
    return out;
}

// Numbers whole and exact print as integers on both sides: SQLite and the
// engine may differ in whether a sum is an integer or a real.
QString Cell(const Value& v) {
    if (const auto* d = std::get_if<double>(&v)) {
        if (std::floor(*d) == *d && std::fabs(*d) < 9e15)
            return QString::number(static_cast<qint64>(*d));
        return QString::number(*d, 'g', 17);
    }
    if (const auto* b = std::get_if<bool>(&v))
        return *b ? QStringLiteral("1") : QStringLiteral("0");
    if (const auto* day = std::get_if<QDate>(&v)) return day->toString(Qt::ISODate);
    if (engine::IsNull(v)) return QStringLiteral("<null>");
    return RecordText({v});
}

struct Case {
    const char* name;
    const char* sql;       // the engine's dialect; the native form follows from it
    bool ordered = false;  // the order of the rows counts
};

const Case kCases[] = {
    {"GroupByText", R"~(SELECT t.K, COUNT(*), SUM(t.S) FROM "t.db" t GROUP BY t.K)~"},
    {"GroupByTwo", R"~(SELECT t.K, t.D, COUNT(*) FROM "t.db" t GROUP BY t.K, t.D)~"},
    {"GroupByReal", R"~(SELECT t.R, COUNT(*) FROM "t.db" t GROUP BY t.R)~"},
    {"GroupByWideInt", R"~(SELECT t.N, COUNT(*) FROM "t.db" t GROUP BY t.N)~"},
    {"GroupByDate", R"~(SELECT t.D, COUNT(*), SUM(t.R) FROM "t.db" t GROUP BY t.D)~"},
    {"GroupFiltered",
     R"~(SELECT t.K, COUNT(*) FROM "t.db" t WHERE t.N > 10 AND t.S < 200 GROUP BY t.K)~"},
    {"Distinct", R"~(SELECT DISTINCT t.K, t.S FROM "t.db" t WHERE t.S > 250)~"},
    // Grouped is not sorted: an ORDER BY of the same terms still sorts.
    {"GroupOrdered", R"~(SELECT t.S, COUNT(*) FROM "t.db" t GROUP BY t.S ORDER BY t.S)~", true},
    {"GroupOrderedDown",
     R"~(SELECT t.N, t.S, COUNT(*) FROM "t.db" t GROUP BY t.N, t.S ORDER BY t.N DESC, t.S)~", true},
    {"DistinctOrdered", R"~(SELECT DISTINCT t.R FROM "t.db" t ORDER BY t.R)~", true},
    {"IntRange", R"~(SELECT t.N, t.S FROM "t.db" t WHERE t.N >= -5 AND t.N < 40)~"},
    {"IntAgainstReal", R"~(SELECT t.N FROM "t.db" t WHERE t.N > 10.5 AND t.N <= 12.0)~"},
    {"IntBeyondDouble", R"~(SELECT t.N FROM "t.db" t WHERE t.N = 1152921504606846977)~"},
    {"IntBeyondDoubleAgainstReal",
     R"~(SELECT t.N FROM "t.db" t WHERE t.N > 1152921504606846976.0)~"},
    {"WideInt", R"~(SELECT t.N FROM "t.db" t WHERE t.N >= 6000000000)~"},
    {"SmallBeyond16Bits", R"~(SELECT t.S FROM "t.db" t WHERE t.S > 60000)~"},
    {"RealAgainstInt", R"~(SELECT t.R FROM "t.db" t WHERE t.R = 0 OR t.R > 0.75)~"},
    {"RealRange", R"~(SELECT t.R, t.K FROM "t.db" t WHERE t.R >= -0.5 AND t.R < 0.25)~"},
    {"TextEqual", R"~(SELECT t.K, t.N FROM "t.db" t WHERE t.K = "Ёж")~"},
    {"TextEmpty", R"~(SELECT t.N FROM "t.db" t WHERE t.K = "")~"},
    {"TextRange", R"~(SELECT t.K FROM "t.db" t WHERE t.K >= "Z" AND t.K < "ё")~"},
    {"DateRange", R"~(SELECT t.D FROM "t.db" t WHERE t.D > "2020-01-30" AND t.D <= "2020-02-05")~"},
    {"IntAgainstText", R"~(SELECT t.N FROM "t.db" t WHERE t.N = "12")~"},
    // LIKE checked in the scan (the native side compares case as the
    // dialect does).
    {"LikeInside", R"~(SELECT t.K, t.N FROM "t.db" t WHERE t.K LIKE "%ск%")~"},
    {"LikeAndMore", R"~(SELECT t.K FROM "t.db" t WHERE t.K LIKE "%o%" AND t.N > 0)~"},
    {"LikeOneCharacter", R"~(SELECT t.K FROM "t.db" t WHERE t.K LIKE "_ж")~"},
    {"LikeEmpty", R"~(SELECT t.N FROM "t.db" t WHERE t.K LIKE "")~"},
    {"LikeCase", R"~(SELECT t.K FROM "t.db" t WHERE t.K LIKE "Ом%" OR t.K LIKE "om%")~"},
    {"LikeDate", R"~(SELECT t.D FROM "t.db" t WHERE t.D LIKE "2020-01-1%")~"},
    {"LikeNumber", R"~(SELECT t.N FROM "t.db" t WHERE t.N LIKE "1%")~"},
    {"NotLike", R"~(SELECT t.K FROM "t.db" t WHERE t.K NOT LIKE "%ж")~"},
    {"LikeEscape", R"~(SELECT t.K FROM "t.db" t WHERE t.K LIKE "!Ё%" ESCAPE "!")~"},
    // The scan checks numbers before texts and patterns, whatever the
    // statement's order; nulls in each column must still fail the row.
    {"TextBeforeNumbers",
     R"~(SELECT t.K, t.N, t.R FROM "t.db" t WHERE t.K = "Омск" AND t.R > 0 AND t.N < 50)~"},
    {"LikeBeforeTextAndNumbers",
     R"~(SELECT t.K, t.S FROM "t.db" t WHERE t.K LIKE "%о%" AND t.K >= "B" AND t.S < 100 AND t.N > 10.5)~"},
    {"LikeBeforeDateAndReal",
     R"~(SELECT t.D, t.R FROM "t.db" t WHERE t.D LIKE "2020-01-%" AND t.D < "2020-01-20" AND t.R <= 0.5)~"},
    {"JoinLike",
     R"~(SELECT u.Name, t.K FROM "u.db" u, "t.db" t WHERE u.Id = t.S AND u.Name LIKE "А%")~"},
    // The pattern changes from row to row and is at times null, which
    // matches nothing.
    {"JoinLikeColumn",
     R"~(SELECT u.Name, t.K FROM "u.db" u, "t.db" t WHERE u.Id = t.S AND t.K LIKE u.Name)~"},
    {"JoinGrouped",
     R"~(SELECT u.Name, COUNT(*), SUM(t.R) FROM "u.db" u, "t.db" t WHERE u.Id = t.S GROUP BY u.Name)~"},
    {"JoinFiltered",
     R"~(SELECT u.Id, t.N FROM "u.db" u, "t.db" t WHERE u.Id = t.S AND t.N > 50 AND u.Name = "Аня")~"},
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// The engine's statement as plain SQLite SQL: table files become the native
// tables, double-quoted values single-quoted ones.
QString NativeSql(const QString& sql) {
    QString out = sql;
    out.replace(QStringLiteral("\"t.db\""), QStringLiteral("t"));
    out.replace(QStringLiteral("\"u.db\""), QStringLiteral("u"));
    out.replace(u'"', u'\'');
    return out;
}

class ScanPlan : public testing::TestWithParam<Case> {
protected:
    ScanPlan() {
        catalog->add(QStringLiteral("t.db"),
                     {{QStringLiteral("K"), ftString, 20},
                      {QStringLiteral("N"), ftInteger, 0},
                      {QStringLiteral("S"), ftSmallint, 0},
                      {QStringLiteral("R"), ftFloat, 0},
                      {QStringLiteral("D"), ftDate, 0}},
                     Records());
        catalog->add(QStringLiteral("u.db"),
                     {{QStringLiteral("Id"), ftInteger, 0}, {QStringLiteral("Name"), ftString, 10}},
                     Users());
        db = std::make_unique<engine::Connection>(
            catalog, std::make_shared<engine::PatternFormatRules>(QStringLiteral("yyyy-mm-dd")));
        native.exec(
            QStringLiteral("PRAGMA case_sensitive_like = ON;"
                           "CREATE TABLE t (K TEXT, N INTEGER, S INTEGER, R REAL, D TEXT);"
                           "CREATE TABLE u (Id INTEGER, Name TEXT);"));
        fill(QStringLiteral("t"), Records());
        fill(QStringLiteral("u"), Users());
    }

    void fill(const QString& table, const std::vector<Record>& records) {
        const int n = static_cast<int>(records.front().size());
        QStringList marks;
        for (int i = 0; i < n; ++i) marks << QStringLiteral("?");
        engine::SqliteStatement insert(
            native, QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(table, marks.join(u',')));
        for (const Record& r : records) {
            for (int i = 0; i < n; ++i) {
                const Value& v = r[static_cast<size_t>(i)];
                if (engine::IsNull(v)) {
                    insert.bindNull(i + 1);
                } else if (const auto* x = std::get_if<qint64>(&v)) {
                    insert.bindInt(i + 1, *x);
                } else if (const auto* d = std::get_if<double>(&v)) {
                    insert.bindDouble(i + 1, *d);
                } else {
                    insert.bindText(i + 1, Cell(v));
                }
            }
            insert.step();
            insert.reset();
        }
    }

    // The rows sorted, one a line.
    std::string engineRows(const QString& sql, bool ordered) {
        auto outcome = db->prepare(sql)->run();
        QStringList out;
        for (qint64 i = 0; i < outcome.result->recordCount(); ++i) {
            QStringList cells;
            for (const Value& v : outcome.result->record(i)) cells << Cell(v);
            out << cells.join(u'|');
        }
        if (!ordered) out.sort();
        return out.join(u'\n').toStdString();
    }

    std::string nativeRows(const QString& sql, bool ordered) {
        engine::SqliteStatement q(native, NativeSql(sql));
        QStringList out;
        while (q.step()) {
            QStringList cells;
            for (int c = 0; c < q.columnCount(); ++c) {
                switch (q.columnType(c)) {
                    case SQLITE_NULL:
                        cells << QStringLiteral("<null>");
                        break;
                    case SQLITE_INTEGER:
                        cells << QString::number(q.columnInt(c));
                        break;
                    case SQLITE_FLOAT:
                        cells << Cell(Value{q.columnDouble(c)});
                        break;
                    default:
                        cells << q.columnText(c);
                }
            }
            out << cells.join(u'|');
        }
        if (!ordered) out.sort();
        return out.join(u'\n').toStdString();
    }

    std::shared_ptr<engine::MemoryCatalog> catalog = std::make_shared<engine::MemoryCatalog>();
    std::unique_ptr<engine::Connection> db;
    engine::SqliteDatabase native;
};

TEST_P(ScanPlan, GivesSqlitesOwnAnswerFirstAndOnRepeat) {
    const QString sql = QString::fromUtf8(GetParam().sql);
    const std::string expected = nativeRows(sql, GetParam().ordered);
    ASSERT_FALSE(expected.empty()) << "a case that selects nothing shows no fault";
    // The first run scans; later ones find indexes and orders built.
    for (int run = 0; run < 3; ++run)
        ASSERT_EQ(engineRows(sql, GetParam().ordered), expected) << "run " << run;
}

TEST_P(ScanPlan, GivesSqlitesOwnAnswerAfterAChange) {
    const QString sql = QString::fromUtf8(GetParam().sql);
    engineRows(sql, GetParam().ordered);
    engineRows(sql, GetParam().ordered);
    // Changes move rows between groups and past the filters.
    const char* const kChanges[] = {
        R"~(UPDATE "t.db" t SET t."K" = "Омск", t."S" = 250 Where (t."N" < 0))~",
        R"~(DELETE From "t.db" t Where (t."R" > 0.5))~",
        // A column without nulls gets some.
        R"~(UPDATE "t.db" t SET t."S" = NULL Where (t."N" < 5))~",
        R"~(INSERT INTO "t.db" (K, N, S, R) VALUES ("Ёж", 11, 99999, 0.0))~",
    };
    for (const char* change : kChanges) {
        db->prepare(QString::fromUtf8(change))->run();
        native.exec(NativeSql(QString::fromUtf8(change))
                        .replace(QRegularExpression(QStringLiteral("\\bt\\.'(\\w+)'")),
                                 QStringLiteral("\\1"))
                        .replace(QStringLiteral("UPDATE t t"), QStringLiteral("UPDATE t"))
                        .replace(QStringLiteral("From t t"), QStringLiteral("From t"))
                        .replace(QStringLiteral("t.N"), QStringLiteral("N"))
                        .replace(QStringLiteral("t.R"), QStringLiteral("R")));
        ASSERT_EQ(engineRows(sql, GetParam().ordered), nativeRows(sql, GetParam().ordered))
            << change;
    }
}

// The plan travels from the best-index call to the filter call as text.
TEST(ScanPlanText, ReadsBackWhatItWroteAndNothingFromOtherText) {
    engine::ScanPlan plans[3];
    plans[1].lookup = 3;
    plans[1].filters = {{0, SQLITE_INDEX_CONSTRAINT_GT}, {12, SQLITE_INDEX_CONSTRAINT_EQ}};
    plans[2].group = {{2, true}, {0, false}, {11, true}};
    plans[2].filters = {{1, SQLITE_INDEX_CONSTRAINT_LE}};
    for (const auto& plan : plans) {
        const engine::ScanPlan back = engine::ScanPlan::decode(plan.encode().c_str());
        EXPECT_EQ(back.lookup, plan.lookup);
        EXPECT_EQ(back.group, plan.group);
        EXPECT_EQ(back.filters, plan.filters);
    }
    const char* const kOther[] = {"",     "5",     "5;1",   "x;;", "1;x;",
                                  "1;;2", "1;;2:", "1;;:4", "-;;", nullptr};
    for (const char* text : kOther) {
        const engine::ScanPlan plan = engine::ScanPlan::decode(text);
        EXPECT_EQ(plan.lookup, -1) << (text ? text : "null");
        EXPECT_TRUE(plan.group.empty() && plan.filters.empty()) << (text ? text : "null");
    }
}

INSTANTIATE_TEST_SUITE_P(Statements, ScanPlan, testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace enginetest
