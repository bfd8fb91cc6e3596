// The hex dump control: its layout for a cell size and client width, the
// texts of full and partial lines, scrolling by the scroll bar, by keys and
// by the mouse, a block too large for a 16-bit thumb, no data and no font,
// and the character cells on screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QScrollBar>
#include <QTest>

#include "tools/HexDump.h"

namespace {

using hexdump::ComputeLayout;

struct LayoutCase {
    const char* what;
    int width, height, itemWidth, itemHeight;
    bool address, characters;
    qint64 size;
    int visibleLines, bytesPerLine;
    qint64 lineCount;
};

void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.what;
}

class Layout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(Layout, FitsTheColumnsIntoTheClientArea) {
    const LayoutCase& c = GetParam();
    const hexdump::Layout l = ComputeLayout(c.width, c.height, c.itemWidth, c.itemHeight, c.address,
                                            c.characters, c.size);
    EXPECT_EQ(l.visibleLines, c.visibleLines);
    EXPECT_EQ(l.bytesPerLine, c.bytesPerLine);
    EXPECT_EQ(l.lineCount, c.lineCount);
}

INSTANTIATE_TEST_SUITE_P(
    HexDump, Layout,
    ::testing::Values(
        // 400 div 9 = 44 cells; the address takes 10, a byte 4 or 3.
        LayoutCase{"both columns", 400, 100, 9, 15, true, true, 20, 7, 8, 3},
        LayoutCase{"no address", 400, 100, 9, 15, false, true, 20, 7, 11, 2},
        LayoutCase{"hex only", 400, 100, 9, 15, false, false, 20, 7, 14, 2},
        LayoutCase{"narrower than a byte", 50, 100, 9, 15, true, true, 20, 7, 1, 20},
        LayoutCase{"wider than 16 bytes", 2000, 100, 9, 15, true, true, 33, 7, 16, 3},
        LayoutCase{"whole lines only", 400, 100, 9, 15, true, true, 16, 7, 8, 2},
        LayoutCase{"no data", 400, 100, 9, 15, true, true, 0, 7, 8, 0},
        LayoutCase{"no height", 400, 0, 9, 15, true, true, 8, 1, 8, 1},
        LayoutCase{"font not measured", 400, 100, 0, 0, true, true, 20, 0, 1, 0},
        LayoutCase{"zero width only", 400, 100, 0, 15, true, true, 20, 0, 1, 0}));

// A dump on screen whose client area holds Bytes bytes a line (both
// columns on) and Rows whole lines and a part of one more.
class HexDumpTest : public ::testing::Test {
protected:
    HexDumpTest() {
        host.resize(800, 600);
        dump = CreateHexDump(&host);
        host.show();
    }
    void Fit(int bytesPerLine, int rows) {
        const int iw = dump->ItemWidth();
        const int ih = dump->ItemHeight();
        const QSize frame = dump->size() - dump->viewport()->size();
        host.resize((10 + 4 * bytesPerLine) * iw + iw / 2 + frame.width(),
                    rows * ih + ih / 2 + frame.height());
        ASSERT_EQ(dump->BytesPerLine(), bytesPerLine);
        ASSERT_EQ(dump->VisibleLines(), rows + 1);
    }
    void Show(const QByteArray& bytes) {
        data = bytes;
        dump->SetAddress(data.isEmpty() ? nullptr : data.constData());
        dump->SetDataSize(data.size());
    }
    void Key(Qt::Key key) { QTest::keyClick(dump, key); }
    void Bar(QAbstractSlider::SliderAction action) {
        dump->verticalScrollBar()->triggerAction(action);
    }

    QByteArray data;  // outlives the dump that points into it
    QWidget host;
    THexDump* dump = nullptr;
};

