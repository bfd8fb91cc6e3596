// Opening, navigation, editing and notifications of a dataset.
#include "db/DataSet.h"

#include <algorithm>

#include "db/DataSource.h"
#include "db/DbErrors.h"
#include "db/FieldKinds.h"
#include "rtl/StrFunc.h"

TDataSet::TDataSet() : fieldDefs_(*this) {}

TDataSet::~TDataSet() {
    // A kind closes in its own destructor; here only the links go.
    for (TDataSource* source : sources_) source->DataSetDestroyed();
}

// ---- opening

void TDataSet::Open() {
    if (Active()) return;
    // The fields come from the store's columns, the filter refers to the fields, and the view runs
    // the filter, so these steps keep this order.
    store_ = OpenStore();
    try {
        createFields();
        state_ = dsBrowse;
        buildFilterExpression(filtered_);
        rebuildView(std::nullopt);
    } catch (...) {
        // A failure in any step after the store was opened returns the dataset to its closed
        // state, and no ActiveChanged event is sent.
        store_.reset();
        fields_.clear();
        filterExpr_.reset();
        view_.reset();
        state_ = dsInactive;
        AfterCloseStore();
        throw;
    }
    Notify(db::DataEvent::ActiveChanged);
    if (AfterOpen) AfterOpen(*this);
}

void TDataSet::Close() {
    if (!Active()) return;
    // The handler runs while fields and records are still there; if it throws, the dataset stays
    // open.
    if (BeforeClose) BeforeClose(*this);
    buffer_.clear();
    // The generation lets EnableControls notice that the field objects were replaced, even when
    // the dataset was closed and opened again in between.
    ++fieldGeneration_;
    fields_.clear();
    store_.reset();
    view_.reset();
    filterExpr_.reset();
    state_ = dsInactive;
    pos_ = -1;
    bof_ = eof_ = true;
    // Called once the store is gone, because TDBDataSet may give its database back here.
    AfterCloseStore();
    Notify(db::DataEvent::ActiveChanged);
}

void TDataSet::SetActive(bool active) {
    if (active)
        Open();
    else
        Close();
}

void TDataSet::CheckActive() const {
    if (!Active()) db::DatabaseError(db::msg::kClosed);
}

void TDataSet::CheckInactive() const {
    if (Active()) db::DatabaseError(db::msg::kOpen);
}

void TDataSet::createFields() {
    ++fieldGeneration_;
    fields_.clear();
    fieldDefs_.Clear();
    const auto& columns = store_->columns();
    for (size_t i = 0; i < columns.size(); ++i) {
        const auto& c = columns[i];
        fields_.push_back(db::CreateField(*this, c.name, c.type, c.size, static_cast<int>(i)));
        // Marks single columns that a writable store will not change. In a store that is read-only
        // as a whole the fields stay unmarked, since Edit and Insert refuse there.
        if (store_->canModify() && !store_->canModifyField(static_cast<int>(i)))
            fields_.back()->SetReadOnly(true);
        // The definition's number counts from 1, the field's index from 0.
        fieldDefs_.Add({c.name, c.type, c.size, static_cast<int>(i) + 1});
    }
}

// ---- records shown

qint64 TDataSet::visibleCount() const {
    if (!store_) return 0;
    // No view means that every stored record shows; an empty view means that none does.
    return view_ ? static_cast<qint64>(view_->size()) : store_->count();
}

const engine::Result* TDataSet::PlainResult() const {
    // A filter view, an edit under way or a filter test can each make the shown values differ from
    // the store's, so none of them may be active.
    if (!store_ || view_ || state_ != dsBrowse || testRecord_) return nullptr;
    return store_->result();
}

qint64 TDataSet::storeIndex(qint64 position) const {
    // With a view of {2, 5, 9}, position 1 is store record 5. Positions serve navigation, store
    // indices serve reading and writing.
    return view_ ? (*view_)[static_cast<size_t>(position)] : position;
}

