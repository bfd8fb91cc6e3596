// Labels, edits, check boxes and group boxes.
#include "StdCtrls.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace vcl {

Qt::Alignment QtAlignment(TAlignment alignment) {
    switch (alignment) {
        case taRightJustify:
            return Qt::AlignRight | Qt::AlignVCenter;
        case taCenter:
            return Qt::AlignHCenter | Qt::AlignVCenter;
        default:
            return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

}  // namespace vcl

TLabel::TLabel(QWidget* parent) : QLabel(parent), TControl(*this, nullptr) {
    setTextFormat(Qt::PlainText);
}

void TLabel::SetAlignment(TAlignment alignment) {
    setAlignment((vcl::QtAlignment(alignment) & Qt::AlignHorizontal_Mask) | Qt::AlignTop);
}

void TLabel::SetFocusControl(TControl* control) {
    setBuddy(control ? &control->Widget() : nullptr);
}

void TLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        vcl::Fire(OnClick, this);
}

void TLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    QLabel::mouseDoubleClickEvent(event);
    vcl::Fire(OnDblClick, this);
}

TEdit::TEdit(QWidget* parent) : QLineEdit(parent), TControl(*this, nullptr) {
    connect(this, &QLineEdit::textChanged, this, [this] { vcl::Fire(OnChange, this); });
}

int TEdit::SelStart() const {
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

int TEdit::SelLength() const {
    return static_cast<int>(selectedText().size());
}

void TEdit::SetSelStart(int start) {
    deselect();
    setCursorPosition(start);
}

void TEdit::SetSelLength(int length) {
    setSelection(SelStart(), length);
}

namespace vcl {

void FilterKeyPress(const TKeyPressEvent& onKeyPress, TComponent* sender, QKeyEvent* event,
                    const std::function<void(QKeyEvent*)>& base) {
    const QString text = event->text();
    if (!onKeyPress || text.size() != 1 || !text[0].isPrint()) {
        base(event);
        return;
    }
    QChar key = text[0];
    Guarded([&] { onKeyPress(sender, key); });
    if (key.isNull()) {
        event->accept();
    } else if (key == text[0]) {
        base(event);
    } else {
        QKeyEvent changed(event->type(), 0, event->modifiers(), QString(key));
        base(&changed);
    }
}

}  // namespace vcl

void TEdit::keyPressEvent(QKeyEvent* event) {
    vcl::FilterKeyPress(OnKeyPress, this, event,
                        [this](QKeyEvent* e) { QLineEdit::keyPressEvent(e); });
}

void TEdit::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!OnDblClick) {
        QLineEdit::mouseDoubleClickEvent(event);
        return;
    }
    event->accept();
    vcl::Fire(OnDblClick, this);
}

TCheckBox::TCheckBox(QWidget* parent) : QCheckBox(parent), TControl(*this, nullptr) {
    connect(this, &QCheckBox::stateChanged, this, [this] { vcl::Fire(OnClick, this); });
}

TCheckBoxState TCheckBox::State() const {
    switch (checkState()) {
        case Qt::Checked:
            return cbChecked;
        case Qt::PartiallyChecked:
            return cbGrayed;
        default:
            return cbUnchecked;
    }
}

void TCheckBox::SetState(TCheckBoxState state) {
    if (state == cbGrayed) setTristate(true);
    setCheckState(state == cbChecked  ? Qt::Checked
                  : state == cbGrayed ? Qt::PartiallyChecked
                                      : Qt::Unchecked);
}

void TCheckBox::SetAlignment(TAlignment alignment) {
    setLayoutDirection(alignment == taLeftJustify ? Qt::RightToLeft : Qt::LeftToRight);
}

void TCheckBox::mousePressEvent(QMouseEvent* event) {
    if (OnMouseDown) {
        const QPoint at = event->position().toPoint();
        vcl::Guarded([&] { OnMouseDown(this, event->button(), at.x(), at.y()); });
    }
    QCheckBox::mousePressEvent(event);
}

TGroupBox::TGroupBox(QWidget* parent) : QGroupBox(parent), TControl(*this, nullptr) {}
