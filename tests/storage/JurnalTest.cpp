// The report run over the main window's result on memory tables: the roll
// count and its question, the width message (before anything is shown),
// the worked positions and heights at 96 dots an inch and 8 points, halves
// rounded to even, the description lines, the summaries per roll with
// their captions, the marks, the summary codes of the grid's popup, the
// columns a broken template would have lost, and one roll printed to PDF.
#include <QProcess>
#include <QRegularExpression>
#include <functional>

#include "db/Field.h"
#include "report/QRPreview.h"
#include "report/QRPrintDialog.h"
#include "storage/Jurnal.h"
#include "storage/StorageCommands.h"
#include "vcl/Dialogs.h"
#include "workspace/MainWindowFixture.h"

namespace jurnaltest {
namespace {

engine::Value I(qint64 n) {
    return engine::Value{n};
}
engine::Value F(double d) {
    return engine::Value{d};
}
engine::Value S(const char* text) {
    return engine::Value{QString::fromUtf8(text)};
}
const engine::Value kNull{};

// The script compares this text with the one shown, so it has to match the program's wording to
// the letter, spaces included.
QString Question(int rolls) {
    return QStringLiteral("Получилось %1 рулон(а)(ов) формата А4. Будем смотреть ?").arg(rolls);
}

// What a test looks at in each roll's preview.
using RollCheck =
    std::function<void(int roll, TJurnalForm& jurnal, const report::PreparedReport& run)>;

// Puts two memory tables behind the main window and sets one 8 point font for cells, titles and
// description, since the expected positions and heights follow from it. Tests fill the grid with
// Show or ShowWide and then run the report with Print.
class JurnalTest : public mainwin::MainWindowTest {
protected:
    JurnalTest() {
        // Sixteen integer columns F1 to F16, each holding its own number, in two equal rows. The
        // record count of a report over this table is therefore 2, and a condition such as F1 = 0
        // gives an empty result.
        std::vector<engine::ColumnDef> wide;
        engine::Record row;
        for (int i = 1; i <= 16; ++i) {
            wide.push_back({QStringLiteral("F%1").arg(i), ftInteger, 0});
            row.push_back(I(i));
        }
        demo->add(QStringLiteral("wide.db"), wide, {row, row});
        // Qty and Price each have one null, in different rows, so that a sum, which leaves nulls
        // out, can be told from a count of rows.
        demo->add(
            QStringLiteral("goods.db"),
            {{QStringLiteral("Name"), ftString, 20},
             {QStringLiteral("Qty"), ftInteger, 0},
             {QStringLiteral("Price"), ftFloat, 0}},
            {{S("Болт"), I(10), F(1.5)}, {S("Гайка"), kNull, F(2.25)}, {S("Винт"), I(4), kNull}});
        Start();
        storage::BindCommands(*form);
        form->PrnBtn->SetEnabled(true);
        const QFont font = vcl::MapFont(QStringLiteral("MS Sans Serif"), 8);
        form->DBGrid1->SetFont(font);
        form->DBGrid1->SetTitleFont(font);
        form->Memo2->SetFont(font);
    }