bool TDataSet::viewFiltering() const {
    // Filtered with a blank filter and no handler shows everything, without building a view.
    return filtered_ && (filterExpr_ || onFilterRecord_);
}

bool TDataSet::accepts(const engine::Record& record) const {
    // While this object lives, FieldValue reads the tested record, so the expression and the
    // handler see it through the ordinary fields.
    const TestRecord test(*this, record);
    // Both tests must pass, and the handler is not asked about a record the expression refused. A
    // handler that leaves its argument alone accepts.
    if (filterExpr_ && !filterExpr_->Accept(filterOptions_)) return false;
    if (onFilterRecord_) {
        bool accept = true;
        onFilterRecord_(const_cast<TDataSet&>(*this), accept);
        return accept;
    }
    return true;
}

void TDataSet::rebuildView(std::optional<qint64> keepStoreIndex) {
    if (viewFiltering()) {
        // Filled in ascending store order, which the binary search below relies on. It replaces
        // view_ only when complete, so a handler that throws leaves the old view.
        std::vector<qint64> view;
        const qint64 n = store_->count();
        for (qint64 i = 0; i < n; ++i)
            if (accepts(store_->record(i))) view.push_back(i);
        view_ = std::move(view);
    } else {
        view_.reset();
    }
    const qint64 count = visibleCount();
    if (count == 0) {
        pos_ = -1;
        bof_ = eof_ = true;
        return;
    }
    if (!keepStoreIndex) {
        pos_ = 0;
        bof_ = true;
        eof_ = false;
        return;
    }
    // The kept record, or the one after it when it is gone or filtered out.
    qint64 p = *keepStoreIndex;
    // With a view of {2, 5, 9}, keeping 5 gives position 1 and keeping 6 gives position 2, record
    // 9. Keeping 10 gives 3, which the next line limits to 2.
    if (view_) p = std::lower_bound(view_->begin(), view_->end(), p) - view_->begin();
    pos_ = std::min(p, count - 1);
    bof_ = eof_ = false;
}

void TDataSet::buildFilterExpression(bool strict) {
    filterExpr_.reset();
    if (!Active() || rtl::Trim(filter_).isEmpty()) return;
    // A filter that is not switched on may name a field of another result;
    // it is checked when it is switched on.
    try {
        filterExpr_ = db::FilterExpression::Parse(filter_, *this);
    } catch (const EDatabaseError&) {
        // Otherwise the expression stays empty, and the text is parsed again when the filter is
        // switched on.
        if (strict) throw;
    }
}

void TDataSet::ReloadRecords() {
    if (!Active()) return;
    // An edit under way is dropped here, not posted; Refresh posts it first.
    setState(dsBrowse);
    // Remembered as a store index, because positions shift when the view is rebuilt.
    const std::optional<qint64> keep =
        IsEmpty() ? std::nullopt : std::optional<qint64>(storeIndex(pos_));
    // The new store is opened before the old one is let go, so a failure here keeps the old
    // records.
    auto fresh = OpenStore();
    // Both references point into the stores, so the comparison has to finish before store_ is
    // replaced.
    const auto& before = store_->columns();
    const auto& after = fresh->columns();
    bool same = before.size() == after.size();
    for (size_t i = 0; same && i < before.size(); ++i)
        same = before[i].name == after[i].name && before[i].type == after[i].type &&
               before[i].size == after[i].size;
    store_ = std::move(fresh);
    // With equal columns the field objects survive, and with them pointers held elsewhere and the
    // parsed filter.
    if (!same) {
        createFields();
        buildFilterExpression(filtered_);
    }
    rebuildView(keep);
    // New field objects: the controls let go of the old ones.
    Notify(same ? db::DataEvent::DataSetChanged : db::DataEvent::ActiveChanged);
}

void TDataSet::Refresh() {
    checkBrowseMode();
    ReloadRecords();
}

void TDataSet::refilter() {
    CheckActive();
    checkBrowseMode();
    rebuildView(IsEmpty() ? std::nullopt : std::optional<qint64>(storeIndex(pos_)));
    Notify(db::DataEvent::DataSetChanged);
}

