// Columns of the data grid and what they fall back on.
#include "db/controls/DBGridColumns.h"

#include <QHeaderView>

#include "db/controls/DBGrid.h"
#include "rtl/Exceptions.h"

QString TColumnTitle::Caption() const {
    if (caption_) return *caption_;
    if (const TField* field = column_.Field()) return field->DisplayLabel();
    return column_.FieldName();
}

void TColumnTitle::SetCaption(const QString& caption) {
    caption_ = caption;
    column_.Changed();
}

void TColumnTitle::SetAlignment(TAlignment alignment) {
    alignment_ = alignment;
    column_.Changed();
}

QFont TColumnTitle::Font() const {
    return font_ ? *font_ : column_.Grid().TitleFont();
}

void TColumnTitle::SetFont(const QFont& font) {
    font_ = font;
    column_.Changed();
}

TColumn::TColumn(TDBGrid& grid, const QString& fieldName, int width)
    : grid_(grid), fieldName_(fieldName), width_(width) {}

int TColumn::Index() const {
    return grid_.Columns().IndexOf(this);
}

void TColumn::SetFieldName(const QString& fieldName) {
    fieldName_ = fieldName;
    Changed();
}

TField* TColumn::Field() const {
    const TDataSet* dataSet = grid_.DataSet();
    return dataSet && !fieldName_.isEmpty() ? dataSet->FindField(fieldName_) : nullptr;
}

void TColumn::SetWidth(int width) {
    width_ = std::max(width, grid_.horizontalHeader()->minimumSectionSize());
    Changed();
}

TAlignment TColumn::Alignment() const {
    if (alignment_) return *alignment_;
    if (const TField* field = Field()) return field->Alignment();
    return taLeftJustify;
}

void TColumn::SetAlignment(TAlignment alignment) {
    alignment_ = alignment;
    Changed();
}

void TColumn::Changed() const {
    grid_.columnChanged(Index());
}

TColumn* TDBGridColumns::Items(int index) const {
    if (index < 0 || index >= Count())
        throw EListError(QStringLiteral("Индекс колонки вне границ (%1)").arg(index));
    return columns_[static_cast<size_t>(index)].get();
}

int TDBGridColumns::IndexOf(const TColumn* column) const {
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].get() == column) return static_cast<int>(i);
    return -1;
}

void TDBGridColumns::SetState(TDBGridColumnsState state) {
    if (state == state_) return;
    state_ = state;
    if (state_ == csDefault) RebuildColumns();
}

TColumn& TDBGridColumns::Add(const QString& fieldName) {
    state_ = csCustomized;
    const TField* field = nullptr;
    if (const TDataSet* dataSet = grid_.DataSet()) field = dataSet->FindField(fieldName);
    columns_.push_back(
        std::make_unique<TColumn>(grid_, fieldName, field ? grid_.DefaultColumnWidth(*field) : 64));
    grid_.columnsChanged();
    return *columns_.back();
}

void TDBGridColumns::Clear() {
    state_ = csCustomized;
    columns_.clear();
    grid_.columnsChanged();
}

void TDBGridColumns::RebuildColumns() {
    columns_.clear();
    if (const TDataSet* dataSet = grid_.DataSet()) {
        for (int i = 0; i < dataSet->FieldCount(); ++i) {
            const TField& field = *dataSet->Fields(i);
            if (!field.Visible()) continue;
            columns_.push_back(std::make_unique<TColumn>(grid_, field.FieldName(),
                                                         grid_.DefaultColumnWidth(field)));
        }
    }
    grid_.columnsChanged();
}
