// Geometry, alignment, visibility, hints and focus of visual components.
#include "Control.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QEvent>
#include <QResizeEvent>
#include <QWidget>

#include "vcl/Menus.h"

namespace {

// Re-aligns a parent's aligned children when Qt resizes it (the user drags
// the window border); sizes set in code align at once without it.
class AlignFilter : public QObject {
public:
    // Qt has already stored the new size when this event arrives, so AlignChildren reads the final
    // one. Returning false lets the widget handle the resize itself too.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize)
            if (auto* w = qobject_cast<QWidget*>(watched)) TControl::AlignChildren(*w);
        return false;
    }
};

// One filter serves all parents. Qt moves a filter that is installed twice on a widget instead of
// adding it again, so repeated SetAlign calls do not align more than once per resize.
AlignFilter& TheAlignFilter() {
    static AlignFilter* filter = new AlignFilter;  // lives as long as the process
    return *filter;
}

}  // namespace

namespace vcl {

QString ShortHint(const QString& hint) {
    const auto bar = hint.indexOf(u'|');
    return bar < 0 ? hint : hint.left(bar);
}

// Only the first bar splits: "Open|Read|write" gives "Open" as the short part and "Read|write" as
// the long one.
QString LongHint(const QString& hint) {
    const auto bar = hint.indexOf(u'|');
    return bar < 0 ? hint : hint.mid(bar + 1);
}

}  // namespace vcl

TControl::TControl(QWidget& self, TComponent* owner) : TComponent(owner), self_(self) {}

TControl* ControlOf(QWidget* widget) {
    // The cast crosses from QWidget to TControl, which works because a control is both in one
    // object. Qt's inner widgets, such as a viewport, fail it and lead up to their control.
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (auto* c = dynamic_cast<TControl*>(w)) return c;
    return nullptr;
}

int TControl::Left() const {
    return self_.x();
}
int TControl::Top() const {
    return self_.y();
}
int TControl::Width() const {
    return self_.width();
}
int TControl::Height() const {
    return self_.height();
}
// The four setters go through SetBounds, so a change of one value also aligns and notifies.
void TControl::SetLeft(int left) {
    SetBounds(left, Top(), Width(), Height());
}
void TControl::SetTop(int top) {
    SetBounds(Left(), top, Width(), Height());
}
void TControl::SetWidth(int width) {
    SetBounds(Left(), Top(), width, Height());
}
void TControl::SetHeight(int height) {
    SetBounds(Left(), Top(), Width(), height);
}

void TControl::SetBounds(int left, int top, int width, int height) {
    const QRect old = self_.geometry();
    // Negative sizes become 0 before the comparison, so setting width -5 on a control already 0
    // wide changes nothing.
    const QRect wanted(left, top, std::max(0, width), std::max(0, height));
    if (old == wanted) return;
    self_.setGeometry(wanted);
    // Alignment overrules the caller: an alTop control given (5, 5, 50, 20) in an otherwise empty
    // parent 200 wide ends at (0, 0, 200, 20). Only its height survives.
    if (align_ != alNone && self_.parentWidget()) AlignChildren(*self_.parentWidget());
    if (self_.size() != old.size()) SizeChanged();
    if (TControl* host = HostOf(self_.parentWidget())) host->ChildBoundsChanged();
}

void TControl::SizeChanged() {
    // Qt holds back resize events of hidden widgets; the program places
    // children from the new size in the same handler, so say it now.
    if (!self_.isVisible()) {
        // Old and new size are both the current one, so a resize handler cannot learn the previous
        // size from this event.
        QResizeEvent event(self_.size(), self_.size());
        QCoreApplication::sendEvent(&self_, &event);
    }
    // Resized comes first, so the control's own parts are in place before its children are aligned
    // to the client area. A child that changes size there runs SizeChanged itself, which carries
    // the layout down the tree.
    Resized();
    AlignChildren(*ClientArea());
}

