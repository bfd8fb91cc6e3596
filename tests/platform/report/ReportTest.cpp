// The report pack: the page arithmetic, the items' texts (summaries over
// nulls and over texts, system data), a report printed to PDF and read
// back, the preview's navigation and printing, and the print dialog.
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTimer>

#include "ReportFixture.h"
#include "report/PageLayout.h"
#include "report/QRPreview.h"
#include "report/QRPrintDialog.h"
#include "report/QRPrinter.h"

namespace reporttest {
namespace {

using report::BandHeights;
using report::PageLayout;

// ---- pages by arithmetic

// An A4 page at 96 units an inch, and the program's template bands.
constexpr double kA4 = 297 / 25.4 * 96;
// Title, page header, detail and summary, in that order. The title takes room on the first page,
// the header on each page.
constexpr BandHeights kTemplate{41, 48, 23, 57};

struct LayoutCase {
    const char* what;
    // The page height, in the same units as the bands.
    double page;
    BandHeights bands;
    qint64 records;
    int pages;
    qint64 onFirst;  // records on the first page
    qint64 onLast;   // records on the last page
};

// The expected numbers can be checked by hand. With 44 records the first page has used 41 + 48 +
// 44 * 23 = 1101 of 1122.5 units, so a summary of 57 moves to a page of its own that holds no
// records; with a summary of height 0 the same records need one page. For a million, 999,956
// records remain after the first page: 21738 full pages of 46 and a last one with 8, which makes
// 21740. A detail band taller than the page still gets one record a page, so the layout always
// moves forward.
TEST(PageLayoutTest, PagesFollowFromTheBandHeights) {
    const LayoutCase cases[] = {
        {"a few records", kA4, kTemplate, 8, 1, 8, 8},
        {"no records: title, header and summary", kA4, kTemplate, 0, 1, 0, 0},
        // 1122.5 - 41 - 48 leaves room for 44 records; the summary then
        // does not fit under them.
        {"a full first page", kA4, kTemplate, 44, 2, 44, 0},
        {"one record more", kA4, kTemplate, 45, 2, 44, 1},
        // Later pages hold 46: 44 + 46 + 30.
        {"three pages", kA4, kTemplate, 120, 3, 44, 30},
        {"a million", kA4, kTemplate, 1'000'000, 21740, 44, 999'956 - 21738 * 46},
        {"a band taller than the page", 100, {0, 10, 150, 0}, 3, 3, 1, 1},
        {"no summary band", kA4, {41, 48, 23, 0}, 44, 1, 44, 44},
    };
    for (const LayoutCase& c : cases) {
        const PageLayout layout(c.page, c.bands, c.records);
        // A wrong count ends the test here, because the last page is looked up by the expected
        // count and might not exist.
        ASSERT_EQ(layout.PageCount(), c.pages) << c.what;
        const report::PageContent first = layout.Page(0);
        const report::PageContent last = layout.Page(c.pages - 1);
        EXPECT_TRUE(first.title) << c.what;
        EXPECT_EQ(first.firstRecord, 0) << c.what;
        EXPECT_EQ(first.recordCount, c.onFirst) << c.what;
        EXPECT_TRUE(last.summary) << c.what;
        EXPECT_EQ(last.recordCount, c.onLast) << c.what;
        // This holds for a last page without records too: in the case of 44 records its first
        // record is 44 and its count 0.
        EXPECT_EQ(last.firstRecord + last.recordCount, c.records) << c.what;
        // On a single page first and last are the same page, which carries both title and summary,
        // so their absence can be checked only from two pages up.
        if (c.pages > 1) {
            EXPECT_FALSE(first.summary || last.title) << c.what;
        }
    }
}

// Page and PageOfRecord must be inverses of each other. The pages are walked in order, and each
// has to begin at the record where the one before it stopped, which rules out both gaps and
// overlaps.
TEST(PageLayoutTest, EveryRecordIsOnExactlyOnePage) {
    const PageLayout layout(kA4, kTemplate, 1000);
    qint64 next = 0;
    for (int page = 0; page < layout.PageCount(); ++page) {
        const report::PageContent content = layout.Page(page);
        EXPECT_EQ(content.firstRecord, next) << page;
        for (qint64 r = content.firstRecord; r < content.firstRecord + content.recordCount; ++r)
            EXPECT_EQ(layout.PageOfRecord(r), page) << r;
        next += content.recordCount;
    }
    // Records missing after the last page would go unnoticed in the loop; the total catches them.
    EXPECT_EQ(next, 1000);
}

// ---- what items print

struct SummaryCase {
    const char* field;
    TQRCalcOperation operation;
    // Empty where the item is to print nothing.
    const char* text;
};

// Nulls count neither in the sum nor in the divisor: Qty gives 10 + 4 - 2 + 7 = 19 and 19 / 4 =
// 4.75, Price 14 / 4 = 3.5. The count is one of records, so it is 5 even for Spare, where every
// value is null. A sum over nothing but nulls prints as empty text, not as 0, and so does a sum
// over Gone, a field the table does not have.
TEST_F(ReportTest, SummariesLeaveNullsOutAndPrintNothingOverTexts) {
    Open(QStringLiteral("SELECT * FROM \"parts.db\""));
    // Qty: 10, null, 4, -2, 7. Price: 1.5, 2.25, null, 0.25, 10. Spare: all null.
    const SummaryCase cases[] = {
        {"Qty", qrcSUM, "19"},        {"Qty", qrcAVERAGE, "4.75"}, {"Qty", qrcMIN, "-2"},
        {"Qty", qrcMAX, "10"},        {"Qty", qrcCOUNT, "5"},      {"Price", qrcSUM, "14"},
        {"Price", qrcAVERAGE, "3.5"}, {"Price", qrcMIN, ".25"},    {"Name", qrcSUM, ""},
        {"Name", qrcMAX, ""},         {"Name", qrcCOUNT, "5"},     {"Spare", qrcSUM, ""},
        {"Spare", qrcAVERAGE, ""},    {"Spare", qrcCOUNT, "5"},    {"Gone", qrcSUM, ""},
    };
    std::vector<TQRDBCalc*> calcs;
    int n = 0;
    // The running number gives each item a name of its own, Calc1 to Calc15. The temporary name
    // lives until the whole statement ends, and Calc has made its own string from it by then.
    for (const SummaryCase& c : cases)
        calcs.push_back(
            Calc(QStringLiteral("Calc%1").arg(++n).toLatin1().constData(), c.field, c.operation));
    const auto prepared = report->Prepare();
    for (size_t i = 0; i < calcs.size(); ++i)
        EXPECT_EQ(prepared->TextOf(*calcs[i]), QString::fromUtf8(cases[i].text))
            << cases[i].field << " operation " << cases[i].operation;
}

// The text stands in front of the value with its trailing spaces kept. TextOf takes a page index
// from 0, so index 2 prints page number 3.
TEST_F(ReportTest, SystemDataPrintsAfterItsText) {
    Open(QStringLiteral("SELECT * FROM \"rows.db\""));
    auto* page = Add<TQRSysData>(*header, "Page", 552, 2, 113, 18);
    page->SetData(qrsPageNumber);
    page->SetText(QStringLiteral("Страница  "));
    auto* count = Add<TQRSysData>(*summary, "Count", 152, 40);
    count->SetData(qrsDetailCount);
    auto* name = Add<TQRSysData>(*title, "Name", 0, 0);
    name->SetData(qrsReportTitle);
    const auto prepared = report->Prepare();
    ASSERT_EQ(prepared->PageCount(), 3);
    EXPECT_EQ(prepared->TextOf(*page, 2), QStringLiteral("Страница  3"));
    EXPECT_EQ(prepared->TextOf(*count), QStringLiteral("120"));
    EXPECT_EQ(prepared->TextOf(*name), QStringLiteral("Отчёт по запросу"));
}

// ---- printing

// Id in every record, the page number in the header, a caption and the
// sum of Id in the summary.
class PrintTest : public ReportTest {
protected:
    PrintTest() {
        Open(QStringLiteral("SELECT * FROM \"rows.db\""));
        auto* page = Add<TQRSysData>(*header, "Page", 552, 2, 113, 18);
        page->SetData(qrsPageNumber);
        page->SetText(QStringLiteral("Страница  "));
        auto* id = Add<TQRDBText>(*detail, "Id", 1, 5, 100, 17);
        id->SetDataSource(&source);
        id->SetDataField(QStringLiteral("Id"));
        Add<TQRLabel>(*summary, "Caption", 1, 8, 46, 13)->SetCaption(QStringLiteral("Сумма"));
        // Calc places its item at the left edge, where it would lie over the caption, which spans
        // 1 to 47; moving it to 86 keeps the two texts apart.
        Calc("Sum", "Id", qrcSUM)->SetLeft(86);
    }
};

TEST_F(PrintTest, APdfHoldsEveryPageOnA4WithItsTexts) {
    const QString pdf = folder.PathOf(QStringLiteral("rows.pdf"));
    const auto prepared = report->Prepare();
    report::PrintSettings settings;
    settings.pdfFile = pdf;
    // The callback must come once for each page, with numbers from 1 and in order; the counter
    // checks the order inside the callback and the total after the run.
    int heard = 0;
    report::PrintReport(*prepared, settings, [&](int page, int count) {
        EXPECT_EQ(page, ++heard);
        EXPECT_EQ(count, 3);
    });
    EXPECT_EQ(heard, 3);
    const QString info = PdfInfo(pdf);
    // The word boundary keeps 30 or 31 pages from passing as 3.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\b"))))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("(A4)"))) << info.toStdString();
    const QString text = PdfText(pdf);
    // The label ends in two spaces, but the extracted text is expected to have one before the
    // number. 7260 is the sum of the ids 1 to 120.
    for (const char* expected : {"Страница 1", "Страница 3", "Сумма", "7260"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    // The records in order: 44 on the first page, 46 on the second.
    const auto line = [&text](const char* record) {
        // In multiline mode the anchors match at line ends, so a record is found only where its
        // number stands alone on a line: "1" matches neither "10" nor the page number in the
        // header.
        return text.indexOf(
            QRegularExpression(QStringLiteral("^\\s*%1$").arg(QLatin1String(record)),
                               QRegularExpression::MultilineOption));
    };
    // The header of the second page marks the page break in the text: record 44 must stand before
    // it and record 45 after it.
    const qsizetype second = text.indexOf(QStringLiteral("Страница 2"));
    EXPECT_GT(line("1"), 0);
    EXPECT_LT(line("44"), second);
    EXPECT_GT(line("45"), second);
}

// The range counts from 1 and includes both ends, so 2 to 2 is one page. That page keeps its
// number from the whole report, and the summary, which falls on page 3, is left out.
TEST_F(PrintTest, APageRangePrintsThosePagesOnly) {
    const QString pdf = folder.PathOf(QStringLiteral("page2.pdf"));
    report::PrintSettings settings;
    settings.pdfFile = pdf;
    settings.fromPage = 2;
    settings.toPage = 2;
    report::PrintReport(*report->Prepare(), settings);
    EXPECT_TRUE(PdfInfo(pdf).contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\b"))));
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Страница 2")));
    EXPECT_FALSE(text.contains(QStringLiteral("Сумма")));
}

// The folder in the path does not exist, and printing must report that by an exception instead of
// ending quietly.
TEST_F(PrintTest, AFileThatCannotBeWrittenIsAnError) {
    report::PrintSettings settings;
    settings.pdfFile = folder.PathOf(QStringLiteral("no such folder/rows.pdf"));
    EXPECT_THROW(report::PrintReport(*report->Prepare(), settings), Exception);
}

// An exception from the callback stops the run and must reach the caller unchanged. It is thrown
// at page 2, when printing is already under way, so a partly written file has to be gone
// afterwards.
TEST_F(PrintTest, AStoppedRunLeavesNoFileBehind) {
    const QString pdf = folder.PathOf(QStringLiteral("stopped.pdf"));
    report::PrintSettings settings;
    settings.pdfFile = pdf;
    EXPECT_THROW(report::PrintReport(*report->Prepare(), settings,
                                     [](int page, int) {
                                         if (page == 2) throw EAbort(QString());
                                     }),
                 EAbort);
    EXPECT_FALSE(QFile::exists(pdf));
}

// ---- the preview

bool HasInk(const QImage& image) {
    // Looks at every second pixel both ways, a quarter of the image, and stops at the first one
    // that is not opaque white. That is enough for text, though a lone dot at an odd position
    // would be missed. An empty image has no ink.
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) return true;
    return false;
}

TEST_F(PrintTest, ThePreviewPagesThroughAndPrintsToAPdfFile) {
    // The steps are scripted before Preview() runs, and the handlers capture this path by
    // reference, so it has to outlive the modal run. The print dialog is the second step because
    // it opens from within the click on PrintBtn, while the first handler is still running.
    const QString pdf = folder.PathOf(QStringLiteral("preview.pdf"));
    script
        .Modal<TQRPreview>([&](TQRPreview& preview) {
            EXPECT_EQ(preview.PageLabel->Caption(), QStringLiteral("Страница 1 из 3"));
            EXPECT_FALSE(preview.PriorBtn->isEnabled());
            EXPECT_TRUE(HasInk(preview.PageImage()));
            preview.NextBtn->Click();
            // The index counts from 0 and the label from 1, so index 1 is the second page.
            EXPECT_EQ(preview.PageIndex(), 1);
            preview.LastBtn->Click();
            EXPECT_EQ(preview.PageLabel->Caption(), QStringLiteral("Страница 3 из 3"));
            EXPECT_FALSE(preview.NextBtn->isEnabled());
            const int width = preview.PageImage().width();
            preview.SetZoom(TQRPreview::zm200);
            // Rounding to whole pixels may differ between the two zooms, hence the tolerance of 2.
            EXPECT_NEAR(preview.PageImage().width(), 2 * width, 2);
            // The click returns after the dialog has closed and the pages are printed, so the
            // status can be checked right away.
            preview.PrintBtn->Click();
            EXPECT_TRUE(preview.StatusLabel->Caption().contains(pdf));
            preview.CloseBtn->Click();
        })
        .Modal<TQRPrintDialog>([&](TQRPrintDialog& dialog) {
            EXPECT_EQ(dialog.ToEdit->Text(), QStringLiteral("3"));
            // The PDF entry is the last in the list, after any printers, so this choice works
            // whatever printers the machine has.
            dialog.PrinterBox->SetItemIndex(dialog.PrinterBox->Items().Count() - 1);
            dialog.FileEdit->SetText(pdf);
            dialog.OKBtn->Click();
        });
    report->Preview();
    EXPECT_TRUE(PdfInfo(pdf).contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\b"))));
}

TEST_F(PrintTest, PrintingStopsWhenTheUserAsksAndTheWindowWaitsForIt) {
    const QString pdf = folder.PathOf(QStringLiteral("stopped.pdf"));
    script
        .Modal<TQRPreview>([&](TQRPreview& preview) {
            // The click comes while the pages print: the run lets events in
            // between pages.
            QTimer::singleShot(0, &preview, [&preview] {
                // While printing, the same button serves as the stop button, and the window
                // refuses to close by the close button or by CloseQuery. The click below therefore
                // asks the run to stop and does not start a second one.
                EXPECT_TRUE(preview.Printing());
                EXPECT_EQ(preview.PrintBtn->Caption(), QStringLiteral("Прервать"));
                EXPECT_FALSE(preview.CloseBtn->isEnabled());
                EXPECT_FALSE(preview.CloseQuery());
                preview.PrintBtn->Click();
            });
            // The timer has to be set before this click, since the click does not return until the
            // run has ended. The checks that follow see the window back in its idle state.
            preview.PrintBtn->Click();
            EXPECT_EQ(preview.StatusLabel->Caption(), QStringLiteral("Печать прервана."));
            EXPECT_EQ(preview.PrintBtn->Caption(), QStringLiteral("Печать"));
            EXPECT_TRUE(preview.CloseBtn->isEnabled());
            preview.CloseBtn->Click();
        })
        .Modal<TQRPrintDialog>([&](TQRPrintDialog& dialog) {
            dialog.PrinterBox->SetItemIndex(dialog.PrinterBox->Items().Count() - 1);
            dialog.FileEdit->SetText(pdf);
            dialog.OKBtn->Click();
        });
    report->Preview();
    // A run stopped by the user leaves no partial file, the same as one stopped by an exception in
    // the callback.
    EXPECT_FALSE(QFile::exists(pdf));
}

// ---- the print dialog

TEST_F(ReportTest, ThePrintDialogAlwaysOffersAPdfFile) {
    // The dialog is not shown here: the list, the choice and the file name are already set by its
    // constructor.
    TQRPrintDialog dialog(5, QStringLiteral("Отчёт"));
    const TStrings& items = dialog.PrinterBox->Items();
    ASSERT_GE(items.Count(), 1);
    EXPECT_EQ(items[items.Count() - 1], QStringLiteral("Файл PDF"));
    // With printers installed the first choice depends on the machine, so the PDF choice is
    // checked only where there are none.
    if (report::PrinterNames().isEmpty()) {
        EXPECT_TRUE(dialog.PdfChosen());
        EXPECT_TRUE(dialog.FileEdit->isEnabled());
    }
    // The report's title becomes the file name. The folder in front of it differs between machines
    // and is not compared.
    EXPECT_TRUE(dialog.FileEdit->Text().endsWith(QStringLiteral("/Отчёт.pdf")));
}

TEST_F(ReportTest, ThePrintDialogStaysOpenUntilItsChoiceCanBePrinted) {
    // The file must exist beforehand, or the question about replacing it would not come up.
    folder.WriteBytes(QStringLiteral("old.pdf"), "old");
    const QString fresh = folder.PathOf(QStringLiteral("new.pdf"));
    script
        .Modal<TQRPrintDialog>([&](TQRPrintDialog& dialog) {
            dialog.PrinterBox->SetItemIndex(dialog.PrinterBox->Items().Count() - 1);
            dialog.FileEdit->SetText(QString());
            // Four clicks on OK follow. The empty name brings the first message, page 0 the
            // second, and the existing file the question, which is answered No; each time the
            // dialog stays open. The fourth, with a new name and pages 2 to 3, closes it. On the
            // second click old.pdf is already entered, yet the question is scripted once, so the
            // pages are checked before the file.
            dialog.OKBtn->Click();
            EXPECT_EQ(dialog.ModalResult(), mrNone);
            dialog.FileEdit->SetText(folder.PathOf(QStringLiteral("old.pdf")));
            dialog.FromEdit->SetText(QStringLiteral("0"));
            dialog.OKBtn->Click();
            dialog.FromEdit->SetText(QStringLiteral("2"));
            dialog.OKBtn->Click();
            EXPECT_EQ(dialog.ModalResult(), mrNone);
            dialog.FileEdit->SetText(fresh);
            dialog.OKBtn->Click();
        })
        .Message(QStringLiteral("Укажите имя файла PDF."))
        .Message(QStringLiteral("Укажите страницы от 1 до 3."))
        .Dialog(mtConfirmation, {mbYes, mbNo},
                QStringLiteral("Файл %1 уже есть. Заменить его?").arg(folder.PathOf("old.pdf")),
                mrNo);
    // The boxes come from within the dialog's modal run.
    TQRPrintDialog dialog(3, QStringLiteral("Отчёт"));
    // The settings describe a valid choice only after OK, so any other result ends the test.
    ASSERT_EQ(dialog.ShowModal(), mrOk);
    const report::PrintSettings settings = dialog.Settings();
    EXPECT_EQ(settings.pdfFile, fresh);
    EXPECT_EQ(settings.fromPage, 2);
    // The script does not touch the last page, so this is the page count the dialog was given.
    EXPECT_EQ(settings.toPage, 3);
}

}  // namespace
}  // namespace reporttest
