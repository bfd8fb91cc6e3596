// The pack's draw grid, its cell-text routine, the splitter and the tabbed
// notebook.
#pragma once

#include <QPointer>

#include "vcl/ComCtrls.h"
#include "vcl/Grids.h"
#include "vcl/StdCtrls.h"

// A draw grid; the trace monitor draws its rows through OnDrawCell.
class TRxDrawGrid : public TDrawGrid {
    Q_OBJECT
public:
    explicit TRxDrawGrid(QWidget* parent = nullptr) : TDrawGrid(parent) {}
};

namespace pack {
// Writes Text into Rect on one line, clipped, aligned left, right or centred.
void DrawCellText(QPainter& painter, const QRect& rect, const QString& text, TAlignment alignment);
}  // namespace pack

// A bar that the user drags to share the room between the control before
// it and the one after it (above and below for a horizontal bar); neither
// gets smaller than LimitOffset.
class TRxSplitter : public QWidget, public TControl {
    Q_OBJECT
public:
    explicit TRxSplitter(QWidget* parent = nullptr);

    void SetControlFirst(TControl* control);
    void SetControlSecond(TControl* control);
    int LimitOffset() const { return limit_; }
    void SetLimitOffset(int limit) { limit_ = std::max(0, limit); }
    // Moves the bar by Delta pixels (down or right when positive).
    void MoveBy(int delta);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool Horizontal() const;

    QPointer<QWidget> first_, second_;
    int limit_ = 10;
    int pressedAt_ = 0;
};

// Named pages under tabs.
class TTabbedNotebook : public TPageControl {
    Q_OBJECT
public:
    explicit TTabbedNotebook(QWidget* parent = nullptr) : TPageControl(parent) {}

    // A new page owned by the notebook.
    TTabSheet* AddPage(const QString& name);
    int PageIndex() const { return ActivePageIndex(); }
    void SetPageIndex(int index) { SetActivePageIndex(index); }
    QStringList PageNames() const;
};
