// Cells of the data grid read from the dataset as the view paints them.
#include "db/controls/GridModel.h"

#include <QApplication>
#include <QPainter>
#include <limits>

#include "db/controls/DBGrid.h"

namespace dbctrls {

namespace {

// The column's field and the dataset it reads from; none when the column
// shows no field of an open dataset.
struct CellSource {
    const TDataSet* dataSet = nullptr;
    const TColumn* column = nullptr;
    const TField* field = nullptr;
};

CellSource SourceOf(const TDBGrid& grid, int column) {
    CellSource s;
    if (column < 0 || column >= grid.Columns().Count()) return s;
    s.column = grid.Columns().Items(column);
    s.dataSet = grid.DataSet();
    s.field = s.dataSet ? s.column->Field() : nullptr;
    return s;
}

}  // namespace

int GridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columns_;
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const CellSource s = SourceOf(grid_, index.column());
    if (!s.column) return {};
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole: {
            if (!s.field) return {};
            QString text;
            s.dataSet->ReadRow(index.row(), [&] {
                // A value its kind cannot show reads as empty rather than
                // breaking off the painting.
                try {
                    text = role == Qt::EditRole ? s.field->Text() : s.field->DisplayText();
                } catch (const std::exception&) {
                }
            });
            return text;
        }
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(vcl::QtAlignment(s.column->Alignment()));
        default:
            return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return {};
    const CellSource s = SourceOf(grid_, section);
    if (!s.column) return {};
    switch (role) {
        case Qt::DisplayRole:
            return s.column->Title().Caption();
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(vcl::QtAlignment(s.column->Title().Alignment()));
        case Qt::FontRole:
            return s.column->Title().Font();
        default:
            return {};
    }
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const CellSource s = SourceOf(grid_, index.column());
    if (!grid_.ReadOnly() && s.field && s.field->CanModify() && !s.field->IsBlob())
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole) return false;
    return grid_.editCell(index.row(), index.column(), value.toString());
}

void GridModel::reload() {
    beginResetModel();
    const TDataSet* dataSet = grid_.DataSet();
    const qint64 rows = dataSet ? dataSet->RowCount() : 0;
    rows_ = static_cast<int>(std::min<qint64>(rows, std::numeric_limits<int>::max()));
    columns_ = grid_.Columns().Count();
    endResetModel();
}

void GridModel::rowChanged(int row) {
    if (row < 0 || row >= rows_ || columns_ == 0) return;
    emit dataChanged(index(row, 0), index(row, columns_ - 1));
}

void GridModel::columnChanged(int column) {
    if (column < 0 || column >= columns_) return;
    emit headerDataChanged(Qt::Horizontal, column, column);
    if (rows_ > 0) emit dataChanged(index(0, column), index(rows_ - 1, column));
}

CellDelegate::CellDelegate(TDBGrid& grid) : QStyledItemDelegate(&grid), grid_(grid) {}

void CellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const bool highlight = opt.state.testFlag(QStyle::State_Selected);
    const QPalette& palette = opt.palette;
    TCellFont font{opt.font, palette.color(highlight ? QPalette::HighlightedText : QPalette::Text)};
    QColor background = palette.color(highlight ? QPalette::Highlight : QPalette::Base);
    grid_.cellParams(index.row(), index.column(), font, background, highlight);
    // The style would draw the selection colours over ours.
    opt.state &= ~QStyle::State_Selected;
    opt.font = font.Font;
    opt.fontMetrics = QFontMetrics(font.Font);
    opt.backgroundBrush = background;
    opt.palette.setColor(QPalette::Text, font.Color);
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
}

}  // namespace dbctrls
