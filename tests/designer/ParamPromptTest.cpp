// The parameter prompt of a run and the binding of its values: the rows it
// builds from "Real Param", how a statement parameter finds its row, the
// conversion by type, and what stops a run.
#include <QTest>

#include "DesignerFixture.h"
#include "designer/In_Par.h"
#include "rtl/FormatSettings.h"
#include "vcl/Buttons.h"
#include "vcl/ExtCtrls.h"
#include "vcl/StdCtrls.h"

namespace designertest {
namespace {

// Drives the prompt through a scripted user and looks at the parameters of Query1 afterwards. A
// test writes the parameter records into the working file, queues the prompt's answer and any
// messages, and then calls Bind, or clicks RunBtn for a whole run. The prompt opens inside that
// call, so everything it needs has to be queued beforehand. Values, types and text codes come from
// the prompt's rows, while Param counts the places in the statement, so the two numberings are
// independent.
const QString kOrdersFrom = QStringLiteral("SELECT * FROM \"orders.db\" WHERE ");

// Controls are found by prefix and row number, so the edit of row 11 is ED11. The result is null
// when the name is missing or belongs to a control of another class, which tests use to show that
// a row does not exist.
template <class T>
T* RowControl(const TF_In_Par& prompt, const QString& prefix, int row) {
    return dynamic_cast<T*>(prompt.ScrollBox1->FindComponent(prefix + QString::number(row)));
}

class PromptTest : public DesignerTest {
protected:
    // The demo query loaded, so that statements prepare on DEMO.
    PromptTest() {
        // The working file has to be written before the click, which loads the query from it.
        PutDemoWorkFile();
        form->LastBtn->Click();
    }
    // The prompt comes; the user types Values into its rows (by row
    // number) and presses OK.
    void Answer(std::map<int, QString> values = {}) {
        // The values are moved into the closure because it runs later, when the prompt opens, and
        // Answer has returned by then.
        script.Modal<TF_In_Par>([values = std::move(values)](TF_In_Par& p) {
            for (const auto& [row, value] : values) {
                TEdit* edit = RowControl<TEdit>(p, QStringLiteral("ED"), row);
                // A failed ASSERT leaves just this closure, so OK is not pressed for a row that is
                // missing.
                ASSERT_NE(edit, nullptr) << row;
                edit->SetText(value);
            }
            p.OKBtn->Click();
        });
    }
    // Prepares and binds Statement as a run does.
    void Bind(const QString& statement) const {
        // The prompt opens within AskQueryParams, so Answer comes before Bind. Exceptions pass
        // through to the test.
        form->Query1->SQL().SetText(statement);
        form->AskQueryParams();
    }
    const TParam& Param(int i) const { return form->Query1->Params()[i]; }
    // Searches the components of the main form, where a prompt that it still owns would turn up.
    bool PromptReleased() const {
        for (int i = 0; i < form->ComponentCount(); ++i)
            if (dynamic_cast<TF_In_Par*>(form->Components(i))) return false;
        return true;
    }
    // As a member it is set before the constructor's body runs and lasts for the whole test. The
    // expected texts of dates and fractions, such as 14.03.1995 and 99.99, depend on it.
    rtl::ScopedFormatSettings settings{rtl::FormatSettings{}};  // "dd.mm.yyyy", "."
};

TEST_F(PromptTest, BuildsARowForEveryUsedParameterElevenAndMoreWithDistinctNames) {
    QStringList records;
    // Twelve records take the row numbers to two digits, where control names could clash. The last
    // one alone carries a text code, 3.
    for (int i = 0; i < 12; ++i)
        records << UsedRecord(QStringLiteral("p%1").arg(i), QStringLiteral("Строка"),
                              QStringLiteral("v%1").arg(i), i == 11 ? QStringLiteral("3") : "");
    PutUsedParams(records);
    script.Modal<TF_In_Par>([](TF_In_Par& p) {
        EXPECT_EQ(p.Caption(), QStringLiteral("В запросе обнаружены следующие параметры"));
        EXPECT_FALSE(p.BorderIcons());
        for (int row = 0; row < 12; ++row) {
            SCOPED_TRACE(row);
            TEdit* edit = RowControl<TEdit>(p, QStringLiteral("ED"), row);
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(edit->Text(), QStringLiteral("v%1").arg(row));
            EXPECT_EQ(RowControl<TLabel>(p, QStringLiteral("LB1"), row)->Caption(),
                      QStringLiteral("Строка"));
            // LB3 carries the text code of the row for the binding and stays invisible to the
            // user.
            EXPECT_FALSE(RowControl<TLabel>(p, QStringLiteral("LB3"), row)->Visible());
            ASSERT_NE(RowControl<TBevel>(p, QStringLiteral("B"), row), nullptr);
            auto* builder = RowControl<TSpeedButton>(p, QStringLiteral("BT"), row);
            ASSERT_NE(builder, nullptr);
            // The button refers to the edit of its own row through TagObject.
            EXPECT_EQ(builder->TagObject(), edit);
            EXPECT_TRUE(builder->Enabled());
        }
        EXPECT_EQ(RowControl<TLabel>(p, QStringLiteral("LB3"), 11)->Caption(), QStringLiteral("3"));
        // Row 0 sits ten points above the box's top, the others 45 apart below it.
        const int top = p.ScrollBox1->Top(), left = p.ScrollBox1->Left();
        const int width = p.ScrollBox1->Width();
        // From row 1 on, y is top + 45 * row: 45 for row 1 and 495 for row 11. Row 0 does not
        // follow this and has its own offset of -10.
        for (const auto& [row, y] : {std::pair{0, top - 10}, {1, top + 45}, {11, top + 495}}) {
            EXPECT_EQ(RowControl<TEdit>(p, QStringLiteral("ED"), row)->geometry().topLeft(),
                      QPoint(left + 20, y + 16));
            EXPECT_EQ(RowControl<TEdit>(p, QStringLiteral("ED"), row)->Width(), width - 193);
            EXPECT_EQ(RowControl<TBevel>(p, QStringLiteral("B"), row)->geometry(),
                      QRect(left, y + 6, width - 43, 39));
            EXPECT_EQ(RowControl<TSpeedButton>(p, QStringLiteral("BT"), row)->geometry().topLeft(),
                      QPoint(left + 370, y + 14));
        }
        p.OKBtn->Click();
    });
    // The statement has one place and the prompt twelve rows, so the row is found by name: place 0
    // takes row 11, and its code 3 turns v11 into %v11%.
    Bind(kOrdersFrom + QStringLiteral("Notes = :p11"));
    EXPECT_EQ(Param(0).AsString(), QStringLiteral("%v11%"));
    EXPECT_TRUE(PromptReleased());
}

TEST_F(PromptTest, ADamagedSectionBuildsNoMoreRowsThanItHoldsAndAMissingRecordAnEmptyOne) {
    TIniFile& file = *form->WorkFile;
    // The count claims 50000 records, but the test writes just Par1. The number of rows must
    // follow what the section really holds, not this count.
    file.WriteInteger(QStringLiteral("Real Param"), QStringLiteral("ParamCount"), 50000);
    file.WriteString(QStringLiteral("Real Param"), QStringLiteral("Par1"),
                     UsedRecord(QStringLiteral("b"), QStringLiteral("Строка")));
    script.Modal<TF_In_Par>([](TF_In_Par& p) {
        // Row 0 stands for the missing Par0 and row 1 for Par1. The missing record yields ERROR as
        // its code and an empty value instead of stopping the prompt.
        EXPECT_EQ(p.Rows().size(), 2u);
        EXPECT_EQ(RowControl<TLabel>(p, QStringLiteral("LB3"), 0)->Caption(),
                  QStringLiteral("ERROR"));
        EXPECT_EQ(RowControl<TEdit>(p, QStringLiteral("ED"), 0)->Text(), QString());
        EXPECT_EQ(RowControl<TEdit>(p, QStringLiteral("ED"), 2), nullptr);
        p.OKBtn->Click();
    });
    Bind(kOrdersFrom + QStringLiteral("Notes = :b"));
    EXPECT_EQ(Param(0).AsString(), QString());
}

TEST_F(PromptTest, AStatementWithoutParametersAsksNothing) {
    PutUsedParams({UsedRecord(QStringLiteral("a"), QStringLiteral("Строка"))});
    // No answer is queued, since no prompt may open here even though a record exists. The
    // statement is still prepared, but AskQueryParams alone does not connect the grid's data
    // source.
    Bind(QStringLiteral("SELECT * FROM \"orders.db\""));
    EXPECT_TRUE(form->Query1->Prepared());
    EXPECT_EQ(form->DataSource1->DataSet(), nullptr);
}

// One row of the prompt and what its parameter must hold afterwards. The type is the exact text
// stored in the record, and the subgroup is the code that places the percent signs in text values.
struct BindCase {
    // Becomes part of the test's name, so it must be unique within the suite and made of ASCII
    // letters, digits or underscores.
    const char* what;
    const char* type;
    const char* subgroup;
    const char* value;
    const char* bound;  // as text
    TFieldType dataType;
};

// GoogleTest finds this by the argument's namespace, so it has to stay beside the struct. Without
// it a failure would print the raw bytes of the case.
void PrintTo(const BindCase& c, std::ostream* os) {
    *os << c.what;
}

class Binding : public PromptTest, public ::testing::WithParamInterface<BindCase> {};

TEST_P(Binding, ConvertsTheValueByTheRowsType) {
    const BindCase& c = GetParam();
    PutUsedParams({UsedRecord(QStringLiteral("v"), QString::fromUtf8(c.type), QString(),
                              QString::fromUtf8(c.subgroup))});
    Answer({{0, QString::fromUtf8(c.value)}});
    Bind(kOrdersFrom + QStringLiteral("Notes = :v"));
    // Checked apart from the text, because a bound value may be empty, as in StringUnknownCode,
    // and an empty text alone would not prove a binding.
    ASSERT_TRUE(Param(0).Bound());
    EXPECT_EQ(Param(0).AsString(), QString::fromUtf8(c.bound));
    EXPECT_EQ(Param(0).DataType(), c.dataType);
}

// For text types, code 1 gives abc%, 2 gives %abc, 3 gives %abc%, an empty code leaves abc as it
// is, and an unknown code binds an empty string. Other types ignore the code, so -7 with code 3
// stays -7. The integer cases sit on the limits of their types; -32768 is accepted although the
// type's text names 32767. BCD keeps four decimals, so 1.23456 becomes 1.2346. An empty logical
// value binds as False.
INSTANTIATE_TEST_SUITE_P(
    Types, Binding,
    ::testing::Values(
        BindCase{"String", "Строка", "", "abc", "abc", ftString},
        BindCase{"StringPrefix", "Строка", "1", "abc", "abc%", ftString},
        BindCase{"StringSuffix", "Строка", "2", "abc", "%abc", ftString},
        BindCase{"StringPart", "Строка", "3", "abc", "%abc%", ftString},
        BindCase{"StringUnknownCode", "Строка", "ERROR", "abc", "", ftString},
        BindCase{"Memo", "Поле Мемо", "3", "abc", "%abc%", ftString},
        BindCase{"FormattedMemo", "Поле Формат. мемо", "1", "abc", "abc%", ftString},
        BindCase{"NumbersIgnoreTheCode", "Целое число (-+ 2147483647)", "3", "-7", "-7", ftInteger},
        BindCase{"SmallIntLowest", "Короткое целое число (-+ 32767)", "", "-32768", "-32768",
                 ftSmallint},
        BindCase{"IntegerHighest", "Целое число (-+ 2147483647)", "", "2147483647", "2147483647",
                 ftInteger},
        BindCase{"Word", "Целое положительное число (65535)", "", "12", "12", ftWord},
        BindCase{"WordHighest", "Целое положительное число (65535)", "", "65535", "65535", ftWord},
        BindCase{"Counter", "Поле счётчика (Paradox)", "", "7", "7", ftInteger},
        BindCase{"Float", "Любое число", "", "1.5E2", "150", ftFloat},
        BindCase{"Money", "Денежное поле", "", "99.99", "99.99", ftCurrency},
        BindCase{"BcdRounded", "Поле BCD", "", "1.23456", "1.2346", ftBCD},
        BindCase{"Date", "Поле с датами", "", "14.03.1995", "14.03.1995", ftDate},
        BindCase{"Time", "Поле со временем", "", "13:45:10", "13:45:10", ftTime},
        BindCase{"DateTime", "Поле с датой и временем", "", "14.03.1995 13:45:10",
                 "14.03.1995 13:45:10", ftDateTime},
        BindCase{"LogicalDa", "Логическое поле", "", "да", "True", ftBoolean},
        BindCase{"LogicalYes", "Логическое поле", "", "Yes", "True", ftBoolean},
        BindCase{"LogicalT", "Логическое поле", "", "t", "True", ftBoolean},
        BindCase{"LogicalOne", "Логическое поле", "", "1", "True", ftBoolean},
        BindCase{"LogicalIstina", "Логическое поле", "", "истина", "True", ftBoolean},
        BindCase{"LogicalEmpty", "Логическое поле", "", "", "False", ftBoolean},
        BindCase{"LogicalZero", "Логическое поле", "", "0", "False", ftBoolean},
        BindCase{"LogicalNet", "Логическое поле", "", "нет", "False", ftBoolean}),
    [](const auto& param) { return std::string(param.param.what); });

TEST_F(PromptTest, NumbersUseTheSystemsDecimalSeparator) {
    rtl::FormatSettings comma;
    comma.DecimalSeparator = u',';
    // Overrides the fixture's settings for this test; being local, it is destroyed before the
    // fixture's own member.
    const rtl::ScopedFormatSettings pinned(comma);
    PutUsedParams({UsedRecord(QStringLiteral("v"), QStringLiteral("Поле BCD"))});
    Answer({{0, QStringLiteral("1,23456")}});
    Bind(kOrdersFrom + QStringLiteral("Notes = :v"));
    // Reads the stored double and not its text, so the separator matters for the input alone.
    // std::get throws if the value has another type.
    EXPECT_DOUBLE_EQ(std::get<double>(Param(0).Value()), 1.2346);
}

struct RefusedCase {
    const char* what;
    const char* type;
    const char* value;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.what;
}

class RefusedValue : public PromptTest, public ::testing::WithParamInterface<RefusedCase> {};

// The conversion error goes to the caller, the parameters before the bad
// one bound, and the prompt is gone.
TEST_P(RefusedValue, RaisesTheConversionErrorAndReleasesThePrompt) {
    const RefusedCase& c = GetParam();
    PutUsedParams({UsedRecord(QStringLiteral("a"), QStringLiteral("Строка")),
                   UsedRecord(QStringLiteral("v"), QString::fromUtf8(c.type))});
    Answer({{0, QStringLiteral("x")}, {1, QString::fromUtf8(c.value)}});
    // Bind is not used here, so that EXPECT_THROW covers the asking and binding alone and not the
    // setting of the text.
    form->Query1->SQL().SetText(kOrdersFrom + QStringLiteral("Notes = :a AND OrderNo = :v"));
    EXPECT_THROW(form->AskQueryParams(), EConvertError);
    // Places are bound in the order of the statement: :a has its value before :v fails, and it is
    // not undone.
    EXPECT_TRUE(Param(0).Bound());
    EXPECT_FALSE(Param(1).Bound());
    EXPECT_TRUE(PromptReleased());
}

// The integer cases lie one step outside the limits accepted in the Types suite: 2147483648,
// 32768, -32769, -1 and 65536. The value 1,5 fails because the fixture's separator is a point, and
// 31.02.2024 because February has no such day. An empty counter is refused, unlike an empty
// logical value.
INSTANTIATE_TEST_SUITE_P(
    Values, RefusedValue,
    ::testing::Values(RefusedCase{"NoInteger", "Целое число (-+ 2147483647)", "abc"},
                      RefusedCase{"IntegerBeyond32Bits", "Целое число (-+ 2147483647)",
                                  "2147483648"},
                      RefusedCase{"SmallIntTooBig", "Короткое целое число (-+ 32767)", "32768"},
                      RefusedCase{"SmallIntTooSmall", "Короткое целое число (-+ 32767)", "-32769"},
                      RefusedCase{"WordNegative", "Целое положительное число (65535)", "-1"},
                      RefusedCase{"WordTooBig", "Целое положительное число (65535)", "65536"},
                      RefusedCase{"WordFraction", "Целое положительное число (65535)", "1.5"},
                      RefusedCase{"CounterEmpty", "Поле счётчика (Paradox)", ""},
                      RefusedCase{"FloatOtherSeparator", "Любое число", "1,5"},
                      RefusedCase{"Money", "Денежное поле", "рубль"},
                      RefusedCase{"Bcd", "Поле BCD", "1.2.3"},
                      RefusedCase{"Date", "Поле с датами", "31.02.2024"},
                      RefusedCase{"Time", "Поле со временем", "25:00"},
                      RefusedCase{"DateTime", "Поле с датой и временем", "вчера"}),
    [](const auto& param) { return std::string(param.param.what); });

TEST_F(PromptTest, UnsupportedTypesAreSaidOncePerPlaceAndLeftUnbound) {
    PutUsedParams({UsedRecord(QStringLiteral("b"), QStringLiteral("Поле Блоб")),
                   UsedRecord(QStringLiteral("u"), QStringLiteral("Незнакомый (мне) Тип Поля")),
                   UsedRecord(QStringLiteral("s"), QStringLiteral("Строка"), QStringLiteral("x"))});
    Answer();
    const auto said = [](const char* type) {
        return QStringLiteral("Пока для полей этого типа -") + QString::fromUtf8(type) +
               QStringLiteral(
                   "- применение переменных параметров невозможно. Уберите в "
                   "конструкторе запросов.");
    };
    // The messages follow the places in the statement, not the rows: b, u, then b again for its
    // second place. :s between them gives no message, and binding goes on after each one.
    script.Message(said("Поле Блоб"))
        .Message(said("Незнакомый (мне) Тип Поля"))
        .Message(said("Поле Блоб"));
    Bind(kOrdersFrom + QStringLiteral("Notes = :b AND Notes = :u AND Notes = :s AND Notes = :b"));
    EXPECT_FALSE(Param(0).Bound());
    EXPECT_FALSE(Param(1).Bound());
    EXPECT_EQ(Param(2).AsString(), QStringLiteral("x"));
    EXPECT_FALSE(Param(3).Bound());
}

TEST_F(PromptTest, ATypeTextOutsideTheTableBindsNothingAndSaysNothing) {
    // The type text is compared exactly: a lower-case first letter or a trailing space is enough
    // to miss. No message is queued, as none may appear.
    for (const QString& type : {QString(), QStringLiteral("строка"), QStringLiteral("Строка ")}) {
        SCOPED_TRACE(type.toStdString());
        PutUsedParams({UsedRecord(QStringLiteral("v"), type, QStringLiteral("x"))});
        Answer();
        Bind(kOrdersFrom + QStringLiteral("Notes = :v"));
        EXPECT_FALSE(Param(0).Bound());
    }
}

TEST_F(PromptTest, EachPlaceTakesTheRowOfItsExactNameElseOfItsNameInAnyCase) {
    PutUsedParams(
        {UsedRecord(QStringLiteral("NUM"), QStringLiteral("Строка"), QStringLiteral("1")),
         UsedRecord(QStringLiteral("num"), QStringLiteral("Строка"), QStringLiteral("2")),
         UsedRecord(QStringLiteral("Город"), QStringLiteral("Строка"), QStringLiteral("3"))});
    Answer();
    // An exact name wins, so :num gets 2 and :NUM gets 1. :Num matches neither exactly and takes
    // the first row that fits in any case, which is 1. :ГОРОД finds Город in the same way, and
    // :other has no row. A repeated name has its own parameter at each place.
    Bind(kOrdersFrom +
         QStringLiteral("Notes = :num AND Notes = :NUM AND Notes = :Num AND Notes = :ГОРОД AND "
                        "Notes = :num AND Notes = :other"));
    QStringList bound;
    for (int i = 0; i < 5; ++i) bound << Param(i).AsString();
    EXPECT_EQ(bound, QStringList({"2", "1", "1", "3", "2"}));
    EXPECT_FALSE(Param(5).Bound());
}

TEST_F(PromptTest, APromptClosedWithoutOkBindsNothing) {
    PutUsedParams({UsedRecord(QStringLiteral("v"), QStringLiteral("Строка"), QStringLiteral("x"))});
    // The stored value x is not used either: without OK, nothing from the rows reaches the query,
    // and the call returns without an exception.
    script.Modal(QStringLiteral("F_In_Par"), mrCancel);
    Bind(kOrdersFrom + QStringLiteral("Notes = :v"));
    EXPECT_FALSE(Param(0).Bound());
    EXPECT_TRUE(PromptReleased());
}

// The whole run on the demo query: typed in the editor, and stored.
class PromptRun : public PromptTest {
protected:
    // The window and Memo1 must be visible to take the focus, by which the run tests choose the
    // statement: Memo1 for the typed text, DBGrid1 for the one in SQLText.
    PromptRun() {
        form->Show();
        form->Memo1->SetVisible(true);
    }
    // A query that is not open gives an empty list, so a run that was stopped can be checked too.
    // The walk leaves the cursor at the end.
    QList<qint64> OrderNumbers() const {
        QList<qint64> numbers;
        if (!form->Query1->Active()) return numbers;
        for (form->Query1->First(); !form->Query1->Eof(); form->Query1->Next())
            numbers << form->Query1->FieldByName(QStringLiteral("OrderNo")).AsInteger();
        return numbers;
    }
};

TEST_F(PromptRun, ATypedStatementTakesTheRowsOfTheStatementGeneratedLast) {
    // The records stand in the opposite order to the places in the typed text, so a match by
    // position would give Pick to the number. Code 1 makes the note's value Pick%, and together
    // with OrderNo >= 100 this leaves order 101.
    PutUsedParams({UsedRecord(QStringLiteral("От"), QStringLiteral("Целое число (-+ 2147483647)"),
                              QStringLiteral("100")),
                   UsedRecord(QStringLiteral("Заметка"), QStringLiteral("Строка"),
                              QStringLiteral("Pick"), QStringLiteral("1"))});
    form->Memo1->SetText(QStringLiteral(
        "SELECT OrderNo FROM \"orders.db\" WHERE Notes LIKE :Заметка AND OrderNo >= :От"));
    form->Memo1->SetFocus();
    Answer();
    form->RunBtn->Click();
    EXPECT_EQ(OrderNumbers(), QList<qint64>{101});
    EXPECT_EQ(form->DataSource1->DataSet(), form->Query1.get());
}

TEST_F(PromptRun, AStoredStatementRunsWithTheValuesAndABadOneLeavesTheGridEmpty) {
    form->SQLText = QStringLiteral(
        "SELECT orders_db_1.\"OrderNo\"  From \"orders.db\" orders_db_1 Where "
        "((orders_db_1.\"OrderNo\" >= :НачНомер))");
    PutUsedParams(
        {UsedRecord(QStringLiteral("НачНомер"), QStringLiteral("Целое число (-+ 2147483647)"),
                    QStringLiteral("100"))});
    form->DBGrid1->SetFocus();
    // The typed 101 replaces the stored default of 100 for this run.
    Answer({{0, QStringLiteral("101")}});
    form->RunBtn->Click();
    EXPECT_EQ(OrderNumbers(), QList<qint64>{101});

    Answer({{0, QStringLiteral("сто")}});
    // Started from the button, the conversion error ends up as an error box, whereas a direct call
    // of AskQueryParams throws it to the caller.
    script.Error(QStringLiteral("'сто' is not a valid integer value"));
    form->RunBtn->Click();
    // The first run had left its rows in place, so this shows that a failed run also takes the
    // earlier result away.
    EXPECT_EQ(form->DataSource1->DataSet(), nullptr);
    EXPECT_FALSE(form->Query1->Active());
    EXPECT_TRUE(PromptReleased());
}

}  // namespace
}  // namespace designertest