// ---- navigation

void TDataSet::checkBrowseMode() {
    CheckActive();
    // Moving away from an edit stores it; when Post throws, the move does not take place.
    if (state_ == dsEdit || state_ == dsInsert) Post();
}

void TDataSet::moveTo(qint64 position) {
    const qint64 before = pos_;
    pos_ = position;
    // Callers set the flag they need after this returns, so an AfterScroll handler finds both
    // flags false.
    bof_ = eof_ = false;
    if (before != pos_) {
        Notify(db::DataEvent::Scrolled);
        if (AfterScroll) AfterScroll(*this);
    }
}

void TDataSet::First() {
    checkBrowseMode();
    if (IsEmpty()) return;
    moveTo(0);
    bof_ = true;
}

void TDataSet::Last() {
    checkBrowseMode();
    if (IsEmpty()) return;
    moveTo(visibleCount() - 1);
    eof_ = true;
}

void TDataSet::Next() {
    MoveBy(1);
}

void TDataSet::Prior() {
    MoveBy(-1);
}

int TDataSet::MoveBy(int distance) {
    checkBrowseMode();
    const qint64 count = visibleCount();
    if (count == 0 || distance == 0) return 0;
    // At position 8 of 10 a move by 5 stops at 9 with 4 steps left over, which sets Eof. A move by
    // 1 reaches 9 with none left, so Eof comes only with the next Next, and a loop until Eof still
    // visits the last record.
    const qint64 target = std::clamp<qint64>(pos_ + distance, 0, count - 1);
    const qint64 moved = target - pos_;
    moveTo(target);
    if (pos_ + (distance - moved) >= count) eof_ = true;
    if (pos_ + (distance - moved) < 0) bof_ = true;
    return static_cast<int>(moved);
}

int TDataSet::RecordCount() const {
    CheckActive();
    return static_cast<int>(visibleCount());
}

int TDataSet::RecNo() const {
    // 0 stands for no stored record; otherwise the number counts from 1 within the records shown.
    if (!Active() || state_ == dsInsert || IsEmpty()) return 0;
    return static_cast<int>(pos_ + 1);
}

void TDataSet::SetRecNo(int recNo) {
    checkBrowseMode();
    if (IsEmpty()) return;
    // Numbers out of range go to the nearest end: 0 to the first record, too large a number to the
    // last.
    moveTo(std::clamp<qint64>(recNo - 1, 0, visibleCount() - 1));
}

// ---- editing

bool TDataSet::CanModify() const {
    return store_ && store_->canModify();
}

void TDataSet::setState(TDataSetState state) {
    if (state == state_) return;
    state_ = state;
    // Cleared before the event goes out; from here on FieldValue reads the stored record again.
    if (state_ != dsEdit && state_ != dsInsert) buffer_.clear();
    Notify(db::DataEvent::StateChanged);
}

void TDataSet::Edit() {
    CheckActive();
    if (state_ == dsEdit || state_ == dsInsert) return;
    if (IsEmpty()) {
        Insert();
        return;
    }
    if (!CanModify()) db::DatabaseError(db::msg::kReadOnly);
    // Filled before the state changes, because FieldValue reads the buffer as soon as the state is
    // dsEdit, and listeners may ask for values at once.
    buffer_ = store_->record(storeIndex(pos_));
    setState(dsEdit);
}

void TDataSet::Insert() {
    checkBrowseMode();
    if (!CanModify()) db::DatabaseError(db::msg::kReadOnly);
    // A store index, not a position: the new record goes before the current one, or to the end
    // when none is shown. pos_ stays, so Cancel returns to the old record.
    insertAt_ = IsEmpty() ? store_->count() : storeIndex(pos_);
    buffer_ = engine::Record(store_->columns().size());
    setState(dsInsert);
    Notify(db::DataEvent::DataSetChanged);
}

