// The link editor: its instance lists, the field boxes that follow them and
// the field-class test before a link is taken.
#include "designer/LinkDet.h"

#include <QApplication>
#include <QStyle>

#include "vcl/Dialogs.h"
#include "workspace/CloneNames.h"
#include "workspace/Glv.h"

namespace {

// Lets the user pick two table instances and one field of each, and accepts the pair only when the
// field classes match. FormCreate lists the instances from the working file, which must be open by
// then. A click in either list refills both field boxes through FieldList and TableOf. The boxes
// hold the fields in table order, and Changa2 relies on that when it turns a box index back into a
// field. Chosen returns the four selected texts.
QString SelectedItem(const TListBox& list) {
    const int index = list.ItemIndex();
    return index < 0 ? QString() : list.Items()[index];
}

// Selects the first item of that name, case ignored; false when none has it.
template <class Control>
bool SelectNamed(Control& control, const QString& name) {
    for (int i = 0; i < control.Items().Count(); ++i) {
        if (control.Items()[i].compare(name, Qt::CaseInsensitive) == 0) {
            control.SetItemIndex(i);
            return true;
        }
    }
    return false;
}

}  // namespace

TFLinkDet::TFLinkDet(TComponent* owner, TForm1& main) : TForm(owner), main_(main) {
    setupUi(this);
    SetBorderIcons(false);
    SetPosition(poScreenCenter);
    Loaded();
}

void TFLinkDet::FormCreate() {
    for (TComboBox* box : {ComboBox2, ComboBox4}) box->SetText(QStringLiteral("Выбор поля"));
    SpeedButton1->SetHint(QStringLiteral("Готово"));
    SpeedButton1->SetGlyph(QApplication::style()->standardIcon(QStyle::SP_DialogOkButton));
    SpeedButton2->SetHint(QStringLiteral("Отмена"));
    SpeedButton2->SetGlyph(QApplication::style()->standardIcon(QStyle::SP_DialogCancelButton));
    SpeedButton1->OnClick = [this](TComponent* sender) { SpeedButton1Click(sender); };
    SpeedButton2->OnClick = [this](TComponent* sender) { SpeedButton2Click(sender); };
    const TNotifyEvent instanceClick = [this](TComponent* sender) { ListBox1Click(sender); };
    ListBox1->OnClick = instanceClick;
    ListBox3->OnClick = instanceClick;

    TIniFile& work = *main_.WorkFile;
    // TableOf looks names up in ComboBox1's items, so they must be loaded before the ListBox1Click
    // call below.
    work.ReadSectionValues(QStringLiteral("Data Base"), ComboBox1->Items());
    work.ReadSectionValues(QStringLiteral("Table Info"), ComboBox5->Items());
    ListBox1->Items().Clear();
    for (int i = 1; i <= ComboBox5->Items().Count(); ++i) {
        const QString table = ComboBox5->Items().Values(QStringLiteral("Table%1").arg(i));
        // The section named after the table holds the instance count under key 0 and the names
        // under the keys from 1. With 0=2, 1=Orders_A and 2=Orders_B, two items are added; without
        // a count, one is.
        const int clones = work.ReadInteger(table, QStringLiteral("0"), 1);
        for (int j = 1; j <= clones; ++j)
            ListBox1->Items().Add(
                work.ReadString(table, QString::number(j), QStringLiteral("Error")));
    }
    ListBox3->Items().Assign(ListBox1->Items());
    if (ListBox1->Items().Count() > 0) {
        ListBox1->SetItemIndex(0);
        // The right side starts on the second entry, so the first proposal joins two different
        // entries when there are at least two.
        ListBox3->SetItemIndex(ListBox3->Items().Count() > 1 ? 1 : 0);
        ListBox1Click(this);
    }
    main_.ResizeBox(*ListBox1);
    main_.ResizeBox(*ListBox3);
}

TTable* TFLinkDet::TableOf(const QString& instance) const {
    // Only the last underscore cuts: My_Orders_B gives My_Orders, and a name without one stays
    // whole.
    const qsizetype cut = instance.lastIndexOf(u'_');
    const QString base = cut < 0 ? instance : instance.left(cut);
    const TStrings& dataBase = ComboBox1->Items();
    for (int i = 1; TTable* slot = main_.TableSlot(i); ++i) {
        const QString key = QStringLiteral("Table%1").arg(i);
        // Slot i belongs to the entry with the same number. The IndexOfName test keeps an absent
        // entry from being read as an empty name, which could match an empty base.
        if (dataBase.IndexOfName(key) >= 0 && StripCloneChars(dataBase.Values(key)) == base)
            return slot;
    }
    return nullptr;
}

TTable* TFLinkDet::SelectedTable(const TListBox& list) const {
    return list.ItemIndex() < 0 ? nullptr : TableOf(SelectedItem(list));
}

void TFLinkDet::FieldList(TListBox& list, TComboBox& box) {
    const TTable* table = SelectedTable(list);
    // Without a table the box keeps its items; Changa2 rejects that side anyway.
    if (!table) return;
    box.Items().Clear();
    for (int i = 0; i < table->FieldCount(); ++i) box.Items().Add(table->Fields(i)->FieldName());
}

// Both sides are refilled whichever list was clicked, and a field selected earlier gives way to
// the first one. SelectField therefore has to come after this.
void TFLinkDet::ListBox1Click(TComponent*) {
    FieldList(*ListBox1, *ComboBox2);
    ComboBox2->SetItemIndex(ComboBox2->Items().Count() > 0 ? 0 : -1);
    FieldList(*ListBox3, *ComboBox4);
    ComboBox4->SetItemIndex(ComboBox4->Items().Count() > 0 ? 0 : -1);
}

bool TFLinkDet::Changa2(TListBox& leftList, TListBox& rightList, TComboBox& leftBox,
                        TComboBox& rightBox) {
    const TTable* left = SelectedTable(leftList);
    const TTable* right = SelectedTable(rightList);
    if (!left || !right) return false;
    // A typed text is no field, even when it names one: the field must be
    // the item chosen, and it must still be the box's text, since the line
    // is made of the text.
    const auto field = [](const TTable& table, const TComboBox& box) -> const TField* {
        const int index = box.ItemIndex();
        if (index < 0 || index >= table.FieldCount()) return nullptr;
        const TField* f = table.Fields(index);
        return f->FieldName() == box.Text() ? f : nullptr;
    };
    const TField* a = field(*left, leftBox);
    const TField* b = field(*right, rightBox);
    // The classes must be identical, not merely convertible: an integer field against a float
    // field is refused.
    return a && b && a->ClassName() == b->ClassName();
}

bool TFLinkDet::SelectInstance(TListBox& list, const QString& instance) {
    return SelectNamed(list, instance);
}

bool TFLinkDet::SelectField(TComboBox& box, const QString& field) {
    return SelectNamed(box, field);
}

LinkParts TFLinkDet::Chosen() const {
    return {SelectedItem(*ListBox1), ComboBox2->Text(), SelectedItem(*ListBox3), ComboBox4->Text()};
}

void TFLinkDet::SpeedButton1Click(TComponent*) {
    // A refusal leaves the modal result untouched, so the user can correct the choice in the same
    // dialog.
    if (Changa2(*ListBox1, *ListBox3, *ComboBox2, *ComboBox4))
        SetModalResult(mrOk);
    else
        ShowMessage(QStringLiteral("Вынужден Вас огорчить. Поля не совместимы."));
}

void TFLinkDet::SpeedButton2Click(TComponent*) {
    SetModalResult(mrCancel);
}