TEST_F(HexDumpTest, LinesGiveTheirOffsetTheirBytesInHexAndAsCharacters) {
    Fit(8, 5);
    QByteArray bytes;
    for (int i = 0; i < 20; ++i) bytes.append(static_cast<char>(0xF0 + i % 16 - (i >= 16) * 8));
    Show(bytes);
    EXPECT_EQ(dump->LineCount(), 3);
    EXPECT_EQ(dump->LineAddressText(0), QStringLiteral("00000000:"));
    EXPECT_EQ(dump->LineAddressText(2), QStringLiteral("00000010:"));
    EXPECT_EQ(dump->LineHexText(0), QStringLiteral("F0\tF1\tF2\tF3\tF4\tF5\tF6\tF7"));
    EXPECT_EQ(dump->LineChars(1), bytes.mid(8, 8));
    // The last line holds the four bytes that are left.
    EXPECT_EQ(dump->LineHexText(2), QStringLiteral("E8\tE9\tEA\tEB"));
    EXPECT_EQ(dump->LineHexText(2).size(), 11);
    EXPECT_EQ(dump->LineChars(2), bytes.mid(16));
    EXPECT_EQ(dump->LineHexText(3), QString());
    EXPECT_EQ(dump->LineChars(-1), QByteArray());
    dump->grab();
}

