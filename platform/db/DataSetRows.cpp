// The rows a grid shows: the records shown plus the one being inserted,
// read one by one without moving the current record.
#include "db/DataSet.h"

#include <algorithm>

qint64 TDataSet::insertRow() const {
    if (state_ != dsInsert) return -1;
    if (!view_) return std::clamp<qint64>(insertAt_, 0, visibleCount());
    return std::lower_bound(view_->begin(), view_->end(), insertAt_) - view_->begin();
}

qint64 TDataSet::RowCount() const {
    return visibleCount() + (state_ == dsInsert ? 1 : 0);
}

qint64 TDataSet::CurrentRow() const {
    if (!Active()) return -1;
    if (state_ == dsInsert) return insertRow();
    return IsEmpty() ? -1 : pos_;
}

void TDataSet::ReadRow(qint64 row, const std::function<void()>& read) const {
    if (!Active() || row < 0 || row >= RowCount()) return;
    if ((state_ == dsEdit || state_ == dsInsert) && row == CurrentRow()) {
        const TestRecord edited(*this, buffer_);
        read();
        return;
    }
    qint64 position = row;
    if (state_ == dsInsert && row > insertRow()) --position;
    const TestRecord shown(*this, store_->record(storeIndex(position)));
    read();
}
