// The search and filter panel below the result grid: the field, operator
// and value controls, searching for the first and the next matching
// record, and switching the result's filter on and off.
#include <algorithm>

#include "db/Field.h"
#include "rtl/Exceptions.h"
#include "vcl/Dialogs.h"
#include "workspace/Glv.h"
#include "workspace/RecordSearch.h"

using workspace::SearchKind;

// Every control of the panel starts disabled here. EnableResultControls switches them on once a
// query has returned at least one record, so no search can start before there is something to look
// through.
void TForm1::BindSearchPanel() {
    ComboBox1->SetHint(QStringLiteral("Здесь выбирается поле."));
    ComboBox2->SetHint(QStringLiteral("Выбор оператора - больше,меньше.."));
    cbUseFilter->SetHint(QStringLiteral("Установка фильтрации при поиске."));
    for (TControl* quiet : std::initializer_list<TControl*>{ComboBox1, ComboBox2, cbUseFilter})
        quiet->SetShowHint(false);
    cbUseFilter->setLayoutDirection(Qt::RightToLeft);  // the text at the left of the box
    SpeedButton32->SetHint(QStringLiteral("Выполнить поиск или фильтрацию. "));
    SpeedButton36->SetHint(QStringLiteral("Продолжить поиск."));
    SpeedButton35->SetHint(QStringLiteral("Снять Все наложенные фильтры."));
    filind->SetFontColor(Qt::red);
    for (TControl* control : std::initializer_list<TControl*>{
             Label9, Label6, Label10, cbUseFilter, ComboBox1, ComboBox2, Edit1, SpeedButton32,
             SpeedButton35, SpeedButton36})
        control->SetEnabled(false);

    ComboBox1->OnChange = [this](TComponent* sender) { ComboBox1Change(sender); };
    ComboBox2->OnDropDown = [this](TComponent* sender) { ComboBox2DropDown(sender); };
    ComboBox2->OnChange = [this](TComponent* sender) { ComboBox2Change(sender); };
    cbUseFilter->OnClick = [this](TComponent* sender) { cbUseFilterClick(sender); };
    Edit1->OnChange = [this](TComponent* sender) { Edit1Change(sender); };
    SpeedButton32->OnClick = [this](TComponent* sender) { SpeedButton32Click(sender); };
    SpeedButton36->OnClick = [this](TComponent* sender) { SpeedButton36Click(sender); };
    SpeedButton35->OnClick = [this](TComponent* sender) { SpeedButton35Click(sender); };
}

// Another field makes the old filter, operator list and value meaningless, so all three are
// dropped. A string field also loses the choice of operator, because text is found by its record
// test and not by a comparison the user picks.
void TForm1::ComboBox1Change(TComponent*) {
    if (SpeedButton35->Enabled()) SpeedButton35Click(this);
    SearchField = ComboBox1->Text();
    // This call also sets CurrentDataSet from DataSource1, which the field lookup below relies on.
    // Moved further down, the lookup could ask a dataset that is no longer shown.
    ComboBox2DropDown(this);
    const TField* field = CurrentDataSet ? CurrentDataSet->FindField(SearchField) : nullptr;
    const bool text = field && field->DataType() == ftString;
    ComboBox2->SetEnabled(!text);
    Label6->SetEnabled(!text);
    Edit1->SetText(QString());
    SpeedButton36->SetEnabled(false);
    SpeedButton35->SetEnabled(false);
}

// Offers the operators that suit the type of the chosen field. When the grid shows neither of the
// two queries, or the field is not in the result, the old list stays as it is.
void TForm1::ComboBox2DropDown(TComponent*) {
    CurrentDataSet = DataSource1->DataSet();
    if (CurrentDataSet != Query1.get() && CurrentDataSet != QBEQuery1.get()) return;
    const TField* field = CurrentDataSet->FindField(ComboBox1->Text());
    if (!field) return;
    ComboBox2->Items().Clear();
    for (const QString& item : workspace::SearchOperatorItems(field->DataType()))
        ComboBox2->Items().Add(item);
    // Refilling the list loses the earlier choice, so the first operator becomes the current one
    // and a search that follows has a valid index.
    ComboBox2->SetItemIndex(0);
}

// SpeedButton36 builds its test from the current controls, so after a change it would continue a
// search that was never begun. A new first search is needed.
void TForm1::ComboBox2Change(TComponent*) {
    SpeedButton36->SetEnabled(false);
}

void TForm1::cbUseFilterClick(TComponent*) {
    SpeedButton36->SetEnabled(false);
}

