// The expression builder: its lists, the insert buttons, the date tools and
// the round trips of the designer's rows and the parameter prompt's values.
#include "designer/DesExp.h"

#include <QApplication>
#include <QStyle>
#include <algorithm>
#include <array>

#include "pack/DateUtil.h"
#include "rtl/Convert.h"
#include "rtl/Exceptions.h"
#include "vcl/Dialogs.h"
#include "workspace/Glv.h"
#include "workspace/SlashList.h"
#include "workspace/TextHelpers.h"

namespace {

struct Piece {
    const char* caption;
    const char* text;  // inserted; starts and ends with one blank
};

// The placeholder of a template is its text from "<" to ">": appended, it
// is left selected so that typing replaces it.
constexpr std::array<Piece, 20> kTemplates = {{
    {"Сумма(<Числовое Поле>)", " SUM(<Числовое Поле>) "},
    {"Сумма для неповторяющихся((<Числовое Поле>)", " SUM(DISTINCT <Числовое Поле>) "},
    {"Количество(<Все>)", " COUNT(*) "},
    {"Количество(<Любое Поле>)", " COUNT(<Поле>) "},
    {"Количество для неповторяющихся(<Любое Поле>)", " COUNT(DISTINCT <Поле>) "},
    {"Среднее(<Числовое Поле>)", " AVG(<Числовое Поле>) "},
    {"Среднее для неповторяющихся(<Числовое Поле>)", " AVG(DISTINCT <Числовое Поле>) "},
    {"Максимальное значение(<Числовое Поле>)", " MAX(<Числовое Поле>) "},
    {"Минимальное значение(<Числовое Поле>)", " MIN(<Числовое Поле>) "},
    {"Извлечь Год( из <Дата>)", " EXTRACT(YEAR FROM <Поле Даты>) "},
    {"Извлечь Месяц( из <Дата>)", " EXTRACT(MONTH FROM <Поле Даты>) "},
    {"Извлечь День( из <Дата>)", " EXTRACT(DAY FROM <Поле Даты>) "},
    {"Извлечь Час( из <Дата>)", " EXTRACT(HOUR FROM <Поле Времени>) "},
    {"Извлечь Минуты( из <Дата>)", " EXTRACT(MINUTE FROM <Поле Времени>) "},
    {"Извлечь Секунды( из <Дата>)", " EXTRACT(SECOND FROM <Поле Времени>) "},
    {"Верхний Регистр(<Строка>)", " UPPER() "},
    {"Нижний Регистр(<Строка>)", " LOWER() "},
    {"Убрать Пробелы(<Строка>)", " TRIM() "},
    {"Сложить строки <стр>||<стр>", " || "},
    {"Извлечь символы(Строка с N сколько N)", " SUBSTRING(<Поле> FROM n1 FOR n2) "},
}};

constexpr std::array<Piece, 10> kOperators = {{
    {"сложить", " + "},
    {"вычесть", " - "},
    {"умножить", " * "},
    {"разделить", " / "},
    {"больше", " > "},
    {"меньше", " < "},
    {"не равно", " <> "},
    {"Не", " NOT "},
    {"И", " AND "},
    {"Или", " OR "},
}};

enum DateTool { kShiftDate, kDaysBetween, kMonthsBetween, kDifference, kMonthEnd, kToday };

// Entries 6 and 7 are gaps, and the banking-day entries have no tool behind
// them: choosing them does nothing.
constexpr std::array<const char*, 10> kDateTools = {
    "Увеличить(Уменьшить) дату на (Дата/Количество  дней/месяцы/годы)=Дата",
    "Количество дней между (Начальная Дата/Конечная Дата)=Целое Число",
    "Количество месяцев между (Начальная Дата/Конечная Дата)=Целое Число",
    "Определить разницу между датами (Начальная Дата/Конечная Дата)=Дата",
    "Последний день месяца (Дата)=Дата",
    "ТекущаяДата()",
    "",
    "",
    "(ДобавитьБанковскиеДни(<Дата>;<Количество дней>)",
    "РазницаВБанковскихДнях(<Начальная Дата>;<Конечная Дата>))",
};

// What a date tool asks, with the example the user edits.
struct Question {
    QString caption;
    QString prompt;
    QString value;
};

Question QuestionOf(int tool, const QString& today) {
    const QString numbers = QStringLiteral("Замените в приведенном примере числа на нужные.");
    const QString dates = QStringLiteral("Замените в приведенном примере даты на нужные.");
    const QString twoDates = today + u'/' + today;
    switch (tool) {
    case kShiftDate:
        return {numbers, QStringLiteral("Увеличить дату ") + today + QStringLiteral(" на /дней/мес/лет"),
                today + QStringLiteral("/0/0/0")};
    case kDaysBetween:
        return {dates, QStringLiteral("Количество дней между  - Дата1/Дата2 -"), twoDates};
    case kMonthsBetween:
        return {dates, QStringLiteral("Количество месяцев между  - Дата1/Дата2 -"), twoDates};
    case kDifference:
        return {dates, QStringLiteral("Разница во времени  - Дата1/Дата2 -"), twoDates};
    default:
        return {QStringLiteral("Замените в приведенном примере дату на нужную."),
                QStringLiteral("Последний день месяца - Дата -"), today};
    }
}

// A computed date the date type cannot hold.
class EDateRange : public Exception {
public:
    explicit EDateRange(const rtl::FormatSettings& fs)
        : Exception(QStringLiteral("Получается дата вне пределов от ") +
                    DateToStr(EncodeDate(1, 1, 1), fs) + QStringLiteral(" до ") +
                    DateToStr(EncodeDate(9999, 12, 31), fs) +
                    QStringLiteral(". Измените числа, пожалуйста.")) {}
};

// The tools' lists are split at "/": where the system writes "/" between the
// parts of a date too, the dates the user types are read, and offered, with
// "." in its place.
rtl::FormatSettings TypedDateSettings(rtl::FormatSettings fs) {
    if (fs.DateSeparator == u'/') fs.DateSeparator = u'.';
    return fs;
}

QString DateText(TDateTime value, const rtl::FormatSettings& fs) {
    if (value < EncodeDate(1, 1, 1) || value >= EncodeDate(9999, 12, 31) + 1) throw EDateRange(fs);
    return DateToStr(value, fs);
}

// The date shifted by months and years, then by days; the month and year
// arithmetic refuses years the date type lacks.
TDateTime ShiftedDate(TDateTime date, int days, int months, int years,
                      const rtl::FormatSettings& fs) {
    try {
        return pack::IncDate(date, days, months, years);
    } catch (const EConvertError&) {
        throw EDateRange(fs);
    }
}

// The result of a date tool for the checked text of the user, its parts
// between "/" as the tool asked for them: dates are read as Typed writes
// them and come out as Output does, the settings the statement's dialect
// reads them by.
QString DateToolResult(int tool, const QStringList& parts, const rtl::FormatSettings& typed,
                       const rtl::FormatSettings& output) {
    const auto date = [&](int i) { return StrToDate(parts[i], typed); };
    switch (tool) {
    case kShiftDate:
        return DateText(ShiftedDate(date(0), StrToInt(parts[1]), StrToInt(parts[2]),
                                    StrToInt(parts[3]), output),
                        output);
    case kDaysBetween:
        return QString::number(pack::DaysInPeriod(date(0), date(1)));
    case kMonthsBetween:
        // A number of the statement's dialect, not of the user's locale.
        return QString::number(pack::MonthsBetween(date(0), date(1)), 'f', 2);
    case kDifference: {
        int days = 0, months = 0, years = 0;
        pack::DateDiff(date(0), date(1), days, months, years);
        return DateText(ShiftedDate(0, days, months, years, output), output);
    }
    default:
        return DateText(LastDayOfMonth(date(0)), output);
    }
}

// How many numbered entries a section's count may promise: no more than
// the keys the section holds besides the count itself, so that a damaged
// count cannot make the lists read on and on.
int HeldCount(const TIniFile& file, const QString& section, const QString& countKey,
              int defaultCount) {
    TStringList keys;
    file.ReadSection(section, keys);
    const int held = keys.Count() - (keys.IndexOf(countKey) >= 0 ? 1 : 0);
    return std::clamp(file.ReadInteger(section, countKey, defaultCount), 0, held);
}

void SetButton(TSpeedButton& button, QStyle::StandardPixmap glyph, const QString& caption,
               const QString& hint) {
    button.SetGlyph(QApplication::style()->standardIcon(glyph));
    button.SetCaption(caption);
    button.SetHint(hint);
    button.setToolButtonStyle(caption.isEmpty() ? Qt::ToolButtonIconOnly
                                                : Qt::ToolButtonTextBesideIcon);
}

}  // namespace

