// Field definitions: what the columns of a dataset are (name, type, size),
// known from the open result or, after Update, from the statement or table
// without keeping it open.
#pragma once

#include <QString>
#include <vector>

#include "rtl/FieldType.h"

class TDataSet;

struct TFieldDef {
    QString Name;
    TFieldType DataType = ftUnknown;
    int Size = 0;
    int FieldNo = 0;  // 1-based
};

class TFieldDefs {
public:
    explicit TFieldDefs(TDataSet& dataSet) : dataSet_(dataSet) {}

    int Count() const { return static_cast<int>(defs_.size()); }
    // Raises EListError outside 0..Count-1.
    const TFieldDef& Items(int index) const;
    const TFieldDef& operator[](int index) const { return Items(index); }
    // -1 when no definition has the name (compared without regard to case).
    int IndexOf(const QString& name) const;
    // Reads the definitions again from the dataset (opening it briefly when
    // it is closed).
    void Update();
    void Clear() { defs_.clear(); }
    void Add(TFieldDef def);

private:
    TDataSet& dataSet_;
    std::vector<TFieldDef> defs_;
};