    // The result of Statement in the grid, its columns this wide.
    void Show(const QString& statement, const std::vector<int>& widths = {}) {
        TQuery& query = *form->Query1;
        query.Close();
        query.SetDatabaseName(QStringLiteral("DEMO"));
        query.SQL().SetText(statement);
        query.Open();
        form->DataSource1->SetDataSet(&query);
        TDBGridColumns& columns = form->DBGrid1->Columns();
        // Widths can be set only after Open, when the grid has its columns. A failed ASSERT here
        // leaves Show but not the calling test.
        ASSERT_GE(columns.Count(), static_cast<int>(widths.size()));
        for (size_t i = 0; i < widths.size(); ++i) {
            columns.Items(static_cast<int>(i))->SetWidth(widths[i]);
            // Read back because every expected position is worked out from these widths.
            ASSERT_EQ(columns.Items(static_cast<int>(i))->Width(), widths[i]);
        }
    }
    // The count may be at most 16, the columns of wide.db. A width of 0 leaves the grid's own
    // widths alone, for callers that set each column themselves.
    void ShowWide(int count, int width) {
        QStringList names;
        for (int i = 1; i <= count; ++i) names << QStringLiteral("F%1").arg(i);
        Show(QStringLiteral("SELECT %1 FROM \"wide.db\"").arg(names.join(u',')),
             width > 0 ? std::vector<int>(static_cast<size_t>(count), width) : std::vector<int>());
    }
    // Selects the field's column; the popup's opening then enables its items.
    void Select(const char* field) const {
        form->DBGrid1->SetSelectedField(&form->Query1->FieldByName(QString::fromLatin1(field)));
        // The popup's handler is called directly, so no menu has to be opened on screen.
        form->PopupMenu1Popup(nullptr);
    }

    // "Печать" answered Yes; Check sees every roll's preview, which is then closed.
    void Print(int rolls, const RollCheck& check = {}) {
        // All steps are queued before the click, because PrnBtn->Click() returns only when the
        // whole run is over: first the question, then one preview per roll.
        script.Dialog(mtConfirmation, {mbYes, mbNo}, Question(rolls), mrYes);
        // Each step keeps its own copy of the roll number, since the loop variable has moved on by
        // the time the preview opens.
        for (int roll = 1; roll <= rolls; ++roll)
            script.Modal<TQRPreview>([this, roll, check](TQRPreview& preview) {
                const report::PreparedReport& run = preview.Report();
                // The prepared report leads back to the template form that owns it, which gives
                // the checks access to the slots as they were laid out for this roll.
                auto* jurnal = dynamic_cast<TJurnalForm*>(run.Report().Owner());
                ASSERT_NE(jurnal, nullptr);
                EXPECT_EQ(jurnal->Owner(), form.get());
                EXPECT_EQ(jurnal->QRLabel18->Caption(), QString::number(roll));
                if (check) check(roll, *jurnal, run);
                // The preview is modal, so the run goes on to the next roll only once it is
                // closed.
                preview.CloseBtn->Click();
            });
        form->PrnBtn->Click();
        // Nothing pending means that no fewer rolls were previewed than expected; a further one
        // would have been an unexpected box. The template must be gone afterwards, whatever the
        // number of rolls.
        EXPECT_EQ(script.Pending(), 0);
        EXPECT_EQ(form->FindComponent(QStringLiteral("JurnalForm")), nullptr);
    }

