// Combo boxes and list boxes. ItemIndex set from code fires no event; the
// user's choice does. An editable combo box whose text matches no item
// reports ItemIndex -1. A sorted list keeps itself sorted as items come.
#pragma once

#include <QComboBox>
#include <QListWidget>
#include <QStringList>
#include <functional>

#include "vcl/Control.h"
#include "vcl/ItemStrings.h"

enum TComboBoxStyle { csDropDown, csDropDownList };

class TComboBox : public QComboBox, public TControl, private vcl::ItemHost {
    Q_OBJECT
public:
    explicit TComboBox(QWidget* parent = nullptr);

    TComboBoxStyle Style() const { return isEditable() ? csDropDown : csDropDownList; }
    void SetStyle(TComboBoxStyle style);

    // The items; changing them fires no OnChange.
    TStrings& Items() { return items_; }
    const TStrings& Items() const { return items_; }
    bool Sorted() const { return sorted_; }
    void SetSorted(bool sorted);

    int ItemIndex() const;
    // No OnChange; -1 empties the text.
    void SetItemIndex(int index);
    QString Text() const { return currentText(); }
    // An editable box takes any text; a list box selects the item that
    // has it, or none. No OnChange.
    void SetText(const QString& text);

    // The user chose an item or typed.
    TNotifyEvent OnChange;
    // Each time the user opens the list, before it shows: the handler may
    // rebuild the items.
    TNotifyEvent OnDropDown;

    void showPopup() override;

protected:
    // The user changed the choice or the text; fires OnChange.
    virtual void UserChanged() { vcl::Fire(OnChange, this); }

private:
    int HostCount() const override { return count(); }
    QString HostItem(int index) const override { return itemText(index); }
    TObject* HostObject(int index) const override;
    void HostPut(int index, const QString& item) override { setItemText(index, item); }
    void HostPutObject(int index, TObject* object) override;
    void HostInsert(int index, const QString& item, TObject* object) override;
    void HostDelete(int index) override;
    void HostClear() override;
    int HostAddPosition(const QString& item) const override;

    vcl::ItemStrings items_{*this};
    int silent_ = 0;
    bool sorted_ = false;
};

class TListBox : public QListWidget, public TControl, private vcl::ItemHost {
    Q_OBJECT
public:
    explicit TListBox(QWidget* parent = nullptr);

    TStrings& Items() { return items_; }
    const TStrings& Items() const { return items_; }
    bool Sorted() const { return sorted_; }
    void SetSorted(bool sorted);

    // -1 when none; setting it fires no OnClick.
    int ItemIndex() const { return currentRow(); }
    void SetItemIndex(int index);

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

protected:
    // The user selected or clicked an item; fires OnClick.
    virtual void UserClicked() { vcl::Fire(OnClick, this); }

private:
    int HostCount() const override { return count(); }
    QString HostItem(int index) const override { return item(index)->text(); }
    TObject* HostObject(int index) const override;
    void HostPut(int index, const QString& text) override { item(index)->setText(text); }
    void HostPutObject(int index, TObject* object) override;
    void HostInsert(int index, const QString& text, TObject* object) override;
    void HostDelete(int index) override;
    void HostClear() override;
    int HostAddPosition(const QString& text) const override;

    void CheckIndex(int index) const;
    void ApplyExtent();

    vcl::ItemStrings items_{*this};
    int silent_ = 0;
    bool sorted_ = false;
    bool clickChangedRow_ = false;
    int extent_ = 0;
};

namespace vcl {
// The order of sorted lists: case ignored, Cyrillic included.
int CompareItems(const QString& a, const QString& b);
// Where Item goes in a sorted list of Count items read by At: after its equals.
int SortedInsertPosition(int count, const std::function<QString(int)>& at, const QString& item);
// Sorts the strings of List in place, keeping each one's object.
void SortStrings(TStrings& list);
// An object kept in a Qt item's data.
QVariant ObjectData(TObject* object);
TObject* DataObject(const QVariant& data);
}  // namespace vcl
