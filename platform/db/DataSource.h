// TDataSource joins a dataset to the controls that show it: it passes the
// dataset's notifications on as its events and to its data links (the
// grid, the memo), and with AutoEdit lets a control put the dataset into
// edit state when the user starts typing.
#pragma once

#include <functional>
#include <vector>

#include "db/DataSet.h"

class TDataSource;

// What a control implements to follow a data source. The link registers
// itself with SetDataSource and leaves on destruction.
class TDataLink {
public:
    TDataLink() = default;
    virtual ~TDataLink();
    TDataLink(const TDataLink&) = delete;
    TDataLink& operator=(const TDataLink&) = delete;

    TDataSource* DataSource() const { return source_; }
    void SetDataSource(TDataSource* source);
    // The source's dataset when it is open, else none.
    TDataSet* DataSet() const;
    bool Active() const;

    // Opened, closed, or the dataset replaced.
    virtual void ActiveChanged() {}
    // The records changed as a whole: read everything again.
    virtual void DataSetChanged() {}
    virtual void DataSetScrolled() {}
    // A field of the edited record changed; none: the whole record.
    virtual void RecordChanged(TField* field) { (void)field; }
    virtual void EditingChanged() {}
    // Before a post: write what the control holds into the fields.
    virtual void UpdateData() {}

private:
    friend class TDataSource;
    TDataSource* source_ = nullptr;
};

class TDataSource : public TObject {
public:
    using TNotifyEvent = std::function<void(TDataSource& sender)>;
    using TDataChangeEvent = std::function<void(TDataSource& sender, TField* field)>;

    TDataSource() = default;
    ~TDataSource() override;
    TDataSource(const TDataSource&) = delete;
    TDataSource& operator=(const TDataSource&) = delete;

    TDataSet* DataSet() const { return dataSet_; }
    // None detaches the controls.
    void SetDataSet(TDataSet* dataSet);
    // The dataset's state; dsInactive without an open dataset.
    TDataSetState State() const;
    bool AutoEdit() const { return autoEdit_; }
    void SetAutoEdit(bool autoEdit) { autoEdit_ = autoEdit; }
    // A disabled source tells its controls nothing, as if detached.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Puts the dataset into edit state when AutoEdit allows; true when it
    // is in edit or insert state afterwards.
    bool Edit();

    // Field: the field that changed, none when the record as a whole did
    // (a move, an open, a post).
    TDataChangeEvent OnDataChange;
    TNotifyEvent OnStateChange;
    TNotifyEvent OnUpdateData;

    // ---- for datasets and links
    void DataEvent(db::DataEvent event, TField* field);
    void DataSetDestroyed();
    void AddLink(TDataLink* link);
    void RemoveLink(TDataLink* link);

private:
    void notifyLinks(const std::function<void(TDataLink&)>& call);

    TDataSet* dataSet_ = nullptr;
    bool autoEdit_ = true;
    bool enabled_ = true;
    std::vector<TDataLink*> links_;
};
