// The owning string list.
#include "ObjStr.h"

TObjectStrings::~TObjectStrings() {
    for (int i = 0; i < Count(); ++i) DestroyObject(Objects(i));
}

void TObjectStrings::DestroyObject(TObject* object) {
    if (OnDestroyObject) {
        OnDestroyObject(*this, object);
    } else {
        delete object;
    }
}

void TObjectStrings::PutObject(int index, TObject* object) {
    rtl::WithUpdate(*this, [&] {
        if (index >= 0 && index < Count()) {
            TObject* old = Objects(index);
            // Storing the object that is already there keeps it: destroying
            // it first would leave the entry pointing at a freed object.
            if (old != object) DestroyObject(old);
        }
        TStringList::PutObject(index, object);
    });
}

void TObjectStrings::Clear() {
    if (Count() == 0) return;
    rtl::WithUpdate(*this, [&] {
        for (int i = 0; i < Count(); ++i) PutObject(i, nullptr);
        TStringList::Clear();
    });
}

void TObjectStrings::Delete(int index) {
    PutObject(index, nullptr);
    TStringList::Delete(index);
}

void TObjectStrings::Move(int curIndex, int newIndex) {
    if (curIndex == newIndex) return;
    const QString text = Strings(curIndex);
    TObject* object = Objects(curIndex);
    TStringList::Delete(curIndex);
    try {
        InsertObject(newIndex, text, object);
    } catch (...) {
        DestroyObject(object);
        throw;
    }
}
