// The memo: its lines (none for an empty memo, none for a final break),
// selection in one index space with its lines, change events for the
// program's edits, the Modified flag, undo and the clipboard.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QtTest/QTest>

#include "vcl/Memo.h"

namespace {

TEST(Memo, LinesOfATextCountNoEmptyLastLine) {
    struct Case {
        const char* text;
        int lines;
    };
    const Case cases[] = {{"", 0}, {"a", 1}, {"a\n", 1}, {"a\nb", 2}, {"\n", 1}, {"a\n\nb\n", 3}};
    TMemo memo;
    for (const Case& c : cases) {
        memo.SetText(c.text);
        EXPECT_EQ(memo.Lines().Count(), c.lines) << c.text;
    }
    EXPECT_THROW(memo.Lines().Strings(3), EListError);
}

TEST(Memo, ProgramEditsFireOnChangeOnceEach) {
    TMemo memo;
    int changes = 0;
    memo.OnChange = [&](TComponent*) { ++changes; };
    struct Case {
        std::function<void()> edit;
        const char* text;
    };
    const Case cases[] = {
        {[&] { memo.Lines().Add("SELECT *"); }, "SELECT *"},
        {[&] { memo.Lines().Add("FROM orders"); }, "SELECT *\nFROM orders"},
        {[&] { memo.Lines().Insert(1, "  ,name"); }, "SELECT *\n  ,name\nFROM orders"},
        {[&] { memo.Lines().Put(0, "SELECT id"); }, "SELECT id\n  ,name\nFROM orders"},
        {[&] { memo.Lines().Delete(2); }, "SELECT id\n  ,name"},
        {[&] { memo.Lines().Delete(0); }, "  ,name"},
        {[&] { memo.Lines().Delete(0); }, ""},
        {[&] { memo.SetText("a\n"); }, "a\n"},
        {[&] { memo.Lines().Add("b"); }, "a\nb"},
        {[&] { memo.Clear(); }, ""},
    };
    for (const Case& c : cases) {
        const int before = changes;
        c.edit();
        EXPECT_EQ(changes, before + 1) << c.text;
        EXPECT_EQ(memo.Text(), QString::fromUtf8(c.text));
    }
}

TEST(Memo, ProgramLineEditsKeepModifiedAndAWholeTextClearsIt) {
    TMemo memo;
    memo.Lines().Add("x");
    EXPECT_FALSE(memo.Modified());
    EXPECT_FALSE(memo.CanUndo());  // the program's edits are not undone
    memo.SetModified(true);        // as the program does after loading a file
    memo.Lines().Add("y");
    memo.Lines().Delete(0);
    EXPECT_TRUE(memo.Modified());
    memo.SetText("new");  // as on the old platform
    EXPECT_FALSE(memo.Modified());
}

TEST(Memo, UserTypingSetsModifiedAndCanBeUndone) {
    TMemo memo;
    memo.SetText("abc");
    memo.SetSelStart(3);
    QTest::keyClicks(&memo, "d");
    EXPECT_TRUE(memo.Modified());
    EXPECT_TRUE(memo.CanUndo());
    memo.Undo();
    EXPECT_EQ(memo.Text(), QStringLiteral("abc"));
    EXPECT_TRUE(memo.CanUndo());  // one level: undo again puts it back
    memo.Undo();
    EXPECT_EQ(memo.Text(), QStringLiteral("abcd"));
    memo.Undo();
    EXPECT_EQ(memo.Text(), QStringLiteral("abc"));
    memo.SetSelStart(0);
    QTest::keyClicks(&memo, "z");  // a new edit is the one taken back now
    memo.Undo();
    EXPECT_EQ(memo.Text(), QStringLiteral("abc"));
}

TEST(Memo, SelectionCountsALineBreakAsOneCharacterOfText) {
    TMemo memo;
    memo.SetText("first\nsecond\nthird");
    // The start of line 2 is the length of the lines before it plus breaks.
    const int start =
        static_cast<int>(memo.Lines().Strings(0).size() + 1 + memo.Lines().Strings(1).size() + 1);
    memo.SetSelStart(start);
    memo.SetSelLength(5);
    EXPECT_EQ(memo.SelText(), QStringLiteral("third"));
    EXPECT_EQ(memo.Text().mid(memo.SelStart(), memo.SelLength()), memo.SelText());
    memo.SetSelStart(3);
    memo.SetSelLength(5);
    EXPECT_EQ(memo.SelText(), QStringLiteral("st\nse"));
    memo.SetSelText("[x]");  // replaces the selection
    EXPECT_EQ(memo.Text(), QStringLiteral("fir[x]cond\nthird"));
    memo.SetSelText("!");  // inserts at the caret
    EXPECT_EQ(memo.Text(), QStringLiteral("fir[x]!cond\nthird"));
}

TEST(Memo, ClipboardCutCopyPaste) {
    TMemo memo;
    memo.SetText("one two");
    memo.SetSelStart(4);
    memo.SetSelLength(3);
    memo.CopyToClipboard();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("two"));
    memo.CutToClipboard();
    EXPECT_EQ(memo.Text(), QStringLiteral("one "));
    memo.PasteFromClipboard();
    memo.PasteFromClipboard();
    EXPECT_EQ(memo.Text(), QStringLiteral("one twotwo"));
}

}  // namespace

namespace {

// Where the text's ink lies across the memo, as a fraction of its width.
double InkCentre(TMemo& memo) {
    const QImage image = memo.grab().toImage();
    int low = image.width(), high = -1;
    for (int y = 4; y < image.height() - 4; ++y)
        for (int x = 4; x < image.width() - 20; ++x)
            if (qGray(image.pixel(x, y)) < 100) {
                low = std::min(low, x);
                high = std::max(high, x);
            }
    return high < 0 ? -1 : (low + high) / 2.0 / image.width();
}

TEST(Memo, AlignmentPlacesTheTextAndSurvivesANewText) {
    struct Case {
        TAlignment alignment;
        double from, to;
    };
    for (const Case c :
         {Case{taLeftJustify, 0, 0.3}, Case{taCenter, 0.35, 0.65}, Case{taRightJustify, 0.7, 1}}) {
        TMemo memo;
        memo.resize(300, 60);
        memo.SetAlignment(c.alignment);
        memo.SetText("XXXX");
        memo.show();
        const double centre = InkCentre(memo);
        EXPECT_GE(centre, c.from) << c.alignment;
        EXPECT_LE(centre, c.to) << c.alignment;
    }
}

}  // namespace
