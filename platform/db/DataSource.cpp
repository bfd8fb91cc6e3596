// Passing a dataset's notifications on to events and data links.
#include "db/DataSource.h"

#include <algorithm>

TDataLink::~TDataLink() {
    SetDataSource(nullptr);
}

void TDataLink::SetDataSource(TDataSource* source) {
    if (source == source_) return;
    if (source_) source_->RemoveLink(this);
    source_ = source;
    if (source_) source_->AddLink(this);
    ActiveChanged();
}

TDataSet* TDataLink::DataSet() const {
    if (!source_ || !source_->Enabled()) return nullptr;
    TDataSet* ds = source_->DataSet();
    return ds && ds->Active() ? ds : nullptr;
}

bool TDataLink::Active() const {
    return DataSet() != nullptr;
}

TDataSource::~TDataSource() {
    if (dataSet_) dataSet_->RemoveDataSource(this);
    for (TDataLink* link : links_) link->source_ = nullptr;
}

void TDataSource::SetDataSet(TDataSet* dataSet) {
    if (dataSet == dataSet_) return;
    if (dataSet_) dataSet_->RemoveDataSource(this);
    dataSet_ = dataSet;
    if (dataSet_) dataSet_->AddDataSource(this);
    DataEvent(db::DataEvent::ActiveChanged, nullptr);
}

TDataSetState TDataSource::State() const {
    return dataSet_ ? dataSet_->State() : dsInactive;
}

void TDataSource::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    notifyLinks([](TDataLink& l) { l.ActiveChanged(); });
}

bool TDataSource::Edit() {
    if (!dataSet_ || !dataSet_->Active()) return false;
    if (autoEdit_ && dataSet_->State() == dsBrowse) dataSet_->Edit();
    return dataSet_->State() == dsEdit || dataSet_->State() == dsInsert;
}

void TDataSource::DataSetDestroyed() {
    dataSet_ = nullptr;
    DataEvent(db::DataEvent::ActiveChanged, nullptr);
}

void TDataSource::AddLink(TDataLink* link) {
    if (std::find(links_.begin(), links_.end(), link) == links_.end()) links_.push_back(link);
}

void TDataSource::RemoveLink(TDataLink* link) {
    links_.erase(std::remove(links_.begin(), links_.end(), link), links_.end());
}

void TDataSource::notifyLinks(const std::function<void(TDataLink&)>& call) {
    const auto links = links_;
    for (TDataLink* link : links)
        if (std::find(links_.begin(), links_.end(), link) != links_.end()) call(*link);
}

void TDataSource::DataEvent(db::DataEvent event, TField* field) {
    using db::DataEvent;
    if (event == DataEvent::UpdateData) {
        if (OnUpdateData) OnUpdateData(*this);
        notifyLinks([](TDataLink& l) { l.UpdateData(); });
        return;
    }
    if (!enabled_) return;
    switch (event) {
        case DataEvent::ActiveChanged:
            notifyLinks([](TDataLink& l) { l.ActiveChanged(); });
            if (OnStateChange) OnStateChange(*this);
            break;
        case DataEvent::StateChanged:
            notifyLinks([](TDataLink& l) { l.EditingChanged(); });
            if (OnStateChange) OnStateChange(*this);
            return;
        case DataEvent::DataSetChanged:
            notifyLinks([](TDataLink& l) { l.DataSetChanged(); });
            break;
        case DataEvent::Scrolled:
            notifyLinks([](TDataLink& l) { l.DataSetScrolled(); });
            break;
        case DataEvent::FieldChanged:
            notifyLinks([field](TDataLink& l) { l.RecordChanged(field); });
            if (OnDataChange) OnDataChange(*this, field);
            return;
        case DataEvent::UpdateData:
            return;
    }
    if (OnDataChange && dataSet_ && dataSet_->Active()) OnDataChange(*this, nullptr);
}
