// The scrolling text panel.
#include "SecretPanel.h"

#include <QPainter>

#include "vcl/Dialogs.h"

TSecretPanel::TSecretPanel(QWidget* parent) : QWidget(parent), TControl(*this, nullptr) {
    timer_.setInterval(40);
    connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
    QFont font = vcl::MapFont(QStringLiteral("MS Sans Serif"), 0);
    font.setPixelSize(16);
    SetFont(font);
    SetFontColor(QColor(0, 0, 255));
}

void TSecretPanel::SetActive(bool active) {
    if (active == Active()) return;
    if (active) {
        hidden_.clear();
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            const TControl* control = dynamic_cast<TControl*>(child);
            const bool visible = control ? control->Visible() : !child->isHidden();
            if (!visible) continue;
            hidden_.emplace_back(child);
            child->hide();
        }
        offset_ = 0;
        timer_.start();
    } else {
        timer_.stop();
        for (const auto& child : hidden_)
            if (child) child->show();
        hidden_.clear();
    }
    update();
}

void TSecretPanel::Tick() {
    ++offset_;
    const int lineHeight = fontMetrics().height();
    // Round again once the last line has left the top.
    if (offset_ > height() + lineHeight * lines_.Count()) offset_ = 0;
    update();
}

void TSecretPanel::paintEvent(QPaintEvent*) {
    if (!Active()) return;
    QPainter painter(this);
    painter.setPen(FontColor());
    const int lineHeight = fontMetrics().height();
    for (int i = 0; i < lines_.Count(); ++i) {
        const int y = height() - offset_ + i * lineHeight;
        painter.drawText(QRect(0, y, width(), lineHeight), Qt::AlignHCenter, lines_[i]);
    }
}

void TSecretPanel::mouseDoubleClickEvent(QMouseEvent* event) {
    QWidget::mouseDoubleClickEvent(event);
    vcl::Fire(OnDblClick, this);
}
