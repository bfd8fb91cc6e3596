// Components by owner and name: case-insensitive lookup within one owner,
// unique names, walking, freeing with the owner, tags that do not dangle,
// and ownership that is not the Qt parent.
#include <gtest/gtest.h>

#include <QWidget>

#include "vcl/Buttons.h"
#include "vcl/Component.h"

namespace {

// Counts how many of its kind are alive.
class Counted : public TComponent {
public:
    explicit Counted(TComponent* owner = nullptr) : TComponent(owner) { ++alive; }
    ~Counted() override { --alive; }
    static inline int alive = 0;
};

TEST(Component, FindsByNameWithoutRegardToCaseWithinItsOwnerOnly) {
    Counted page, other;
    auto* sb = NewComponent<Counted>(page);
    sb->SetName(QStringLiteral("SB1"));
    auto* same = NewComponent<Counted>(other);
    same->SetName(QStringLiteral("sb1"));  // another owner: the name is free there

    struct Case {
        const TComponent* owner;
        const char* name;
        const TComponent* found;
    };
    const Case cases[] = {{&page, "SB1", sb},       {&page, "sb1", sb},     {&page, "Sb1", sb},
                          {&other, "SB1", same},    {&page, "SB", nullptr}, {&page, "", nullptr},
                          {&other, "SB10", nullptr}};
    for (const Case& c : cases)
        EXPECT_EQ(c.owner->FindComponent(QString::fromLatin1(c.name)), c.found) << c.name;
}

TEST(Component, NameTakenInTheOwnerIsRefusedWhateverItsCase) {
    Counted owner;
    NewComponent<Counted>(owner)->SetName(QStringLiteral("LB11"));
    auto* second = NewComponent<Counted>(owner);
    EXPECT_THROW(second->SetName(QStringLiteral("lb11")), EComponentError);
    EXPECT_TRUE(second->Name().isEmpty());
    EXPECT_THROW(second->SetName(QStringLiteral("1LB")), EComponentError);
    second->SetName(QStringLiteral("LB1"));
    second->SetName(QStringLiteral("lb1"));  // its own name in another case
    EXPECT_EQ(owner.FindComponent(QStringLiteral("LB1")), second);

    // Moving to an owner where the name is taken is refused too.
    Counted elsewhere;
    NewComponent<Counted>(elsewhere)->SetName(QStringLiteral("LB1"));
    EXPECT_THROW(second->SetOwner(&elsewhere), EComponentError);
    EXPECT_EQ(second->Owner(), &owner);
}

TEST(Component, CountsAndWalksInCreationOrderAndFreesWhatItOwns) {
    Counted::alive = 0;
    {
        auto owner = ComponentPtr<Counted>(new Counted);
        std::vector<TComponent*> made;
        for (int i = 0; i < 4; ++i) made.push_back(NewComponent<Counted>(*owner));
        NewComponent<Counted>(*made[1]);  // a grandchild
        ASSERT_EQ(owner->ComponentCount(), 4);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(owner->Components(i), made[static_cast<size_t>(i)]);
            EXPECT_EQ(made[static_cast<size_t>(i)]->ComponentIndex(), i);
        }
        EXPECT_THROW(owner->Components(4), EListError);

        made[1]->Free();  // frees its own child as well
        EXPECT_EQ(owner->ComponentCount(), 3);
        EXPECT_EQ(Counted::alive, 4);
        EXPECT_EQ(owner->Components(1), made[2]);
    }
    EXPECT_EQ(Counted::alive, 0);
}

TEST(Component, TagHoldsANumberOrAReferenceThatClearsWhenTheTargetGoes) {
    Counted owner;
    auto* label = NewComponent<Counted>(owner);
    auto* edit = NewComponent<Counted>(owner);
    edit->SetTag(5);
    EXPECT_EQ(edit->Tag(), 5);
    edit->SetTagObject(label);
    EXPECT_EQ(edit->TagObject(), label);
    label->Free();
    EXPECT_EQ(edit->TagObject(), nullptr);
}

TEST(Component, OwnerIsNotTheQtParent) {
    Counted owner;
    auto panel = std::make_unique<QWidget>();
    auto* button = NewComponent<TSpeedButton>(owner);
    button->SetName(QStringLiteral("Minus"));
    button->SetParent(panel.get());
    EXPECT_EQ(button->Parent(), panel.get());
    EXPECT_EQ(owner.FindComponent(QStringLiteral("minus")), button);
    EXPECT_EQ(button->objectName(), QStringLiteral("Minus"));

    // Qt takes the button down with its parent: the owner forgets it.
    panel.reset();
    EXPECT_EQ(owner.ComponentCount(), 0);

    // Freed through the owner, it leaves its parent.
    auto parent = std::make_unique<QWidget>();
    {
        Counted second;
        NewComponent<TSpeedButton>(second)->SetParent(parent.get());
        EXPECT_EQ(parent->findChildren<TSpeedButton*>().size(), 1);
    }
    EXPECT_TRUE(parent->findChildren<TSpeedButton*>().isEmpty());
}

}  // namespace