void TControl::Resized() {}

QRect TControl::ClientRect() const {
    return ClientArea()->contentsRect();
}

void TControl::SetAlign(TAlign align) {
    if (align == align_) return;
    align_ = align;
    // Without a parent the alignment is only stored, and SetParent applies it later. Going back to
    // alNone leaves the control where it is, while its aligned siblings take up the freed space.
    if (QWidget* parent = self_.parentWidget()) {
        parent->installEventFilter(&TheAlignFilter());
        AlignChildren(*parent);
    }
}

TControl* TControl::HostOf(QWidget* area) {
    if (!area) return nullptr;
    // A control whose children go into another widget is not the host of its own outer widget,
    // hence the ClientArea comparison.
    if (auto* self = dynamic_cast<TControl*>(area); self && self->ClientArea() == area) return self;
    // A scroll box's scrolled area lies a few Qt levels under the box.
    for (QWidget* w = area->parentWidget(); w; w = w->parentWidget())
        if (auto* c = dynamic_cast<TControl*>(w)) return c->ClientArea() == area ? c : nullptr;
    return nullptr;
}

void TControl::AlignChildren(QWidget& parent) {
    const TControl* host = HostOf(&parent);
    QRect area = host ? host->ClientRect() : parent.contentsRect();
    // VCL order: top, bottom, left, right, then client takes what is left.
    for (TAlign pass : {alTop, alBottom, alLeft, alRight, alClient}) {
        // Controls with the same alignment stack in the order of Qt's child list, the first one
        // outermost. The list is walked in place, so code run by SizeChanged must not add, remove
        // or reorder children of this parent.
        for (QObject* child : parent.children()) {
            auto* control = dynamic_cast<TControl*>(child);
            // A hidden control takes no space. Visible is the control's own flag, so alignment
            // also works in a window not shown yet.
            if (!control || control->align_ != pass || !control->Visible()) continue;
            QWidget& w = control->self_;
            QRect r;
            switch (pass) {
                case alTop:
                    r = QRect(area.left(), area.top(), area.width(), w.height());
                    area.setTop(area.top() + w.height());
                    break;
                case alBottom:
                    // QRect's bottom is the last row inside, hence the + 1. With rows 20 to 99
                    // left, a control 30 high starts at 99 + 1 - 30 = 70, and the area then ends
                    // at row 69.
                    r = QRect(area.left(), area.bottom() + 1 - w.height(), area.width(),
                              w.height());
                    area.setBottom(area.bottom() - w.height());
                    break;
                case alLeft:
                    r = QRect(area.left(), area.top(), w.width(), area.height());
                    area.setLeft(area.left() + w.width());
                    break;
                case alRight:
                    r = QRect(area.right() + 1 - w.width(), area.top(), w.width(), area.height());
                    area.setRight(area.right() - w.width());
                    break;
                // The area is not reduced here, so several alClient controls get the same
                // rectangle and overlap.
                default:
                    r = area;
                    break;
            }
            // Edge controls can use up more than there is: a 20 high alTop control in a 10 high
            // area leaves a height of -10, which becomes 0.
            r.setWidth(std::max(0, r.width()));
            r.setHeight(std::max(0, r.height()));
            if (w.geometry() == r) continue;
            const QSize oldSize = w.size();
            w.setGeometry(r);
            // The size is read back because a minimum or maximum size can make Qt set another one
            // than asked for.
            if (w.size() != oldSize) control->SizeChanged();
        }
    }
}

QWidget* TControl::Parent() const {
    return self_.parentWidget();
}

