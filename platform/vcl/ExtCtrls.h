// Panels, bevels, scroll boxes and radio groups.
#pragma once

#include <QFrame>
#include <QGroupBox>
#include <QRadioButton>
#include <QScrollArea>
#include <vector>

#include "vcl/Control.h"
#include "vcl/ItemStrings.h"
#include "vcl/StdCtrls.h"

enum TPanelBevel { bvNone, bvLowered, bvRaised };

class TPanel : public QFrame, public TControl {
    Q_OBJECT
public:
    explicit TPanel(QWidget* parent = nullptr);

    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    void SetAlignment(TAlignment alignment);
    void SetBevelOuter(TPanelBevel bevel);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString caption_;
    TAlignment alignment_ = taCenter;
};

class TBevel : public QFrame, public TControl {
    Q_OBJECT
public:
    explicit TBevel(QWidget* parent = nullptr);
    void SetRaised(bool raised) { setFrameShadow(raised ? Raised : Sunken); }
};

// Children placed in it lie on its scrolled area, which grows to hold them.
class TScrollBox : public QScrollArea, public TControl {
    Q_OBJECT
public:
    explicit TScrollBox(QWidget* parent = nullptr);

    QWidget* ClientArea() const override { return area_; }
    QRect ClientRect() const override;

protected:
    void Resized() override { ChildBoundsChanged(); }
    void resizeEvent(QResizeEvent* event) override;
    void ChildBoundsChanged() override;

private:
    QWidget* area_;  // owned by the scroll area
};

// Radio buttons from a list of items; ItemIndex -1 when none. A change of
// ItemIndex, the program's too, fires OnClick, as on the old platform.
class TRadioGroup : public QGroupBox, public TControl, private vcl::ItemHost {
    Q_OBJECT
public:
    explicit TRadioGroup(QWidget* parent = nullptr);

    QString Caption() const { return title(); }
    void SetCaption(const QString& caption) { setTitle(caption); }
    TStrings& Items() { return items_; }
    const TStrings& Items() const { return items_; }
    int ItemIndex() const;
    void SetItemIndex(int index);

    TNotifyEvent OnClick;

protected:
    void Resized() override;

private:
    int HostCount() const override { return static_cast<int>(buttons_.size()); }
    QString HostItem(int index) const override;
    void HostPut(int index, const QString& item) override;
    void HostInsert(int index, const QString& item, TObject* object) override;
    void HostDelete(int index) override;
    void HostClear() override;

    std::vector<QRadioButton*> buttons_;  // children of the group
    vcl::ItemStrings items_{*this};
};
