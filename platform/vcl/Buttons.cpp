// Push buttons and speed buttons.
#include "Buttons.h"

#include "vcl/Form.h"

TButton::TButton(QWidget* parent) : QPushButton(parent), TControl(*this, nullptr) {
    // Enter clicks the focused button, as on the old platform.
    setAutoDefault(true);
    connect(this, &QPushButton::clicked, this, [this] { Click(); });
}

void TButton::SetDefault(bool isDefault) {
    default_ = isDefault;
    setDefault(isDefault);
}

void TButton::Click() {
    if (!isEnabled()) return;
    // The modal loop only ends once the handler has returned.
    if (TForm* form = FormOf(this); form && modalResult_ != mrNone)
        form->SetModalResult(modalResult_);
    vcl::Fire(OnClick, this);
}

TSpeedButton::TSpeedButton(QWidget* parent) : QToolButton(parent), TControl(*this, nullptr) {
    setFocusPolicy(Qt::NoFocus);
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(this, &QToolButton::clicked, this, [this] { UserClicked(); });
}

void TSpeedButton::SetCaption(const QString& caption) {
    setText(caption);
    setToolButtonStyle(icon().isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonTextBesideIcon);
}

void TSpeedButton::SetGlyph(const QIcon& glyph) {
    setIcon(glyph);
    setToolButtonStyle(text().isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
}

void TSpeedButton::SetGroupIndex(int index) {
    groupIndex_ = index;
    setCheckable(index != 0);
}

QList<TSpeedButton*> TSpeedButton::Group() const {
    QList<TSpeedButton*> group;
    if (groupIndex_ == 0 || !parentWidget()) return group;
    for (TSpeedButton* b : parentWidget()->findChildren<TSpeedButton*>(Qt::FindDirectChildrenOnly))
        if (b != this && b->groupIndex_ == groupIndex_) group.append(b);
    return group;
}

void TSpeedButton::SetDown(bool down) {
    if (groupIndex_ == 0) return;
    if (!down && !allowAllUp_ && isChecked()) {
        bool otherDown = false;
        for (TSpeedButton* b : Group()) otherDown = otherDown || b->isChecked();
        if (!otherDown) return;
    }
    setChecked(down);
    if (down)
        for (TSpeedButton* b : Group()) b->setChecked(false);
}

void TSpeedButton::UserClicked() {
    // Qt toggled the check already; apply the group's rules on top.
    if (groupIndex_ != 0) {
        const bool down = isChecked();
        setChecked(!down);
        SetDown(down);
    }
    vcl::Fire(OnClick, this);
}

// As from code on the old platform: the handler runs, Down stays.
void TSpeedButton::Click() {
    if (isEnabled()) vcl::Fire(OnClick, this);
}
