// The sectioned toolbar.
#include "SpeedBar.h"

void TSpeedItem::SetSection(TSpeedBar& bar, int section) {
    if (section < 0 || section >= bar.SectionCount())
        throw EListError(QStringLiteral("Индекс списка вне границ (%1)").arg(section));
    section_ = section;
    SetParent(&bar);
    bar.sections_[static_cast<size_t>(section)].items.emplace_back(this);
    bar.Realign();
}

TSpeedBar::TSpeedBar(QWidget* parent) : QWidget(parent), TControl(*this, nullptr) {}

int TSpeedBar::AddSection(const QString& caption) {
    sections_.push_back({caption, {}});
    return SectionCount() - 1;
}

QString TSpeedBar::SectionCaption(int section) const {
    if (section < 0 || section >= SectionCount())
        throw EListError(QStringLiteral("Индекс списка вне границ (%1)").arg(section));
    return sections_[static_cast<size_t>(section)].caption;
}

std::vector<TSpeedItem*> TSpeedBar::Items(int section) const {
    std::vector<TSpeedItem*> items;
    if (section < 0 || section >= SectionCount()) return items;
    for (const auto& item : sections_[static_cast<size_t>(section)].items)
        if (item) items.push_back(item.data());
    return items;
}

void TSpeedBar::Realign() {
    constexpr int kGap = 8, kMargin = 2;
    int x = kMargin;
    for (int s = 0; s < SectionCount(); ++s) {
        bool any = false;
        for (TSpeedItem* item : Items(s)) {
            if (!item->Visible()) continue;
            const QSize hint = item->sizeHint();
            item->setGeometry(x, kMargin, hint.width(), std::max(0, height() - 2 * kMargin));
            x += hint.width();
            any = true;
        }
        if (any) x += kGap;
    }
}
