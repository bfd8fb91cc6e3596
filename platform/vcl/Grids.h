// Grids drawn by us: a draw grid whose cells the program paints in
// OnDrawCell, and a string grid that holds its cells' texts. Fixed rows
// and columns stay in place, the rest scroll by whole rows; Row and Col
// are the current cell, set from code without OnSelectCell.
#pragma once

#include <QAbstractScrollArea>
#include <QStringList>
#include <functional>
#include <vector>

#include "vcl/Control.h"
#include "vcl/Set.h"

enum TGridDrawStateFlag { gdSelected, gdFocused, gdFixed };
using TGridDrawState = TSet<TGridDrawStateFlag>;

enum TGridOption {
    goFixedHorzLine,
    goFixedVertLine,
    goHorzLine,
    goVertLine,
    goRowSelect,
    goThumbTracking
};
using TGridOptions = TSet<TGridOption>;

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

using TDrawCellEvent = std::function<void(TComponent* sender, int col, int row, const QRect& rect,
                                          TGridDrawState state)>;

class TCustomGrid : public QAbstractScrollArea, public TControl {
    Q_OBJECT
public:
    explicit TCustomGrid(QWidget* parent = nullptr);

    int ColCount() const { return static_cast<int>(colWidths_.size()); }
    void SetColCount(int count);
    int RowCount() const { return rowCount_; }
    void SetRowCount(int count);
    int FixedRows() const { return fixedRows_; }
    void SetFixedRows(int rows);
    int FixedCols() const { return fixedCols_; }
    void SetFixedCols(int cols);
    int DefaultRowHeight() const { return rowHeight_; }
    void SetDefaultRowHeight(int height);
    int DefaultColWidth() const { return defaultColWidth_; }
    void SetDefaultColWidth(int width);
    int ColWidths(int col) const;
    void SetColWidths(int col, int width);
    TGridOptions Options() const { return options_; }
    void SetOptions(const TGridOptions& options);
    void SetScrollBars(TScrollStyle style);

    // The current cell; moving it from code fires nothing.
    int Row() const { return row_; }
    int Col() const { return col_; }
    void SetRow(int row);
    void SetCol(int col);
    int TopRow() const { return topRow_; }
    void SetTopRow(int row);
    int VisibleRowCount() const;

    // The cell's rectangle in the viewport; empty when not in view.
    QRect CellRect(int col, int row) const;
    // The cell at a viewport point; false when none is there.
    bool MouseToCell(const QPoint& at, int& col, int& row) const;

    // The painter while OnDrawCell runs, in viewport coordinates; null
    // outside it.
    QPainter* Canvas() const { return canvas_; }

    TDrawCellEvent OnDrawCell;
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;

protected:
    // Paints one cell; the draw grid hands it to OnDrawCell.
    virtual void DrawCell(QPainter& painter, int col, int row, const QRect& rect,
                          TGridDrawState state);
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    int RowTop(int row) const;
    int ColLeft(int col) const;
    void UpdateScrollRange();
    void MoveTo(int col, int row, bool byUser);
    void ScrollIntoView();

    std::vector<int> colWidths_ = std::vector<int>(5, 64);
    int rowCount_ = 5;
    int fixedRows_ = 1, fixedCols_ = 1;
    int rowHeight_ = 24, defaultColWidth_ = 64;
    int row_ = 1, col_ = 1, topRow_ = 1;
    TGridOptions options_{goFixedHorzLine, goFixedVertLine, goHorzLine, goVertLine};
    QPainter* canvas_ = nullptr;
};

class TDrawGrid : public TCustomGrid {
    Q_OBJECT
public:
    explicit TDrawGrid(QWidget* parent = nullptr) : TCustomGrid(parent) {}
};

class TStringGrid : public TCustomGrid {
    Q_OBJECT
public:
    explicit TStringGrid(QWidget* parent = nullptr) : TCustomGrid(parent) {}

    QString Cells(int col, int row) const;
    void SetCells(int col, int row, const QString& text);

protected:
    void DrawCell(QPainter& painter, int col, int row, const QRect& rect,
                  TGridDrawState state) override;

private:
    std::vector<std::vector<QString>> cells_;  // by row, then column
};