    // Finds a template item by name. It throws instead of using ASSERT, which cannot be used in a
    // function that returns a value, so a wrong name ends the test with that name in the message.
    static TQRPrintable& Item(const TJurnalForm& jurnal, const char* name) {
        auto* item = dynamic_cast<TQRPrintable*>(jurnal.FindComponent(QString::fromLatin1(name)));
        if (!item) throw std::runtime_error(name);
        return *item;
    }
};

// ---- rolls

struct RollCase {
    const char* what;
    std::vector<int> widths;
    int rolls;  // 0: the width message
};

TEST_F(JurnalTest, TheColumnWidthsGiveTheRollsOrTheWidthMessage) {
    // A column ends at x + width + 1 and moves x on by width + 6. Three columns of 300 start from
    // x = 0, 306 and 612 and would end at 301, 607 and 913, so the third goes to a second roll.
    const RollCase cases[] = {
        {"right edges 301 and 607, the third would end at 913", {300, 300, 300}, 2},
        {"336 + 340 + 1 = 677", {330, 340}, 1},
        {"exactly the roll width", {680}, 1},
        {"one unit too wide", {681}, 0},
        // Nothing is previewed before the refusal of a later column.
        {"a later column too wide", {100, 681}, 0},
    };
    for (const RollCase& c : cases) {
        SCOPED_TRACE(c.what);
        ShowWide(static_cast<int>(c.widths.size()), 0);
        for (size_t i = 0; i < c.widths.size(); ++i)
            form->DBGrid1->Columns().Items(static_cast<int>(i))->SetWidth(c.widths[i]);
        if (c.rolls > 0) {
            Print(c.rolls);
        } else {
            // In both refused cases the last column is the one too wide, so the number of widths
            // is also the number in its field name: F1 for {681}, F2 for {100, 681}.
            script.Message(QStringLiteral("Ширина колонки F%1 больше ширины страницы. Исправьте.")
                               .arg(c.widths.size()));
            // Only the message is scripted, so a question or a preview shown before it would fail
            // as an unexpected box.
            form->PrnBtn->Click();
            EXPECT_EQ(script.Pending(), 0);
            EXPECT_EQ(form->FindComponent(QStringLiteral("JurnalForm")), nullptr);
        }
    }
}

TEST_F(JurnalTest, TheAnswerNoEndsTheRunAndReleasesTheTemplate) {
    ShowWide(2, 100);
    // No preview is scripted, so opening one after the answer No would fail the test.
    script.Dialog(Question(1), mrNo);
    form->PrnBtn->Click();
    EXPECT_EQ(form->FindComponent(QStringLiteral("JurnalForm")), nullptr);
}

TEST_F(JurnalTest, NoResultOrAnEmptyOneShowsNothing) {
    // The first click comes before any query was opened, the second over an open result without
    // rows. Neither may show even the question about the rolls.
    form->PrnBtn->Click();
    Show(QStringLiteral("SELECT F1 FROM \"wide.db\" WHERE F1 = 0"));
    form->PrnBtn->Click();
    EXPECT_TRUE(script.Shown().empty());
    EXPECT_EQ(form->CurrentDataSet, form->Query1.get());
}

TEST_F(JurnalTest, ARollBreaksBeforeAFifteenthColumn) {
    // Fifteen columns of 30 would fit the width (15 * 36 - 5 = 535), but
    // the template has column slots 2 to 15 only.
    ShowWide(15, 30);
    Print(2, [](int roll, TJurnalForm& j, const report::PreparedReport&) {
        if (roll == 1) {
            // Slots are numbered from 2, so on the first roll slot n holds field n - 1 and slot 15
            // shows F14.
            EXPECT_EQ(j.Slot<TQRLabel>("QRLabel", 15)->Caption(), QStringLiteral("F14"));
            EXPECT_TRUE(j.Slot<TQRLabel>("QRLabel", 15)->Visible());
            // The description lines are named QRLabel16 and QRLabel17, in the same series as the
            // title slots. A fifteenth column on this roll would be written into QRLabel16.
            EXPECT_EQ(j.QRLabel16->Width(), 560);  // the description line is left alone
        } else {
            EXPECT_EQ(j.Slot<TQRLabel>("QRLabel", 2)->Caption(), QStringLiteral("F15"));
            EXPECT_EQ(j.Slot<TQRDBText>("QRDBText", 2)->DataField(), QStringLiteral("F15"));
            for (int n = 3; n <= 15; ++n)
                EXPECT_FALSE(j.Slot<TQRLabel>("QRLabel", n)->Visible()) << n;
        }
    });
    // Fourteen columns fill slots 2 to 15 exactly and still make one roll.
    ShowWide(14, 30);
    Print(1);
}

// ---- positions

TEST_F(JurnalTest, TheWorkedPositionsAt96DotsAnInchAnd8Points) {
    // The numbers below are pixels at this resolution, so at any other the test stops here.
    ASSERT_EQ(form->DBGrid1->logicalDpiY(), 96);
    ShowWide(2, 0);
    form->DBGrid1->Columns().Items(0)->SetWidth(100);
    form->DBGrid1->Columns().Items(1)->SetWidth(50);
    // Tag 2 is the code that the "Сумма" item stores. It makes the summary slots of the first
    // column appear, while F2 without a code leaves QRDBCalc3 hidden.
    form->Query1->FieldByName(QStringLiteral("F1")).SetTag(2);
    Print(1, [](int, TJurnalForm& j, const report::PreparedReport&) {
        const TQRPrintable& title = Item(j, "QRLabel2");
        EXPECT_EQ(QRect(title.Left(), title.Top(), title.Width(), title.Height()),
                  QRect(1, 28, 100, 17));
        EXPECT_EQ(j.QRBand1->Height(), 52);
        EXPECT_EQ(j.QRBand2->Height(), 23);
        const TQRPrintable& data = Item(j, "QRDBText2");
        EXPECT_EQ(QRect(data.Left(), data.Top(), data.Width(), data.Height()),
                  QRect(1, 5, 100, 17));
        EXPECT_EQ(Item(j, "QRDBCalc2").Left(), 86);
        EXPECT_EQ(Item(j, "QRMin2").Left(), 1);
        // The shape stands 2 to the right of the column's right edge: 101 + 2 here and 157 + 2 for
        // the second column.
        EXPECT_EQ(Item(j, "QRShape2").Left(), 103);
        EXPECT_EQ(Item(j, "QRShape2").Height(), 20);
        // x was 106 when the second column came: right edge 157.
        EXPECT_EQ(Item(j, "QRLabel3").Left(), 107);
        EXPECT_EQ(Item(j, "QRDBText3").Left(), 107);
        EXPECT_EQ(Item(j, "QRShape3").Left(), 159);
        EXPECT_FALSE(Item(j, "QRDBCalc3").Visible());
    });
}

TEST_F(JurnalTest, ARollsFirstColumnStartsAgainAtTheLeft) {
    ShowWide(3, 300);
    Print(2, [](int roll, TJurnalForm& j, const report::PreparedReport&) {
        if (roll == 1) {
            EXPECT_EQ(Item(j, "QRShape3").Left(), 609);  // right edge 607
            return;
        }
        // The first roll's first title starts at 1, as the worked positions show, but a later
        // roll's starts at 0.
        EXPECT_EQ(Item(j, "QRLabel2").Left(), 0);  // one unit left of its data
        EXPECT_EQ(Item(j, "QRDBText2").Left(), 1);
        // The data slot starts at 4 and moves down by 1 at 8 points. It is 5 on the second roll
        // too, so the shift does not add up from roll to roll, and the unused QRDBText3 below
        // still has its 4.
        EXPECT_EQ(Item(j, "QRDBText2").Top(), 5);
        EXPECT_EQ(Item(j, "QRShape2").Left(), 303);
        EXPECT_FALSE(Item(j, "QRLabel3").Visible());
        EXPECT_FALSE(Item(j, "QRDBText3").Visible());
        EXPECT_EQ(Item(j, "QRDBText3").Top(), 4);
    });
}

struct FontCase {
    int points;
    int dataTop;
    int dataHeight;
    int detailHeight;
};

TEST_F(JurnalTest, HalvesRoundToTheEvenNeighbour) {
    // The data slot moves down by points * 4/3 * 0.125 = points / 6.
    const FontCase cases[] = {
        {8, 5, 17, 23},   // 1.33
        {9, 6, 18, 24},   // 1.5 up to 2
        {15, 6, 26, 32},  // 2.5 down to 2
        {3, 4, 10, 16},   // 0.5 down to 0
    };
    for (const FontCase& c : cases) {
        SCOPED_TRACE(c.points);
        form->DBGrid1->SetFont(vcl::MapFont(QStringLiteral("MS Sans Serif"), c.points));
        ShowWide(1, 100);
        // Capturing the case by reference is enough, because Print returns only after the preview
        // has been checked and closed.
        Print(1, [&c](int, TJurnalForm& j, const report::PreparedReport&) {
            EXPECT_EQ(Item(j, "QRDBText2").Top(), c.dataTop);
            EXPECT_EQ(Item(j, "QRDBText2").Height(), c.dataHeight);
            EXPECT_EQ(j.QRBand2->Height(), c.detailHeight);
        });
    }
}

TEST_F(JurnalTest, AFontSizedInPixelsLaysOutByItsPoints) {
    QFont pixels = form->DBGrid1->Font();
    // QFont::pointSize() returns -1 for a font sized in pixels, so the layout cannot rely on it.
    // At 96 dots an inch 11 pixels are 8.25 points, and 8.25 * 4/3 + 6 = 17, the slot height
    // expected below.
    pixels.setPixelSize(11);  // 8.25 points
    form->DBGrid1->SetFont(pixels);
    form->DBGrid1->SetTitleFont(pixels);
    form->Memo2->SetFont(pixels);
    form->Memo2->Lines().Add(QStringLiteral("Описание"));
    ShowWide(1, 100);
    Print(1, [](int, TJurnalForm& j, const report::PreparedReport&) {
        EXPECT_EQ(Item(j, "QRDBText2").Height(), 17);
        EXPECT_EQ(Item(j, "QRLabel2").Height(), 17);
        EXPECT_EQ(j.QRLabel16->Height(), 13);
    });
}

// ---- the title band

struct DescriptionCase {
    const char* what;
    QStringList lines;
    int points;
    const char* first;
    const char* second;
    int secondTop;
    int band;
};

TEST_F(JurnalTest, TheDescriptionsTwoLinesFillTheTitleBand) {
    // Only the first two lines are used, and an empty first line leaves the second blank as well.
    // At 12 points each line grows by 29 - 13 = 16, so the second line moves from 12 to 28 and the
    // band from 41 to 73.
    const DescriptionCase cases[] = {
        {"8 points", {"Первая", "Вторая", "Третья"}, 8, "Первая", "Вторая", 12, 41},
        // Round(12 * 4/3 + 13) = 29 for each line: the band grows twice by 16.
        {"12 points", {"Первая", "Вторая"}, 12, "Первая", "Вторая", 28, 73},
        {"an empty first line", {"", "Вторая"}, 8, "", "", 12, 41},
        {"no description", {}, 8, "", "", 12, 41},
    };
    for (const DescriptionCase& c : cases) {
        SCOPED_TRACE(c.what);
        form->Memo2->SetText(c.lines.join(u'\n'));
        form->Memo2->SetFont(vcl::MapFont(QStringLiteral("MS Sans Serif"), c.points));
        form->Memo2->SetAlignment(taCenter);
        ShowWide(1, 100);
        Print(1, [&c](int, TJurnalForm& j, const report::PreparedReport&) {
            EXPECT_EQ(j.QRLabel16->Caption(), QString::fromUtf8(c.first));
            EXPECT_EQ(j.QRLabel17->Caption(), QString::fromUtf8(c.second));
            EXPECT_EQ(j.QRLabel17->Top(), c.secondTop);
            EXPECT_EQ(j.QRLabel16->Alignment(), taCenter);
            EXPECT_EQ(j.QRBand4->Height(), c.band);
            // The shape keeps its distance of 8 from the band's lower edge, so it has to move down
            // as the band grows: 33 at 8 points, 65 at 12.
            EXPECT_EQ(j.QRShape17->Top(), c.band - 8);
        });
    }
}

// ---- summaries and marks

TEST_F(JurnalTest, EachRollPrintsTheSummariesOfItsOwnColumns) {
    // Name and Qty fill slots 2 and 3 of the first roll, and Price starts the second roll in slot
    // 2. A summary has to follow its field to the slot it gets on its roll, not the column's place
    // in the grid.
    Show(QStringLiteral("SELECT Name, Qty, Price FROM \"goods.db\""), {300, 300, 300});
    Select("Qty");
    form->N40->Click();  // Сумма
    Select("Price");
    form->N44->Click();  // Количество
    Print(2, [](int roll, TJurnalForm& j, const report::PreparedReport& run) {
        const auto* calc2 = j.Slot<TQRDBCalc>("QRDBCalc", 2);
        const auto* calc3 = j.Slot<TQRDBCalc>("QRDBCalc", 3);
        if (roll == 1) {
            EXPECT_FALSE(calc2->Visible());
            EXPECT_FALSE(j.Slot<TQRLabel>("QRMin", 2)->Visible());
            ASSERT_TRUE(calc3->Visible());
            EXPECT_EQ(j.Slot<TQRLabel>("QRMin", 3)->Caption(), QStringLiteral("Сумма"));
            EXPECT_EQ(run.TextOf(*calc3), QStringLiteral("14"));  // the null left out
        } else {
            ASSERT_TRUE(calc2->Visible());
            EXPECT_EQ(calc2->Operation(), qrcCOUNT);
            EXPECT_EQ(j.Slot<TQRLabel>("QRMin", 2)->Caption(), QStringLiteral("Кол-во"));
            // Price is null for one of the three goods, yet the count is 3: it counts rows, not
            // values.
            EXPECT_EQ(run.TextOf(*calc2), QStringLiteral("3"));
            EXPECT_FALSE(calc3->Visible());
            EXPECT_FALSE(j.Slot<TQRLabel>("QRMin", 3)->Visible());
        }
    });
}

TEST_F(JurnalTest, TheSummaryItemsStoreTheirCodesInTheSelectedField) {
    Show(QStringLiteral("SELECT Name, Qty FROM \"goods.db\""));
    const std::pair<TMenuItem*, int> items[] = {
        {form->N40, 2}, {form->N41, 3}, {form->N42, 4}, {form->N43, 5}, {form->N44, 6}};
    // Each click replaces the code left by the one before, and the field that is not selected
    // keeps its 0.
    for (const auto& [item, code] : items) {
        Select("Qty");
        item->Click();
        EXPECT_EQ(form->Query1->FieldByName(QStringLiteral("Qty")).Tag(), code) << code;
        EXPECT_EQ(form->Query1->FieldByName(QStringLiteral("Name")).Tag(), 0);
    }
    // Over a dataset that is not a result, nothing is stored.
    Select("Name");
    // Name is still the field selected last, but the grid no longer shows the query, so the click
    // must not reach the field's tag.
    form->DataSource1->SetDataSet(nullptr);
    form->N44->Click();
    EXPECT_EQ(form->Query1->FieldByName(QStringLiteral("Name")).Tag(), 0);
}

TEST_F(JurnalTest, ASummaryOverTextPrintsNothing) {
    Show(QStringLiteral("SELECT Name FROM \"goods.db\""), {100});
    // The code is put straight into the tag, without the popup. The summary slot is then visible
    // but its text is empty, and the record count is printed as usual.
    form->Query1->FieldByName(QStringLiteral("Name")).SetTag(2);
    Print(1, [](int, TJurnalForm& j, const report::PreparedReport& run) {
        const auto* calc = j.Slot<TQRDBCalc>("QRDBCalc", 2);
        EXPECT_TRUE(calc->Visible());
        EXPECT_EQ(run.TextOf(*calc), QString());
        EXPECT_EQ(run.TextOf(*j.QRSysData3), QStringLiteral("3"));
    });
}

TEST_F(JurnalTest, TheMarksShowWhatTheirItemsAreCheckedFor) {
    ShowWide(3, 300);
    Print(2, [](int, TJurnalForm& j, const report::PreparedReport& run) {
        for (const TQRPrintable* mark : std::initializer_list<const TQRPrintable*>{
                 j.QRSysData6, j.QRSysData5, j.QRSysData2, j.QRLabel91, j.QRLabel18, j.QRLabel93,
                 j.QRSysData3})
            EXPECT_TRUE(mark->Visible()) << mark->Name().toStdString();
        EXPECT_EQ(run.TextOf(*j.QRSysData2), QStringLiteral("Страница  1"));
        EXPECT_EQ(run.TextOf(*j.QRLabel91), QStringLiteral("Рулон №"));
        // This is the number of records in wide.db, which happens to equal the number of rolls.
        EXPECT_EQ(run.TextOf(*j.QRSysData3), QStringLiteral("2"));
    });
    form->N24->Click();  // "Время" off
    // This one item governs two marks, the caption QRLabel93 and the number QRSysData3, so both
    // have to disappear.
    form->N38->Click();  // "Число записей" off
    EXPECT_FALSE(form->N24->Checked());
    Print(2, [](int, TJurnalForm& j, const report::PreparedReport&) {
        EXPECT_FALSE(j.QRSysData5->Visible());
        EXPECT_FALSE(j.QRLabel93->Visible() || j.QRSysData3->Visible());
        EXPECT_TRUE(j.QRSysData6->Visible() && j.QRSysData2->Visible() && j.QRLabel91->Visible());
    });
}

TEST_F(JurnalTest, AColumnWhoseFieldIsMissingPrintsEmpty) {
    ShowWide(2, 100);
    TDBGridColumns& columns = form->DBGrid1->Columns();
    // Customized columns keep their own settings, which lets one of them name a field that the
    // result does not have.
    columns.SetState(csCustomized);
    columns.Items(1)->SetFieldName(QStringLiteral("Gone"));
    Print(1, [](int, TJurnalForm& j, const report::PreparedReport& run) {
        const auto* data = j.Slot<TQRDBText>("QRDBText", 3);
        EXPECT_TRUE(data->Visible());
        EXPECT_EQ(data->DataField(), QStringLiteral("Gone"));
        EXPECT_EQ(run.TextOf(*data), QString());
        // With no field there is no tag to read a summary code from, so the summary stays hidden.
        EXPECT_FALSE(j.Slot<TQRDBCalc>("QRDBCalc", 3)->Visible());
    });
}

// ---- printed

QString Output(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

TEST_F(JurnalTest, ARollPrintedToPdfHoldsTitlesRowsAndSummaries) {
    form->Memo2->Lines().Add(QStringLiteral("Остатки на складе"));
    form->Memo2->Lines().Add(QStringLiteral("по всем позициям"));
    // These widths end at 212 + 80 + 1 = 293, well within one roll.
    Show(QStringLiteral("SELECT Name, Qty, Price FROM \"goods.db\""), {120, 80, 80});
    // The title has to come from the column's caption, not the field name. It also differs from
    // "Кол-во", the caption of the count, so the two can be told apart in the PDF's text.
    form->DBGrid1->Columns().Items(1)->Title().SetCaption(QStringLiteral("Количество"));
    Select("Qty");
    form->N40->Click();
    Select("Price");
    form->N44->Click();
    const QString pdf = windir.PathOf(QStringLiteral("roll.pdf"));
    script.Dialog(Question(1), mrYes)
        .Modal<TQRPreview>([](TQRPreview& preview) {
            // The print dialog opens inside this click, so its step, the last in the script, runs
            // while this one is still in progress. The preview is closed only after the dialog is
            // done.
            preview.PrintBtn->Click();
            preview.CloseBtn->Click();
        })
        .Modal<TQRPrintDialog>([&pdf](TQRPrintDialog& dialog) {
            dialog.PrinterBox->SetItemIndex(dialog.PrinterBox->Items().Count() - 1);
            dialog.FileEdit->SetText(pdf);
            dialog.OKBtn->Click();
        });
    form->PrnBtn->Click();
    const QString info = Output(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(info.contains(QStringLiteral("(A4)"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\b"))));
    // The final "-" sends the text to standard output, where Output reads it.
    const QString text =
        Output(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    for (const char* expected :
         {"Остатки на складе", "по всем позициям", "Рулон №", "Страница", "Name", "Количество",
          "Price", "Болт", "Гайка", "Винт", "2.25", "Сумма", "14", "Кол-во", "Всего записей"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                << text.toStdString();
}

}  // namespace
}  // namespace jurnaltest
