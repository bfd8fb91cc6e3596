// The search panel's record tests and filter text on a real dataset: every
// operator over values below, equal to and above the one typed, for
// numbers, dates, times and moments; text prefixes with Cyrillic and Ё;
// values that are none of the field's kind; blanks; and the filter text
// that the dataset reads back to the same records.
#include <gtest/gtest.h>

#include <QDateTime>

#include "db/MemoryAliases.h"
#include "db/Query.h"
#include "db/Session.h"
#include "db/Table.h"
#include "rtl/FormatSettings.h"
#include "support/QtPrinters.h"
#include "workspace/RecordSearch.h"

namespace {

using workspace::SearchKind;

engine::Value I(qint64 n) {
    return engine::Value{n};
}

class RecordSearchTest : public ::testing::Test {
protected:
    RecordSearchTest() {
        auto catalog = aliases->add(QStringLiteral("SRCH"));
        // Row 1 below, row 2 equal to, row 3 above the values the cases
        // type; row 4 blank everywhere.
        const QDate day(2024, 3, 15);
        const QTime noon(12, 0);
        const auto at = [&](int dayShift, int minuteShift) {
            return engine::Value{QDateTime(day.addDays(dayShift), noon.addSecs(minuteShift * 60))};
        };
        catalog->add(
            QStringLiteral("t.db"),
            {{QStringLiteral("ID"), ftInteger, 0},
             {QStringLiteral("Qty"), ftFloat, 0},
             {QStringLiteral("Day"), ftDate, 0},
             {QStringLiteral("At"), ftTime, 0},
             {QStringLiteral("Moment"), ftDateTime, 0},
             {QStringLiteral("Name"), ftString, 20}},
            {
                {I(1), engine::Value{5.0}, engine::Value{day.addDays(-1)},
                 engine::Value{noon.addSecs(-60)}, at(0, -1), engine::Value{QString("ab")}},
                {I(2), engine::Value{10.0}, engine::Value{day}, engine::Value{noon}, at(0, 0),
                 engine::Value{QString::fromUtf8("Abc")}},
                {I(3), engine::Value{15.0}, engine::Value{day.addDays(1)},
                 engine::Value{noon.addSecs(60)}, at(0, 1),
                 engine::Value{QString::fromUtf8("xab")}},
                {I(4), {}, {}, {}, {}, {}},
                {I(5), engine::Value{-1.0}, engine::Value{day.addDays(-300)},
                 engine::Value{QTime(0, 0)}, at(-300, 0), engine::Value{QString::fromUtf8("ёлка")}},
                {I(6), engine::Value{100.0}, engine::Value{day.addDays(300)},
                 engine::Value{QTime(23, 0)}, at(300, 0), engine::Value{QString::fromUtf8("ЁЛКИ")}},
            });
        Session().SetAliasProvider(aliases);
        table.SetDatabaseName(QStringLiteral("SRCH"));
        table.SetTableName(QStringLiteral("t.db"));
        table.Open();
    }
    ~RecordSearchTest() override {
        table.Close();
        Session().DropConnections();
        Session().SetAliasProvider(nullptr);
    }

    TField& Field(const QString& name) { return table.FieldByName(name); }

    // The IDs of the records the test lets through, as the filter shows them.
    QList<int> Shown(TDataSet::TFilterRecordEvent test, const QString& filter = {}) {
        table.SetOnFilterRecord(std::move(test));
        table.SetFilter(filter);
        table.SetFiltered(true);
        QList<int> ids;
        for (table.First(); !table.Eof(); table.Next())
            ids << static_cast<int>(Field(QStringLiteral("ID")).AsInteger());
        table.SetFiltered(false);
        table.SetFilter(QString());
        table.SetOnFilterRecord({});
        return ids;
    }

    static rtl::FormatSettings Settings() {
        rtl::FormatSettings s = rtl::DefaultFormatSettings();
        s.ShortDateFormat = QStringLiteral("dd.mm.yyyy");
        s.DateSeparator = u'.';
        s.TimeSeparator = u':';
        s.DecimalSeparator = u',';
        return s;
    }