void TDataSet::Append() {
    Insert();
    // Nothing is stored before Post, so changing the target afterwards is enough.
    insertAt_ = store_->count();
}

void TDataSet::Post() {
    if (state_ != dsEdit && state_ != dsInsert) return;
    // Sent while the state still allows editing, so values that listeners set now still reach the
    // buffer being stored.
    Notify(db::DataEvent::UpdateData);
    // A failure leaves the edit as it is, so that it can be mended or
    // cancelled.
    qint64 keep = 0;
    if (state_ == dsEdit) {
        keep = storeIndex(pos_);
        store_->update(keep, buffer_);
    } else {
        // The store tells where the record landed. If the filter then hides it, rebuildView moves
        // on to the next one shown.
        keep = store_->insert(insertAt_, buffer_);
    }
    setState(dsBrowse);
    rebuildView(keep);
    Notify(db::DataEvent::DataSetChanged);
}

void TDataSet::Cancel() {
    if (state_ != dsEdit && state_ != dsInsert) return;
    setState(dsBrowse);
    Notify(db::DataEvent::DataSetChanged);
}

void TDataSet::Delete() {
    CheckActive();
    // The new record was never stored, so there is nothing to remove.
    if (state_ == dsInsert) {
        Cancel();
        return;
    }
    if (IsEmpty()) db::DatabaseError(db::msg::kEmpty);
    if (!CanModify()) db::DatabaseError(db::msg::kReadOnly);
    const qint64 keep = storeIndex(pos_);
    store_->remove(keep);
    setState(dsBrowse);
    // After the removal the same index names the following record. Deleting index 4 of 5 leaves 4
    // records, and the position is limited to 3.
    rebuildView(keep);
    Notify(db::DataEvent::DataSetChanged);
}

// ---- field values

const engine::Value& TDataSet::FieldValue(int index) const {
    static const engine::Value kNull;
    // The record under filter test comes first, then the edit buffer, then the current record.
    // Without a record, or with an index outside it, the shared null is returned, so the reference
    // stays valid.
    const engine::Record* record = testRecord_;
    if (!record) {
        if (state_ == dsEdit || state_ == dsInsert)
            record = &buffer_;
        else if (store_ && pos_ >= 0 && pos_ < visibleCount())
            record = &store_->record(storeIndex(pos_));
    }
    if (!record || index < 0 || static_cast<size_t>(index) >= record->size()) return kNull;
    return (*record)[static_cast<size_t>(index)];
}

void TDataSet::SetFieldValue(TField& field, engine::Value value) {
    // A filter handler cannot write through the fields, even while the dataset is in edit state.
    if (testRecord_ || (state_ != dsEdit && state_ != dsInsert))
        db::DatabaseError(db::msg::kNotEditing);
    if (field.ReadOnly()) db::DatabaseErrorFmt(db::msg::kFieldReadOnly, field.FieldName());
    buffer_.at(static_cast<size_t>(field.Index())) = std::move(value);
    Notify(db::DataEvent::FieldChanged, &field);
}

// ---- fields

TField* TDataSet::Fields(int index) const {
    if (index < 0 || index >= FieldCount())
        throw EListError(QStringLiteral("Индекс поля вне границ (%1)").arg(index));
    return fields_[static_cast<size_t>(index)].get();
}

TField* TDataSet::FindField(const QString& fieldName) const {
    // Case does not matter, and among columns with equal names the first is found.
    for (const auto& f : fields_)
        if (rtl::AnsiSameText(f->FieldName(), fieldName)) return f.get();
    return nullptr;
}

TField& TDataSet::FieldByName(const QString& fieldName) const {
    TField* f = FindField(fieldName);
    if (!f) db::DatabaseErrorFmt(db::msg::kFieldNotFound, fieldName);
    return *f;
}

void TDataSet::GetFieldNames(QStringList& names) const {
    names.clear();
    for (const auto& f : fields_) names.append(f->FieldName());
}

// ---- controls

