// Combo boxes and list boxes.
#include "ListControls.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QScrollBar>

namespace vcl {

int CompareItems(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive);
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

void SortStrings(TStrings& list) {
    std::vector<std::pair<QString, TObject*>> entries;
    for (int i = 0; i < list.Count(); ++i) entries.emplace_back(list[i], list.Objects(i));
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return CompareItems(a.first, b.first) < 0;
    });
    rtl::WithUpdate(list, [&] {
        list.Clear();
        for (const auto& [text, object] : entries) list.InsertObject(list.Count(), text, object);
    });
}

QVariant ObjectData(TObject* object) {
    return object ? QVariant::fromValue(reinterpret_cast<quintptr>(object)) : QVariant();
}

TObject* DataObject(const QVariant& data) {
    return data.isValid() ? reinterpret_cast<TObject*>(data.value<quintptr>()) : nullptr;
}

}  // namespace vcl

TComboBox::TComboBox(QWidget* parent) : QComboBox(parent), TControl(*this, nullptr) {
    setInsertPolicy(NoInsert);
    connect(this, &QComboBox::activated, this, [this] {
        if (!silent_) UserChanged();
    });
    // Typing in an editable box (made so in code or by a .ui file): the
    // edit marks text it got from the user as modified, not text Qt or
    // the program put there.
    connect(this, &QComboBox::editTextChanged, this, [this] {
        if (!silent_ && lineEdit() && lineEdit()->isModified()) UserChanged();
    });
}

void TComboBox::SetStyle(TComboBoxStyle style) {
    setEditable(style == csDropDown);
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

TObject* TComboBox::HostObject(int index) const {
    return vcl::DataObject(itemData(index));
}

void TComboBox::HostPutObject(int index, TObject* object) {
    setItemData(index, vcl::ObjectData(object));
}

void TComboBox::HostInsert(int index, const QString& item, TObject* object) {
    const vcl::Silence quiet(silent_);
    const QString text = currentText();
    const bool none = currentIndex() < 0;
    insertItem(index, item, vcl::ObjectData(object));
    // Qt selects the first item put into an empty box; nothing is chosen
    // until the program or the user chooses.
    if (none) setCurrentIndex(-1);
    if (isEditable()) setEditText(text);
}

void TComboBox::HostDelete(int index) {
    const vcl::Silence quiet(silent_);
    removeItem(index);
}

void TComboBox::HostClear() {
    const vcl::Silence quiet(silent_);
    const QString text = isEditable() ? currentText() : QString();
    clear();
    if (isEditable()) setEditText(text);
}

int TComboBox::HostAddPosition(const QString& item) const {
    return sorted_ ? vcl::SortedInsertPosition(
                         count(), [this](int i) { return itemText(i); }, item)
                   : count();
}

void TComboBox::SetSorted(bool sorted) {
    if (sorted == sorted_) return;
    sorted_ = sorted;
    if (!sorted) return;
    const QString text = currentText();
    vcl::SortStrings(items_);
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
        UserClicked();
    });
    // A click on the row already current says so as well.
    connect(this, &QListWidget::clicked, this, [this] {
        if (!clickChangedRow_) UserClicked();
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

void TListBox::CheckIndex(int index) const {
    if (index < 0 || index >= count())
        throw EListError(QStringLiteral("Индекс списка вне границ (%1)").arg(index));
}

TObject* TListBox::HostObject(int index) const {
    return vcl::DataObject(item(index)->data(Qt::UserRole));
}

void TListBox::HostPutObject(int index, TObject* object) {
    item(index)->setData(Qt::UserRole, vcl::ObjectData(object));
}

void TListBox::HostInsert(int index, const QString& text, TObject* object) {
    const vcl::Silence quiet(silent_);
    auto item = std::make_unique<QListWidgetItem>(text);
    item->setData(Qt::UserRole, vcl::ObjectData(object));
    insertItem(index, item.release());  // the list owns its items
    if (extent_ > 0) this->item(index)->setSizeHint(QSize(extent_, sizeHintForRow(index)));
}

void TListBox::HostDelete(int index) {
    const vcl::Silence quiet(silent_);
    delete takeItem(index);
}

void TListBox::HostClear() {
    const vcl::Silence quiet(silent_);
    clear();
}

int TListBox::HostAddPosition(const QString& text) const {
    return sorted_ ? vcl::SortedInsertPosition(
                         count(), [this](int i) { return item(i)->text(); }, text)
                   : count();
}

void TListBox::SetSorted(bool sorted) {
    if (sorted == sorted_) return;
    sorted_ = sorted;
    if (sorted) vcl::SortStrings(items_);
}

void TListBox::SetMultiSelect(bool multi) {
    setSelectionMode(multi ? ExtendedSelection : SingleSelection);
}

bool TListBox::Selected(int index) const {
    CheckIndex(index);
    return item(index)->isSelected();
}

void TListBox::SetSelected(int index, bool selected) {
    CheckIndex(index);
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
