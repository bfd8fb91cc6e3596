// Combo boxes and list boxes. ItemIndex set from code fires no event; the
// user's choice does. An editable combo box whose text matches no item
// reports ItemIndex -1. A sorted list keeps itself sorted as items come.
#pragma once

#include <QComboBox>
#include <QListWidget>
#include <QStringList>
#include <functional>

#include "vcl/Control.h"

enum TComboBoxStyle { csDropDown, csDropDownList };

class TComboBox : public QComboBox, public TControl {
    Q_OBJECT
public:
    explicit TComboBox(QWidget* parent = nullptr);

    TComboBoxStyle Style() const { return isEditable() ? csDropDown : csDropDownList; }
    void SetStyle(TComboBoxStyle style);

    int ItemIndex() const;
    // No OnChange; -1 empties the text.
    void SetItemIndex(int index);
    QString Text() const { return currentText(); }
    // An editable box takes any text; a list box selects the item that
    // has it, or none. No OnChange.
    void SetText(const QString& text);

    int ItemCount() const { return count(); }
    QString Item(int index) const;
    // The item's index; Sorted lists choose where it goes.
    int AddItem(const QString& item);
    void InsertItem(int index, const QString& item);
    void PutItem(int index, const QString& item);
    void DeleteItem(int index);
    void ClearItems();
    QStringList ItemList() const;
    bool Sorted() const { return sorted_; }
    void SetSorted(bool sorted);

    // The user chose an item or typed.
    TNotifyEvent OnChange;
    // Each time the user opens the list, before it shows: the handler may
    // rebuild the items.
    TNotifyEvent OnDropDown;

    void showPopup() override;

private:
    void CheckIndex(int index, int count) const;

    int silent_ = 0;
    bool sorted_ = false;
};

class TListBox : public QListWidget, public TControl {
    Q_OBJECT
public:
    explicit TListBox(QWidget* parent = nullptr);

    // -1 when none; setting it fires no OnClick.
    int ItemIndex() const { return currentRow(); }
    void SetItemIndex(int index);

    int ItemCount() const { return count(); }
    QString Item(int index) const;
    int AddItem(const QString& item);
    void InsertItem(int index, const QString& item);
    void PutItem(int index, const QString& item);
    void DeleteItem(int index);
    void ClearItems();
    QStringList ItemList() const;
    bool Sorted() const { return sorted_; }
    void SetSorted(bool sorted);

    bool MultiSelect() const { return selectionMode() == ExtendedSelection; }
    void SetMultiSelect(bool multi);
    bool Selected(int index) const;
    void SetSelected(int index, bool selected);
    int SelCount() const { return static_cast<int>(selectedItems().size()); }

    // The text width in pixels in the list's own font.
    int TextWidth(const QString& text) const;
    // The width the contents scroll over sideways; 0 when none.
    int HorizontalExtent() const { return extent_; }
    void SetHorizontalExtent(int pixels);

    // The user selected an item (mouse or keys), or clicked one.
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;

private:
    void CheckIndex(int index, int count) const;
    int SortedPosition(const QString& item) const;
    void ApplyExtent();

    int silent_ = 0;
    bool sorted_ = false;
    bool clickChangedRow_ = false;
    int extent_ = 0;
};

namespace vcl {
// The order of sorted lists: case ignored, Cyrillic included.
int CompareItems(const QString& a, const QString& b);
QStringList SortedItems(QStringList items);
// Where Item goes in a sorted list of Count items read by At: after its equals.
int SortedInsertPosition(int count, const std::function<QString(int)>& at, const QString& item);
}  // namespace vcl