TEST_F(HexDumpTest, ScrollBarStepsByLinesAndPagesAndFollowsTheThumb) {
    Fit(8, 5);
    Show(QByteArray(1000, 'x'));  // 125 lines, 6 rows shown
    Bar(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(dump->TopLine(), 1);
    Bar(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(dump->TopLine(), 1 + 5);  // VisibleLines - 1
    Bar(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(dump->TopLine(), 5);
    Bar(QAbstractSlider::SliderPageStepSub);
    Bar(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(dump->TopLine(), 0);
    dump->verticalScrollBar()->setSliderPosition(77);
    EXPECT_EQ(dump->TopLine(), 77);
    Bar(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(dump->TopLine(), 124);
    Bar(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(dump->TopLine(), 124);
    // The current line stays where the keys left it.
    EXPECT_EQ(dump->CurrentLine(), 0);
}

// Records the areas the viewport is asked to paint.
class PaintAreas : public QObject {
public:
    explicit PaintAreas(QWidget& viewport) { viewport.installEventFilter(this); }
    QRegion painted;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

TEST_F(HexDumpTest, AOneLineScrollPaintsOnlyTheLineItUncovers) {
    Fit(8, 5);
    Show(QByteArray(1000, 'x'));
    QCoreApplication::processEvents();
    const int ih = dump->ItemHeight();
    const QRect client = dump->viewport()->rect();
    PaintAreas areas(*dump->viewport());
    Bar(QAbstractSlider::SliderSingleStepAdd);
    QCoreApplication::processEvents();
    EXPECT_EQ(areas.painted.boundingRect(), QRect(0, client.height() - ih, client.width(), ih));
    areas.painted = QRegion();
    Bar(QAbstractSlider::SliderSingleStepSub);
    QCoreApplication::processEvents();
    EXPECT_EQ(areas.painted.boundingRect(), QRect(0, 0, client.width(), ih));
    areas.painted = QRegion();
    Bar(QAbstractSlider::SliderPageStepAdd);
    QCoreApplication::processEvents();
    EXPECT_EQ(areas.painted.boundingRect(), client);
}

TEST_F(HexDumpTest, KeysMoveTheCurrentLineAndTheViewFollows) {
    Fit(8, 5);
    Show(QByteArray(1000, 'x'));
    struct Step {
        Qt::Key key;
        qint64 current, top;
    };
    const Step steps[] = {
        {Qt::Key_Down, 1, 0},     {Qt::Key_PageDown, 7, 3},  // VisibleLines; the last whole row
        {Qt::Key_Down, 8, 4},     {Qt::Key_Up, 7, 4},       {Qt::Key_PageUp, 1, 1},
        {Qt::Key_Up, 0, 0},       {Qt::Key_Up, 0, 0},       {Qt::Key_End, 124, 120},
        {Qt::Key_Down, 124, 120}, {Qt::Key_Left, 124, 120}, {Qt::Key_Home, 0, 0},
    };
    for (const Step& s : steps) {
        Key(s.key);
        EXPECT_EQ(dump->CurrentLine(), s.current) << QTest::toString(s.key);
        EXPECT_EQ(dump->TopLine(), s.top) << QTest::toString(s.key);
    }
}

TEST_F(HexDumpTest, ACurrentLineOutOfViewIsBroughtIntoIt) {
    Fit(8, 5);
    Show(QByteArray(1000, 'x'));
    dump->SetTopLine(50);
    EXPECT_EQ(dump->TopLine(), 50);
    dump->SetCurrentLine(10);  // before the top line
    EXPECT_EQ(dump->TopLine(), 10);
    dump->SetCurrentLine(14);  // the last whole row: nothing moves
    EXPECT_FALSE(dump->ScrollIntoView());
    EXPECT_EQ(dump->TopLine(), 10);
    dump->SetCurrentLine(15);  // the partial row
    EXPECT_EQ(dump->TopLine(), 11);
    dump->SetCurrentLine(-3);
    EXPECT_EQ(dump->CurrentLine(), 0);
    EXPECT_EQ(dump->TopLine(), 0);
    dump->SetCurrentLine(5000);
    EXPECT_EQ(dump->CurrentLine(), 124);
    dump->SetTopLine(-1);
    EXPECT_EQ(dump->TopLine(), 0);
    dump->SetTopLine(1000);
    EXPECT_EQ(dump->TopLine(), 124);
}

TEST_F(HexDumpTest, AClickMakesItsRowTheCurrentLine) {
    Fit(8, 5);
    Show(QByteArray(1000, 'x'));
    dump->SetTopLine(20);
    QTest::mouseClick(dump->viewport(), Qt::LeftButton, {}, QPoint(5, 3 * dump->ItemHeight() + 2));
    EXPECT_EQ(dump->CurrentLine(), 23);
    QTest::mouseClick(dump->viewport(), Qt::RightButton, {}, QPoint(5, 2));
    EXPECT_EQ(dump->CurrentLine(), 23);
}

TEST_F(HexDumpTest, TheThumbReachesEveryLineOfABlockBeyondSixteenBits) {
    Fit(16, 5);
    Show(QByteArray(1 << 20, '\x7f'));  // 65,536 lines
    EXPECT_EQ(dump->LineCount(), 65536);
    dump->verticalScrollBar()->setSliderPosition(40000);
    EXPECT_EQ(dump->TopLine(), 40000);
    Bar(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(dump->TopLine(), 65535);
    Key(Qt::Key_End);
    EXPECT_EQ(dump->CurrentLine(), 65535);
    EXPECT_EQ(dump->LineAddressText(65535), QStringLiteral("000FFFF0:"));
    dump->grab();
}

TEST_F(HexDumpTest, WithoutDataNothingScrollsOrMovesAndEveryRowIsEmpty) {
    Fit(8, 5);
    Show(QByteArray());
    EXPECT_FALSE(dump->HasData());
    EXPECT_EQ(dump->LineCount(), 0);
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_PageDown, Qt::Key_End}) Key(key);
    Bar(QAbstractSlider::SliderPageStepAdd);
    QTest::mouseClick(dump->viewport(), Qt::LeftButton, {}, QPoint(5, 40));
    EXPECT_EQ(dump->TopLine(), 0);
    EXPECT_EQ(dump->CurrentLine(), 0);
    const QImage shown = dump->viewport()->grab().toImage();
    for (int y = 0; y < shown.height(); y += 3)
        for (int x = 0; x < shown.width(); x += 3)
            ASSERT_EQ(shown.pixelColor(x, y), QColor(Qt::white)) << x << "," << y;
    // A size with no address shows nothing either.
    dump->SetAddress(nullptr);
    dump->SetDataSize(100);
    Key(Qt::Key_End);
    EXPECT_EQ(dump->CurrentLine(), 0);
}

TEST_F(HexDumpTest, AFontNotMeasuredYetLaysOutNothing) {
    const QByteArray bytes(500, 'a');
    THexDump bare;  // no font set: no cell size
    bare.resize(300, 200);
    bare.show();
    bare.SetAddress(bytes.constData());
    bare.SetDataSize(bytes.size());
    EXPECT_EQ(bare.ItemWidth(), 0);
    EXPECT_EQ(bare.VisibleLines(), 0);
    EXPECT_EQ(bare.LineCount(), 0);
    QTest::keyClick(&bare, Qt::Key_End);
    bare.grab();
    bare.setFont(QFont(QStringLiteral("monospace")));
    EXPECT_GT(bare.ItemWidth(), 1);
    EXPECT_GT(bare.LineCount(), 0);
}

// The character column of a one-line dump of Bytes, as drawn.
QImage CharacterCells(THexDump& dump, const QByteArray& bytes) {
    dump.SetAddress(bytes.constData());
    dump.SetDataSize(bytes.size());
    const int left = dump.BytesPerLine() * 3 * dump.ItemWidth();
    const QImage shown = dump.viewport()->grab().toImage();
    dump.SetAddress(nullptr);  // the bytes go when the caller's text does
    return shown.copy(left, 0, 8 * dump.ItemWidth(), dump.ItemHeight());
}

// The columns of Cells with ink in them.
std::vector<int> InkColumns(const QImage& cells) {
    std::vector<int> columns;
    for (int x = 0; x < cells.width(); ++x)
        for (int y = 0; y < cells.height(); ++y)
            if (cells.pixelColor(x, y) != QColor(Qt::white)) {
                columns.push_back(x);
                break;
            }
    return columns;
}

TEST_F(HexDumpTest, EveryCharacterTakesOneCellWhateverItIs) {
    Fit(8, 2);
    dump->SetShowAddress(false);
    const int cell = dump->ItemWidth();
    const QFontMetrics metrics(dump->font());
    EXPECT_EQ(metrics.horizontalAdvance(u'D'), metrics.horizontalAdvance(u'i'));
    EXPECT_EQ(cell, metrics.horizontalAdvance(u'D') + 1);
    // "D" and "i" each stay inside their own cell.
    const std::vector<int> d = InkColumns(CharacterCells(*dump, "D"));
    const std::vector<int> i = InkColumns(CharacterCells(*dump, " i"));
    ASSERT_FALSE(d.empty());
    ASSERT_FALSE(i.empty());
    EXPECT_LT(d.back(), cell);
    EXPECT_GE(i.front(), cell);
    EXPECT_LT(i.back(), 2 * cell);
    // Control bytes before a "D" leave it in its cell.
    const QImage afterControls = CharacterCells(*dump, QByteArray("\t\n\r\x01\x08\x00"
                                                                  "D",
                                                                  7));
    const QImage afterBlanks = CharacterCells(*dump, "      D");
    EXPECT_EQ(afterControls.copy(6 * cell, 0, cell, dump->ItemHeight()),
              afterBlanks.copy(6 * cell, 0, cell, dump->ItemHeight()));
    EXPECT_FALSE(InkColumns(afterBlanks.copy(6 * cell, 0, cell, dump->ItemHeight())).empty());
}

TEST_F(HexDumpTest, ColumnsAndColoursSwitchAndTheLayoutFollows) {
    Fit(8, 5);
    Show(QByteArray(100, 'q'));
    EXPECT_EQ(dump->LineCount(), 13);
    dump->SetShowAddress(false);
    EXPECT_EQ(dump->BytesPerLine(), 10);  // 42 cells and a half, 4 a byte
    dump->SetShowCharacters(false);
    EXPECT_EQ(dump->BytesPerLine(), 14);
    EXPECT_EQ(dump->LineCount(), 8);
    dump->SetAnsiCharColor(QColor(0, 0, 255));
    EXPECT_EQ(dump->GetIndexedColor(2), QColor(0, 0, 255));
    EXPECT_EQ(dump->AddressColor(), QColor(Qt::black));
    dump->SetBorder(bsNone);
    EXPECT_EQ(dump->frameShape(), QFrame::NoFrame);
    dump->SetBorder(bsSingle);
    dump->SetCtl3D(false);
    EXPECT_EQ(dump->frameShape(), QFrame::Box);
}

}  // namespace