// A filter made from the old value goes too. SpeedButton35Click enables SpeedButton32 whatever the
// value is, so the line that ties the button to a non-empty text has to come last.
void TForm1::Edit1Change(TComponent*) {
    SpeedButton36->SetEnabled(false);
    if (SpeedButton35->Enabled()) SpeedButton35Click(this);
    SpeedButton32->SetEnabled(!Edit1->Text().isEmpty());
}

void TForm1::SpeedButton32Click(TComponent*) {
    const QString value = Edit1->Text();
    // The history compares exactly, where the list's own lookup ignores case.
    const QStringList history = Edit1->Items().ToStringList();
    if (!history.contains(value, Qt::CaseSensitive)) Edit1->Items().Add(value);

    // Index -1 means that no operator is chosen. If the refill cannot supply one either, the lower
    // bound turns -1 into 0.
    if (ComboBox2->ItemIndex() < 0) ComboBox2DropDown(this);
    const int op = std::max(ComboBox2->ItemIndex(), 0);
    SearchOperator = workspace::SearchOperatorText(op);
    SearchField = ComboBox1->Text();
    TDataSet* data = DataSource1->DataSet();
    if (!data || !data->Active()) return;
    const TField& field = data->FieldByName(SearchField);
    const SearchKind kind = workspace::SearchKindOf(field.DataType());
    // The test is attached before the branches below, because FindFirst and FindNext choose
    // records by it.
    data->SetOnFilterRecord(workspace::RecordTestFor(field, op, value));
    if (kind == SearchKind::Prefix) {
        // Any operator but "=" leads to FindFirst further down, so this value keeps text fields
        // away from Locate.
        SearchOperator = QStringLiteral("<>");  // a text is always found by its record test
    } else if (!workspace::SearchValueFits(kind, value)) {
        // Leaves before any filter is set or the cursor moves.
        throw EConvertError(workspace::SearchValueError(kind));
    }

    if (cbUseFilter->Checked()) {
        // Takes back the "<>" put in for a text field, so SearchOperator again names the operator
        // at the chosen index.
        SearchOperator = workspace::SearchOperatorText(op);
        const std::optional<QString> filter = workspace::SearchFilterText(SearchField, op, value);
        if (!filter) {
            ShowMessage(QStringLiteral("По полю %1 фильтр не поставить: в его имени есть апостроф. "
                                       "Поищите без фильтра.")
                            .arg(SearchField));
            return;
        }
        // If the dataset refuses the expression, both settings return to these values and the
        // exception goes on to the caller.
        const QString filterBefore = data->Filter();
        const bool filteredBefore = data->Filtered();
        try {
            data->SetFilter(*filter);
            data->SetFiltered(true);
        } catch (...) {
            data->SetFiltered(filteredBefore);
            data->SetFilter(filterBefore);
            throw;
        }
        // While the filter is on, only removing it is offered. SpeedButton35Click, also called
        // when the field or value changes, makes searching possible again.
        SpeedButton35->SetEnabled(true);
        filind->SetVisible(true);
        SpeedButton32->SetEnabled(false);
        SpeedButton36->SetEnabled(false);
        return;
    }
    if (SearchOperator != QLatin1String("=")) {
        SpeedButton36->SetEnabled(data->FindFirst());
        return;
    }
    // Reached only for "=" on a field that is not searched by prefix. As with FindFirst, a hit is
    // what allows the search to go on.
    SpeedButton36->SetEnabled(data->Locate(SearchField, value, loCaseInsensitive | loPartialKey));
}

// Goes on from the current record and switches itself off when no further match is found, or when
// the result is closed or lacks the field.
void TForm1::SpeedButton36Click(TComponent*) {
    SearchField = ComboBox1->Text();
    TDataSet* data = DataSource1->DataSet();
    const TField* field = data && data->Active() ? data->FindField(SearchField) : nullptr;
    if (!field) {
        SpeedButton36->SetEnabled(false);
        return;
    }
    // Made again from the field of the result shown now, since reopening a result replaces its
    // field objects.
    data->SetOnFilterRecord(
        workspace::RecordTestFor(*field, std::max(ComboBox2->ItemIndex(), 0), Edit1->Text()));
    SpeedButton36->SetEnabled(data->FindNext());
}

// Clears both queries, not just the one shown, because a new run may switch the grid from one to
// the other. RunQBE and OpenSQLResult call this before they open anything.
void TForm1::SpeedButton35Click(TComponent*) {
    SpeedButton35->SetEnabled(false);
    filind->SetVisible(false);
    // Off before the text goes, so the records are not filtered once more
    // by the record test alone.
    for (TDataSet* data :
         {static_cast<TDataSet*>(Query1.get()), static_cast<TDataSet*>(QBEQuery1.get())}) {
        data->SetFiltered(false);
        data->SetFilter(QString());
    }
    SpeedButton32->SetEnabled(true);
}
