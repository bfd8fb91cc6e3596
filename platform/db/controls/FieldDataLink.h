// The link a single-field control (memo, image, rich edit) keeps to its
// data source: it finds the field by name in the open dataset, tells the
// control when the field's value must be shown again, and lets the control
// start an edit and hand its value over before a post.
#pragma once

#include <QString>
#include <functional>

#include "db/DataSource.h"

class QKeyEvent;

namespace dbctrls {

// A key that would change an editor's text (typing, deleting, cutting,
// pasting), as opposed to one that moves or selects or copies.
bool KeyChangesText(const QKeyEvent& event);

class FieldDataLink : public TDataLink {
public:
    FieldDataLink() = default;
    ~FieldDataLink() override;
    FieldDataLink(const FieldDataLink&) = delete;
    FieldDataLink& operator=(const FieldDataLink&) = delete;

    const QString& FieldName() const { return fieldName_; }
    void SetFieldName(const QString& fieldName);
    // The field of that name in the open dataset; none when unbound.
    TField* Field() const;
    // The dataset is in edit or insert state.
    bool Editing() const;
    // Puts the dataset into edit state (as the source's AutoEdit allows)
    // when the field can take a value; true when editing afterwards.
    bool Edit();
    // The control holds a value the field has not got yet.
    bool Modified() const { return modified_; }
    void Modified(bool modified) { modified_ = modified; }
    // Writes the control's value now (OnUpdateData), when it changed.
    void UpdateRecord();

    // Show the field's value again (another record, another value, opened,
    // closed, unbound).
    std::function<void()> OnDataChange;
    std::function<void()> OnEditingChange;
    // Write the control's value into Field().
    std::function<void()> OnUpdateData;

private:
    void ActiveChanged() override { dataChanged(); }
    void DataSetChanged() override { dataChanged(); }
    void DataSetScrolled() override { dataChanged(); }
    void RecordChanged(TField* field) override;
    void EditingChanged() override;
    void UpdateData() override;
    void dataChanged();

    QString fieldName_;
    bool modified_ = false;
    int writing_ = 0;  // the control's own value going into the field
};

// What the single-field controls share: the data source and the field they
// show, and a read-only switch of their own that adds to the field's.
class FieldControl {
public:
    TDataSource* DataSource() const { return link_.DataSource(); }
    void SetDataSource(TDataSource* source) { link_.SetDataSource(source); }
    const QString& DataField() const { return link_.FieldName(); }
    void SetDataField(const QString& fieldName) { link_.SetFieldName(fieldName); }
    TField* Field() const { return link_.Field(); }
    bool ReadOnly() const { return readOnly_; }
    // Writes the control's value into the field now, when it was changed
    // and the dataset is editing.
    void UpdateRecord() { link_.UpdateRecord(); }

protected:
    FieldControl() = default;
    ~FieldControl() = default;
    FieldControl(const FieldControl&) = delete;
    FieldControl& operator=(const FieldControl&) = delete;

    // Whether the user could change the value at all.
    bool Writable() const {
        const TField* field = link_.Field();
        return !readOnly_ && field && field->CanModify();
    }
    // Puts the dataset into edit state for a change the user makes; false
    // when no change can be made.
    bool StartEdit() { return !readOnly_ && link_.Edit(); }

    FieldDataLink link_;
    bool readOnly_ = false;
};

}  // namespace dbctrls
