// The columns of a data grid: which field each shows, its width in pixels,
// the alignment of its values and its title (caption, alignment, font).
// What a column was not told follows its field and the grid: the caption
// is the field's display label, the alignment the field's, the title font
// the grid's title font. Default columns are made anew from the fields at
// every open, so a new result starts with fresh columns.
#pragma once

#include <QFont>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "rtl/Alignment.h"

class TField;
class TDBGrid;
class TColumn;

class TColumnTitle {
public:
    explicit TColumnTitle(TColumn& column) : column_(column) {}

    // The caption set, else the field's display label, else the field name.
    QString Caption() const;
    void SetCaption(const QString& caption);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment alignment);
    // The font set, else the grid's title font.
    QFont Font() const;
    void SetFont(const QFont& font);

private:
    TColumn& column_;
    std::optional<QString> caption_;
    TAlignment alignment_ = taLeftJustify;
    std::optional<QFont> font_;
};

class TColumn {
public:
    TColumn(TDBGrid& grid, const QString& fieldName, int width);
    TColumn(const TColumn&) = delete;
    TColumn& operator=(const TColumn&) = delete;

    TDBGrid& Grid() const { return grid_; }
    int Index() const;
    const QString& FieldName() const { return fieldName_; }
    void SetFieldName(const QString& fieldName);
    // The field of that name in the grid's open dataset; none otherwise.
    TField* Field() const;

    int Width() const { return width_; }
    // A width below the grid's narrowest column gives that narrowest one,
    // so no column disappears from view.
    void SetWidth(int width);
    // The alignment set, else the field's.
    TAlignment Alignment() const;
    void SetAlignment(TAlignment alignment);

    TColumnTitle& Title() { return title_; }
    const TColumnTitle& Title() const { return title_; }

    // Tells the grid that the column looks different now.
    void Changed() const;

private:
    friend class TDBGrid;  // follows the user resizing the column

    TDBGrid& grid_;
    QString fieldName_;
    int width_;
    std::optional<TAlignment> alignment_;
    TColumnTitle title_{*this};
};

enum TDBGridColumnsState { csDefault, csCustomized };

class TDBGridColumns {
public:
    explicit TDBGridColumns(TDBGrid& grid) : grid_(grid) {}

    int Count() const { return static_cast<int>(columns_.size()); }
    // Raises EListError outside 0..Count-1.
    TColumn* Items(int index) const;
    TColumn* operator[](int index) const { return Items(index); }
    // A customized grid keeps its columns across opens; adding or clearing
    // columns by hand makes it customized.
    TDBGridColumnsState State() const { return state_; }
    void SetState(TDBGridColumnsState state);
    TColumn& Add(const QString& fieldName = {});
    void Clear();
    // Default columns again: one for each visible field of the dataset.
    void RebuildColumns();
    int IndexOf(const TColumn* column) const;

private:
    void reset();

    TDBGrid& grid_;
    std::vector<std::unique_ptr<TColumn>> columns_;
    TDBGridColumnsState state_ = csDefault;
};
