// The string lists of controls: a list box's or combo box's Items, a memo's
// Lines, a tab control's Tabs, a radio group's Items. Each is a TStrings
// over the control's own items, so the program's list code (Add, Delete,
// IndexOf, Values, Assign, LoadFromFile) works on controls as it does on
// plain string lists, and changes show at once.
#pragma once

#include "rtl/StringList.h"

namespace vcl {

// What a control offers its string list.
class ItemHost {
public:
    virtual ~ItemHost() = default;
    virtual int HostCount() const = 0;
    virtual QString HostItem(int index) const = 0;
    virtual TObject* HostObject(int /*index*/) const { return nullptr; }
    virtual void HostPut(int index, const QString& item) = 0;
    virtual void HostPutObject(int /*index*/, TObject* /*object*/) {}
    virtual void HostInsert(int index, const QString& item, TObject* object) = 0;
    virtual void HostDelete(int index) = 0;
    virtual void HostClear() = 0;
    // Where Add puts an item: the end, or its place in a sorted list.
    virtual int HostAddPosition(const QString& /*item*/) const { return HostCount(); }
};

class ItemStrings : public TStrings {
public:
    explicit ItemStrings(ItemHost& host) : host_(host) {}

    int Count() const override { return host_.HostCount(); }
    QString Strings(int index) const override;
    TObject* Objects(int index) const override;
    void Put(int index, const QString& s) override;
    void PutObject(int index, TObject* object) override;
    void InsertObject(int index, const QString& s, TObject* object) override;
    void Delete(int index) override;
    void Clear() override;
    int AddObject(const QString& s, TObject* object) override;

private:
    void Check(int index, int count) const;

    ItemHost& host_;
};

}  // namespace vcl
