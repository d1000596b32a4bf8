/*
 * Keeps links symmetric: adding or removing on one list makes the same change in the peer's list,
 * and IndexOf, which compares list addresses, prevents duplicates and ends the mutual recursion of
 * Add. Entries hold plain pointers to the peer, so a list breaks its links through NotifyAll
 * before it goes away. An entry leaves its list before its handler runs, and handlers may change
 * the lists, so positions are looked up again after an event.
 */
#include "dsp/components/reference_list.h"

#include <cstdio>
#include <exception>

#include "dsp/components/rix_collection.h"
#include "dsp/components/rix_component.h"

std::atomic<uint64_t> TReferenceList::FAllChanges{0};

TReferenceList::~TReferenceList() {
    try {
        // An exception leaving a destructor would normally end the program, so failures stop here.
        NotifyAll();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "TReferenceList.Destroy: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "TReferenceList.Destroy: unknown exception\n");
    }
}

const TReferenceListItem* TReferenceList::GetReferenceListItem(int aIndex) const {
    if (aIndex < 0 || aIndex >= Count()) throw EListError("List index out of bounds (" + std::to_string(aIndex) + ")");
    return FList[static_cast<size_t>(aIndex)].get();
}

TReferenceListItem* TReferenceList::GetReferenceListItem(int aIndex) {
    if (aIndex < 0 || aIndex >= Count()) throw EListError("List index out of bounds (" + std::to_string(aIndex) + ")");
    return FList[static_cast<size_t>(aIndex)].get();
}

int TReferenceList::IndexOf(const TReferenceList* Src) const {
    for (int i = 0; i < Count(); ++i)
        if (FList[static_cast<size_t>(i)]->Item == Src) return i;
    return -1;
}

void TReferenceList::Add(TRixComponent& Src) {
    TRixComponent* peer = &Src;
    // The event sits in this list's entry, so the Sender that Src receives is this list's owner.
    Add(Src.Reference(), [peer](TObject* Sender) { peer->ReferenceRemoved(Sender); }, peer);
}

void TReferenceList::Add(TReferenceList& Src, TNotifyEvent Event, TObject* CompSrc) {
    // A repeated link keeps the first entry and its event: once A has added B, a later add of A by
    // B changes nothing, and B alone is still told when the link ends.
    if (IndexOf(&Src) >= 0) return;
    auto entry = std::make_unique<TReferenceListItem>();
    entry->Owner = FOwner;
    entry->Item = &Src;
    entry->Event = std::move(Event);
    entry->Component = CompSrc;
    FList.push_back(std::move(entry));
    ++FChanges;
    NoteLinkChange();
    // The reverse entry; its own attempt to link back finds the entry above.
    Src.Add(*this, FNilEvent, FOwner);
}

// Index must be valid; it is not checked here. The local pointer keeps the event alive while the
// handler runs, even if that handler changes the list.
void TReferenceList::DeleteEntry(int Index, bool Notify) {
    std::unique_ptr<TReferenceListItem> entry = std::move(FList[static_cast<size_t>(Index)]);
    FList.erase(FList.begin() + Index);
    ++FChanges;
    NoteLinkChange();
    if (Notify && entry->Event) entry->Event(entry->Owner);
}

void TReferenceList::Unlink(TReferenceList& Src, bool Notify) {
    // Both entries go even when the first event raises.
    std::exception_ptr failure;
    const int own = IndexOf(&Src);
    if (own >= 0) {
        try {
            DeleteEntry(own, Notify);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    // Searched only now because the first handler may have changed Src. For a list linked to
    // itself the single entry is already gone.
    const int peer = Src.IndexOf(this);
    if (peer >= 0) {
        try {
            Src.DeleteEntry(peer, Notify);
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
    }
    if (failure) std::rethrow_exception(failure);
}

void TReferenceList::Remove(TReferenceList& Src) { Unlink(Src, true); }
void TReferenceList::Remove(TRixComponent& Src) { Unlink(Src.Reference(), true); }
void TReferenceList::RemoveWithoutNotify(TReferenceList& Src) { Unlink(Src, false); }
void TReferenceList::RemoveWithoutNotify(TRixComponent& Src) { Unlink(Src.Reference(), false); }

void TReferenceList::NotifyAll() {
    std::exception_ptr failure;
    while (!FList.empty()) {
        const size_t before = FList.size();
        // Read afresh on each pass, because handlers may remove or add entries; a link added
        // meanwhile is broken too before the loop ends.
        TReferenceList* peer = FList.back()->Item;
        try {
            // The peer drops its entry for this list, then this list its entry for the peer.
            peer->Remove(*this);
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
        // A link that was not symmetric still goes.
        if (FList.size() == before && !FList.empty() && FList.back()->Item == peer) {
            try {
                DeleteEntry(Count() - 1, true);
            } catch (...) {
                if (!failure) failure = std::current_exception();
            }
        }
    }
    if (failure) std::rethrow_exception(failure);
}

void TReferenceList::UpdateListReferences() {
    // UpdateReference may change FList, which would invalidate a direct loop over it, so the peers
    // are copied first.
    std::vector<TReferenceList*> peers;
    for (const auto& entry : FList) peers.push_back(entry->Item);
    for (TReferenceList* peer : peers)
        if (auto* item = dynamic_cast<TRixCollectionItem*>(peer->Owner())) item->UpdateReference();
}