void TControl::SetParent(QWidget* parent) {
    QWidget* target = parent;
    if (auto* host = dynamic_cast<TControl*>(parent)) target = host->ClientArea();
    if (target == self_.parentWidget()) return;
    // Qt's setParent hides the widget and moves it to the new parent's origin, so both values are
    // read before it and put back after.
    const bool visible = Visible();
    const QRect geometry = self_.geometry();
    self_.setParent(target);
    self_.setGeometry(geometry);
    // Without a parent, show would open the control as a window of its own.
    if (visible && target) self_.show();
    if (target && align_ != alNone) {
        target->installEventFilter(&TheAlignFilter());
        AlignChildren(*target);
    }
    if (TControl* host = HostOf(target)) host->ChildBoundsChanged();
}

bool TControl::Visible() const {
    // Qt also counts a widget that was never shown as hidden. The second attribute is set by an
    // explicit show or hide, so a new control reads as visible and one after hide() does not.
    return !(self_.isHidden() && self_.testAttribute(Qt::WA_WState_ExplicitShowHide));
}

void TControl::SetVisible(bool visible) {
    if (visible == Visible()) return;
    self_.setVisible(visible);
    if (align_ != alNone && self_.parentWidget()) AlignChildren(*self_.parentWidget());
}

bool TControl::Enabled() const {
    // This attribute marks the widget's own disabling, so a control inside a disabled parent still
    // reads as enabled.
    return !self_.testAttribute(Qt::WA_ForceDisabled);
}
void TControl::SetEnabled(bool enabled) {
    self_.setEnabled(enabled);
}

void TControl::SetHint(const QString& hint) {
    hint_ = hint;
    ApplyHint();
}

void TControl::SetShowHint(bool show) {
    showHint_ = show;
    ApplyHint();
}

void TControl::ApplyHint() {
    // Turning ShowHint off clears the tooltip only; the status text stays.
    self_.setToolTip(showHint_ ? vcl::ShortHint(hint_) : QString());
    self_.setStatusTip(vcl::LongHint(hint_));
}

// Controls that take no focus (speed buttons) take none from code either;
// Qt would give it.
void TControl::SetFocus() {
    if (self_.focusPolicy() != Qt::NoFocus) self_.setFocus(Qt::OtherFocusReason);
}

// The window's focus widget counts even while the window is inactive: the
// program asks which control a command acts on, not what the screen shows.
bool TControl::Focused() const {
    QWidget* focus = self_.window()->focusWidget();
    // Focus on an inner Qt widget counts for the control around it, but a panel is not focused
    // when a control on it is.
    return focus && ControlOf(focus) == this;
}

QColor TControl::Color() const {
    return self_.palette().color(self_.backgroundRole());
}

void TControl::SetColor(const QColor& color) {
    // Widget kinds paint their background from different roles, so all three are set. Starting
    // from the current palette keeps the text colors.
    QPalette p = self_.palette();
    p.setColor(QPalette::Window, color);
    p.setColor(QPalette::Base, color);
    p.setColor(QPalette::Button, color);
    self_.setPalette(p);
    // Without this a child widget may leave its background unpainted and show its parent's.
    self_.setAutoFillBackground(true);
}

QFont TControl::Font() const {
    return self_.font();
}
void TControl::SetFont(const QFont& font) {
    self_.setFont(font);
}

QColor TControl::FontColor() const {
    return self_.palette().color(self_.foregroundRole());
}

void TControl::SetFontColor(const QColor& color) {
    QPalette p = self_.palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::Text, color);
    p.setColor(QPalette::ButtonText, color);
    self_.setPalette(p);
}

void TControl::SetPopupMenu(TPopupMenu* menu) {
    AttachPopupMenu(self_, menu);
}

void TControl::Invalidate() {
    self_.update();
}
void TControl::Repaint() {
    // A scrolling control draws its contents on its viewport, which a
    // repaint of the frame leaves as it was.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(&self_)) {
        // Marking the whole viewport first makes the repaint cover all of it, and repaint draws
        // before it returns.
        area->viewport()->update();
        area->viewport()->repaint();
    }
    self_.repaint();
}

void TControl::NameChanged() {
    self_.setObjectName(Name());
}
