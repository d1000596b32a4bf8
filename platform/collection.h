// Collections: an owned, ordered list of items of one class, streamed with the object
// that publishes it (each item's published properties in turn).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/published.h"

class TCollection;

class TCollectionItem : public TPersistent {
    WAVEMIRE_PUBLISHED(TCollectionItem)

    explicit TCollectionItem(TCollection& ACollection) : FCollection(&ACollection) {}
    TCollection& Collection() const { return *FCollection; }
    // Position in the collection.
    int Index() const;

private:
    TCollection* FCollection;
};

class TCollection : public TPersistent {
    WAVEMIRE_PUBLISHED(TCollection)

    using TItemFactory = std::function<std::unique_ptr<TCollectionItem>(TCollection&)>;
    // The factory of items of class Item (constructible from TCollection&).
    template <class Item>
    static TItemFactory ItemsOf() {
        return [](TCollection& C) -> std::unique_ptr<TCollectionItem> { return std::make_unique<Item>(C); };
    }

    TCollection(TPersistent* AOwner, TItemFactory MakeItem);
    ~TCollection() override;

    TPersistent* Owner() const { return FOwner; }
    int Count() const { return static_cast<int>(FItems.size()); }
    // Item Index; outside 0 .. Count - 1: EListError.
    const TCollectionItem* Items(int Index) const;
    TCollectionItem* Items(int Index);
    // Appends a new item and answers it.
    TCollectionItem* Add();
    // A new item at Index (0 .. Count; otherwise EListError), the later items moving up.
    TCollectionItem* Insert(int Index);
    // Frees item Index.
    void Delete(int Index);
    void Clear();
    // From another collection: the same number of items, each assigned from its twin.
    void Assign(const TPersistent& Source) override;

    // Changes made between BeginUpdate and the matching EndUpdate report one Update at the end.
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();

protected:
    // After items were added, deleted or changed (Item null: the whole collection).
    virtual void Update(TCollectionItem* Item) { (void)Item; }
    void Changed();

private:
    TPersistent* FOwner;
    TItemFactory FMakeItem;
    std::vector<std::unique_ptr<TCollectionItem>> FItems;
    int FUpdateCount = 0;
};
