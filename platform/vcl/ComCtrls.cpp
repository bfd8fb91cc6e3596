// Tab controls and page controls.
#include "ComCtrls.h"

#include <QPainter>
#include <QStyleOptionTabWidgetFrame>

namespace {

[[noreturn]] void IndexError(int index) {
    throw EListError(QStringLiteral("Индекс списка вне границ (%1)").arg(index));
}

// Pixels between the control's edge and its client area. ClientRect takes it off and paintEvent
// adds it back, so both must use the same value.
constexpr int kFrame = 2;

}  // namespace

// currentChanged comes for changes from code as well as from the user. UserChanged tells them
// apart by silent_, so code that moves the selection without events has to hold a vcl::Silence on
// it.
TCustomTabControl::TCustomTabControl(QWidget* parent)
    : QWidget(parent), TControl(*this, nullptr), tabs_(new QTabBar(this)) {
    tabs_->setDrawBase(false);
    tabs_->setExpanding(false);
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) { UserChanged(index); });
    LayOutTabs();
}

void TCustomTabControl::LayOutTabs() {
    // Without tabs the bar gets height 0, and the client area moves up to the frame.
    const int height = tabs_->count() > 0 ? tabs_->sizeHint().height() : 0;
    tabs_->setGeometry(0, 0, width(), height);
}

// Depends on the bar's current geometry, so LayOutTabs has to run first. For a 200 x 100 control
// with a bar 24 high, top is 24 + 2 = 26 and the result is 196 x 72 at (2, 26).
QRect TCustomTabControl::ClientRect() const {
    const int top = tabs_->geometry().bottom() + 1 + kFrame;
    return QRect(kFrame, top, std::max(0, width() - 2 * kFrame),
                 std::max(0, height() - top - kFrame));
}

void TCustomTabControl::Resized() {
    LayOutTabs();
}

void TCustomTabControl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The bar is laid out before the children are aligned, because AlignChildren takes its area
    // from ClientRect, which reads the bar's geometry.
    Resized();
    AlignChildren(*this);
}

void TCustomTabControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(this);
    frame.rect = ClientRect().adjusted(-kFrame, -kFrame, kFrame, kFrame);
    style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &painter, this);
}

void TCustomTabControl::SetTabIndex(int index) {
    // Marks the change as made by code: the signal still reaches UserChanged, but takes the silent
    // branch and fires neither OnChanging nor OnChange.
    const vcl::Silence quiet(silent_);
    tabs_->setCurrentIndex(index >= 0 && index < tabs_->count() ? index : -1);
    // The signal has usually updated shown_ and called TabShown by now; this catches a difference
    // that came without a signal.
    if (shown_ != tabs_->currentIndex()) {
        shown_ = tabs_->currentIndex();
        TabShown(shown_);
    }
}

void TCustomTabControl::SelectTab(int index) {
    if (index == tabs_->currentIndex() || index < 0 || index >= tabs_->count()) return;
    tabs_->setCurrentIndex(index);  // goes the user's way below
}

// Qt has moved the selection already; it is put back for OnChanging, so the
// handler sees the old tab selected, and moved again when it allows.
void TCustomTabControl::UserChanged(int index) {
    // A change from code, or one of the moves made further down: record it and let the subclass
    // follow, with no events.
    if (silent_) {
        shown_ = index;
        TabShown(index);
        return;
    }
    // The bar already reports the new index, so the old one has to come from shown_. When the user
    // clicks tab 2 while 0 is shown, old is 0 and index is 2: the bar goes back to 0, OnChanging
    // runs, and the bar moves to 2 if that is allowed.
    const int old = shown_;
    if (old == index) return;
    // shown_ is -1 until a tab has been shown; then there is no old tab to go back to.
    if (old >= 0 && old < tabs_->count()) {
        const vcl::Silence quiet(silent_);
        tabs_->setCurrentIndex(old);
        shown_ = old;
    }
    // Starts as true, so the change goes ahead without a handler, or with one that raises before
    // it refuses.
    bool allow = true;
    if (OnChanging) vcl::Guarded([&] { OnChanging(this, allow); });
    if (!allow) return;
    {
        const vcl::Silence quiet(silent_);
        tabs_->setCurrentIndex(index);
    }
    // The selection and the pages are settled before OnChange runs, so its handler sees the new
    // tab.
    shown_ = tabs_->currentIndex();
    TabShown(shown_);
    vcl::Fire(OnChange, this);
}

void TTabControl::HostInsert(int index, const QString& text, TObject*) {
    // Qt selects the first tab added to an empty bar and signals it; the guard keeps that from
    // looking like a user's change.
    const vcl::Silence quiet(SilentDepth());
    TabBar().insertTab(index, text);
    // The first tab takes the bar from height 0 to its full height, so the layout has to follow.
    LayOutTabs();
}

void TTabControl::HostDelete(int index) {
    const vcl::Silence quiet(SilentDepth());
    TabBar().removeTab(index);
    LayOutTabs();
}

