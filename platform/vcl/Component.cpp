// Components by owner and name.
#include "Component.h"

#include <algorithm>

namespace {

// Takes ASCII letters, digits and underscores, with no digit in front: "Edit1" and "_x" pass,
// "1Edit" and Cyrillic names do not.
bool IsIdentifier(const QString& name) {
    if (name.isEmpty()) return false;
    const auto ok = [](QChar c, bool first) {
        if (c == u'_') return true;
        if (c.unicode() < 128 && c.isLetter()) return true;
        return !first && c.unicode() < 128 && c.isDigit();
    };
    if (!ok(name.front(), true)) return false;
    return std::all_of(name.begin() + 1, name.end(), [&](QChar c) { return ok(c, false); });
}

}  // namespace

// self_ is a shared slot holding the address. References keep it weakly, so they see the end of
// the component without keeping it alive.
TComponent::TComponent(TComponent* owner) : self_(std::make_shared<TComponent*>(this)) {
    if (owner) owner->Insert(this);
}

TComponent::~TComponent() {
    *self_ = nullptr;
    // Handles already read as null here, so hooks of the owned components cannot reach this one
    // through them.
    DestroyComponents();
    if (owner_) owner_->Remove(this);
}

// The hook runs here and not in the destructor, where a virtual call would no longer reach the
// derived class. A plain delete therefore skips it.
void TComponent::Free() {
    if (!destroying_) {
        destroying_ = true;
        BeforeDestruction();
    }
    delete this;
}

void TComponent::DestroyComponents() {
    // A freed component may free others of this owner (a panel takes its Qt
    // children along), so the list is read again after every deletion.
    while (!components_.empty()) {
        TComponent* last = components_.back();
        components_.pop_back();
        // Already off the list and without an owner, so its destructor does not call Remove here.
        last->owner_ = nullptr;
        last->Free();
    }
}

void TComponent::Insert(TComponent* component) {
    components_.push_back(component);
    component->owner_ = this;
}

void TComponent::Remove(TComponent* component) {
    const auto it = std::find(components_.begin(), components_.end(), component);
    if (it != components_.end()) components_.erase(it);
    component->owner_ = nullptr;
}

// The name is checked before anything moves, so a throw leaves the old ownership as it was. A
// moved component goes to the end of the new owner's list; with null nobody owns it.
void TComponent::SetOwner(TComponent* owner) {
    if (owner == owner_) return;
    if (owner && !name_.isEmpty() && owner->FindComponent(name_))
        throw EComponentError(QStringLiteral("Компонент с именем %1 уже существует").arg(name_));
    if (owner_) owner_->Remove(this);
    if (owner) owner->Insert(this);
}

void TComponent::SetName(const QString& name) {
    if (name.compare(name_, Qt::CaseSensitive) == 0) return;
    if (!name.isEmpty() && !IsIdentifier(name))
        throw EComponentError(QStringLiteral("\"%1\" - недопустимое имя компонента").arg(name));
    if (owner_ && !name.isEmpty()) {
        // The lookup ignores case and may find this component itself, as when "edit1" becomes
        // "Edit1"; that is no clash.
        const TComponent* same = owner_->FindComponent(name);
        if (same && same != this)
            throw EComponentError(QStringLiteral("Компонент с именем %1 уже существует").arg(name));
    }
    name_ = name;
    NameChanged();
}

TComponent* TComponent::FindComponent(const QString& name) const {
    // Unnamed components all carry the empty name, so it identifies none of them.
    if (name.isEmpty()) return nullptr;
    for (TComponent* c : components_)
        if (c->name_.compare(name, Qt::CaseInsensitive) == 0) return c;
    return nullptr;
}

TComponent* TComponent::Components(int index) const {
    if (index < 0 || index >= ComponentCount())
        throw EListError(QStringLiteral("Индекс списка вне границ (%1)").arg(index));
    return components_[static_cast<size_t>(index)];
}

// The place in the owner's list, which drops when an earlier component leaves; -1 without an
// owner.
int TComponent::ComponentIndex() const {
    if (!owner_) return -1;
    const auto& list = owner_->components_;
    const auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

TComponent* TComponent::TagObject() const {
    // Null in two cases: the slot is gone, or it is still held but was cleared by the destructor.
    const auto alive = tagObject_.lock();
    return alive ? *alive : nullptr;
}

void TComponent::SetTagObject(TComponent* object) {
    tagObject_ = object ? std::weak_ptr<TComponent*>(object->self_) : std::weak_ptr<TComponent*>();
}
