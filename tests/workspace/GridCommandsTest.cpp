// The result grid's popup commands on real results of the demo tables: when
// the popup opens, what it enables, the prompts answered with a valid value,
// an invalid one and Cancel, the colouring of rows by a field, and the two
// width fits with the worked widths.
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>

#include "RunFixture.h"
#include "db/Field.h"
#include "vcl/Dialogs.h"

namespace runtest {
namespace {

// Runs the result grid's menu items against live query results and reads the effect back from the
// grid, its columns and the query's fields. A typical test shows a statement, selects a field,
// queues the user's answers in the script and then clicks, because a prompt opens inside Click()
// and takes the next queued answer. The boxes that came up stay in script.Shown() in order, which
// is how captions and offered values are checked afterwards. The colouring test calls the grid's
// cell handler itself, and the width tests compare columns with hand-worked pixel counts or the
// measured text, whichever is larger.
const QString kAlignPrompt = QStringLiteral("Введите цифру.  1-Влево  2-Вправо  3-По центру");

// Adds to the run fixture short ways to reach a field, its column and the popup by name. The
// helpers go through the form's current query and columns, so call them after Show(), and take new
// references once another statement is shown.
class GridTest : public RunTest {
protected:
    // Makes this field the grid's selected one, which is where the popup commands look for the
    // field or column to act on.
    void Select(const char* fieldName) const {
        form->DBGrid1->SetSelectedField(&form->Query1->FieldByName(QString::fromLatin1(fieldName)));
    }
    TField& Field(const char* name) const {
        return form->Query1->FieldByName(QString::fromLatin1(name));
    }
    // Searches the columns by field name, case included, and throws when none matches, so a
    // mistyped name fails the test at once instead of handing back a wrong column.
    TColumn& Column(const char* fieldName) const {
        TDBGridColumns& columns = form->DBGrid1->Columns();
        for (int i = 0; i < columns.Count(); ++i)
            if (columns[i]->FieldName() == QLatin1String(fieldName)) return *columns[i];
        throw std::runtime_error(fieldName);
    }
    // A popup that has no menu object counts as not shown, so this can be asked before the first
    // opening.
    bool PopupShown() const {
        const QMenu* menu = form->PopupMenu1->Menu();
        return menu && menu->isVisible();
    }
    // The click goes to the viewport, not to the grid itself, because a Qt scroll area receives
    // its mouse events there.
    void DoubleClickGrid() const {
        QWidget* viewport = form->DBGrid1->viewport();
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, QPoint(10, 10));
    }
    void HidePopup() const {
        if (QMenu* menu = form->PopupMenu1->Menu()) menu->hide();
    }
};

// ---- opening the popup

TEST_F(GridTest, ADoubleClickOpensThePopupOnlyOverAResultWithRecords) {
    TForm1& f = *form;
    // Three states are tried in turn: a closed query, an open result without records, and one with
    // records. Only the last may open the popup.
    f.DataSource1->SetDataSet(f.Query1.get());  // closed
    DoubleClickGrid();
    EXPECT_FALSE(PopupShown());
    // No customer has the number 0, so the result is open but empty.
    Show(QStringLiteral("SELECT City FROM \"customer.db\" WHERE CustNo = 0"));
    DoubleClickGrid();
    EXPECT_FALSE(PopupShown());
    // The empty result did become the current data set, so the popup stayed shut for want of
    // records and not for want of a result.
    EXPECT_EQ(f.CurrentDataSet, f.Query1.get());
    Show(QStringLiteral("SELECT City FROM \"customer.db\""));
    DoubleClickGrid();
    EXPECT_TRUE(PopupShown());
    HidePopup();
}

TEST_F(GridTest, TheGridsOwnRightClickOpensNoPopup) {
    Show(QStringLiteral("SELECT City FROM \"customer.db\""));
    QWidget* viewport = form->DBGrid1->viewport();
    // The event carries the position twice, in viewport and in screen coordinates. sendEvent()
    // delivers it before returning and leaves ownership here, so it can live on the stack and the
    // check can follow directly.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10),
                            viewport->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(viewport, &event);
    EXPECT_FALSE(PopupShown());
}

TEST_F(GridTest, TheItemBeforeTheDeletionIsASeparator) {
    TMenuItem& items = form->PopupMenu1->Items();
    // Position of N20 among the items, or -1 if it is not there. The assertion below wants more
    // than 0, which rules out both -1 and a first place, so at - 1 is a valid index.
    const int at = [&] {
        for (int i = 0; i < items.Count(); ++i)
            if (items.Items(i) == form->N20) return i;
        return -1;
    }();
    ASSERT_GT(at, 0);
    EXPECT_TRUE(items.Items(at - 1)->IsLine());
}

// A field to select and whether the five number items must then be enabled.
struct EnablingCase {
    const char* field;
    bool numberItems;
};

TEST_F(GridTest, TheNumberItemsFollowTheSelectedFieldsType) {
    TForm1& f = *form;
    Show(QStringLiteral("SELECT Company, CustNo, Since FROM \"customer.db\""));
    // The expected states alternate false, true, false, true, so each step has to change what the
    // step before left. Items that are switched in one direction only would fail.
    for (const EnablingCase c : {EnablingCase{"Company", false}, EnablingCase{"CustNo", true},
                                 EnablingCase{"Since", false}, EnablingCase{"CustNo", true}}) {
        Select(c.field);
        // The states are read after the popup has opened, so it does not matter to the test
        // whether they are set on selection or on opening.
        f.PopupMenu1->Popup(0, 0);
        for (TMenuItem* item : {f.N39, f.N40, f.N41, f.N42, f.N43})
            EXPECT_EQ(item->Enabled(), c.numberItems)
                << c.field << ' ' << item->Name().toStdString();
        EXPECT_TRUE(f.N44->Enabled()) << c.field;
        EXPECT_TRUE(f.N20->Enabled()) << c.field;
        HidePopup();
    }
}

// ---- prompts

TEST_F(GridTest, TheTitlePromptRenamesTheColumnAndAnEmptyTitleShowsTheName) {
    TForm1& f = *form;
    Show(QStringLiteral("SELECT Company, City FROM \"customer.db\""));
    Select("City");
    // One answer per click, in this order: a new title, Cancel (nullopt) and an empty text. An
    // empty text is an answer and takes effect, while Cancel changes nothing.
    script.Input(QStringLiteral("Введите новое название."), QStringLiteral("Город"))
        .Input(vcl::Script::Any, std::nullopt)
        .Input(vcl::Script::Any, QString());
    f.N1->Click();
    // back() is the box of the latest click. A column without a title of its own is announced by
    // its field name.
    EXPECT_EQ(script.Shown().back().caption, QStringLiteral("City"));
    EXPECT_EQ(script.Shown().back().offered, QString());
    EXPECT_EQ(Column("City").Title().Caption(), QStringLiteral("Город"));
    f.N1->Click();  // Cancel
    // The second prompt already carries the title given in the first.
    EXPECT_EQ(script.Shown().back().caption, QStringLiteral("Город"));
    EXPECT_EQ(Column("City").Title().Caption(), QStringLiteral("Город"));
    f.N1->Click();
    EXPECT_EQ(Column("City").Title().Caption(), QStringLiteral("City"));
}

// One answer given to both alignment prompts and what it leaves behind. An empty optional is
// Cancel; convertError says that an error box follows each prompt.
struct AlignCase {
    const char* what;
    std::optional<QString> answer;
    bool convertError;
    TAlignment field;  // the values' alignment after, from centred
    TAlignment title;  // the title's after, from right
};

// GoogleTest finds this by argument lookup and prints the case's name in failures; without it the
// struct would be dumped as bytes.
void PrintTo(const AlignCase& c, std::ostream* os) {
    *os << c.what;
}

class Alignment : public GridTest, public ::testing::WithParamInterface<AlignCase> {};

// The same answer goes first to the values' item N3 and then to the titles' item N6, and both
// start from different alignments, so an answer that is refused can be told from one that is
// applied.
TEST_P(Alignment, OfValuesAndOfTitlesTakeOneTwoOrThreeOnly) {
    const AlignCase& c = GetParam();
    TForm1& f = *form;
    Show(QStringLiteral("SELECT City FROM \"customer.db\""));
    Select("City");
    // With these starts, answer 3 leaves the values where they were and answer 2 the title. In
    // those two cases it is the other half that proves the answer was taken.
    Field("City").SetAlignment(taCenter);
    Column("City").Title().SetAlignment(taRightJustify);
    for (TMenuItem* item : {f.N3, f.N6}) {
        script.Input(kAlignPrompt, c.answer);
        // The error must be queued behind its own input, as the box comes up only after the answer
        // has been read.
        if (c.convertError) script.Error(vcl::Script::Any);
        item->Click();
    }
    const vcl::ShownBox& values = script.Shown().front();
    // With errors the boxes run input, error, input, error, so the titles' prompt has index 2;
    // without them it is input, input and the index is 1.
    const vcl::ShownBox& titles = script.Shown()[c.convertError ? 2 : 1];
    EXPECT_EQ(values.caption, QStringLiteral("Заголовок выравненПо центру"));
    EXPECT_EQ(values.offered, QStringLiteral("1"));
    EXPECT_EQ(titles.caption, QStringLiteral("Заголовок выравненВправо"));
    EXPECT_EQ(Field("City").Alignment(), c.field);
    // The column has no alignment set here, so it has to follow its field's.
    EXPECT_EQ(Column("City").Alignment(), c.field);
    EXPECT_EQ(Column("City").Title().Alignment(), c.title);
}

// The names become parts of test names, so they must be unique and hold only letters, digits or
// underscores. "Four" is a number outside the range and is passed over silently; "Letter" is no
// number and raises the conversion error.
INSTANTIATE_TEST_SUITE_P(
    Answers, Alignment,
    ::testing::Values(AlignCase{"Left", QStringLiteral("1"), false, taLeftJustify, taLeftJustify},
                      AlignCase{"Right", QStringLiteral("2"), false, taRightJustify,
                                taRightJustify},
                      AlignCase{"Centre", QStringLiteral("3"), false, taCenter, taCenter},
                      AlignCase{"Four", QStringLiteral("4"), false, taCenter, taRightJustify},
                      AlignCase{"Letter", QStringLiteral("x"), true, taCenter, taRightJustify},
                      AlignCase{"Cancel", std::nullopt, false, taCenter, taRightJustify}),
    [](const auto& param) { return std::string(param.param.what); });

TEST_F(GridTest, TheFontsComeFromTheSharedDialogAndCancelKeepsThem) {
    TForm1& f = *form;
    Show(QStringLiteral("SELECT City FROM \"customer.db\""));
    const QFont before = f.DBGrid1->Font();
    // Both fonts start as copies of the grid's own, so each differs from it in a single property.
    QFont big = before;
    big.setPointSize(20);
    QFont bold = before;
    bold.setBold(true);
    // Taken in click order: the big font by N4, Cancel by the first N5, the bold font by the
    // second.
    script.Font(big).Font(std::nullopt).Font(bold);
    f.N4->Click();
    EXPECT_EQ(f.DBGrid1->Font().pointSize(), 20);
    f.N5->Click();  // Cancel: the title font stays
    EXPECT_FALSE(f.DBGrid1->TitleFont().bold());
    f.N5->Click();
    EXPECT_TRUE(f.DBGrid1->TitleFont().bold());
    // The column's title has no font of its own here and shows the grid's title font.
    EXPECT_TRUE(Column("City").Title().Font().bold());
}

TEST_F(GridTest, TheFormatPromptOffersAPatternForNumbersAndDatesOnly) {
    TForm1& f = *form;
    Show(QStringLiteral("SELECT OrderNo, SaleDate, Paid, Notes FROM \"orders.db\""));
    const QString prompt = QStringLiteral("Введите строку для форматирования поля");
    // Two answers for three clicks: the memo field must bring up no prompt, which the count of two
    // boxes at the end confirms.
    script.Input(prompt, QStringLiteral("0.0")).Input(prompt, std::nullopt);
    Select("Paid");
    f.N7->Click();
    EXPECT_EQ(script.Shown().back().offered, QStringLiteral("#.## кг"));
    EXPECT_EQ(script.Shown().back().caption, QStringLiteral("Paid"));
    EXPECT_EQ(Field("Paid").DisplayFormat(), QStringLiteral("0.0"));
    // The stored value is 1250.5, and the pattern 0.0 keeps its one decimal.
    EXPECT_EQ(Field("Paid").DisplayText(), QStringLiteral("1250.5"));
    Select("SaleDate");
    f.N7->Click();  // Cancel
    EXPECT_EQ(script.Shown().back().offered, QStringLiteral("#.## кг"));
    EXPECT_TRUE(Field("SaleDate").DisplayFormat().isEmpty());
    Select("Notes");
    f.N7->Click();  // a memo: no prompt
    EXPECT_EQ(script.Shown().size(), 2u);
}

TEST_F(GridTest, TheMemoViewShowsTheSelectedFieldOfTheCurrentRecord) {
    TForm1& f = *form;
    Show(QStringLiteral("SELECT OrderNo, Notes FROM \"orders.db\""));
    Select("Notes");
    f.N14->Click();
    EXPECT_TRUE(f.DBMemo1->isVisible());
    EXPECT_EQ(f.DBMemo1->Text(), QStringLiteral("Доставка до двери.\nЗвонить заранее."));
    // The memo view follows the record without a second click on the menu item.
    f.Query1->Next();
    EXPECT_EQ(f.DBMemo1->Text(), QStringLiteral("Pick-up at the warehouse"));
}

// ---- colouring

struct CellColour {
    const char* what;
    // Row in the result's order, counted from 0.
    int row;
    bool highlight;
    // Red and Blue colour the text and leave the background; Lime colours the background and
    // leaves the text; Selection sets both from the palette.
    enum { Normal, Lime, Red, Blue, Selection } expected;
};

TEST_F(GridTest, RowsTakeTheColourOfTheirValueAndTheSelectedCellTheSystemsColours) {
    TForm1& f = *form;
    // Discount less 5.5: -5.5, 0, -5.5, 4.5, null, then 2.5 less 5.5.
    Show(
        QStringLiteral("SELECT OrderNo, ItemNo, Discount - 5.5 AS Delta FROM \"items.db\" "
                       "ORDER BY OrderNo, ItemNo"));
    Select("Delta");
    // The command stores the selected field's name in ColorField and installs the cell handler,
    // which the test then calls directly without any painting.
    f.N39->Click();
    ASSERT_TRUE(f.DBGrid1->OnGetCellParams);
    EXPECT_EQ(f.ColorField, QStringLiteral("Delta"));
    const QColor text = Qt::black;
    const QColor base = Qt::white;
    const QPalette& palette = f.DBGrid1->palette();
    // Gives the handler black on white for one row and returns what it made of them, so an
    // untouched colour comes back as black or white.
    const auto paint = [&](int row, bool highlight) {
        TCellFont font{f.DBGrid1->Font(), text};
        QColor background = base;
        // The cell belongs to OrderNo and not to Delta, which proves that the colour covers the
        // row and not just the field it is taken from.
        TField* cell = &Field("OrderNo");
        // The handler runs inside ReadRow so that it reads Delta from this row.
        f.Query1->ReadRow(
            row, [&] { f.DBGrid1->OnGetCellParams(f.DBGrid1, cell, font, background, highlight); });
        return std::pair{font.Color, background};
    };
    // Null is treated like zero. "selected" repeats the positive row 3 with the highlight on, so
    // the system's colours must win over lime.
    const CellColour cases[] = {
        {"negative", 0, false, CellColour::Red},      {"zero", 1, false, CellColour::Blue},
        {"positive", 3, false, CellColour::Lime},     {"null", 4, false, CellColour::Blue},
        {"selected", 3, true, CellColour::Selection},
    };
    for (const CellColour& c : cases) {
        const auto [font, background] = paint(c.row, c.highlight);
        switch (c.expected) {
            case CellColour::Red:
                EXPECT_EQ(font, QColor(255, 0, 0)) << c.what;
                EXPECT_EQ(background, base) << c.what;
                break;
            case CellColour::Blue:
                EXPECT_EQ(font, QColor(0, 0, 255)) << c.what;
                EXPECT_EQ(background, base) << c.what;
                break;
            case CellColour::Lime:
                EXPECT_EQ(font, text) << c.what;
                EXPECT_EQ(background, QColor(0, 255, 0)) << c.what;
                break;
            case CellColour::Selection:
                EXPECT_EQ(font, palette.color(QPalette::HighlightedText)) << c.what;
                EXPECT_EQ(background, palette.color(QPalette::Highlight)) << c.what;
                break;
            case CellColour::Normal:
                break;
        }
    }
    // Another statement without the field: the rows keep their colours.
    Show(QStringLiteral("SELECT City FROM \"customer.db\""));
    // The handler is still installed while its field Delta is gone from the result. It has to cope
    // with that and leave both colours alone.
    const auto [font, background] = [&] {
        TCellFont cellFont{f.DBGrid1->Font(), text};
        QColor cellBackground = base;
        f.Query1->ReadRow(0, [&] {
            f.DBGrid1->OnGetCellParams(f.DBGrid1, &Field("City"), cellFont, cellBackground, false);
        });
        return std::pair{cellFont.Color, cellBackground};
    }();
    EXPECT_EQ(font, text);
    EXPECT_EQ(background, base);
    f.DBGrid1->viewport()->repaint();  // painting stays quiet
}

// ---- widths

QFont EightPoint() {
    // This 8 is the size S in the worked widths below.
    return vcl::MapFont(QStringLiteral("MS Sans Serif"), 8);
}

TEST_F(GridTest, FitToContentGivesTheWorkedWidthsRaisedToTheLongestShownText) {
    TForm1& f = *form;
    f.DBGrid1->SetFont(EightPoint());
    Show(
        QStringLiteral("SELECT c.Company, o.Paid, o.SaleDate, o.Notes FROM \"customer.db\" c, "
                       "\"orders.db\" o WHERE c.CustNo = o.CustNo ORDER BY o.OrderNo"));
    // A tag other than 1 set beforehand, so that the final check on the tags sees a value the
    // command wrote.
    Field("Paid").SetTag(3);
    const int notesWidth = Column("Notes").Width();
    // Starts from the last record, so that record 1 afterwards shows the command moving back to
    // the top.
    f.Query1->Last();
    f.N45->Click();
    EXPECT_EQ(f.Query1->RecNo(), 1);
    // Every shown value fits whole, whatever the rule gives.
    const auto widestShown = [&](const char* name) {
        // Measures the display text of each row in the grid's font and keeps the largest width; 0
        // for an empty result.
        int widest = 0;
        for (int row = 0; row < f.Query1->RecordCount(); ++row)
            f.Query1->ReadRow(row, [&] {
                widest = std::max(widest, f.DBGrid1->TextColumnWidth(Field(name).DisplayText(),
                                                                     f.DBGrid1->Font()));
            });
        return widest;
    };
    // 16 characters, 6 ("1250.5") and 11 of a date; the memo keeps its width.
    EXPECT_EQ(Column("Company").Width(), std::max(16 * 8, widestShown("Company")));
    EXPECT_EQ(Field("Paid").AsString(), QStringLiteral("1250.5"));
    EXPECT_EQ(Column("Paid").Width(), std::max(80, widestShown("Paid")));
    // The length is read from the value, since a date's text depends on its format. With 11
    // characters the rule gives 8 × 11 - 20 = 68.
    const int dateLength = static_cast<int>(Field("SaleDate").AsString().size());
    EXPECT_EQ(Column("SaleDate").Width(), std::max(8 * dateLength - 20, widestShown("SaleDate")));
    EXPECT_EQ(Column("Notes").Width(), notesWidth);
    for (int i = 0; i < f.Query1->FieldCount(); ++i) EXPECT_EQ(f.Query1->Fields(i)->Tag(), 1);
}

TEST_F(GridTest, FitToTitlesWidensNarrowColumnsByTheWorkedRuleAndNeverNarrows) {
    TForm1& f = *form;
    f.DBGrid1->SetTitleFont(EightPoint());
    Show(QStringLiteral("SELECT CustNo, Company, City, Phone, Since FROM \"customer.db\""));
    // A title, the column's width before the command and the width the rule gives for it.
    struct TitleCase {
        const char* field;
        const char* title;
        int before;
        int after;  // before the raise to the measured title
    };
    const TitleCase cases[] = {
        {"CustNo", "iiii", 10, 4 * 8},  // four characters: n × S
        {"Company", "iiiii", 10, 34},   // five: round(5 × 8 × 0.84) = 34
        {"City", "iiiiii", 10, 40},     // six: 40.32 gives 40
        {"Phone", "iii", 200, 200},     // wide enough already: kept
        {"Since", "ШШШШШШШШ", 10, 54},  // round(53.76), raised to the wide letters
    };
    for (const TitleCase& c : cases) {
        // Label and narrow width are both in place before the click, as the command works from
        // what the columns hold then.
        Field(c.field).SetDisplayLabel(QString::fromUtf8(c.title));
        Column(c.field).SetWidth(c.before);
    }
    f.N46->Click();
    for (const TitleCase& c : cases) {
        const int measured =
            f.DBGrid1->TextColumnWidth(QString::fromUtf8(c.title), f.DBGrid1->TitleFont());
        EXPECT_EQ(Column(c.field).Width(), std::max(c.after, measured)) << c.field;
    }
    // Confirms that the wide letters really measure more than the rule's 54 in this font;
    // otherwise the raise would go untested.
    EXPECT_GT(Column("Since").Width(), 54);
}

TEST_F(GridTest, TheWidthFitsTakeEveryColumnOfAWideResultAndPixelSizedFonts) {
    TForm1& f = *form;
    QFont pixels = EightPoint();
    // Qt reports a point size of -1 for a font set in pixels, so the size has to be worked out: 16
    // × 72 / 96 = 12.
    pixels.setPixelSize(16);  // 12 points on 96 dots to the inch
    f.DBGrid1->SetTitleFont(pixels);
    QStringList columns;
    // The aliases run from iiiii000 to iiiii299, zero-filled to three digits, so each title has
    // eight characters.
    for (int i = 0; i < 300; ++i)
        columns << QStringLiteral("OrderNo AS iiiii%1").arg(i, 3, 10, QChar(u'0'));
    Show(QStringLiteral("SELECT %1 FROM \"orders.db\"").arg(columns.join(QStringLiteral(", "))));
    ASSERT_EQ(f.DBGrid1->Columns().Count(), 300);
    for (int i = 0; i < 300; ++i) f.DBGrid1->Columns()[i]->SetWidth(10);
    f.N46->Click();
    // The 12 points hold at 96 dots to the inch only. On other screens -1 makes the loop check
    // just that the column grew. At 96 the rule gives 8 × 12 × 0.84 = 80.64, rounded to 81.
    const int size = f.DBGrid1->logicalDpiY() == 96 ? 12 : -1;
    for (int i = 0; i < 300; ++i) {
        const int width = f.DBGrid1->Columns()[i]->Width();
        // Eight characters: round(8 × S × 0.84), or the measured title.
        if (size > 0)
            EXPECT_EQ(width, std::max(81, f.DBGrid1->TextColumnWidth(
                                              f.DBGrid1->Columns()[i]->Title().Caption(), pixels)))
                << i;
        else
            EXPECT_GT(width, 10) << i;
    }
    // Far too wide on purpose: the fit to content may narrow a column, unlike the fit to titles,
    // and the last column shows that the command reached the end.
    for (int i = 0; i < 300; ++i) f.DBGrid1->Columns()[i]->SetWidth(500);
    f.N45->Click();
    EXPECT_LT(f.DBGrid1->Columns()[299]->Width(), 500);
}

}  // namespace
}  // namespace runtest
