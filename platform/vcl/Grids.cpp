// Grids drawn by us.
#include "Grids.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace {

[[noreturn]] void GridIndexError(int index) {
    throw EListError(QStringLiteral("Индекс сетки вне границ (%1)").arg(index));
}

}  // namespace

TCustomGrid::TCustomGrid(QWidget* parent) : QAbstractScrollArea(parent), TControl(*this, nullptr) {
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    verticalScrollBar()->setSingleStep(1);
    UpdateScrollRange();
}

void TCustomGrid::SetColCount(int count) {
    colWidths_.resize(static_cast<size_t>(std::max(0, count)), defaultColWidth_);
    col_ = std::clamp(col_, std::min(fixedCols_, ColCount() - 1), std::max(0, ColCount() - 1));
    UpdateScrollRange();
}

void TCustomGrid::SetRowCount(int count) {
    rowCount_ = std::max(0, count);
    row_ = std::clamp(row_, std::min(fixedRows_, rowCount_ - 1), std::max(0, rowCount_ - 1));
    topRow_ = std::clamp(topRow_, fixedRows_, std::max(fixedRows_, rowCount_ - 1));
    UpdateScrollRange();
}

void TCustomGrid::SetFixedRows(int rows) {
    fixedRows_ = std::clamp(rows, 0, std::max(0, rowCount_ - 1));
    topRow_ = std::max(topRow_, fixedRows_);
    row_ = std::max(row_, fixedRows_);
    UpdateScrollRange();
}

void TCustomGrid::SetFixedCols(int cols) {
    fixedCols_ = std::clamp(cols, 0, std::max(0, ColCount() - 1));
    col_ = std::max(col_, fixedCols_);
    viewport()->update();
}

void TCustomGrid::SetDefaultRowHeight(int height) {
    rowHeight_ = std::max(1, height);
    UpdateScrollRange();
}

void TCustomGrid::SetDefaultColWidth(int width) {
    defaultColWidth_ = std::max(0, width);
    std::fill(colWidths_.begin(), colWidths_.end(), defaultColWidth_);
    UpdateScrollRange();
}

int TCustomGrid::ColWidths(int col) const {
    if (col < 0 || col >= ColCount()) GridIndexError(col);
    return colWidths_[static_cast<size_t>(col)];
}

void TCustomGrid::SetColWidths(int col, int width) {
    if (col < 0 || col >= ColCount()) GridIndexError(col);
    colWidths_[static_cast<size_t>(col)] = std::max(0, width);
    UpdateScrollRange();
}

void TCustomGrid::SetOptions(const TGridOptions& options) {
    options_ = options;
    viewport()->update();
}

void TCustomGrid::SetScrollBars(TScrollStyle style) {
    const bool horizontal = style == ssHorizontal || style == ssBoth;
    const bool vertical = style == ssVertical || style == ssBoth;
    setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void TCustomGrid::SetRow(int row) {
    if (row < fixedRows_ || row >= rowCount_) GridIndexError(row);
    MoveTo(col_, row, false);
}

void TCustomGrid::SetCol(int col) {
    if (col < fixedCols_ || col >= ColCount()) GridIndexError(col);
    MoveTo(col, row_, false);
}

void TCustomGrid::SetTopRow(int row) {
    topRow_ = std::clamp(row, fixedRows_, std::max(fixedRows_, rowCount_ - 1));
    const QSignalBlocker block(verticalScrollBar());
    verticalScrollBar()->setValue(topRow_ - fixedRows_);
    viewport()->update();
}

int TCustomGrid::VisibleRowCount() const {
    const int free = viewport()->height() - fixedRows_ * rowHeight_;
    return std::max(0, free / rowHeight_);
}

int TCustomGrid::RowTop(int row) const {
    if (row < fixedRows_) return row * rowHeight_;
    return (fixedRows_ + row - topRow_) * rowHeight_;
}

int TCustomGrid::ColLeft(int col) const {
    int x = -horizontalScrollBar()->value();
    for (int c = 0; c < col; ++c) x += colWidths_[static_cast<size_t>(c)];
    if (col < fixedCols_) x += horizontalScrollBar()->value();
    return x;
}

QRect TCustomGrid::CellRect(int col, int row) const {
    if (col < 0 || col >= ColCount() || row < 0 || row >= rowCount_) return {};
    if (row >= fixedRows_ && row < topRow_) return {};
    const QRect r(ColLeft(col), RowTop(row), colWidths_[static_cast<size_t>(col)], rowHeight_);
    return r.intersects(viewport()->rect()) ? r : QRect();
}

bool TCustomGrid::MouseToCell(const QPoint& at, int& col, int& row) const {
    for (int r = 0; r < rowCount_; ++r)
        for (int c = 0; c < ColCount(); ++c)
            if (CellRect(c, r).contains(at)) {
                col = c;
                row = r;
                return true;
            }
    return false;
}

void TCustomGrid::UpdateScrollRange() {
    const int rows = std::max(0, rowCount_ - fixedRows_);
    verticalScrollBar()->setRange(0, std::max(0, rows - VisibleRowCount()));
    verticalScrollBar()->setPageStep(std::max(1, VisibleRowCount()));
    int total = 0;
    for (int w : colWidths_) total += w;
    horizontalScrollBar()->setRange(0, std::max(0, total - viewport()->width()));
    horizontalScrollBar()->setPageStep(std::max(1, viewport()->width()));
    viewport()->update();
}

void TCustomGrid::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollRange();
}

