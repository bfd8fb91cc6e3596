// The single-field link of the memo, image and rich edit.
#include "db/controls/FieldDataLink.h"

#include <QKeyEvent>

#include "vcl/Events.h"

namespace dbctrls {

bool KeyChangesText(const QKeyEvent& event) {
    if (event.matches(QKeySequence::Copy)) return false;
    return !event.text().isEmpty() || event.key() == Qt::Key_Delete ||
           event.key() == Qt::Key_Backspace || event.matches(QKeySequence::Cut) ||
           event.matches(QKeySequence::Paste);
}

FieldDataLink::~FieldDataLink() {
    OnDataChange = nullptr;
    OnEditingChange = nullptr;
    OnUpdateData = nullptr;
    SetDataSource(nullptr);
}

void FieldDataLink::SetFieldName(const QString& fieldName) {
    fieldName_ = fieldName;
    dataChanged();
}

TField* FieldDataLink::Field() const {
    const TDataSet* dataSet = DataSet();
    return dataSet && !fieldName_.isEmpty() ? dataSet->FindField(fieldName_) : nullptr;
}

bool FieldDataLink::Editing() const {
    const TDataSet* dataSet = DataSet();
    return dataSet && (dataSet->State() == dsEdit || dataSet->State() == dsInsert);
}

bool FieldDataLink::Edit() {
    const TField* field = Field();
    if (!field || !field->CanModify()) return false;
    if (Editing()) return true;
    bool editing = false;
    vcl::Guarded([&] { editing = DataSource()->Edit(); });
    return editing;
}

void FieldDataLink::UpdateRecord() {
    if (!modified_ || !Field() || !Editing() || !OnUpdateData) return;
    const vcl::Silence writing(writing_);
    OnUpdateData();
    modified_ = false;
}

void FieldDataLink::RecordChanged(TField* field) {
    if (writing_ > 0) return;
    if (!field || field == Field()) dataChanged();
}

void FieldDataLink::EditingChanged() {
    // Leaving edit state without a post (Cancel) drops what the control held.
    if (!Editing() && modified_) dataChanged();
    if (OnEditingChange) OnEditingChange();
}

void FieldDataLink::UpdateData() {
    UpdateRecord();
}

void FieldDataLink::dataChanged() {
    modified_ = false;
    if (OnDataChange) OnDataChange();
}

}  // namespace dbctrls