void TDataSet::AddDataSource(TDataSource* source) {
    if (std::find(sources_.begin(), sources_.end(), source) == sources_.end())
        sources_.push_back(source);
}

void TDataSet::RemoveDataSource(TDataSource* source) {
    sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

void TDataSet::Notify(db::DataEvent event, TField* field) {
    // Events are not queued while controls are disabled; one flag records that something happened,
    // and EnableControls works out what to send.
    if (disableCount_ > 0) {
        eventsPending_ = true;
        return;
    }
    // A handler may detach a source meanwhile.
    const auto sources = sources_;
    // The loop runs over a copy and checks the live list: a source removed by an earlier handler
    // is skipped, and one added hears the next event.
    for (TDataSource* source : sources)
        if (std::find(sources_.begin(), sources_.end(), source) != sources_.end())
            source->DataEvent(event, field);
}

void TDataSet::DisableControls() {
    // Calls nest; only the outermost one records the state to compare with later.
    if (disableCount_++ == 0) {
        stateAtDisable_ = state_;
        generationAtDisable_ = fieldGeneration_;
        eventsPending_ = false;
    }
}

void TDataSet::EnableControls() {
    // A call without a matching DisableControls does nothing, and of nested calls only the last
    // one sends events.
    if (disableCount_ == 0 || --disableCount_ > 0) return;
    if (!eventsPending_) return;
    eventsPending_ = false;
    // Opened, closed or given new field objects meanwhile: the controls
    // must not keep the old ones.
    if (fieldGeneration_ != generationAtDisable_) {
        Notify(db::DataEvent::ActiveChanged);
        return;
    }
    // Only the net change counts: an Edit followed by Cancel sends DataSetChanged alone.
    if (state_ != stateAtDisable_) Notify(db::DataEvent::StateChanged);
    Notify(db::DataEvent::DataSetChanged);
}

// ---- filter

void TDataSet::SetFilter(const QString& filter) {
    if (filter == filter_) return;
    if (!Active()) {
        filter_ = filter;
        return;
    }
    checkBrowseMode();
    const QString before = filter_;
    filter_ = filter;
    try {
        buildFilterExpression(filtered_);
    } catch (...) {
        filter_ = before;
        // Restores the old expression without raising, so that the caller gets the error about the
        // new text.
        buildFilterExpression(false);
        throw;
    }
    if (filtered_) refilter();
}

void TDataSet::SetFiltered(bool filtered) {
    if (filtered == filtered_) return;
    if (Active()) {
        checkBrowseMode();
        // Parsed strictly before the flag changes, so a faulty filter raises and leaves filtering
        // off.
        if (filtered) buildFilterExpression(true);
    }
    filtered_ = filtered;
    if (Active()) refilter();
}

void TDataSet::SetFilterOptions(TFilterOptions options) {
    if (options == filterOptions_) return;
    filterOptions_ = options;
    if (Active() && filtered_) refilter();
}

void TDataSet::SetOnFilterRecord(TFilterRecordEvent handler) {
    onFilterRecord_ = std::move(handler);
    if (Active() && filtered_) refilter();
}

// ---- field definitions

const TFieldDef& TFieldDefs::Items(int index) const {
    if (index < 0 || index >= Count())
        throw EListError(QStringLiteral("Индекс определения поля вне границ (%1)").arg(index));
    return defs_[static_cast<size_t>(index)];
}

int TFieldDefs::IndexOf(const QString& name) const {
    for (int i = 0; i < Count(); ++i)
        if (rtl::AnsiSameText(defs_[static_cast<size_t>(i)].Name, name)) return i;
    return -1;
}

void TFieldDefs::Add(TFieldDef def) {
    defs_.push_back(std::move(def));
}

void TFieldDefs::Update() {
    if (dataSet_.Active()) return;  // they were read at the open
    if (dataSet_.ReadFieldDefs(*this)) return;
    // Opening fills the definitions from the store's columns, and Close leaves them in place.
    dataSet_.Open();
    dataSet_.Close();
}
