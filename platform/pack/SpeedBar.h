// The sectioned toolbar: sections side by side, each with its buttons.
// Buttons never take the focus; disabled ones are grayed; toggle items of
// one group index keep Down, with all up allowed when AllowAllUp says so.
#pragma once

#include <QPointer>
#include <QWidget>
#include <vector>

#include "vcl/Buttons.h"

class TSpeedBar;

class TSpeedItem : public TSpeedButton {
    Q_OBJECT
public:
    explicit TSpeedItem(QWidget* parent = nullptr) : TSpeedButton(parent) {}

    int Section() const { return section_; }
    // Puts the item at the end of a section of Bar.
    void SetSection(TSpeedBar& bar, int section);

private:
    int section_ = -1;
};

class TSpeedBar : public QWidget, public TControl {
    Q_OBJECT
public:
    explicit TSpeedBar(QWidget* parent = nullptr);

    // The new section's index.
    int AddSection(const QString& caption);
    int SectionCount() const { return static_cast<int>(sections_.size()); }
    QString SectionCaption(int section) const;
    // The items of a section in order.
    std::vector<TSpeedItem*> Items(int section) const;
    // Lays the items out again (after a caption or visibility change).
    void Realign();

protected:
    void Resized() override { Realign(); }

private:
    friend class TSpeedItem;
    struct Section {
        QString caption;
        std::vector<QPointer<TSpeedItem>> items;
    };
    std::vector<Section> sections_;
};