    rtl::ScopedFormatSettings settings{Settings()};
    std::shared_ptr<db::MemoryAliases> aliases = std::make_shared<db::MemoryAliases>();
    TTable table;
};

TEST_F(RecordSearchTest, TheOperatorListsAndTheirFilterOperators) {
    EXPECT_EQ(workspace::SearchOperatorItems(ftString),
              QStringList{QStringLiteral("похожие на ..")});
    const QStringList six = {QStringLiteral("равно"),
                             QStringLiteral("не равно"),
                             QStringLiteral("больше"),
                             QStringLiteral("меньше"),
                             QStringLiteral("меньше либо равно"),
                             QStringLiteral("больше либо равно")};
    for (TFieldType type : {ftInteger, ftFloat, ftDate, ftTime, ftDateTime, ftMemo, ftBoolean})
        EXPECT_EQ(workspace::SearchOperatorItems(type), six) << type;
    const QStringList ops = {"=", "<>", ">", "<", "<=", ">="};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(workspace::SearchOperatorText(i), ops[i]) << i;
    EXPECT_EQ(workspace::SearchOperatorText(-1), QStringLiteral("="));
    EXPECT_EQ(workspace::SearchOperatorText(6), QStringLiteral("="));
}

// Each operator over the values below (1), equal to (2) and above (3) the
// typed one, by the record test and by the filter text alike; the blank
// record 4 and the far records 5 and 6 come along where they should.
TEST_F(RecordSearchTest, EveryOperatorComparesAsItsCaptionSays) {
    struct Kind {
        const char* field;
        const char* value;
        bool blankIsZero;  // a blank number reads as 0, which lies below every value here
    };
    const Kind kinds[] = {{"Qty", "10", true},
                          {"Day", "15.03.2024", false},
                          {"At", "12:00", true},
                          {"Moment", "15.03.2024 12:00", true}};
    // The records of 1..6 kept by each operator, blank aside.
    const QList<int> expected[] = {{2}, {1, 3, 5, 6}, {3, 6}, {1, 5}, {1, 2, 5}, {2, 3, 6}};
    for (const Kind& k : kinds) {
        const QString name = QString::fromLatin1(k.field);
        const QString value = QString::fromUtf8(k.value);
        for (int op = 0; op < 6; ++op) {
            SCOPED_TRACE(name.toStdString() + " op " + std::to_string(op));
            QList<int> want = expected[op];
            // A blank read as 0 lies below: kept by <>, <, <= only.
            if (k.blankIsZero && (op == 1 || op == 3 || op == 4)) {
                want << 4;
                std::sort(want.begin(), want.end());
            }
            EXPECT_EQ(Shown(workspace::RecordTestFor(Field(name), op, value)), want);
            const std::optional<QString> filter = workspace::SearchFilterText(name, op, value);
            ASSERT_TRUE(filter);
            // The filter text passes no blank field; with the record test
            // it keeps the same records otherwise.
            QList<int> both = want;
            both.removeAll(4);
            EXPECT_EQ(Shown(workspace::RecordTestFor(Field(name), op, value), *filter), both);
        }
    }
}

TEST_F(RecordSearchTest, AnIndexOutsideTheSixAcceptsEveryRecord) {
    EXPECT_EQ(Shown(workspace::FilterByNumber(Field("Qty"), 7, QStringLiteral("10"))),
              QList<int>({1, 2, 3, 4, 5, 6}));
}

TEST_F(RecordSearchTest, TextsAreFoundByTheirBeginningWhateverTheCase) {
    const struct {
        const char* value;
        QList<int> found;
    } cases[] = {
        {"ab", {1, 2}}, {"AB", {1, 2}}, {"Abc", {2}}, {"b", {}},    {"ЁЛ", {5, 6}},
        {"ёлки", {6}},  {"ел", {}},     {"", {}},     {"abcd", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Shown(workspace::FilterByPrefix(Field("Name"), QString::fromUtf8(c.value))),
                  c.found)
            << c.value;
}

TEST_F(RecordSearchTest, AValueNotOfTheFieldsKindIsRefusedWithItsMessageAndMatchesNothing) {
    const struct {
        const char* field;
        const char* value;
        const char* message;
    } cases[] = {
        {"Qty", "abc", "Введите нормальное число, пожалуйста!"},
        {"Qty", "", "Введите нормальное число, пожалуйста!"},
        {"Day", "31.02.1999", "Введите нормальную дату, пожалуйста!"},
        {"Moment", "завтра", "Введите нормальную дату, пожалуйста!"},
        {"At", "25:99", "Введите нормальное время, пожалуйста!"},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromLatin1(c.field);
        const QString value = QString::fromUtf8(c.value);
        const SearchKind kind = workspace::SearchKindOf(Field(name).DataType());
        EXPECT_FALSE(workspace::SearchValueFits(kind, value)) << c.field << ' ' << c.value;
        EXPECT_EQ(workspace::SearchValueError(kind), QString::fromUtf8(c.message)) << c.field;
        EXPECT_EQ(Shown(workspace::RecordTestFor(Field(name), 1, value)), QList<int>())
            << c.field << ' ' << c.value;
    }
    EXPECT_TRUE(workspace::SearchValueFits(SearchKind::Prefix, QString()));
    EXPECT_TRUE(workspace::SearchValueFits(SearchKind::Number, QStringLiteral("2,5")));
}

TEST_F(RecordSearchTest, ATestWhoseFieldIsGoneRejectsEveryRecord) {
    // Made for the sixth field, run on a result of one field.
    const auto test = workspace::FilterByPrefix(Field("Name"), QStringLiteral("ab"));
    TQuery narrow;
    narrow.SetDatabaseName(QStringLiteral("SRCH"));
    narrow.SQL().SetText(QStringLiteral("SELECT ID FROM \"t.db\""));
    narrow.Open();
    narrow.SetOnFilterRecord(test);
    EXPECT_FALSE(narrow.FindFirst());
}

TEST_F(RecordSearchTest, TheFilterTextDoublesApostrophesAndRefusesNamesItCannotCarry) {
    EXPECT_EQ(workspace::SearchFilterText(QStringLiteral("Qty"), 2, QStringLiteral("10")),
              QStringLiteral("Qty>'10'"));
    EXPECT_EQ(workspace::SearchFilterText(QStringLiteral("Name"), 0, QStringLiteral("O'Hara")),
              QStringLiteral("Name='O''Hara'"));
    EXPECT_EQ(workspace::SearchFilterText(QStringLiteral("Имя клиента"), 1, QStringLiteral("x")),
              QStringLiteral("Имя клиента<>'x'"));
    EXPECT_EQ(workspace::SearchFilterText(QStringLiteral("a<"), 2, QStringLiteral("1")),
              QStringLiteral("[a<]>'1'"));
    EXPECT_EQ(workspace::SearchFilterText(QStringLiteral("It's"), 0, QStringLiteral("1")),
              std::nullopt);
    // The doubled apostrophe reads back as one: the value matches itself.
    EXPECT_EQ(
        Shown({}, *workspace::SearchFilterText(QStringLiteral("Name"), 0, QStringLiteral("a'b"))),
        QList<int>());
    EXPECT_EQ(
        Shown({}, *workspace::SearchFilterText(QStringLiteral("Name"), 0, QStringLiteral("xab"))),
        QList<int>({3}));
}

}  // namespace
