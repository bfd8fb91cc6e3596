// Grids: the cells that exist, a current row moved from code without an
// event and by the user's keys with one, rows kept in view, owner-drawn
// cells with their state, and a string grid's texts as rows come and go.
#include <gtest/gtest.h>

#include <QtTest/QTest>

#include "vcl/Grids.h"

namespace {

TEST(Grid, CurrentRowFromCodeFiresNothingAndTheUsersKeysDo) {
    TDrawGrid grid;
    grid.SetBounds(0, 0, 300, 100);
    grid.SetColCount(3);
    grid.SetRowCount(20);
    grid.SetDefaultRowHeight(16);
    grid.SetOptions({goRowSelect, goFixedHorzLine});
    int clicks = 0;
    grid.OnClick = [&](TComponent*) { ++clicks; };
    grid.SetRow(5);
    EXPECT_EQ(clicks, 0);
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(grid.Row(), 6);
    EXPECT_EQ(clicks, 1);
    QTest::keyClick(&grid, Qt::Key_End);
    EXPECT_EQ(grid.Row(), 19);
    // The last row was brought into view under the fixed header.
    EXPECT_FALSE(grid.CellRect(0, 19).isEmpty());
    EXPECT_GT(grid.TopRow(), 1);
    QTest::keyClick(&grid, Qt::Key_Home);
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(grid.TopRow(), 1);
    EXPECT_THROW(grid.SetRow(0), EListError);  // the fixed row is no current row
    EXPECT_THROW(grid.SetColWidths(3, 10), EListError);
}

TEST(Grid, OwnerDrawnCellsGetTheirRectangleAndState) {
    TDrawGrid grid;
    grid.SetBounds(0, 0, 420, 120);
    grid.SetColCount(3);
    grid.SetFixedCols(0);
    grid.SetRowCount(4);
    grid.SetDefaultRowHeight(16);
    for (const auto& [col, width] : {std::pair{0, 40}, {1, 75}, {2, 285}})
        grid.SetColWidths(col, width);
    grid.SetOptions({goRowSelect});
    grid.SetScrollBars(ssVertical);
    grid.SetRow(2);
    std::vector<std::tuple<int, int, QRect, bool, bool>> drawn;
    grid.OnDrawCell = [&](TComponent*, int col, int row, const QRect& rect, TGridDrawState state) {
        drawn.emplace_back(col, row, rect, state.Has(gdSelected), state.Has(gdFixed));
    };
    grid.show();
    (void)grid.grab();  // paints once, as the screen would
    ASSERT_EQ(drawn.size(), 12u);
    for (const auto& [col, row, rect, selected, fixed] : drawn) {
        EXPECT_EQ(rect.height(), 16);
        EXPECT_EQ(rect.top(), row * 16);
        EXPECT_EQ(fixed, row == 0);
        EXPECT_EQ(selected, row == 2) << col << "," << row;  // the whole row
    }
    EXPECT_EQ(grid.CellRect(2, 1), QRect(115, 16, 285, 16));
    EXPECT_EQ(grid.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

TEST(Grid, StringGridKeepsTextsAndAClickSelectsARow) {
    TStringGrid grid;
    grid.SetBounds(0, 0, 300, 200);
    grid.SetColCount(4);
    grid.SetRowCount(2);
    const char* header[] = {"Имя", "Описание", "Значение", "Тип"};
    for (int c = 0; c < 4; ++c) grid.SetCells(c, 0, header[c]);
    grid.SetRowCount(4);
    grid.SetCells(0, 3, "d");
    EXPECT_EQ(grid.Cells(1, 0), QStringLiteral("Описание"));
    EXPECT_EQ(grid.Cells(0, 3), QStringLiteral("d"));
    EXPECT_EQ(grid.Cells(2, 2), QString());
    grid.show();
    int clicks = 0;
    grid.OnClick = [&](TComponent*) { ++clicks; };
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(1, 3).center());
    EXPECT_EQ(grid.Row(), 3);
    EXPECT_EQ(clicks, 1);
    grid.SetRowCount(3);  // shrinking moves the current row back in
    EXPECT_EQ(grid.Row(), 2);
}

}  // namespace
