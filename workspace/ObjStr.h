// TObjectStrings: a string list that owns the objects of its entries. An
// object is destroyed (or handed to OnDestroyObject) when its entry is
// deleted, when another object replaces it, when the list is cleared and when
// the list itself goes. The SQL editor's history keeps its texts in one.
#pragma once

#include <functional>

#include "rtl/StringList.h"

class TObjectStrings : public TStringList {
public:
    using TDestroyObjectEvent = std::function<void(TObjectStrings&, TObject*)>;

    TObjectStrings() = default;
    ~TObjectStrings() override;

    void PutObject(int index, TObject* object) override;
    void Clear() override;
    void Delete(int index) override;
    void Move(int curIndex, int newIndex) override;

    // When set, receives every object the list gives up instead of the list
    // freeing it.
    TDestroyObjectEvent OnDestroyObject;

protected:
    virtual void DestroyObject(TObject* object);
};
