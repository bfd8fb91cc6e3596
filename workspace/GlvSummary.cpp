// The summary a report prints under a column: the grid popup's items
// "Сумма", "Среднее", "Минимальное", "Максимальное" and "Количество" keep
// their code in the Tag of the selected column's field, where the report
// run reads it. The code lasts as long as the field object, that is until
// the result is opened again.
#include "workspace/Glv.h"

namespace {

// The codes the report run understands.
enum SummaryCode { kSum = 2, kAverage = 3, kMinimum = 4, kMaximum = 5, kCount = 6 };

void StoreSummaryCode(TForm1& f, int code) {
    f.CurrentDataSet = f.DataSource1->DataSet();
    TDataSet* dataSet = f.CurrentDataSet;
    if (!dataSet || (dataSet != f.Query1.get() && dataSet != f.QBEQuery1.get())) return;
    const TField* selected = f.DBGrid1->SelectedField();
    if (!selected) return;
    if (TField* field = dataSet->FindField(selected->FieldName())) field->SetTag(code);
}

}  // namespace

void TForm1::N40Click(TComponent*) {
    StoreSummaryCode(*this, kSum);
}

void TForm1::N41Click(TComponent*) {
    StoreSummaryCode(*this, kAverage);
}

void TForm1::N42Click(TComponent*) {
    StoreSummaryCode(*this, kMinimum);
}

void TForm1::N43Click(TComponent*) {
    StoreSummaryCode(*this, kMaximum);
}

void TForm1::N44Click(TComponent*) {
    StoreSummaryCode(*this, kCount);
}

void TForm1::BindSummaryCommands() {
    const std::pair<TMenuItem*, void (TForm1::*)(TComponent*)> items[] = {{N40, &TForm1::N40Click},
                                                                          {N41, &TForm1::N41Click},
                                                                          {N42, &TForm1::N42Click},
                                                                          {N43, &TForm1::N43Click},
                                                                          {N44, &TForm1::N44Click}};
    for (const auto& [item, handler] : items)
        item->OnClick = [this, handler](TComponent* sender) { (this->*handler)(sender); };
}
