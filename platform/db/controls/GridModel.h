// The item model between a data grid and its dataset. It keeps nothing per
// row: a cell's text is read from the dataset's record when the view asks
// for it, which it does only for the cells it paints.
#pragma once

#include <QAbstractTableModel>
#include <QStyledItemDelegate>

class TDBGrid;

namespace dbctrls {

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridModel(TDBGrid& grid) : grid_(grid) {}

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // Takes the dataset's rows and the grid's columns afresh.
    void reload();
    void rowChanged(int row);
    void columnChanged(int column);

private:
    TDBGrid& grid_;
    int rows_ = 0;
    int columns_ = 0;
};

// Draws a data cell with the font and colours the grid's cell event left.
class CellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit CellDelegate(TDBGrid& grid);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    TDBGrid& grid_;
};

}  // namespace dbctrls