TfDesExp::TfDesExp(TComponent* owner, TForm1& main) : TForm(owner), main_(main) {
    setupUi(this);
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    Loaded();
}

void TfDesExp::FormCreate() {
    SetButton(*SpeedButton1, QStyle::SP_ArrowDown, QStringLiteral("Вставить"),
              QStringLiteral("Вставить выбранное поле или параметр в условие"));
    SetButton(*SpeedButton2, QStyle::SP_ArrowDown, QStringLiteral("Добавить"),
              QStringLiteral("Добавить выбранную функцию новой строкой"));
    SetButton(*SpeedButton3, QStyle::SP_ArrowDown, QStringLiteral("Вставить"),
              QStringLiteral("Вставить выбранный оператор в условие"));
    SetButton(*SpeedButton4, QStyle::SP_ArrowUp, QString(),
              QStringLiteral("Вычислить и вставить в условие"));
    SpeedButton1->OnClick = [this](TComponent* sender) { SpeedButton1Click(sender); };
    SpeedButton2->OnClick = [this](TComponent* sender) { SpeedButton2Click(sender); };
    SpeedButton3->OnClick = [this](TComponent* sender) { SpeedButton3Click(sender); };
    SpeedButton4->OnClick = [this](TComponent* sender) { SpeedButton4Click(sender); };

    FillReferences();
    for (const Piece& piece : kTemplates) ListBox2->Items().Add(QString::fromUtf8(piece.caption));
    for (const Piece& piece : kOperators) {
        ListBox3->Items().Add(QString::fromUtf8(piece.caption));
        ListBox3->item(ListBox3->count() - 1)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    for (const char* tool : kDateTools) ListBox4->Items().Add(QString::fromUtf8(tool));
    main_.ResizeBox(*ListBox1);
    main_.ResizeBox(*ListBox2);
}

void TfDesExp::FillReferences() {
    ListBox1->Items().Clear();
    if (!main_.WorkFile) return;
    const TIniFile& file = *main_.WorkFile;
    const int tables = file.ReadInteger(QStringLiteral("Table Count"), QStringLiteral("Count"), 0);
    // A count beyond the main window's table slots ends at the last slot.
    for (int i = 1; i <= tables; ++i) {
        const TTable* table = main_.TableSlot(i);
        if (!table) break;
        const QString& section = table->TableName();
        const int clones = HeldCount(file, section, QStringLiteral("0"), 1);
        for (int j = 1; j <= clones; ++j) {
            const QString clone =
                file.ReadString(section, QString::number(j), QStringLiteral("Error"));
            for (int f = 0; f < table->FieldCount(); ++f)
                ListBox1->Items().Add(clone + u'.' + main_.QuoteChar +
                                      table->Fields(f)->FieldName() + main_.QuoteChar);
        }
    }
    const QString library = QStringLiteral("Parameters");
    const QString separator = QStringLiteral("\\\\");
    const int params = HeldCount(file, library, QStringLiteral("ParamCount"), 0);
    for (int i = 0; i < params; ++i) {
        const QString record =
            file.ReadString(library, QStringLiteral("Par%1").arg(i), QStringLiteral("ERROR"));
        ListBox1->Items().Add(separator + TextBefore(record, separator) + separator);
    }
}

void TfDesExp::DisableLists() {
    for (TListBox* list : {ListBox1, ListBox2, ListBox3}) list->SetEnabled(false);
}

QString TfDesExp::JoinedLines() const {
    QString joined;
    const TStrings& lines = Memo1->Lines();
    for (int i = 0; i < lines.Count(); ++i) joined += lines[i] + u' ';
    return joined;
}

void TfDesExp::Insert(const QString& text) {
    Memo1->SetSelText(text);
    Memo1->SetFocus();
}

void TfDesExp::SpeedButton1Click(TComponent*) {
    // A disabled list keeps its selection but offers nothing.
    if (ListBox1->Enabled() && ListBox1->ItemIndex() >= 0)
        Insert(ListBox1->Items()[ListBox1->ItemIndex()]);
}

void TfDesExp::SpeedButton2Click(TComponent*) {
    const int index = ListBox2->ItemIndex();
    if (!ListBox2->Enabled() || index < 0) return;
    const QString text = QString::fromUtf8(kTemplates[static_cast<size_t>(index)].text);
    Memo1->Lines().Add(text);
    // The new line is the memo's last: it ends the text.
    const int lineStart = static_cast<int>(Memo1->Text().size() - text.size());
    const qsizetype open = text.indexOf(u'<');
    if (open >= 0) {
        Memo1->SetSelStart(lineStart + static_cast<int>(open));
        Memo1->SetSelLength(static_cast<int>(text.indexOf(u'>') - open + 1));
    } else {
        Memo1->SetSelStart(static_cast<int>(Memo1->Text().size()));
    }
    Memo1->SetFocus();
}

void TfDesExp::SpeedButton3Click(TComponent*) {
    const int index = ListBox3->ItemIndex();
    if (ListBox3->Enabled() && index >= 0)
        Insert(QString::fromUtf8(kOperators[static_cast<size_t>(index)].text));
}

void TfDesExp::SpeedButton4Click(TComponent*) {
    const int tool = ListBox4->ItemIndex();
    if (tool < 0 || tool > kToday) return;
    const rtl::FormatSettings output = rtl::DefaultFormatSettings();
    if (tool == kToday) {
        Insert(DateToStr(Date(), output));
        return;
    }
    const rtl::FormatSettings typed = TypedDateSettings(output);
    const Question question = QuestionOf(tool, DateToStr(Date(), typed));
    QString text = question.value;
    if (!InputQuery(question.caption, question.prompt, text)) return;
    text = TrimLeadingChar(text, u'/');
    text = ReverseString(TrimLeadingChar(ReverseString(text), u'/'));
    const bool fits = tool == kShiftDate  ? CheckSlashList(0, 1, text, typed)
                      : tool == kMonthEnd ? CheckSlashList(0, -1, text + u'/', typed)
                                          : CheckSlashList(0, -1, text, typed);
    if (!fits) return;
    QString result;
    try {
        result = DateToolResult(tool, text.split(u'/'), typed, output);
    } catch (const EDateRange& e) {
        ShowMessage(e.Message());
        return;
    }
    Insert(result);
}

namespace designer {

namespace {

const QString kMarker = QStringLiteral("||");

// The field types whose values the builder cannot make.
bool BuilderRefuses(const QString& typeName) {
    static const QStringList refused = {
        QStringLiteral("Поле Байтовое"),          QStringLiteral("Поле Байтовых Переменных"),
        QStringLiteral("Поле Блоб"),              QStringLiteral("Поле Графики"),
        QStringLiteral("Поле Оле связи (Paradox)"), QStringLiteral("Поле Оле связи (DBase)"),
        QStringLiteral("Поле Бинарное"),          QStringLiteral("Незнакомый (мне) Тип Поля")};
    return refused.contains(typeName);
}

}  // namespace

std::optional<QString> RunExpressionBuilder(TForm1& main, const QString& text, ExpressionUse use,
                                            TComponent* owner, const QString& rowCaption) {
    const bool prompt = use == ExpressionUse::PromptRow;
    // A field row's label is the field's name, six blanks and its type name.
    const QString typeName = TextAfter(rowCaption, QStringLiteral("      "));
    if (!prompt && BuilderRefuses(typeName)) {
        ShowMessage(QStringLiteral("Пока для полей этого типа -") + typeName +
                    QStringLiteral("- построить выражение невозможно."));
        return std::nullopt;
    }
    // The marker is a condition value's: a calculated expression never gets
    // one, so a "||" there joins strings and the whole text is the expression.
    const bool calculated = rowCaption.contains(QStringLiteral("Вычисляемое"));
    const QString marker = prompt || calculated ? QString() : kMarker;

    const auto builder = MakeComponent<TfDesExp>(owner ? owner : &main, main);
    if (prompt) {
        builder->DisableLists();
    } else {
        if (!rowCaption.isEmpty())
            builder->SetCaption(QStringLiteral("Построитель выражений для   ") + rowCaption);
        builder->Memo1->SetText(calculated ? text : TextAfter(text, kMarker));
        // What the user picks first goes after the text, not before it.
        builder->Memo1->SetSelStart(static_cast<int>(builder->Memo1->Text().size()));
    }
    if (builder->ShowModal() != mrOk || builder->Memo1->Text().isEmpty()) return std::nullopt;
    QString joined = builder->JoinedLines();
    // A statement's text takes the blank after its last line in its stride;
    // a value is bound as it stands, and "101 " is no number.
    if (prompt) joined.chop(1);
    return marker + joined;
}

}  // namespace designer
