/*
 * Keeps an ordered list of items that the collection owns, makes through its factory and frees.
 * Adding, inserting and deleting end in Changed, which reports through Update unless an update is
 * open. Clear and Assign open one around their work, so that many changes give one report, sent by
 * the outermost EndUpdate.
 */
#include "platform/collection.h"

#include <string>

const TClassInfo& TCollectionItem::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TCollectionItem>("TCollectionItem", nullptr, [](auto&) {});
    return info;
}

// Searches the list from the start, so the cost grows with the position; -1 when the list does not
// hold the item, as while Delete frees it.
int TCollectionItem::Index() const {
    for (int i = 0; i < FCollection->Count(); ++i)
        if (FCollection->Items(i) == this) return i;
    return -1;
}

const TClassInfo& TCollection::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TCollection>("TCollection", nullptr, [](auto&) {});
    return info;
}

TCollection::TCollection(TPersistent* AOwner, TItemFactory MakeItem) : FOwner(AOwner), FMakeItem(std::move(MakeItem)) {}

TCollection::~TCollection() {
    // Items go from the last, as Clear would, but without reporting changes.
    while (!FItems.empty()) FItems.pop_back();
}

const TCollectionItem* TCollection::Items(int Index) const {
    if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    return FItems[static_cast<size_t>(Index)].get();
}

TCollectionItem* TCollection::Items(int Index) {
    if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    return FItems[static_cast<size_t>(Index)].get();
}

TCollectionItem* TCollection::Add() {
    // The item is made before it enters the list, so a factory that throws adds nothing and no
    // change is reported.
    FItems.push_back(FMakeItem(*this));
    Changed();
    return FItems.back().get();
}

TCollectionItem* TCollection::Insert(int Index) {
    // An Index equal to Count is allowed and appends.
    if (Index < 0 || Index > Count()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    auto item = FItems.insert(FItems.begin() + Index, FMakeItem(*this));
    Changed();
    return item->get();
}

void TCollection::Delete(int Index) {
    // Called for its range check alone: it throws before anything is moved.
    Items(Index);
    // The item is out of the list before it is freed.
    std::unique_ptr<TCollectionItem> item = std::move(FItems[static_cast<size_t>(Index)]);
    FItems.erase(FItems.begin() + Index);
    item.reset();
    Changed();
}

void TCollection::Clear() {
    if (FItems.empty()) return;
    BeginUpdate();
    while (!FItems.empty()) {
        std::unique_ptr<TCollectionItem> item = std::move(FItems.back());
        FItems.pop_back();
    }
    EndUpdate();
}

void TCollection::Assign(const TPersistent& Source) {
    const auto* src = dynamic_cast<const TCollection*>(&Source);
    if (!src) {
        TPersistent::Assign(Source);
        return;
    }
    // Clear would otherwise empty the source before it is copied.
    if (src == this) return;
    BeginUpdate();
    try {
        Clear();
        for (int i = 0; i < src->Count(); ++i) Add()->Assign(*src->Items(i));
    } catch (...) {
        // Keeps the update count balanced; the items copied so far stay in the list.
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TCollection::EndUpdate() {
    // A call without an open update does nothing.
    if (FUpdateCount > 0 && --FUpdateCount == 0) Changed();
}

void TCollection::Changed() {
    if (FUpdateCount == 0) Update(nullptr);
}
