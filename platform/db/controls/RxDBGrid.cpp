// The pack's grid: title buttons and the cell event.
#include "db/controls/RxDBGrid.h"

#include <QHeaderView>

TRxDBGrid::TRxDBGrid(QWidget* parent) : TDBGrid(parent) {
    horizontalHeader()->setSectionsClickable(false);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { titleClicked(column); });
}

void TRxDBGrid::SetTitleButtons(bool on) {
    titleButtons_ = on;
    horizontalHeader()->setSectionsClickable(on);
}

void TRxDBGrid::titleClicked(int column) {
    if (!titleButtons_ || !OnTitleBtnClick || column < 0 || column >= Columns().Count()) return;
    TField* field = Columns().Items(column)->Field();
    vcl::Guarded([&] { OnTitleBtnClick(this, column, field); });
}

void TRxDBGrid::GetCellParams(TField* field, TCellFont& font, QColor& background, bool highlight) {
    if (OnGetCellParams) OnGetCellParams(this, field, font, background, highlight);
}
