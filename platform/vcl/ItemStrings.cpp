// The string lists of controls.
#include "ItemStrings.h"

namespace vcl {

void ItemStrings::Check(int index, int count) const {
    if (index < 0 || index >= count) ListIndexError(index);
}

QString ItemStrings::Strings(int index) const {
    Check(index, Count());
    return host_.HostItem(index);
}

TObject* ItemStrings::Objects(int index) const {
    Check(index, Count());
    return host_.HostObject(index);
}

void ItemStrings::Put(int index, const QString& s) {
    Check(index, Count());
    Changing();
    host_.HostPut(index, s);
    Changed();
}

void ItemStrings::PutObject(int index, TObject* object) {
    Check(index, Count());
    Changing();
    host_.HostPutObject(index, object);
    Changed();
}

void ItemStrings::InsertObject(int index, const QString& s, TObject* object) {
    Check(index, Count() + 1);
    Changing();
    host_.HostInsert(index, s, object);
    Changed();
}

void ItemStrings::Delete(int index) {
    Check(index, Count());
    Changing();
    host_.HostDelete(index);
    Changed();
}

void ItemStrings::Clear() {
    Changing();
    host_.HostClear();
    Changed();
}

int ItemStrings::AddObject(const QString& s, TObject* object) {
    const int index = host_.HostAddPosition(s);
    InsertObject(index, s, object);
    return index;
}

}  // namespace vcl