void TTabControl::HostClear() {
    // One guard covers the whole loop, as removing the selected tab makes Qt select another and
    // signal it each time.
    const vcl::Silence quiet(SilentDepth());
    while (TabBar().count() > 0) TabBar().removeTab(TabBar().count() - 1);
    LayOutTabs();
}

TTabSheet::TTabSheet(QWidget* parent) : QWidget(parent), TControl(*this, nullptr) {
    if (auto* control = dynamic_cast<TPageControl*>(parent)) SetPageControl(control);
}

TTabSheet::~TTabSheet() {
    // Leaves the control while this object is still whole. If the page control died first, it has
    // cleared pageControl_ and nothing happens here.
    SetPageControl(nullptr);
}

void TTabSheet::SetPageControl(TPageControl* control) {
    if (control == pageControl_) return;
    // RemovePage clears pageControl_ and InsertPage sets it again, so null leaves the page without
    // a control. Its Qt parent is not changed by the removal.
    if (pageControl_) pageControl_->RemovePage(this);
    if (control) control->InsertPage(this);
}

// Also the index of the page's tab, since pages_ and the bar are kept in the same order and a
// hidden tab keeps its place. Without a control it is -1.
int TTabSheet::PageIndex() const {
    if (!pageControl_) return -1;
    const auto& pages = pageControl_->pages_;
    return static_cast<int>(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

void TTabSheet::SetCaption(const QString& caption) {
    // Kept here as well as on the tab, so a caption set before the page joins a control is there
    // for InsertPage.
    caption_ = caption;
    if (pageControl_) pageControl_->TabBar().setTabText(PageIndex(), caption);
}

void TTabSheet::SetTabVisible(bool visible) {
    tabVisible_ = visible;
    if (pageControl_) pageControl_->TabBar().setTabVisible(PageIndex(), visible);
}

TPageControl::TPageControl(QWidget* parent) : TCustomTabControl(parent) {}

TPageControl::~TPageControl() {
    // Qt deletes the child pages later, in the QWidget destructor, when pages_ is gone. Without
    // this their destructors would call RemovePage on a control already torn down.
    for (TTabSheet* page : pages_) page->pageControl_ = nullptr;
}

TTabSheet* TPageControl::Pages(int index) const {
    if (index < 0 || index >= PageCount()) IndexError(index);
    return pages_[static_cast<size_t>(index)];
}

TTabSheet* TPageControl::ActivePage() const {
    const int index = TabIndex();
    // The upper bound matters inside RemovePage, where pages_ is already one shorter than the bar.
    return index >= 0 && index < PageCount() ? pages_[static_cast<size_t>(index)] : nullptr;
}

void TPageControl::SetActivePage(TTabSheet* page) {
    SetTabIndex(page && page->pageControl_ == this ? page->PageIndex() : -1);
}

void TPageControl::InsertPage(TTabSheet* page) {
    const vcl::Silence quiet(SilentDepth());
    page->pageControl_ = this;
    // Has to come before addTab: the first tab is selected at once, and the signal runs TabShown
    // over pages_.
    pages_.push_back(page);
    // Read before setParent and addTab, since both can change the page's visibility.
    const bool wasVisible = page->Visible();
    if (page->parentWidget() != this) page->setParent(this);
    TabBar().addTab(page->caption_);
    TabBar().setTabVisible(PageCount() - 1, page->tabVisible_);
    LayOutTabs();
    // All pages are placed again, not just the new one, because the first tab gives the bar its
    // height and moves the client area.
    for (TTabSheet* p : pages_) PlacePage(p);
    // The first page becomes the active one, as a page control shows one.
    page->setVisible(wasVisible && TabIndex() == PageCount() - 1);
}

void TPageControl::RemovePage(TTabSheet* page) {
    const auto it = std::find(pages_.begin(), pages_.end(), page);
    if (it == pages_.end()) return;
    const vcl::Silence quiet(SilentDepth());
    const int index = static_cast<int>(it - pages_.begin());
    // The page leaves the list before its tab goes. If removeTab selects another tab, the index it
    // signals counts without the removed one, and TabShown must find pages_ in that same
    // numbering.
    pages_.erase(it);
    page->pageControl_ = nullptr;
    TabBar().removeTab(index);
    LayOutTabs();
}

void TPageControl::PlacePage(TTabSheet* page) {
    const QRect r = ClientRect();
    page->SetBounds(r.left(), r.top(), r.width(), r.height());
}

void TPageControl::Resized() {
    // The base lays out the bar first; PlacePage reads the client area below it.
    TCustomTabControl::Resized();
    for (TTabSheet* page : pages_) PlacePage(page);
}

// Shows the page at index and hides the others; -1 hides them all.
void TPageControl::TabShown(int index) {
    for (int i = 0; i < PageCount(); ++i) pages_[static_cast<size_t>(i)]->setVisible(i == index);
}
