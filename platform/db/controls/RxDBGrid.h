// TRxDBGrid: the pack's data grid. Besides the plain grid it has title
// buttons (a click on a column title reports the column) and a per-cell
// event that sets the font and background of the cell being drawn, with
// the fields reading the cell's record; both can be bound at any time.
#pragma once

#include <functional>

#include "db/controls/DBGrid.h"

using TGetCellParamsEvent = std::function<void(TComponent* sender, TField* field, TCellFont& font,
                                               QColor& background, bool highlight)>;
using TTitleClickEvent = std::function<void(TComponent* sender, int column, TField* field)>;

class TRxDBGrid : public TDBGrid {
    Q_OBJECT
public:
    explicit TRxDBGrid(QWidget* parent = nullptr);

    bool TitleButtons() const { return titleButtons_; }
    void SetTitleButtons(bool on);

    // Binding it repaints nothing by itself; call Invalidate to redraw.
    TGetCellParamsEvent OnGetCellParams;
    // A click on a column title, while the titles are buttons.
    TTitleClickEvent OnTitleBtnClick;

protected:
    void GetCellParams(TField* field, TCellFont& font, QColor& background, bool highlight) override;

private:
    void titleClicked(int column);

    bool titleButtons_ = false;
};
