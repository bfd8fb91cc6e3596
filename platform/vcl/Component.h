// Components by owner and name. An owner keeps the components it owns in
// creation order, finds them again by name without regard to case, and frees
// them when it is freed itself. Ownership is independent of the Qt parent: a
// page lies under its control's page area but is owned by whoever made it.
#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "rtl/Exceptions.h"
#include "rtl/Object.h"

// A name that breaks the rules: not an identifier, or taken within the owner.
class EComponentError : public Exception {
public:
    using Exception::Exception;
};

class TComponent : public TObject {
public:
    explicit TComponent(TComponent* owner = nullptr);
    virtual ~TComponent();

    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    // Runs the last hooks that still see the whole object, then deletes it.
    void Free();

    TComponent* Owner() const { return owner_; }
    // Moves the component to another owner; its name must be free there.
    void SetOwner(TComponent* owner);

    const QString& Name() const { return name_; }
    void SetName(const QString& name);

    // The owned component of that name, case ignored; null when none.
    TComponent* FindComponent(const QString& name) const;
    int ComponentCount() const { return static_cast<int>(components_.size()); }
    TComponent* Components(int index) const;
    int ComponentIndex() const;

    // The free slot every component carries: a number, or a reference to
    // another component that reads as null once that component is freed.
    long long Tag() const { return tag_; }
    void SetTag(long long tag) { tag_ = tag; }
    TComponent* TagObject() const;
    void SetTagObject(TComponent* object);

    // A reference that reads as null once the component is freed.
    std::weak_ptr<TComponent*> Handle() const { return self_; }

protected:
    // Called once before deletion through Free or by the owner, while the
    // derived object is still whole (forms run their destroy hook here).
    virtual void BeforeDestruction() {}
    // Lets a component mirror its name elsewhere (the Qt object name).
    virtual void NameChanged() {}
    // Frees every owned component, the last made first.
    void DestroyComponents();

private:
    void Insert(TComponent* component);
    void Remove(TComponent* component);

    TComponent* owner_ = nullptr;
    QString name_;
    std::vector<TComponent*> components_;
    long long tag_ = 0;
    bool destroying_ = false;
    // Shared with references made to this component; cleared when it dies.
    std::shared_ptr<TComponent*> self_;
    std::weak_ptr<TComponent*> tagObject_;
};

// Creates a component of class T owned by Owner; the owner frees it.
template <class T, class... Args>
T* NewComponent(TComponent& owner, Args&&... args) {
    auto created = std::make_unique<T>(std::forward<Args>(args)...);
    created->SetOwner(&owner);
    return created.release();
}

// Frees a component through its own rules; for std::unique_ptr.
struct FreeComponent {
    void operator()(TComponent* component) const {
        if (component) component->Free();
    }
};
template <class T>
using ComponentPtr = std::unique_ptr<T, FreeComponent>;

// Creates a component nobody owns, freed with the pointer.
template <class T, class... Args>
ComponentPtr<T> MakeComponent(Args&&... args) {
    return ComponentPtr<T>(std::make_unique<T>(std::forward<Args>(args)...).release());
}
