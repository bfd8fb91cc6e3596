// A walk over a dataset's records by its cursor, for a copy or an export:
// the controls stay quiet while it lasts, and the current record is where
// it was when it ends, however the walk ends.
#pragma once

#include "db/DataSet.h"

namespace db {

class CursorWalk {
public:
    explicit CursorWalk(TDataSet& data) : data_(data), keep_(data.RecNo()) {
        data_.DisableControls();
    }
    ~CursorWalk() {
        try {
            if (keep_ > 0 && data_.Active()) data_.SetRecNo(keep_);
        } catch (...) {
            // The record it stood on is gone: the walk itself is done.
        }
        data_.EnableControls();
    }
    CursorWalk(const CursorWalk&) = delete;
    CursorWalk& operator=(const CursorWalk&) = delete;

private:
    TDataSet& data_;
    int keep_;
};

}  // namespace db
