// Links between components: announcements on every way a link ends, and the collection count.
#include <gtest/gtest.h>

#include <memory>

#include "component_test_classes.h"

namespace {
namespace test_references {

namespace {

// Add is one-sided about announcements: the component passed to it hears of the end, the one that
// called it does not. Here a calls Add, so b and w hear of a whichever side is destroyed, and
// a->Removed stays empty. Comparing whole vectors also proves that the announcement comes exactly
// once.
TEST(References, DestroyingEitherSideAnnouncesTheRemovalToThePeerOnce) {
    for (bool destroyFirst : {true, false}) {
        SCOPED_TRACE(destroyFirst ? "destroy A" : "destroy B");
        auto* a = new TTestComponent(nullptr);
        auto* b = new TTestComponent(nullptr);
        a->Reference().Add(*b);
        EXPECT_EQ(a->Reference().Count(), 1);
        EXPECT_EQ(b->Reference().Count(), 1);
        std::vector<TObject*> seen;
        if (destroyFirst) {
            delete a;
            EXPECT_EQ(b->Removed, std::vector<TObject*>{a});
            EXPECT_EQ(b->Reference().Count(), 0);
            delete b;
        } else {
            // B hears of the end during its own release, while it is still whole.
            struct TWatcher : public TTestComponent {
                using TTestComponent::TTestComponent;
                // Points at a vector outside the object, because the entry is written while the
                // watcher itself is being deleted and is read afterwards.
                std::vector<std::string>* Log = nullptr;
                void ReferenceRemoved(TObject* Sender) override {
                    // A virtual call made from a base class destructor no longer reaches a derived
                    // override. An entry in the log therefore shows that the links end before the
                    // TWatcher part is torn down. Both names must still be readable at that point.
                    Log->push_back(Name() + " <- " + static_cast<TComponent*>(Sender)->Name());
                }
            };
            std::vector<std::string> log;
            auto* w = new TWatcher(nullptr);
            w->SetName("B");
            w->Log = &log;
            a->SetName("A");
            a->Reference().Add(*w);
            delete w;
            EXPECT_EQ(log, std::vector<std::string>{"B <- A"});
            EXPECT_EQ(a->Reference().Count(), 1);  // the link with b remains
            delete b;
            EXPECT_EQ(a->Reference().Count(), 0);
            EXPECT_TRUE(a->Removed.empty());
            delete a;
        }
    }
}

// Two links point in opposite directions, so only one of them announces anything to outside. It
// was passed to a's Add and hears of a; it called Add for b itself and hears nothing of b. Both
// links are gone once the owner is deleted.
TEST(References, TheOwnerReleasesItsComponentsThroughTheSamePath) {
    auto* owner = new TComponent(nullptr);
    auto* a = new TTestComponent(owner);
    auto* b = new TTestComponent(owner);
    auto* outside = new TTestComponent(nullptr);
    a->Reference().Add(*outside);
    outside->Reference().Add(*b);
    delete owner;
    EXPECT_EQ(outside->Removed, std::vector<TObject*>{a});
    EXPECT_EQ(outside->Reference().Count(), 0);
    delete outside;
}

// After the silent removal the same pair is linked again, so the second half also shows that
// nothing of the first link lingers. The removal is then asked for by b, and b is still the one
// notified, since a made the link.
TEST(References, RemoveNotifiesAndRemoveWithoutNotifyDoesNot) {
    auto a = std::make_unique<TTestComponent>(nullptr);
    auto b = std::make_unique<TTestComponent>(nullptr);
    a->Reference().Add(*b);
    a->Reference().RemoveWithoutNotify(*b);
    EXPECT_EQ(a->Reference().Count(), 0);
    EXPECT_EQ(b->Reference().Count(), 0);
    EXPECT_TRUE(b->Removed.empty());
    a->Reference().Add(*b);
    b->Reference().Remove(*a);
    EXPECT_EQ(b->Removed, std::vector<TObject*>{a.get()});
    EXPECT_TRUE(a->Removed.empty());
}

// The third Add comes from the other side and still finds the existing link. Each side holds one
// entry, but only the entry of the first caller carries an Event; the reversed Add does not give
// b's entry one.
TEST(References, AddingTheSamePeerTwiceMakesOneLink) {
    auto a = std::make_unique<TTestComponent>(nullptr);
    auto b = std::make_unique<TTestComponent>(nullptr);
    a->Reference().Add(*b);
    a->Reference().Add(*b);
    b->Reference().Add(*a);
    EXPECT_EQ(a->Reference().Count(), 1);
    EXPECT_EQ(b->Reference().Count(), 1);
    const TReferenceListItem* entry = a->Reference().GetReferenceListItem(0);
    EXPECT_EQ(entry->Owner, a.get());
    EXPECT_EQ(entry->Item, &b->Reference());
    EXPECT_EQ(entry->Component, b.get());
    EXPECT_TRUE(static_cast<bool>(entry->Event));
    EXPECT_FALSE(static_cast<bool>(b->Reference().GetReferenceListItem(0)->Event));
    EXPECT_THROW(a->Reference().GetReferenceListItem(1), EListError);
}

// The raising handler is linked first and quiet second. The exception must reach the caller, yet
// quiet still has to be told and both counts have to drop to 0, so the error may not cut the walk
// short.
TEST(References, NotifyAllEndsEveryLinkEvenWhenAHandlerRaises) {
    auto hub = std::make_unique<TTestComponent>(nullptr);
    auto quiet = std::make_unique<TTestComponent>(nullptr);
    TReferenceList connector(nullptr);
    int calls = 0;
    connector.Add(hub->Reference(), [&](TObject*) { ++calls; throw Exception("handler failed"); }, hub.get());
    hub->Reference().Add(*quiet);
    EXPECT_THROW(hub->Reference().NotifyAll(), Exception);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(hub->Reference().Count(), 0);
    EXPECT_EQ(connector.Count(), 0);
    EXPECT_EQ(quiet->Removed, std::vector<TObject*>{hub.get()});
}

TEST(References, UpdateListReferencesReachesCollectionItems) {
    struct TCountingItem : public TRixCollectionItem {
        using TRixCollectionItem::TRixCollectionItem;
        int Updates = 0;
        void UpdateReference() override { ++Updates; }
    };
    TRixCollection items(nullptr, TCollection::ItemsOf<TCountingItem>());
    auto* item = static_cast<TCountingItem*>(items.Add());
    TReferenceList itemLinks(item);
    auto c = std::make_unique<TTestComponent>(nullptr);
    auto other = std::make_unique<TTestComponent>(nullptr);
    // The link has no handler and names item as its component, which is how the update finds an
    // object that is not a TComponent. The second link puts an ordinary component into the same
    // list.
    c->Reference().Add(itemLinks, nullptr, item);
    c->Reference().Add(*other);
    c->Reference().UpdateListReferences();
    EXPECT_EQ(item->Updates, 1);
    // Ends the link while c and item both still exist.
    itemLinks.NotifyAll();
}

// The value at index 1 tells which item went. Dropping the last of 0, 1, 2 leaves 1 there, while
// dropping an earlier one would have moved 2 into its place.
TEST(RixCollection, CountGrowsAtTheEndAndShrinksFromTheLast) {
    TRixCollection items(nullptr, TCollection::ItemsOf<TTestItem>());
    items.SetCount(3);
    ASSERT_EQ(items.Count(), 3);
    for (int i = 0; i < 3; ++i) static_cast<TTestItem*>(items.Items(i))->SetValue(i);
    items.SetCount(2);
    EXPECT_EQ(static_cast<TTestItem*>(items.Items(1))->Value(), 1);
    items.SetCount(0);
    EXPECT_EQ(items.Count(), 0);
}

TEST(ENoOperationMessage, IsFixed) {
    EXPECT_EQ(ENoOperation().Message(), "Operation not supported!");
}

}  // namespace

}  // namespace test_references
}  // namespace
