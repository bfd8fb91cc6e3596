// Combo boxes and list boxes.
#include "ListControls.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QScrollBar>

namespace vcl {

int CompareItems(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive);
}

QStringList SortedItems(QStringList items) {
    std::stable_sort(items.begin(), items.end(),
                     [](const QString& a, const QString& b) { return CompareItems(a, b) < 0; });
    return items;
}

int SortedInsertPosition(int count, const std::function<QString(int)>& at, const QString& item) {
    int low = 0, high = count;
    while (low < high) {
        const int mid = (low + high) / 2;
        if (CompareItems(at(mid), item) <= 0)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

}  // namespace vcl

namespace {

[[noreturn]] void IndexError(int index) {
    throw EListError(QStringLiteral("Индекс списка вне границ (%1)").arg(index));
}

}  // namespace

TComboBox::TComboBox(QWidget* parent) : QComboBox(parent), TControl(*this, nullptr) {
    setInsertPolicy(NoInsert);
    connect(this, &QComboBox::activated, this, [this] {
        if (!silent_) vcl::Fire(OnChange, this);
    });
}

void TComboBox::SetStyle(TComboBoxStyle style) {
    setEditable(style == csDropDown);
    if (QLineEdit* edit = lineEdit())
        connect(edit, &QLineEdit::textEdited, this, [this] {
            if (!silent_) vcl::Fire(OnChange, this);
        });
}

int TComboBox::ItemIndex() const {
    const int current = currentIndex();
    if (!isEditable()) return current;
    const QString text = currentText();
    if (current >= 0 && itemText(current) == text) return current;
    return findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

void TComboBox::SetItemIndex(int index) {
    const vcl::Silence quiet(silent_);
    setCurrentIndex(index >= 0 && index < count() ? index : -1);
    if (index < 0 && isEditable()) setEditText(QString());
}

void TComboBox::SetText(const QString& text) {
    const vcl::Silence quiet(silent_);
    if (isEditable())
        setEditText(text);
    else
        setCurrentIndex(findText(text, Qt::MatchFixedString));
}

void TComboBox::CheckIndex(int index, int count) const {
    if (index < 0 || index >= count) IndexError(index);
}

QString TComboBox::Item(int index) const {
    CheckIndex(index, count());
    return itemText(index);
}

int TComboBox::AddItem(const QString& item) {
    const int at = sorted_ ? vcl::SortedInsertPosition(
                                 count(), [this](int i) { return itemText(i); }, item)
                           : count();
    InsertItem(at, item);
    return at;
}

void TComboBox::InsertItem(int index, const QString& item) {
    CheckIndex(index, count() + 1);
    const vcl::Silence quiet(silent_);
    const QString text = currentText();
    insertItem(index, item);
    if (isEditable()) setEditText(text);  // Qt would put the first item in the edit
}

void TComboBox::PutItem(int index, const QString& item) {
    CheckIndex(index, count());
    setItemText(index, item);
}

void TComboBox::DeleteItem(int index) {
    CheckIndex(index, count());
    const vcl::Silence quiet(silent_);
    removeItem(index);
}

void TComboBox::ClearItems() {
    const vcl::Silence quiet(silent_);
    const QString text = isEditable() ? currentText() : QString();
    clear();
    if (isEditable()) setEditText(text);
}

QStringList TComboBox::ItemList() const {
    QStringList items;
    for (int i = 0; i < count(); ++i) items << itemText(i);
    return items;
}

void TComboBox::SetSorted(bool sorted) {
    sorted_ = sorted;
    if (!sorted) return;
    const QStringList items = vcl::SortedItems(ItemList());
    const vcl::Silence quiet(silent_);
    const QString text = currentText();
    clear();
    addItems(items);
    SetText(text);
}

void TComboBox::showPopup() {
    vcl::Fire(OnDropDown, this);
    QComboBox::showPopup();
}

TListBox::TListBox(QWidget* parent) : QListWidget(parent), TControl(*this, nullptr) {
    connect(this, &QListWidget::currentRowChanged, this, [this] {
        if (silent_) return;
        clickChangedRow_ = true;
        vcl::Fire(OnClick, this);
    });
    // A click on the row already current says so as well.
    connect(this, &QListWidget::clicked, this, [this] {
        if (!clickChangedRow_) vcl::Fire(OnClick, this);
        clickChangedRow_ = false;
    });
    connect(this, &QListWidget::pressed, this, [this] { clickChangedRow_ = false; });
    connect(this, &QListWidget::itemDoubleClicked, this, [this] { vcl::Fire(OnDblClick, this); });
}

void TListBox::SetItemIndex(int index) {
    const vcl::Silence quiet(silent_);
    if (index < 0 || index >= count()) {
        setCurrentRow(-1);
        clearSelection();
        return;
    }
    setCurrentRow(
        index, MultiSelect() ? QItemSelectionModel::Current : QItemSelectionModel::ClearAndSelect);
}

void TListBox::CheckIndex(int index, int count) const {
    if (index < 0 || index >= count) IndexError(index);
}

QString TListBox::Item(int index) const {
    CheckIndex(index, count());
    return item(index)->text();
}

int TListBox::SortedPosition(const QString& text) const {
    return vcl::SortedInsertPosition(
        count(), [this](int i) { return item(i)->text(); }, text);
}

int TListBox::AddItem(const QString& text) {
    const int at = sorted_ ? SortedPosition(text) : count();
    InsertItem(at, text);
    return at;
}

void TListBox::InsertItem(int index, const QString& text) {
    CheckIndex(index, count() + 1);
    const vcl::Silence quiet(silent_);
    insertItem(index, text);
}

void TListBox::PutItem(int index, const QString& text) {
    CheckIndex(index, count());
    item(index)->setText(text);
}

void TListBox::DeleteItem(int index) {
    CheckIndex(index, count());
    const vcl::Silence quiet(silent_);
    delete takeItem(index);
}

void TListBox::ClearItems() {
    const vcl::Silence quiet(silent_);
    clear();
}

QStringList TListBox::ItemList() const {
    QStringList items;
    for (int i = 0; i < count(); ++i) items << item(i)->text();
    return items;
}

void TListBox::SetSorted(bool sorted) {
    sorted_ = sorted;
    if (!sorted) return;
    const QStringList items = vcl::SortedItems(ItemList());
    const vcl::Silence quiet(silent_);
    clear();
    addItems(items);
}

void TListBox::SetMultiSelect(bool multi) {
    setSelectionMode(multi ? ExtendedSelection : SingleSelection);
}

bool TListBox::Selected(int index) const {
    CheckIndex(index, count());
    return item(index)->isSelected();
}

void TListBox::SetSelected(int index, bool selected) {
    CheckIndex(index, count());
    const vcl::Silence quiet(silent_);
    item(index)->setSelected(selected);
}

int TListBox::TextWidth(const QString& text) const {
    return QFontMetrics(font()).horizontalAdvance(text);
}

void TListBox::SetHorizontalExtent(int pixels) {
    extent_ = std::max(0, pixels);
    ApplyExtent();
}

// The items are made at least as wide as the extent, so the view scrolls
// over exactly that width; a smaller extent shrinks the range again.
void TListBox::ApplyExtent() {
    setHorizontalScrollBarPolicy(extent_ > 0 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setHorizontalScrollMode(ScrollPerPixel);
    for (int i = 0; i < count(); ++i) {
        QListWidgetItem* it = item(i);
        it->setSizeHint(extent_ > 0 ? QSize(extent_, sizeHintForRow(i)) : QSize());
    }
}
