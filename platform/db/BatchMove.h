// TBatchMove: copies the records of a dataset into a new table. The
// destination table component names the table (its database, its name,
// its type: Paradox, dBASE or text), which is created from the mapped
// source fields, replacing a table of that name.
#pragma once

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

    // Copies every record the source shows, opening it when closed; the
    // source's current record stays. A mapping whose source is no field
    // raises "Не найдено поле '%s'" before anything is written; errors of
    // the table layer go to the caller.
    void Execute();

private:
    TDataSet* source_ = nullptr;
    TTable* destination_ = nullptr;
    TBatchMode mode_ = batAppend;
    TStringList mappings_;
    qint64 movedCount_ = 0;
};