void TCustomGrid::scrollContentsBy(int, int) {
    topRow_ = fixedRows_ + verticalScrollBar()->value();
    viewport()->update();
}

void TCustomGrid::ScrollIntoView() {
    if (row_ < fixedRows_) return;
    if (row_ < topRow_)
        SetTopRow(row_);
    else if (const int visible = std::max(1, VisibleRowCount()); row_ >= topRow_ + visible)
        SetTopRow(row_ - visible + 1);
}

void TCustomGrid::MoveTo(int col, int row, bool byUser) {
    const bool moved = col != col_ || row != row_;
    col_ = col;
    row_ = row;
    ScrollIntoView();
    viewport()->update();
    if (byUser && moved) vcl::Fire(OnClick, this);
}

void TCustomGrid::DrawCell(QPainter& painter, int col, int row, const QRect& rect,
                           TGridDrawState state) {
    if (OnDrawCell) {
        painter.save();
        canvas_ = &painter;
        vcl::Guarded([&] { OnDrawCell(this, col, row, rect, state); });
        canvas_ = nullptr;
        painter.restore();
    }
}

void TCustomGrid::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    const QPalette& pal = palette();
    painter.fillRect(viewport()->rect(), pal.base());
    const bool rowSelect = options_.Has(goRowSelect);
    // The fixed rows and the rows in view only: a grid of many rows paints
    // as fast as one of a screenful.
    const int lastInView = std::min(rowCount_ - 1, topRow_ + VisibleRowCount() + 1);
    for (int r = 0; r <= lastInView; ++r) {
        if (r >= fixedRows_ && r < topRow_) r = topRow_;
        for (int c = 0; c < ColCount(); ++c) {
            const QRect rect = CellRect(c, r);
            if (rect.isEmpty()) continue;
            TGridDrawState state;
            const bool fixed = r < fixedRows_ || c < fixedCols_;
            if (fixed) state.Include(gdFixed);
            if (!fixed && r == row_ && (rowSelect || c == col_)) state.Include(gdSelected);
            if (!fixed && r == row_ && c == col_ && hasFocus()) state.Include(gdFocused);
            if (fixed)
                painter.fillRect(rect, pal.button());
            else if (state.Has(gdSelected))
                painter.fillRect(rect, pal.highlight());
            painter.setPen(state.Has(gdSelected) ? pal.color(QPalette::HighlightedText)
                                                 : pal.color(QPalette::Text));
            DrawCell(painter, c, r, rect, state);
            painter.setPen(pal.color(QPalette::Mid));
            const bool horz = options_.Has(fixed ? goFixedHorzLine : goHorzLine);
            const bool vert = options_.Has(fixed ? goFixedVertLine : goVertLine);
            if (horz) painter.drawLine(rect.bottomLeft(), rect.bottomRight());
            if (vert) painter.drawLine(rect.topRight(), rect.bottomRight());
        }
    }
}

void TCustomGrid::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    int col = 0, row = 0;
    if (event->button() == Qt::LeftButton && MouseToCell(event->position().toPoint(), col, row) &&
        row >= fixedRows_ && col >= fixedCols_) {
        const bool same = col == col_ && row == row_;
        MoveTo(col, row, true);
        if (same) vcl::Fire(OnClick, this);
    }
}

void TCustomGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    QAbstractScrollArea::mouseDoubleClickEvent(event);
    vcl::Fire(OnDblClick, this);
}

void TCustomGrid::keyPressEvent(QKeyEvent* event) {
    int row = row_, col = col_;
    const int page = std::max(1, VisibleRowCount());
    switch (event->key()) {
        case Qt::Key_Up:
            --row;
            break;
        case Qt::Key_Down:
            ++row;
            break;
        case Qt::Key_Left:
            --col;
            break;
        case Qt::Key_Right:
            ++col;
            break;
        case Qt::Key_PageUp:
            row -= page;
            break;
        case Qt::Key_PageDown:
            row += page;
            break;
        case Qt::Key_Home:
            row = fixedRows_;
            break;
        case Qt::Key_End:
            row = rowCount_ - 1;
            break;
        default:
            QAbstractScrollArea::keyPressEvent(event);
            return;
    }
    if (rowCount_ <= fixedRows_ || ColCount() <= fixedCols_) return;
    row = std::clamp(row, fixedRows_, rowCount_ - 1);
    col = std::clamp(col, fixedCols_, ColCount() - 1);
    MoveTo(col, row, true);
}

QString TStringGrid::Cells(int col, int row) const {
    if (row < 0 || static_cast<size_t>(row) >= cells_.size()) return {};
    const auto& line = cells_[static_cast<size_t>(row)];
    return col >= 0 && static_cast<size_t>(col) < line.size() ? line[static_cast<size_t>(col)]
                                                              : QString();
}

void TStringGrid::SetCells(int col, int row, const QString& text) {
    if (col < 0 || row < 0) GridIndexError(col < 0 ? col : row);
    if (cells_.size() <= static_cast<size_t>(row)) cells_.resize(static_cast<size_t>(row) + 1);
    auto& line = cells_[static_cast<size_t>(row)];
    if (line.size() <= static_cast<size_t>(col)) line.resize(static_cast<size_t>(col) + 1);
    line[static_cast<size_t>(col)] = text;
    viewport()->update();
}

void TStringGrid::DrawCell(QPainter& painter, int col, int row, const QRect& rect,
                           TGridDrawState state) {
    painter.drawText(rect.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, Cells(col, row));
    TCustomGrid::DrawCell(painter, col, row, rect, state);
}
