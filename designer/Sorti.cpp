// The sort order dialog.
#include "designer/Sorti.h"

#include <algorithm>
#include <vector>

#include "workspace/Glv.h"
#include "workspace/ListPicker.h"

namespace {

// Moves columns between a list of available ones and the chosen order, whose entries carry one
// leading character, "+" for ascending or "-" for descending. That mark exists only inside the
// dialog: FormCreate derives it from the stored " ASC" or " DESC", the moves add or strip it, and
// OKBtnClick turns it back into the word. The column name of a chosen entry is therefore its text
// from the second character on. Every move ends in SetItem, which renews the selection and the
// buttons.
const QString kSort = QStringLiteral("Sort");
const QString kSortChoice = QStringLiteral("SortChoice");
const QString kTextSort = QStringLiteral("Text SORT");
const QString kAscending = QStringLiteral(" ASC");
const QString kDescending = QStringLiteral(" DESC");

// The values of a section's keys "0", "1", ... in the order of their
// numbers; a gap or an empty value loses none of the items after it.
QStringList NumberedValues(const TIniFile& file, const QString& section, TStrings& scratch) {
    // The caller lends a combo box's item list as working space, so it is emptied before use and
    // again after reading.
    scratch.Clear();
    file.ReadSectionValues(section, scratch);
    std::vector<std::pair<int, QString>> numbered;
    for (int i = 0; i < scratch.Count(); ++i) {
        bool number = false;
        const int key = scratch.Names(i).toInt(&number);
        const QString line = scratch[i];
        // Cut at the first "=", so a value that holds one itself stays whole: "2=a=b" gives "a=b".
        const QString value = line.mid(line.indexOf(u'=') + 1);
        if (number && key >= 0 && !value.isEmpty()) numbered.emplace_back(key, value);
    }
    scratch.Clear();
    // Sorted as numbers, since as text "10" would come before "2". The stable sort keeps the
    // file's order for equal numbers.
    std::stable_sort(numbered.begin(), numbered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList values;
    for (const auto& [key, value] : numbered) values << value;
    return values;
}

}  // namespace

TFSort::TFSort(TForm1& owner) : TForm(&owner), main_(owner) {
    setupUi(this);
    SetPosition(poScreenCenter);
    SetBorderStyle(bsDialog);
    IncludeBtn->OnClick = [this](TComponent* sender) { IncludeBtnClick(sender); };
    ExcludeBtn->OnClick = [this](TComponent* sender) { ExcludeBtnClick(sender); };
    IncAllBtn->OnClick = [this](TComponent* sender) { IncAllBtnClick(sender); };
    ExAllBtn->OnClick = [this](TComponent* sender) { ExAllBtnClick(sender); };
    OKBtn->OnClick = [this](TComponent* sender) { OKBtnClick(sender); };
    Loaded();
}

void TFSort::FormCreate() {
    SrcList->Items().Clear();
    DstList->Items().Clear();
    for (QString item : NumberedValues(*main_.WorkFile, kSort, ComboBox1->Items())) {
        // The direction is the item's last word: a column may hold " ASC".
        QChar direction = u'+';
        // "A.X DESC" becomes "-A.X" and "A.X ASC" becomes "+A.X"; an item with neither word counts
        // as ascending.
        if (item.endsWith(kDescending)) {
            item.chop(kDescending.size());
            direction = u'-';
        } else if (item.endsWith(kAscending)) {
            item.chop(kAscending.size());
        }
        if (!item.isEmpty()) DstList->Items().Add(direction + item);
    }
    for (const QString& column : NumberedValues(*main_.WorkFile, kSortChoice, ComboBox1->Items())) {
        bool chosen = false;
        // Compared without the direction mark, so a column already in the order is not offered a
        // second time. A stored column that is no longer among the choices still stays in the
        // order.
        for (int j = 0; j < DstList->Items().Count() && !chosen; ++j)
            chosen = DstList->Items()[j].mid(1) == column;
        if (!chosen) SrcList->Items().Add(column);
    }
    SetButtons();
}

void TFSort::SetItem(TListBox& list, int index) {
    workspace::SelectItem(list, index);
    SetButtons();
}

void TFSort::SetButtons() {
    workspace::EnableMoveButtons(*SrcList, *DstList, *IncludeBtn, *IncAllBtn, *ExcludeBtn,
                                 *ExAllBtn);
}

QString TFSort::Direction() const {
    return CheckBox1->Checked() ? QStringLiteral("-") : QStringLiteral("+");
}

void TFSort::MoveSelected(TListBox& list, TListBox& target) {
    // Remembered before the move, which takes the selected items out of the list; the selection
    // then returns to the same place for repeated clicks.
    const int first = workspace::FirstSelection(list);
    workspace::MoveSelected(list, target.Items(),
                            [this](const QString& column) { return Direction() + column; });
    SetItem(list, first);
}

void TFSort::MoveSelected2(TListBox& list, TListBox& target) {
    const int first = workspace::FirstSelection(list);
    workspace::MoveSelected(list, target.Items(),
                            [](const QString& entry) { return entry.mid(1); });
    SetItem(list, first);
}

void TFSort::IncludeBtnClick(TComponent*) {
    MoveSelected(*SrcList, *DstList);
}

void TFSort::ExcludeBtnClick(TComponent*) {
    MoveSelected2(*DstList, *SrcList);
}

void TFSort::IncAllBtnClick(TComponent*) {
    for (int i = 0; i < SrcList->Items().Count(); ++i)
        DstList->Items().Add(Direction() + SrcList->Items()[i]);
    SrcList->Items().Clear();
    // The list is empty by now; the call is still needed to bring the buttons up to date.
    SetItem(*SrcList, 0);
}

void TFSort::ExAllBtnClick(TComponent*) {
    for (int i = 0; i < DstList->Items().Count(); ++i)
        SrcList->Items().Add(DstList->Items()[i].mid(1));
    DstList->Items().Clear();
    SetItem(*DstList, 0);
}

void TFSort::OKBtnClick(TComponent*) {
    TIniFile& file = *main_.WorkFile;
    // Both sections and SortText are cleared before the empty test, so OK with nothing chosen
    // removes the earlier sort order.
    file.EraseSection(kSort);
    file.EraseSection(kTextSort);
    main_.SortText.clear();
    if (DstList->Items().Count() == 0) return;
    QStringList items;
    for (int i = 0; i < DstList->Items().Count(); ++i) {
        const QString entry = DstList->Items()[i];
        const QString item = entry.mid(1) + (entry.startsWith(u'+') ? kAscending : kDescending);
        // Keys are numbered afresh from 0 in list order, which is the order NumberedValues
        // restores.
        file.WriteString(kSort, QString::number(i), item);
        items << item;
    }
    // "+A.X" and "-A.Y" give "A.X ASC,A.Y DESC", ready to stand after ORDER BY.
    main_.SortText = items.join(u',');
    file.WriteString(kTextSort, QStringLiteral("1"), main_.SortText);
}

namespace designer {

void SortBtnClick(TForm1& form) {
    const ComponentPtr<TFSort> dialog = MakeComponent<TFSort>(form);
    dialog->ShowModal();
}

}  // namespace designer
