// The link of a control that only needs to hear that something about its
// data source's dataset changed (opened, moved, edited): the navigator and
// the status label, which then look at the dataset afresh.
#pragma once

#include <functional>

#include "db/DataSource.h"

namespace dbctrls {

class NotifyLink : public TDataLink {
public:
    explicit NotifyLink(std::function<void()> changed) : changed_(std::move(changed)) {}
    // The control going away hears nothing more.
    ~NotifyLink() override {
        changed_ = nullptr;
        SetDataSource(nullptr);
    }
    NotifyLink(const NotifyLink&) = delete;
    NotifyLink& operator=(const NotifyLink&) = delete;

private:
    void ActiveChanged() override { changed(); }
    void DataSetChanged() override { changed(); }
    void DataSetScrolled() override { changed(); }
    void EditingChanged() override { changed(); }
    void changed() const {
        if (changed_) changed_();
    }

    std::function<void()> changed_;
};

}  // namespace dbctrls
