// Menus, menu items and popup menus.
#include "Menus.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include "vcl/Control.h"

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner), action_(std::make_unique<QAction>()) {
    QObject::connect(action_.get(), &QAction::triggered, [this] {
        // Qt toggles a checkable action; the program owns the mark.
        action_->setChecked(checked_);
        vcl::Fire(OnClick, this);
    });
}

TMenuItem::~TMenuItem() {
    while (!items_.empty()) items_.back()->Free();
    if (parent_) parent_->Remove(this);
}

QString TMenuItem::Caption() const {
    return action_->isSeparator() ? QStringLiteral("-") : action_->text();
}

void TMenuItem::SetCaption(const QString& caption) {
    const bool line = caption == QLatin1String("-");
    action_->setSeparator(line);
    // A style draws the text of a separator beside its line.
    action_->setText(line ? QString() : caption);
}

void TMenuItem::SetChecked(bool checked) {
    checked_ = checked;
    action_->setCheckable(checked || action_->isCheckable());
    action_->setChecked(checked);
}

bool TMenuItem::Enabled() const {
    return action_->isEnabled();
}
void TMenuItem::SetEnabled(bool enabled) {
    action_->setEnabled(enabled);
}
bool TMenuItem::Visible() const {
    return action_->isVisible();
}
void TMenuItem::SetVisible(bool visible) {
    action_->setVisible(visible);
}
QKeySequence TMenuItem::ShortCut() const {
    return action_->shortcut();
}
void TMenuItem::SetShortCut(const QKeySequence& shortcut) {
    action_->setShortcut(shortcut);
}

void TMenuItem::SetHint(const QString& hint) {
    hint_ = hint;
    action_->setStatusTip(vcl::LongHint(hint));
    action_->setToolTip(vcl::ShortHint(hint));
}

TMenuItem* TMenuItem::Items(int index) const {
    if (index < 0 || index >= Count())
        throw EListError(QStringLiteral("Индекс списка вне границ (%1)").arg(index));
    return items_[static_cast<size_t>(index)];
}

void TMenuItem::Add(TMenuItem* item) {
    Insert(Count(), item);
}

void TMenuItem::Insert(int index, TMenuItem* item) {
    if (index < 0 || index > Count())
        throw EListError(QStringLiteral("Индекс списка вне границ (%1)").arg(index));
    if (item->parent_) item->parent_->Remove(item);
    items_.insert(items_.begin() + index, item);
    item->parent_ = this;
    Rebuild();
}

void TMenuItem::Remove(TMenuItem* item) {
    const auto it = std::find(items_.begin(), items_.end(), item);
    if (it == items_.end()) return;
    items_.erase(it);
    item->parent_ = nullptr;
    Rebuild();
}

TMenuItem* TMenuItem::AddNew(const QString& name, const QString& caption) {
    TComponent* owner = Owner() ? Owner() : itemOwner_;
    if (!owner) throw EComponentError(QStringLiteral("Пункт меню без владельца"));
    TMenuItem* item = NewComponent<TMenuItem>(*owner, owner);
    item->SetName(name);
    item->SetCaption(caption);
    Add(item);
    return item;
}

void TMenuItem::Rebuild() {
    if (items_.empty()) {
        action_->setMenu(nullptr);
        menu_.reset();
        return;
    }
    if (!menu_) {
        menu_ = std::make_unique<QMenu>();
        action_->setMenu(menu_.get());
    }
    menu_->clear();
    for (TMenuItem* item : items_) menu_->addAction(item->action_.get());
}

void TMenuItem::Click() {
    if (action_->isEnabled()) vcl::Fire(OnClick, this);
}

TMenu::TMenu(TComponent* owner) : TComponent(owner), items_(MakeComponent<TMenuItem>()) {
    items_->itemOwner_ = owner ? owner : this;
}

namespace {

TMenuItem* FindIn(const TMenuItem& item, const QString& name) {
    for (int i = 0; i < item.Count(); ++i) {
        TMenuItem* child = item.Items(i);
        if (child->Name().compare(name, Qt::CaseInsensitive) == 0) return child;
        if (TMenuItem* found = FindIn(*child, name)) return found;
    }
    return nullptr;
}

void AddShortcuts(QWidget& widget, const TMenuItem& item) {
    for (int i = 0; i < item.Count(); ++i) {
        TMenuItem* child = item.Items(i);
        if (!child->ShortCut().isEmpty()) {
            child->Action().setShortcutContext(Qt::WidgetWithChildrenShortcut);
            widget.addAction(&child->Action());
        }
        AddShortcuts(widget, *child);
    }
}

}  // namespace

TMenuItem* TMenu::Find(const QString& name) const {
    return FindIn(*items_, name);
}

QMenuBar* TMainMenu::CreateMenuBar(QWidget& window) const {
    auto* bar = new QMenuBar(&window);
    for (int i = 0; i < Items().Count(); ++i) bar->addAction(&Items().Items(i)->Action());
    return bar;
}

TPopupMenu::TPopupMenu(TComponent* owner) : TMenu(owner) {}

void TPopupMenu::Popup(int x, int y) {
    vcl::Fire(OnPopup, this);
    if (QMenu* menu = Menu()) menu->popup(QPoint(x, y));
}

void AttachPopupMenu(QWidget& control, TPopupMenu* menu) {
    control.setContextMenuPolicy(menu ? Qt::CustomContextMenu : Qt::DefaultContextMenu);
    if (!menu) return;
    QObject::connect(&control, &QWidget::customContextMenuRequested, &control,
                     [&control, handle = menu->Handle()](const QPoint& at) {
                         const auto alive = handle.lock();
                         auto* popup = alive ? dynamic_cast<TPopupMenu*>(*alive) : nullptr;
                         if (!popup) return;
                         popup->PopupComponent = dynamic_cast<TComponent*>(&control);
                         popup->Popup(control.mapToGlobal(at));
                     });
    AddShortcuts(control, menu->Items());
}
