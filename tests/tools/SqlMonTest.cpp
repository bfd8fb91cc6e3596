// The trace monitor and the main window's trace commands: the view of an
// empty buffer, new messages selecting the last row after one redraw, one
// window only, the popup's states, clearing from the popup and the menu,
// the log's bytes, a failed or cancelled save, the kept panel height, and
// the trace component feeding the buffer while a query runs.
#include <QApplication>
#include <QDir>
#include <QFile>

#include "TraceFixture.h"
#include "db/Session.h"
#include "rtl/CodePage.h"
#include "tools/SqlMon.h"
#include "tools/ToolsCommands.h"
#include "vcl/Application.h"
#include "workspace/RunFixture.h"

namespace {

using tools::AddTrace;
using tracetest::TraceTexts;

// Follows messages from AddTrace through the one shared buffer to the monitor's grid, its panel
// and the saved log. AddTrace only marks an open monitor for a redraw, and a closed monitor is
// freed later, so tests call Settle() before they look at either result. Answers to dialogs are
// queued in the script before the click that asks for them. Since the buffer and the window
// outlive a single test, the fixture closes the window and guards the trace state.
const QString kEmpty = QStringLiteral("SQL буфер-то пустой.");
const QString kClearQuestion = QStringLiteral("Хотите очистить листинг SQL?");

class SqlMonTest : public runtest::RunTest {
protected:
    SqlMonTest() { tools::BindCommands(*form); }
    ~SqlMonTest() override {
        // There is no window if the test closed it or never opened one. This body runs before the
        // members and the base class are destroyed, so the window goes while the form still
        // exists.
        if (TTraceSQL* w = tools::TraceWindow()) w->Close();
        Settle();
    }
    // The monitor as "Посмотреть трасс SQL Сервера" shows it.
    TTraceSQL& Monitor() {
        // Clicking again with the monitor open gives the same window, so tests may call this
        // repeatedly.
        form->SQLMonitorItem->Click();
        TTraceSQL* window = tools::TraceWindow();
        EXPECT_NE(window, nullptr);
        return *window;
    }
    // The event loop's turn: queued redraws and frees happen.
    static void Settle() {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    static int TraceSQLCount() {
        int n = 0;
        // Adds 1 for a component that is a TTraceSQL and 0 for any other. It also finds a window
        // that is closed but not yet freed, which TraceWindow() no longer returns.
        for (int i = 0; i < Application->ComponentCount(); ++i)
            n += dynamic_cast<TTraceSQL*>(Application->Components(i)) != nullptr;
        return n;
    }

    tracetest::TraceGuard trace;
    TempFolder logs;
};

TEST_F(SqlMonTest, AnEmptyBufferShowsOneEmptyRowUnderTheHeader) {
    TTraceSQL& m = Monitor();
    EXPECT_EQ(m.Caption(), QStringLiteral("SQL Сервер Мониторинг"));
    // The header and one blank row: the grid keeps a row to select even when there are no
    // messages.
    EXPECT_EQ(m.TraceBox->RowCount(), 2);
    EXPECT_EQ(m.TraceBox->Row(), 1);
    EXPECT_EQ(m.TraceBox->ColCount(), 3);
    EXPECT_EQ(m.ViewPanel->Text(), QString());
    EXPECT_TRUE(m.ViewPanel->ReadOnly());
    // The text column takes the width the other two leave.
    EXPECT_EQ(m.TraceBox->ColWidths(2), m.ClientWidth() - 40 - 75);
    m.TraceBox->grab();  // draws every cell of an empty buffer
}

TEST_F(SqlMonTest, NewMessagesSelectTheLastRowAfterOneRedraw) {
    TTraceSQL& m = Monitor();
    AddTrace(QStringLiteral("Prepare: SELECT 1"));
    AddTrace(QStringLiteral("Execute: SELECT 1\nсо второй строкой"));
    // Nothing is redrawn per message; the turn of the loop does it once.
    EXPECT_TRUE(m.RefreshPending());
    // Still the header and the blank row of the empty view, not the two new messages.
    EXPECT_EQ(m.TraceBox->RowCount(), 2);
    Settle();
    EXPECT_FALSE(m.RefreshPending());
    // The header and two messages, with the last one, row 2, selected.
    EXPECT_EQ(m.TraceBox->RowCount(), 3);
    EXPECT_EQ(m.TraceBox->Row(), 2);
    EXPECT_EQ(m.ViewPanel->Text(), QStringLiteral("Execute: SELECT 1\nсо второй строкой"));
    m.TraceBox->SetRow(1);
    // The handler is called directly to fill the panel for the row just set.
    m.TraceBoxClick(m.TraceBox);
    EXPECT_EQ(m.ViewPanel->Text(), QStringLiteral("Prepare: SELECT 1"));
    m.TraceBox->grab();
}

TEST_F(SqlMonTest, TheMonitorExistsOnceAndIsFreedWhenClosed) {
    TTraceSQL* first = &Monitor();
    EXPECT_EQ(&Monitor(), first);
    EXPECT_EQ(TraceSQLCount(), 1);
    first->Close();
    // The window is forgotten at Close, although the object lives until the loop's turn below.
    // Messages arriving in between have nothing to refresh.
    EXPECT_EQ(tools::TraceWindow(), nullptr);
    Settle();
    EXPECT_EQ(TraceSQLCount(), 0);
    // Must not reach the freed window; the next click then builds a new one.
    AddTrace(QStringLiteral("no window to refresh"));
    EXPECT_NE(&Monitor(), nullptr);
}

TEST_F(SqlMonTest, ThePopupOffersWhatTheBufferAndSelectionAllow) {
    TTraceSQL& m = Monitor();
    const auto offered = [&m] {
        // The states are worked out when the popup opens, so it has to be opened again before each
        // reading.
        m.PopupMenuPopup(m.PopupMenu);
        return std::array{m.miPopupCopy->Enabled(), m.miPopupClear->Enabled(),
                          m.miPopupSelectAll->Enabled(), m.miSaveLog->Enabled()};
    };
    EXPECT_EQ(offered(), (std::array{false, false, false, false}));
    AddTrace(QStringLiteral("Commit"));
    Settle();
    // A message allows clearing, selecting and saving, but copying needs selected text in the
    // panel.
    EXPECT_EQ(offered(), (std::array{false, true, true, true}));
    m.miPopupSelectAll->Click();
    EXPECT_EQ(m.ViewPanel->SelText(), QStringLiteral("Commit"));
    EXPECT_EQ(offered(), (std::array{true, true, true, true}));
}

TEST_F(SqlMonTest, ClearingAsksAndAnEmptyBufferSaysSo) {
    TTraceSQL& m = Monitor();
    AddTrace(QStringLiteral("one"));
    AddTrace(QStringLiteral("two"));
    Settle();
    // No keeps the entries, and the panel goes on showing the last one.
    script.Dialog(kClearQuestion, mrNo);
    m.miPopupClear->Click();
    EXPECT_EQ(TraceTexts(), (QStringList{"one", "two"}));
    EXPECT_EQ(m.ViewPanel->Text(), QStringLiteral("two"));
    script.Dialog(kClearQuestion, mrCancel);  // silent: the panel stays empty
    m.miPopupClear->Click();
    EXPECT_EQ(TraceTexts().size(), 2);
    EXPECT_EQ(m.ViewPanel->Text(), QString());
    script.Dialog(kClearQuestion, mrYes);
    // Cleared from the main window this time, and the open monitor still goes back to its empty
    // view.
    form->ClearTraceItem->Click();
    Settle();
    EXPECT_TRUE(TraceTexts().isEmpty());
    EXPECT_EQ(m.TraceBox->RowCount(), 2);
    // Empty now: the menu item, the popup's items and the save all say so.
    script.Error(kEmpty);
    // No question is queued: the empty buffer is reported before anything is asked.
    form->ClearTraceItem->Click();
    script.Error(kEmpty);
    m.miPopupClear->Click();
    script.Error(kEmpty);
    m.miSaveLog->Click();
}

TEST_F(SqlMonTest, TheLogHoldsTimeTwoBlanksTextAndCrLfPerEntry) {
    tracetest::ManualClock clock;
    // Stamps move in two-second steps, rounded down: second 3 is kept as 3 / 2 = 1 and shown as
    // 02, while second 4 is shown as 04.
    clock.now = QDateTime(QDate(2024, 3, 1), QTime(10, 15, 3));
    AddTrace(QStringLiteral("Подготовка: SELECT 1"));
    clock.now = QDateTime(QDate(2024, 3, 1), QTime(10, 15, 4));
    AddTrace(QStringLiteral("two\r\nlines"));
    TTraceSQL& m = Monitor();
    // Given without an extension, so that the added ".txt" can be seen in both the file and the
    // dialog.
    const QString target = logs.PathOf(QStringLiteral("trace"));
    script.File(target);
    m.miSaveLog->Click();
    // The line break inside the second message is written as it is, and its second line gets no
    // time of its own.
    const QByteArray expected = "10:15:02  " + rtl::ToAnsi(QStringLiteral("Подготовка: SELECT 1")) +
                                "\r\n10:15:04  two\r\nlines\r\n";
    EXPECT_EQ(logs.ReadBytes(QStringLiteral("trace.txt")), expected);
    EXPECT_EQ(m.SaveLogDialog->FileName, target + QStringLiteral(".txt"));
    // The log is the only file in the folder: saving leaves no temporary file behind.
    EXPECT_EQ(QDir(logs.Path()).entryList(QDir::Files), QStringList{"trace.txt"});

    // Cancelled: nothing written. Replacing asks first.
    script.File(std::nullopt);
    m.miSaveLog->Click();
    AddTrace(QStringLiteral("three"));
    script.File(target + QStringLiteral(".txt"));
    // The first save asked nothing because there was no file to replace.
    script.Dialog(vcl::Script::Any, mrYes);
    m.miSaveLog->Click();
    EXPECT_TRUE(logs.ReadBytes(QStringLiteral("trace.txt")).endsWith("  three\r\n"));
}

TEST_F(SqlMonTest, ALogThatCannotBeWrittenRaisesAndLeavesNoPartialFile) {
    AddTrace(QStringLiteral("x"));
    TTraceSQL& m = Monitor();
    // The folders do not exist and saving does not create them, so the file cannot be opened.
    const QString target = logs.PathOf(QStringLiteral("no/such/folder/trace.txt"));
    script.File(target);
    script.Error(vcl::Script::Any);
    m.miSaveLog->Click();
    EXPECT_FALSE(QFile::exists(target));
    // Called directly, the error reaches the caller as an exception, while the menu item above
    // turned it into a message.
    EXPECT_THROW(tools::SaveTraceLog(target), EFCreateError);
}

TEST_F(SqlMonTest, ThePanelHeightAndTheLogsNameAreKeptAcrossRuns) {
    AddTrace(QStringLiteral("x"));
    TTraceSQL& m = Monitor();
    m.ViewPanel->SetHeight(100);
    script.File(logs.PathOf(QStringLiteral("kept.txt")));
    m.miSaveLog->Click();
    m.Close();
    // Lets the first window be freed, so that the values below come from a new window and not from
    // the old one.
    Settle();
    TTraceSQL& again = Monitor();
    EXPECT_EQ(again.ViewPanel->Height(), 100);
    EXPECT_EQ(again.SaveLogDialog->FileName, logs.PathOf(QStringLiteral("kept.txt")));
}

TEST_F(SqlMonTest, TheTraceItemSwitchesTracingAndItsCheckMarkFollows) {
    // The item is a switch, so the test relies on tracing being off at the start.
    EXPECT_FALSE(form->DBProgress->Trace());
    form->TraceSQLItem->Click();
    EXPECT_TRUE(form->DBProgress->Trace());
    EXPECT_TRUE(form->TraceSQLItem->Checked());
    Type(QStringLiteral("SELECT * FROM \"orders.db\""));
    Run();
    const QStringList texts = TraceTexts();
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_TRUE(texts.filter(QStringLiteral("orders.db")).size() > 0) << texts.join('\n').toStdString();
    form->TraceSQLItem->Click();
    EXPECT_FALSE(form->DBProgress->Trace());
    EXPECT_FALSE(form->TraceSQLItem->Checked());
    // Counted after switching off, so the second run is compared with a buffer that should no
    // longer grow.
    const auto count = TraceTexts().size();
    Run();
    EXPECT_EQ(TraceTexts().size(), count);
}

// The messages of a run do not grow with the records fetched.
TEST_F(SqlMonTest, ALargeResultAddsAsManyMessagesAsASmallOne) {
    form->TraceSQLItem->Click();
    // Without a WHERE each further copy of the table multiplies the result by its number of
    // records.
    const QString join = QStringLiteral("SELECT a.OrderNo FROM \"items.db\" a, \"items.db\" b");
    const auto messagesOf = [this](const QString& sql) {
        // Empties the trace first, so the list returned holds the messages of this one run.
        tracetest::ResetTrace();
        Type(sql);
        Run();
        EXPECT_TRUE(form->Query1->Active()) << sql.toStdString();
        return TraceTexts();
    };
    messagesOf(join);  // the table is read and kept from here on
    const QStringList small = messagesOf(join);
    // 8 records joined with themselves give 8 * 8 = 64.
    EXPECT_EQ(form->Query1->RecordCount(), 64);
    const QStringList large =
        messagesOf(join + QStringLiteral(", \"items.db\" c, \"items.db\" d, \"items.db\" e"));
    // Five copies give 8 to the fifth power, 32768, which is 512 times the small result.
    EXPECT_EQ(form->Query1->RecordCount(), 32768);
    EXPECT_EQ(large.size(), small.size()) << large.join('\n').toStdString();
    // One message reports the total, where a message per record would make the counts differ.
    EXPECT_EQ(large.filter(QStringLiteral("Fetched 32768 records")).size(), 1);
}

}  // namespace
