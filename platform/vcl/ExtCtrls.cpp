// Panels, bevels, scroll boxes and radio groups.
#include "ExtCtrls.h"

#include <QPainter>
#include <QScrollBar>

TPanel::TPanel(QWidget* parent) : QFrame(parent), TControl(*this, nullptr) {
    SetBevelOuter(bvRaised);
}

void TPanel::SetCaption(const QString& caption) {
    caption_ = caption;
    update();
}

void TPanel::SetAlignment(TAlignment alignment) {
    alignment_ = alignment;
    update();
}

void TPanel::SetBevelOuter(TPanelBevel bevel) {
    setFrameShape(bevel == bvNone ? NoFrame : Panel);
    setFrameShadow(bevel == bvLowered ? Sunken : Raised);
}

void TPanel::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    if (caption_.isEmpty()) return;
    QPainter painter(this);
    painter.drawText(contentsRect().adjusted(2, 0, -2, 0), vcl::QtAlignment(alignment_), caption_);
}

TBevel::TBevel(QWidget* parent) : QFrame(parent), TControl(*this, nullptr) {
    setFrameShape(Box);
    setFrameShadow(Sunken);
}

TScrollBox::TScrollBox(QWidget* parent)
    : QScrollArea(parent), TControl(*this, nullptr), area_(new QWidget) {
    setWidgetResizable(false);
    setWidget(area_);
    area_->resize(0, 0);
}

QRect TScrollBox::ClientRect() const {
    return QRect(QPoint(0, 0), viewport()->size());
}

void TScrollBox::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    ChildBoundsChanged();
    AlignChildren(*area_);
}

void TScrollBox::ChildBoundsChanged() {
    const QRect used = area_->childrenRect();
    const QSize view = viewport()->size();
    const QSize wanted(std::max(view.width(), used.right() + 1),
                       std::max(view.height(), used.bottom() + 1));
    if (area_->size() != wanted) area_->resize(wanted);
}

TRadioGroup::TRadioGroup(QWidget* parent) : QGroupBox(parent), TControl(*this, nullptr) {}

QString TRadioGroup::HostItem(int index) const {
    return buttons_[static_cast<size_t>(index)]->text();
}

void TRadioGroup::HostPut(int index, const QString& item) {
    buttons_[static_cast<size_t>(index)]->setText(item);
}

void TRadioGroup::HostInsert(int index, const QString& item, TObject*) {
    auto* button = new QRadioButton(item, this);  // a child of the group
    button->show();
    connect(button, &QRadioButton::toggled, this, [this](bool on) {
        if (on) vcl::Fire(OnClick, this);
    });
    buttons_.insert(buttons_.begin() + index, button);
    Resized();
}

void TRadioGroup::HostDelete(int index) {
    delete buttons_[static_cast<size_t>(index)];
    buttons_.erase(buttons_.begin() + index);
    Resized();
}

void TRadioGroup::HostClear() {
    for (QRadioButton* b : buttons_) delete b;
    buttons_.clear();
}

int TRadioGroup::ItemIndex() const {
    for (size_t i = 0; i < buttons_.size(); ++i)
        if (buttons_[i]->isChecked()) return static_cast<int>(i);
    return -1;
}

void TRadioGroup::SetItemIndex(int index) {
    if (index >= 0 && index < static_cast<int>(buttons_.size())) {
        buttons_[static_cast<size_t>(index)]->setChecked(true);
        return;
    }
    for (QRadioButton* b : buttons_) {
        b->setAutoExclusive(false);
        b->setChecked(false);
        b->setAutoExclusive(true);
    }
}

void TRadioGroup::Resized() {
    if (buttons_.empty()) return;
    const int top = 16;
    const int step = std::max(1, (height() - top - 4) / static_cast<int>(buttons_.size()));
    for (size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setGeometry(8, top + static_cast<int>(i) * step, std::max(0, width() - 16),
                                 std::min(step, 20));
}
