// The expression builder: its lists from the working file and the tables,
// the insert buttons, the date tools, and the round trips of a designer
// row's text and of a parameter prompt's value.
#include <QTest>

#include "DesignerFixture.h"
#include "designer/DesExp.h"
#include "designer/In_Par.h"
#include "rtl/Convert.h"
#include "platform/rtl/TestSettings.h"
#include "vcl/Buttons.h"
#include "vcl/StdCtrls.h"

namespace designertest {
namespace {

using designer::ExpressionUse;
using designer::RunExpressionBuilder;

// Copies the entries in list order, so that one EXPECT_EQ checks content, order and count
// together. An empty list box gives an empty QStringList.
QStringList Items(const TListBox& list) {
    QStringList items;
    for (int i = 0; i < list.Items().Count(); ++i) items << list.Items()[i];
    return items;
}

// The column references of a demo table's instance, in field order.
QStringList Columns(const QString& clone, const QStringList& fields) {
    // Clone orders_db_1 and field OrderNo give orders_db_1."OrderNo": the clone name stays bare
    // and the field name is quoted.
    QStringList columns;
    for (const QString& field : fields) columns << clone + QStringLiteral(".\"") + field + u'"';
    return columns;
}

// The fields of the fixture's DEMO tables.
const QStringList kOrderFields = {"OrderNo", "CustNo", "Notes"};
// The tests compare whole lists, so the order of the names here matters as much as the names.
const QStringList kItemFields = {"OrderNo", "ItemNo", "PartNo", "Qty"};

// Base of the builder tests. A test changes the working file with Write, then calls FromRow, which
// queues the work for the modal window and opens the builder.
class BuilderTest : public DesignerTest {
protected:
    // The demo query (orders and items, one instance each) loaded.
    BuilderTest() {
        // The query goes into the working file before LastBtn is clicked, because the click loads
        // it from there. The settings member is initialized before this body runs, so the load
        // already happens under the Russian formats.
        PutDemoWorkFile();
        form->LastBtn->Click();
    }
    // The builder opened from a designer row holding Text; Act works in it
    // as the user and closes it.
    std::optional<QString> FromRow(const QString& text, std::function<void(TfDesExp&)> act,
                                   const QString& rowCaption = {}) {
        // The handler has to be queued before the builder is run: the call below returns after the
        // modal window has closed, so nothing could work in the window from here. The handler must
        // close it with OKBtn or CancelBtn. A result of nullopt means that the row keeps its text.
        script.Modal<TfDesExp>(std::move(act));
        return RunExpressionBuilder(*form, text, ExpressionUse::DesignerRow, nullptr, rowCaption);
    }
    // Writes through the form's own WorkFile object. The tests call it before FromRow, since the
    // builder fills its lists from the file when it opens.
    void Write(const QString& section, const QString& key, const QString& value) const {
        form->WorkFile->WriteString(section, key, value);
    }
    // The dates in these tests, such as 15.03.2024, are read and written under these settings,
    // which hold for the whole life of the test object.
    rtl::ScopedFormatSettings settings{testsettings::Russian()};
};

TEST_F(BuilderTest, ListsTheColumnsOfEveryInstanceAndTheLibrarysParameters) {
    // Key 0 of a table's section holds the number of its clones and the keys from 1 hold their
    // names. Raising the count to 2 and adding name 2 gives orders.db a second instance.
    Write(QStringLiteral("orders.db"), QStringLiteral("0"), QStringLiteral("2"));
    Write(QStringLiteral("orders.db"), QStringLiteral("2"), QStringLiteral("orders_db_2"));
    Write(QStringLiteral("Parameters"), QStringLiteral("ParamCount"), QStringLiteral("2"));
    // Each four backslashes in the literal are two characters in the file, the separator of a
    // parameter record. The first part, Город, is the name, and the list shows it between two
    // separators.
    Write(QStringLiteral("Parameters"), QStringLiteral("Par0"),
          QStringLiteral("Город\\\\для людей\\\\Москва\\\\Строка"));
    // A record without any separator yields no name. It still gets its entry, which is then the
    // two separators with nothing between them: four backslashes.
    Write(QStringLiteral("Parameters"), QStringLiteral("Par1"), QStringLiteral("без разделителя"));
    FromRow({}, [](TfDesExp& b) {
        EXPECT_EQ(b.Caption(), QStringLiteral("Построитель условия (выражения) (локальная версия SQL)"));
        // The order is part of the check: the instances follow their tables, each with its fields,
        // and the parameters come last.
        EXPECT_EQ(Items(*b.ListBox1),
                  Columns("orders_db_1", kOrderFields) + Columns("orders_db_2", kOrderFields) +
                      Columns("items_db_1", kItemFields) +
                      (QStringList{"\\\\Город\\\\", "\\\\\\\\"}));
        EXPECT_EQ(b.ListBox1->ItemIndex(), -1);  // nothing chosen until the user clicks
        EXPECT_EQ(b.ListBox2->Items().Count(), 20);
        // Index 19 is the last of the 20 entries, so this also shows that the list ends where it
        // should.
        EXPECT_EQ(b.ListBox2->Items()[19], QStringLiteral("Извлечь символы(Строка с N сколько N)"));
        EXPECT_EQ(Items(*b.ListBox3), QStringList({"сложить", "вычесть", "умножить", "разделить",
                                                   "больше", "меньше", "не равно", "Не", "И",
                                                   "Или"}));
        for (int i = 0; i < b.ListBox3->count(); ++i)
            EXPECT_TRUE(b.ListBox3->item(i)->textAlignment() & Qt::AlignRight) << i;
        EXPECT_EQ(b.ListBox4->Items().Count(), 10);
        EXPECT_EQ(b.ListBox4->Items()[5], QStringLiteral("ТекущаяДата()"));
        // Entry 6 is a blank line between two groups of tools. The case GapAsksNothing clicks the
        // button with this entry chosen.
        EXPECT_EQ(b.ListBox4->Items()[6], QString());
        // Both long lists scroll sideways as far as their widest entry.
        for (const TListBox* list : {b.ListBox1, b.ListBox2}) {
            int widest = 0;
            for (const QString& item : Items(*list)) widest = std::max(widest, list->TextWidth(item));
            // The extent is the widest entry plus 2. An empty list gets no such margin: the next
            // test expects 0.
            EXPECT_EQ(list->HorizontalExtent(), widest + 2);
        }
        b.CancelBtn->Click();
    });
}

TEST_F(BuilderTest, WithoutTablesAndParametersTheFirstListIsEmpty) {
    // The entries of the demo tables stay in the file. The zero count alone is enough to keep
    // their columns out of the list.
    Write(QStringLiteral("Table Count"), QStringLiteral("Count"), QStringLiteral("0"));
    FromRow({}, [](TfDesExp& b) {
        EXPECT_EQ(b.ListBox1->Items().Count(), 0);
        EXPECT_EQ(b.ListBox1->HorizontalExtent(), 0);
        b.CancelBtn->Click();
    });
}

// A damaged working file promises more tables, instances and parameters
// than there are: the lists hold what is there and no more.
TEST_F(BuilderTest, DamagedCountsListOnlyWhatTheFileAndTheWindowHold) {
    // 2000000000 still fits a 32-bit int, whose largest value is 2147483647, so it is read as a
    // valid number and not replaced by a default. A loop that trusted it would run two billion
    // times.
    Write(QStringLiteral("Table Count"), QStringLiteral("Count"), QStringLiteral("2000000000"));
    Write(QStringLiteral("orders.db"), QStringLiteral("0"), QStringLiteral("2000000000"));
    Write(QStringLiteral("Parameters"), QStringLiteral("ParamCount"), QStringLiteral("2000000000"));
    // In the file this is p, a separator, a blank and two more separators: a record with a name
    // and little else. The name p is enough for an entry, and the promised parameters after Par0
    // do not exist.
    Write(QStringLiteral("Parameters"), QStringLiteral("Par0"), QStringLiteral("p\\\\ \\\\\\\\"));
    FromRow({}, [](TfDesExp& b) {
        EXPECT_EQ(Items(*b.ListBox1), Columns("orders_db_1", kOrderFields) +
                                          Columns("items_db_1", kItemFields) +
                                          (QStringList{"\\\\p\\\\"}));
        b.CancelBtn->Click();
    });
}

TEST_F(BuilderTest, InsertsEntriesAndOperatorsAtTheCaretAndAppendsTemplatesAsLines) {
    // The text before the marker || does not reach the memo, which opens with "x =". On OK the
    // marker is put back in front, but "junk" is gone.
    const auto result = FromRow(QStringLiteral("junk||x ="), [](TfDesExp& b) {
        TMemo& memo = *b.Memo1;
        EXPECT_EQ(memo.Text(), QStringLiteral("x ="));
        // Without a choice the buttons do nothing.
        for (TSpeedButton* button : {b.SpeedButton1, b.SpeedButton2, b.SpeedButton3, b.SpeedButton4})
            button->Click();
        EXPECT_EQ(memo.Text(), QStringLiteral("x ="));

        // The caret stands at the end of the opened text, so the column lands right behind "x =".
        // No blank is added around a column, while operators bring their own.
        b.ListBox1->SetItemIndex(0);
        b.SpeedButton1->Click();
        EXPECT_EQ(memo.Text(), QStringLiteral("x =orders_db_1.\"OrderNo\""));
        b.ListBox3->SetItemIndex(7);  // "Не"
        b.SpeedButton3->Click();
        EXPECT_EQ(memo.Text(), QStringLiteral("x =orders_db_1.\"OrderNo\" NOT "));
        // With the x selected, " + " replaces it. The blank that stood before the equals sign
        // stays, which makes two blanks after the plus.
        memo.SetSelStart(0);
        memo.SetSelLength(1);
        b.ListBox3->SetItemIndex(0);  // "сложить" in place of the x
        b.SpeedButton3->Click();
        EXPECT_EQ(memo.Text(), QStringLiteral(" +  =orders_db_1.\"OrderNo\" NOT "));

        // The caret is now near the start of the first line. The template goes to a new line at
        // the end all the same, so it does not depend on the caret as columns and operators do.
        b.ListBox2->SetItemIndex(0);
        b.SpeedButton2->Click();
        EXPECT_EQ(memo.Lines()[1], QStringLiteral(" SUM(<Числовое Поле>) "));
        // The placeholder is left selected, so whatever is typed next replaces it and the brackets
        // remain.
        EXPECT_EQ(memo.SelText(), QStringLiteral("<Числовое Поле>"));
        memo.SetSelText(QStringLiteral("orders_db_1.\"Paid\""));  // the user types over it
        b.ListBox2->SetItemIndex(2);
        b.SpeedButton2->Click();
        EXPECT_EQ(memo.Lines()[2], QStringLiteral(" COUNT(*) "));
        // COUNT(*) has no placeholder, so nothing may stay selected: a leftover selection would be
        // overwritten by the next insertion.
        EXPECT_EQ(memo.SelLength(), 0);
        b.OKBtn->Click();
    });
    // Each line is followed by one blank. The first line ends with a blank of its own and the
    // second begins with one, which makes three blanks between NOT and SUM. The last line ends
    // with its own blank and the added one.
    EXPECT_EQ(result, QStringLiteral("|| +  =orders_db_1.\"OrderNo\" NOT   SUM(orders_db_1.\"Paid\")  "
                                     " COUNT(*)  "));
}

// One round trip of a row: its text and label go in, the memo is checked and perhaps changed, and
// the returned text is compared.
struct RowCase {
    const char* what;
    const char* text;        // the row's text
    const char* caption;     // the row's label
    const char* opensWith;   // the memo at opening
    // Null and the empty string differ: null leaves through CancelBtn, while "" empties the memo
    // and clicks OKBtn.
    const char* typed;       // the memo's text at the end; null: "Выход"
    // Without a value the builder has to return nullopt, which tells the caller to leave the row
    // as it is.
    std::optional<const char*> result;
};

// GoogleTest finds this overload by its name and prints the case's name in messages. Without it
// the struct would be shown as raw bytes.
void PrintTo(const RowCase& c, std::ostream* os) {
    *os << c.what;
}

// Adds the parameter to the fixture, so each case gets a new form and working file.
class RowRoundTrip : public BuilderTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(RowRoundTrip, TheRowGetsTheMemosLinesEachFollowedByABlank) {
    const RowCase& c = GetParam();
    const auto result = FromRow(
        QString::fromUtf8(c.text),
        [&c](TfDesExp& b) {
            EXPECT_EQ(b.Memo1->Text(), QString::fromUtf8(c.opensWith));
            // A null text must not reach SetText below, as the case is about leaving without OK.
            if (!c.typed) return b.CancelBtn->Click();
            b.Memo1->SetText(QString::fromUtf8(c.typed));
            b.OKBtn->Click();
        },
        QString::fromUtf8(c.caption));
    // The two outcomes need separate checks, because an empty optional must not be dereferenced.
    if (c.result)
        EXPECT_EQ(result, QString::fromUtf8(*c.result));
    else
        EXPECT_EQ(result, std::nullopt);
}

// "x\ny" becomes "x " and "y ", so a condition returns "||x y ". A calculated field, known by its
// label, is treated differently: there || is SQL's operator for joining strings, so "a||b" opens
// whole and the result "x y " gets no marker. The names in the first column become test names, so
// they must be unique and hold letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, RowRoundTrip,
    ::testing::Values(
        RowCase{"ConditionDropsWhatStoodBeforeTheMarker", "a||b", "", "b", "x\ny", "||x y "},
        RowCase{"ConditionWithoutMarkerOpensWithAll", "a > 1", "", "a > 1", "a > 2", "||a > 2 "},
        RowCase{"FieldRowOfAString", "||b", "NAME      Строка", "b", "b", "||b "},
        RowCase{"CalculatedFieldKeepsItsJoinedStrings", "a||b", "Вычисляемое поле 1", "a||b",
                "x\ny", "x y "},
        RowCase{"ExitKeepsTheRow", "||b", "", "b", nullptr, std::nullopt},
        RowCase{"AnEmptyMemoKeepsTheRow", "||b", "", "b", "", std::nullopt}),
    [](const auto& param) { return std::string(param.param.what); });

TEST_F(BuilderTest, TheWindowIsNamedAfterTheRowsLabel) {
    FromRow(
        {},
        [](TfDesExp& b) {
            // The label goes into the caption as it is, with its run of blanks. With an empty
            // label the caption speaks of a condition instead, as the first test shows.
            EXPECT_EQ(b.Caption(),
                      QStringLiteral("Построитель выражений для   NAME      Строка"));
            b.CancelBtn->Click();
        },
        QStringLiteral("NAME      Строка"));
}

TEST_F(BuilderTest, AFieldOfATypeItCannotBuildIsRefusedWithoutOpening) {
    for (const char* type : {"Поле Блоб", "Поле Бинарное", "Незнакомый (мне) Тип Поля"}) {
        // The type is what follows the run of blanks after the field's name. "Незнакомый (мне) Тип
        // Поля" shows that single blanks inside a type do not cut it, and that an unknown type is
        // refused just like a blob.
        script.Message(QStringLiteral("Пока для полей этого типа -") + QString::fromUtf8(type) +
                       QStringLiteral("- построить выражение невозможно."));
        // No handler for the builder is queued here, since the refusal has to come before any
        // window opens.
        EXPECT_EQ(RunExpressionBuilder(*form, QStringLiteral("||b"), ExpressionUse::DesignerRow,
                                       nullptr, QStringLiteral("Pic      ") + QString::fromUtf8(type)),
                  std::nullopt);
    }
}

// ---- the date tools

enum class Asked { Answered, Cancelled, Nothing };

// One use of a date tool: the answer to its input box and the text or complaint that must follow.
struct DateCase {
    const char* what;
    // The index in ListBox4: 0 shifts a date, 1 counts days, 2 counts months, 3 gives a difference
    // as a date, 4 finds the last day of a month.
    int tool;
    Asked asked;
    // The parts are divided by "/". For tool 0 they are date, days, months and years:
    // 15.03.2024/-20/0/0 goes back 20 days over the leap day to 24.02.2024. Null when the box is
    // cancelled or never shown.
    const char* answer;
    // The whole memo afterwards, empty after a refusal. Day counts include both ends:
    // 28.02.2024/01.03.2024 gives 3, for 28 and 29 February and 1 March, and two equal dates give
    // 1.
    const char* inserted;
    const char* message = nullptr;  // a message box
    const char* error = nullptr;    // an error of the default display
};

void PrintTo(const DateCase& c, std::ostream* os) {
    *os << c.what;
}

// The builder opens with an empty memo for each case, so the memo's text is exactly what the tool
// inserted.
class DateTool : public BuilderTest, public ::testing::WithParamInterface<DateCase> {};

TEST_P(DateTool, InsertsItsResultAtTheCaret) {
    const DateCase& c = GetParam();
    script.Modal<TfDesExp>([this, &c](TfDesExp& b) {
        // The answers are queued inside the handler, after the builder has opened and in the order
        // the user meets them: first the input box, then a message or an error. Tools that ask
        // nothing get no queued answer.
        if (c.asked != Asked::Nothing)
            script.Input(vcl::Script::Any, c.asked == Asked::Answered
                                          ? std::optional(QString::fromUtf8(c.answer))
                                          : std::nullopt);
        if (c.message) script.Message(QString::fromUtf8(c.message));
        if (c.error) script.Error(QString::fromUtf8(c.error));
        b.ListBox4->SetItemIndex(c.tool);
        b.SpeedButton4->Click();
        EXPECT_EQ(b.Memo1->Text(), QString::fromUtf8(c.inserted));
        b.CancelBtn->Click();
    });
    // The returned text is not checked, because the handler leaves with CancelBtn; the comparison
    // of the memo is the test.
    RunExpressionBuilder(*form, {});
}

// Expected for results past either end of the calendar, and also for 2147483647 years, where
// adding to the year 2000 would no longer fit a 32-bit int.
const char* const kRange =
    "Получается дата вне пределов от 01.01.0001 до 31.12.9999. Измените числа, пожалуйста.";

// Months are added first and surplus days roll on: 31.01.2023 plus a month is 31 February, three
// days past the 28th, so 03.03.2023. In 10.11.2023/1/14/-1 month 11 + 14 = 25 is January two years
// on; one year back and one day on give 11.01.2024. The difference of 15.01.2020 and 10.03.2021 is
// 1 year, 1 month and 23 days, with 28 days borrowed from February; counted from 30.12.1899 that
// is 22.02.1901. February 1900 has 28 days, as 1900 is not divisible by 400.
INSTANTIATE_TEST_SUITE_P(
    Cases, DateTool,
    ::testing::Values(
        DateCase{"ShiftByDays", 0, Asked::Answered, "15.03.2024/-20/0/0", "24.02.2024"},
        DateCase{"MonthEndRollsOver", 0, Asked::Answered, "31.01.2023/0/1/0", "03.03.2023"},
        DateCase{"MonthEndRollsOverLeapYear", 0, Asked::Answered, "31.01.2024/0/1/0", "02.03.2024"},
        DateCase{"MonthsCarryIntoYears", 0, Asked::Answered, "10.11.2023/1/14/-1", "11.01.2024"},
        DateCase{"SlashesAroundAreDropped", 0, Asked::Answered, "//10.11.2023/0/0/1//",
                 "10.11.2024"},
        DateCase{"TooFewNumbers", 0, Asked::Answered, "31.01.2023/1/2", "", "Маловато циферок"},
        DateCase{"NoNumber", 0, Asked::Answered, "31.01.2023/x/2/3", "", nullptr,
                 " Введите нормальные числа, пожалуйста!"},
        DateCase{"PastTheLastYear", 0, Asked::Answered, "15.12.9999/20/0/0", "", kRange},
        DateCase{"BeforeTheFirstYear", 0, Asked::Answered, "01.01.2000/0/0/-2000", "", kRange},
        DateCase{"YearsBeyondAnyDate", 0, Asked::Answered, "01.01.2000/0/0/2147483647", "", kRange},
        DateCase{"DaysBetweenEqualDates", 1, Asked::Answered, "05.03.2024/05.03.2024", "1"},
        DateCase{"DaysBetweenInEitherOrder", 1, Asked::Answered, "10.01.2024/01.01.2024", "10"},
        DateCase{"DaysAcrossALeapDay", 1, Asked::Answered, "28.02.2024/01.03.2024", "3"},
        DateCase{"OneDateOnly", 1, Asked::Answered, "05.03.2024", "", nullptr,
                 "Введите нормальные даты, пожалуйста!"},
        DateCase{"NoDate", 1, Asked::Answered, "32.01.2024/01.02.2024", "", nullptr,
                 "Введите нормальные даты, пожалуйста!"},
        DateCase{"MonthsWithAPeriodUnderADecimalComma", 2, Asked::Answered,
                 "01.01.2023/10.03.2023", "2.50"},
        DateCase{"MonthsWhole", 2, Asked::Answered, "15.01.2023/15.03.2023", "2.00"},
        DateCase{"DifferenceOfEqualDatesIsDayZero", 3, Asked::Answered, "05.03.2024/05.03.2024",
                 "30.12.1899"},
        DateCase{"DifferenceBorrowsTheMonthBefore", 3, Asked::Answered, "15.01.2020/10.03.2021",
                 "22.02.1901"},
        DateCase{"LastDayOfALeapFebruary", 4, Asked::Answered, "15.02.2000", "29.02.2000"},
        DateCase{"LastDayOfFebruary1900", 4, Asked::Answered, "10.02.1900", "28.02.1900"},
        DateCase{"CancelInsertsNothing", 1, Asked::Cancelled, nullptr, ""},
        DateCase{"GapAsksNothing", 6, Asked::Nothing, nullptr, ""},
        DateCase{"BankingDaysAskNothing", 9, Asked::Nothing, nullptr, ""}),
    [](const auto& param) { return std::string(param.param.what); });

TEST_F(BuilderTest, TodayIsInsertedWithoutAQuestion) {
    FromRow(QStringLiteral("d = "), [](TfDesExp& b) {
        // No input answer is queued, because this tool inserts at once.
        b.ListBox4->SetItemIndex(5);
        b.SpeedButton4->Click();
        EXPECT_EQ(b.Memo1->Text(), QStringLiteral("d = ") + DateToStr(Date()));
        b.CancelBtn->Click();
    });
}

TEST_F(BuilderTest, EachToolAsksWithAnExampleToEdit) {
    const QString today = DateToStr(Date());
    const QString numbers = QStringLiteral("Замените в приведенном примере числа на нужные.");
    const QString dates = QStringLiteral("Замените в приведенном примере даты на нужные.");
    // The position in this array is the number of the tool, so a reordered ListBox4 needs the same
    // change here. Tools 1 to 3 share a caption and an offered text and differ in their prompts.
    const struct {
        QString caption, prompt, offered;
    } expected[] = {
        {numbers, QStringLiteral("Увеличить дату ") + today + QStringLiteral(" на /дней/мес/лет"),
         today + QStringLiteral("/0/0/0")},
        {dates, QStringLiteral("Количество дней между  - Дата1/Дата2 -"), today + u'/' + today},
        {dates, QStringLiteral("Количество месяцев между  - Дата1/Дата2 -"), today + u'/' + today},
        {dates, QStringLiteral("Разница во времени  - Дата1/Дата2 -"), today + u'/' + today},
        {QStringLiteral("Замените в приведенном примере дату на нужную."),
         QStringLiteral("Последний день месяца - Дата -"), today},
    };
    FromRow({}, [this, &expected](TfDesExp& b) {
        // Stops before tool 5, today's date, which shows no input box.
        for (int tool = 0; tool < 5; ++tool) {
            // The prompt is given with the queued answer, while the caption and the offered text
            // are read from the record of the box afterwards. Cancelling keeps the memo empty for
            // the next tool.
            script.Input(expected[tool].prompt, std::nullopt);
            b.ListBox4->SetItemIndex(tool);
            b.SpeedButton4->Click();
            const vcl::ShownBox& box = script.Shown().back();
            EXPECT_EQ(box.caption, expected[tool].caption) << tool;
            EXPECT_EQ(box.offered, expected[tool].offered) << tool;
        }
        b.CancelBtn->Click();
    });
}

// A system that writes "/" between the parts of a date: the tools read and
// offer dates with "." there, and insert them as the system writes them.
TEST_F(BuilderTest, DatesWrittenWithSlashesAreTypedWithDots) {
    // Takes the place of the fixture's Russian settings until this test ends.
    const rtl::ScopedFormatSettings english(testsettings::English());  // M/d/yyyy
    // The tools split an answer at "/", so a date written 1/31/2023 would fall apart into three
    // parts. With a period inside the date, "/" stays free to divide the parts; the order month,
    // day, year remains.
    const rtl::FormatSettings typed = [] {
        rtl::FormatSettings fs = testsettings::English();
        fs.DateSeparator = u'.';
        return fs;
    }();
    const QString today = DateToStr(Date(), typed);
    FromRow({}, [this, &today](TfDesExp& b) {
        // The month comes first here: 31 January plus one month rolls over to 3 March, which is
        // inserted as 3/3/2023 with the system's own separator.
        script.Input(vcl::Script::Any, QStringLiteral("1.31.2023/0/1/0"));
        b.ListBox4->SetItemIndex(0);
        b.SpeedButton4->Click();
        EXPECT_EQ(script.Shown().back().offered, today + QStringLiteral("/0/0/0"));
        EXPECT_EQ(b.Memo1->Text(), QStringLiteral("3/3/2023"));
        script.Input(vcl::Script::Any, QStringLiteral("1.1.2023/3.10.2023"));
        b.ListBox4->SetItemIndex(2);
        b.SpeedButton4->Click();
        // The second result follows the first without a blank, as the tools insert at the caret:
        // 3/3/2023 and then 2.50. The same two dates give 2.50 under the Russian settings too.
        EXPECT_EQ(b.Memo1->Text(), QStringLiteral("3/3/20232.50"));
        b.CancelBtn->Click();
    });
}

// ---- the parameter prompt's builder buttons

class PromptBuilderTest : public BuilderTest {
protected:
    // The three records become rows 0, 1 and 2 of the prompt: a string, an integer and a date,
    // each with a default that a test can recognize when the row is left alone.
    PromptBuilderTest() {
        PutUsedParams({UsedRecord(QStringLiteral("a"), QStringLiteral("Строка"),
                                  QStringLiteral("старое")),
                       UsedRecord(QStringLiteral("n"), QStringLiteral("Целое число (-+ 2147483647)"),
                                  QStringLiteral("1")),
                       UsedRecord(QStringLiteral("d"), QStringLiteral("Поле с датами"),
                                  QStringLiteral("01.01.2024"))});
    }
    // The controls of the rows are found by name, ED0 for the first row. The row must exist, since
    // the callers use the pointer at once.
    static TEdit* Edit(TF_In_Par& p, int row) {
        return dynamic_cast<TEdit*>(p.ScrollBox1->FindComponent(QStringLiteral("ED%1").arg(row)));
    }
    static TSpeedButton* Button(TF_In_Par& p, int row) {
        return dynamic_cast<TSpeedButton*>(
            p.ScrollBox1->FindComponent(QStringLiteral("BT%1").arg(row)));
    }
    // The builder of Row gets Typed into its memo and closes with OK.
    void Build(TF_In_Par& p, int row, const QString& typed) {
        // The text is captured by value because the handler runs later, during the click below.
        script.Modal<TfDesExp>([typed](TfDesExp& b) {
            b.Memo1->SetText(typed);
            b.OKBtn->Click();
        });
        Button(p, row)->Click();
    }
    // Prepares and binds a statement over the three parameters as a run does.
    void Bind() const {
        // The parameters appear in the order a, n, d, so their index in Params() equals their row
        // in the prompt. AskQueryParams shows the prompt, so its handler must be queued before
        // Bind is called.
        form->Query1->SQL().SetText(QStringLiteral(
            "SELECT * FROM \"orders.db\" WHERE Notes = :a AND OrderNo = :n AND Notes <> :d"));
        form->AskQueryParams();
    }
    QString Bound(int i) const { return form->Query1->Params()[i].AsString(); }
};

TEST_F(PromptBuilderTest, OnlyTypingAndTheDateToolsAreOfferedAndTheMemoStartsEmpty) {
    // Two windows are nested here: this handler works in the prompt and queues the inner one for
    // the builder before the row's button opens it.
    script.Modal<TF_In_Par>([this](TF_In_Par& p) {
        script.Modal<TfDesExp>([this](TfDesExp& b) {
            EXPECT_EQ(b.Memo1->Text(), QString());  // not the row's value
            for (const TListBox* list : {b.ListBox1, b.ListBox2, b.ListBox3})
                EXPECT_FALSE(list->Enabled());
            // A choice made anyway inserts nothing.
            b.ListBox1->SetItemIndex(0);
            b.ListBox2->SetItemIndex(0);
            b.ListBox3->SetItemIndex(0);
            for (TSpeedButton* button : {b.SpeedButton1, b.SpeedButton2, b.SpeedButton3})
                button->Click();
            EXPECT_EQ(b.Memo1->Text(), QString());
            EXPECT_TRUE(b.ListBox4->Enabled());
            // The tool's result passes through every step: inserted into the memo, taken over by
            // row 2 on OK and bound as the third parameter.
            script.Input(vcl::Script::Any, QStringLiteral("15.02.2000"));
            b.ListBox4->SetItemIndex(4);
            b.SpeedButton4->Click();
            b.OKBtn->Click();
        });
        Button(p, 2)->Click();
        p.OKBtn->Click();
    });
    Bind();
    EXPECT_EQ(Bound(2), QStringLiteral("29.02.2000"));
}

// The lines are joined by blanks, and no blank follows the last: the value
// is bound as it stands, so a number built in the builder stays a number.
TEST_F(PromptBuilderTest, BuiltValuesAreBoundAsTheirRowsType) {
    script.Modal<TF_In_Par>([this](TF_In_Par& p) {
        Build(p, 0, QStringLiteral("Мос\nква"));
        Build(p, 1, QStringLiteral("101"));
        EXPECT_EQ(Edit(p, 0)->Text(), QStringLiteral("Мос ква"));
        EXPECT_EQ(Edit(p, 1)->Text(), QStringLiteral("101"));
        p.OKBtn->Click();
    });
    Bind();
    EXPECT_EQ(Bound(0), QStringLiteral("Мос ква"));
    EXPECT_EQ(Bound(1), QStringLiteral("101"));
    // The builder was not opened for this row, so its default from the record is bound.
    EXPECT_EQ(Bound(2), QStringLiteral("01.01.2024"));
}

TEST_F(PromptBuilderTest, ExitOrAnEmptyMemoKeepsTheRowsValue) {
    script.Modal<TF_In_Par>([this](TF_In_Par& p) {
        // Closes the builder with Cancel straight away. The next step closes it with OK on an
        // empty memo, and neither may touch the row's text.
        script.Modal(QStringLiteral("fDesExp"), mrCancel);
        Button(p, 0)->Click();
        Build(p, 0, QString());
        EXPECT_EQ(Edit(p, 0)->Text(), QStringLiteral("старое"));
        p.OKBtn->Click();
    });
    Bind();
    EXPECT_EQ(Bound(0), QStringLiteral("старое"));
}

}  // namespace
}  // namespace designertest
