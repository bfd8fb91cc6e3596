// Tab controls and page controls. Their TabIndex and ActivePage set from
// code fire nothing. A change the user makes runs OnChanging first, with
// the old tab still selected (it may refuse; an error it raises is shown
// and the change goes ahead), then moves, then runs OnChange.
#pragma once

#include <QTabBar>
#include <QWidget>
#include <vector>

#include "vcl/Control.h"
#include "vcl/ItemStrings.h"

class TCustomTabControl : public QWidget, public TControl {
    Q_OBJECT
public:
    explicit TCustomTabControl(QWidget* parent = nullptr);

    int TabIndex() const { return tabs_->currentIndex(); }
    void SetTabIndex(int index);
    // The area below the tabs.
    QRect ClientRect() const override;

    // Makes the change the way a user's click does, events included.
    void SelectTab(int index);

    TTabChangingEvent OnChanging;
    TNotifyEvent OnChange;

protected:
    QTabBar& TabBar() const { return *tabs_; }
    int& SilentDepth() { return silent_; }
    // After the selection moved, from code or by the user.
    virtual void TabShown(int /*index*/) {}
    void Resized() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void LayOutTabs();

private:
    void UserChanged(int index);

    QTabBar* tabs_;  // a child
    int silent_ = 0;
    int shown_ = -1;
};

// One client area shared by all tabs: the tabs are only texts.
class TTabControl : public TCustomTabControl, private vcl::ItemHost {
    Q_OBJECT
public:
    explicit TTabControl(QWidget* parent = nullptr) : TCustomTabControl(parent) {}

    // The tab texts; changing them fires no event.
    TStrings& Tabs() { return tabs_; }
    const TStrings& Tabs() const { return tabs_; }

private:
    int HostCount() const override { return TabBar().count(); }
    QString HostItem(int index) const override { return TabBar().tabText(index); }
    void HostPut(int index, const QString& text) override { TabBar().setTabText(index, text); }
    void HostInsert(int index, const QString& text, TObject* object) override;
    void HostDelete(int index) override;
    void HostClear() override;

    vcl::ItemStrings tabs_{*this};
};

class TPageControl;

// A page; made with a page control as its Qt parent (a form's .ui file
// does so) it joins that control at once.
class TTabSheet : public QWidget, public TControl {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
public:
    explicit TTabSheet(QWidget* parent = nullptr);
    ~TTabSheet() override;

    TPageControl* PageControl() const { return pageControl_; }
    // Appends the page to Control (null takes it out).
    void SetPageControl(TPageControl* control);
    int PageIndex() const;
    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    bool TabVisible() const { return tabVisible_; }
    void SetTabVisible(bool visible);

private:
    friend class TPageControl;
    TPageControl* pageControl_ = nullptr;
    QString caption_;
    bool tabVisible_ = true;
};

class TPageControl : public TCustomTabControl {
    Q_OBJECT
public:
    explicit TPageControl(QWidget* parent = nullptr);
    ~TPageControl() override;

    int PageCount() const { return static_cast<int>(pages_.size()); }
    TTabSheet* Pages(int index) const;
    TTabSheet* ActivePage() const;
    // Fires nothing.
    void SetActivePage(TTabSheet* page);
    int ActivePageIndex() const { return TabIndex(); }
    void SetActivePageIndex(int index) { SetTabIndex(index); }

protected:
    void TabShown(int index) override;
    void Resized() override;

private:
    friend class TTabSheet;
    void InsertPage(TTabSheet* page);
    void RemovePage(TTabSheet* page);
    void PlacePage(TTabSheet* page);

    std::vector<TTabSheet*> pages_;  // children, in tab order
};
