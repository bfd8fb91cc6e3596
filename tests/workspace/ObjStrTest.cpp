// The owning string list: every object it gives up is destroyed exactly once.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "rtl/Exceptions.h"
#include "workspace/ObjStr.h"

namespace {

// Counts live objects, so a leak or a double free shows.
struct Tracked : TObject {
    explicit Tracked(std::set<const Tracked*>& live) : live_(live) { live_.insert(this); }
    ~Tracked() override { EXPECT_EQ(live_.erase(this), 1u); }
    std::set<const Tracked*>& live_;
};

class ObjectStringsTest : public testing::Test {
protected:
    TObjectStrings& Fill(int n) {
        for (int i = 0; i < n; ++i) list_->AddObject(QString::number(i), new Tracked(live_));
        return *list_;
    }
    std::set<const Tracked*> live_;
    std::unique_ptr<TObjectStrings> list_ = std::make_unique<TObjectStrings>();
};

TEST_F(ObjectStringsTest, DeleteReplaceClearAndDestroyFreeTheirObjects) {
    TObjectStrings& list = Fill(4);
    list.Delete(1);
    EXPECT_EQ(live_.size(), 3u);
    list.PutObject(0, new Tracked(live_));
    EXPECT_EQ(live_.size(), 3u);
    list.PutObject(0, list.Objects(0));  // the same object again stays alive
    EXPECT_EQ(live_.size(), 3u);
    list.Clear();
    EXPECT_TRUE(live_.empty());
    EXPECT_EQ(list.Count(), 0);
    Fill(2);
    list_.reset();
    EXPECT_TRUE(live_.empty());
}

TEST_F(ObjectStringsTest, BadIndexDestroysNothing) {
    TObjectStrings& list = Fill(2);
    EXPECT_THROW(list.PutObject(2, nullptr), EListError);
    EXPECT_THROW(list.Delete(-1), EListError);
    EXPECT_EQ(live_.size(), 2u);
    EXPECT_EQ(list.Count(), 2);
}

TEST_F(ObjectStringsTest, MoveKeepsTheObjectAndAFailedMoveDestroysIt) {
    TObjectStrings& list = Fill(3);
    TObject* first = list.Objects(0);
    list.Move(0, 2);
    EXPECT_EQ(list.Strings(2), QStringLiteral("0"));
    EXPECT_EQ(list.Objects(2), first);
    EXPECT_EQ(live_.size(), 3u);
    EXPECT_THROW(list.Move(0, 3), EListError);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(live_.size(), 2u);
}

TEST_F(ObjectStringsTest, HandlerReceivesObjectsInsteadOfFreeing) {
    TObjectStrings& list = Fill(2);
    std::vector<TObject*> given;
    list.OnDestroyObject = [&](TObjectStrings&, TObject* o) { given.push_back(o); };
    TObject* a = list.Objects(0);
    TObject* b = list.Objects(1);
    list.Clear();
    EXPECT_EQ(given, (std::vector<TObject*>{a, b}));
    EXPECT_EQ(live_.size(), 2u);
    delete a;
    delete b;
}

TEST_F(ObjectStringsTest, ClearSendsOneNotificationAndNoneWhenEmpty) {
    int changes = 0;
    list_->OnChange = [&](TStrings&) { ++changes; };
    list_->Clear();
    EXPECT_EQ(changes, 0);
    Fill(3);
    changes = 0;
    list_->Clear();
    EXPECT_EQ(changes, 1);
}

}  // namespace
