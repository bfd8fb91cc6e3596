// TDBGrid: the data grid over a data source. Its rows are the dataset's
// records, read on demand while they are painted (a million-record result
// opens at once and holds no per-row objects); its current row follows the
// dataset's current record and moves it; an edited cell goes into the
// record through the dataset (Edit, then Post).
#pragma once

#include <QColor>
#include <QFont>
#include <QTableView>
#include <memory>

#include "db/DataSource.h"
#include "db/controls/DBGridColumns.h"
#include "vcl/Control.h"
#include "vcl/StdCtrls.h"

namespace dbctrls {
class GridModel;
class CellDelegate;
}  // namespace dbctrls

// The font a data cell is drawn with, and the colour of its text.
struct TCellFont {
    QFont Font;
    QColor Color;
};

class TDBGrid : public QTableView, public TControl {
    Q_OBJECT
public:
    explicit TDBGrid(QWidget* parent = nullptr);
    ~TDBGrid() override;

    TDataSource* DataSource() const;
    void SetDataSource(TDataSource* source);
    // The open dataset the grid shows; none without one.
    TDataSet* DataSet() const;

    TDBGridColumns& Columns() { return columns_; }
    const TDBGridColumns& Columns() const { return columns_; }
    // The data font is the control's Font; the titles have their own.
    QFont TitleFont() const { return titleFont_; }
    void SetTitleFont(const QFont& font);

    // The column of the current cell, from 0.
    int SelectedIndex() const { return selectedIndex_; }
    void SetSelectedIndex(int index);
    // The field shown in the selected column; none when the column shows
    // no field of the open dataset.
    TField* SelectedField() const;
    void SetSelectedField(const TField* field);

    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }

    // The width a new default column gets for a field.
    int DefaultColumnWidth(const TField& field) const;
    // The width a column needs to show Text whole in Font: the text and
    // the margins and grid line the cell is drawn with.
    int TextColumnWidth(const QString& text, const QFont& font) const;

    TNotifyEvent OnDblClick;
    // Sees every typed character first; the grid then gets it as left by
    // the handler.
    TKeyPressEvent OnKeyPress;

protected:
    // Called for every data cell drawn, while the fields read that cell's
    // record. Font and background come in as the grid would draw them
    // (the selection colours for a highlighted cell).
    virtual void GetCellParams(TField* field, TCellFont& font, QColor& background, bool highlight);

    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void changeEvent(QEvent* event) override;

private:
    friend class TColumn;
    friend class TColumnTitle;
    friend class TDBGridColumns;
    friend class dbctrls::GridModel;
    friend class dbctrls::CellDelegate;
    class Link;

    void columnChanged(int index);
    void columnsChanged();
    void dataSetActive();
    void dataSetChanged();
    void dataSetScrolled();
    void recordChanged(TField* field);
    // Puts the view's current cell on the dataset's current record.
    void followDataSet();
    void updateRowHeight();
    int cellMargin() const;
    // Edit, set the field's text, Post; false when the dataset refused.
    bool editCell(int row, int column, const QString& text);
    void cellParams(int row, int column, TCellFont& font, QColor& background, bool highlight);

    std::unique_ptr<Link> link_;
    TDBGridColumns columns_{*this};
    std::unique_ptr<dbctrls::GridModel> model_;
    QFont titleFont_;
    int selectedIndex_ = 0;
    bool readOnly_ = false;
    int following_ = 0;  // the view moves for the dataset, not the user
};
