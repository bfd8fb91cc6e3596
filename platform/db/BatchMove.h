// TBatchMove: copies the records of a dataset into a new table. The
// destination table component names the table (its database, its name,
// its type: Paradox, dBASE or text), which is created from the mapped
// source fields, replacing a table of that name. Records stream from the
// source's cursor to the table file one at a time, so a copy holds no
// more of the data than the source itself does.
#pragma once

#include <functional>

#include "rtl/StringList.h"

class TDataSet;
class TTable;

enum TBatchMode { batAppend, batUpdate, batAppendUpdate, batDelete, batCopy };

class TBatchMove {
public:
    TDataSet* Source() const { return source_; }
    void SetSource(TDataSet* source) { source_ = source; }
    TTable* Destination() const { return destination_; }
    void SetDestination(TTable* destination) { destination_ = destination; }
    // Only batCopy is offered.
    TBatchMode Mode() const { return mode_; }
    void SetMode(TBatchMode mode) { mode_ = mode; }
    // "dest=src" lines in the destination's field order ("name" alone maps a
    // field to itself); empty: every source field under its own name.
    TStringList& Mappings() { return mappings_; }
    // Records copied by the last Execute.
    qint64 MovedCount() const { return movedCount_; }
    // Called while Execute copies, after every batch of records and at the
    // end, with the records copied so far (the source's RecordCount in all).
    std::function<void(qint64 moved)> OnProgress;

    // Copies every record the source shows, opening it when closed; the
    // source's current record stays and its controls stay quiet meanwhile.
    // A mapping whose source is no field raises "Не найдено поле '%s'"
    // before anything is written; errors of the table layer (and of
    // OnProgress) go to the caller, and an old table of that name then
    // stays as it was.
    void Execute();

private:
    TDataSet* source_ = nullptr;
    TTable* destination_ = nullptr;
    TBatchMode mode_ = batAppend;
    TStringList mappings_;
    qint64 movedCount_ = 0;
};
