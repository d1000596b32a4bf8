// Two-way links between components and connector items. Each side owns a reference
// list; linking puts one entry into each, and ending the link from either side removes
// both entries and fires the removal event that the linking side attached.
//
// After A.Reference().Add(B), whichever side ends the link (Remove, NotifyAll, or the
// release of A or B), B.ReferenceRemoved(A) runs once. RemoveWithoutNotify ends a link
// silently. A list holds at most one entry per peer list.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/persistent.h"

class TReferenceList;
class TRixComponent;

// One link as seen from one side.
class TReferenceListItem : public TObject {
public:
    TObject* Owner = nullptr;         // owner of the list that holds this entry
    TReferenceList* Item = nullptr;   // the peer's list
    TNotifyEvent Event;               // fired with Sender = Owner when the entry goes; may be empty
    TObject* Component = nullptr;     // the peer object
};

class TReferenceList : public TPersistent {
public:
    explicit TReferenceList(TObject* AOwner) : FOwner(AOwner) {}
    // Breaks every remaining link with notification; a failing handler is reported, not passed on.
    ~TReferenceList() override;
    std::string ClassName() const override { return "TReferenceList"; }

    TObject* Owner() const { return FOwner; }
    int Count() const { return static_cast<int>(FList.size()); }
    // Grows with every entry added or removed: whoever keeps what it found in the list
    // looks again when this has changed.
    uint64_t Changes() const { return FChanges; }
    // Grows with every change of any reference list and with every change reported through
    // NoteLinkChange: whatever was found by walking the links of several objects still holds
    // while this has not moved. Any thread may link; each reads only the count.
    static uint64_t AllChanges() { return FAllChanges.load(std::memory_order_relaxed); }
    // For other holders of links (connector collections) whose changes AllChanges must show.
    static void NoteLinkChange() { FAllChanges.fetch_add(1, std::memory_order_relaxed); }
    // Entry aIndex; outside 0 .. Count - 1: EListError.
    const TReferenceListItem* GetReferenceListItem(int aIndex) const;
    TReferenceListItem* GetReferenceListItem(int aIndex);
    // Entries are made only by linking: this does nothing.
    void SetReferenceListItem(int aIndex, TReferenceListItem* Item) { (void)aIndex, (void)Item; }

    // Links with Src's list; this side's entry fires Src.ReferenceRemoved.
    void Add(TRixComponent& Src);
    // Links with Src; this side's entry carries Event and CompSrc.
    void Add(TReferenceList& Src, TNotifyEvent Event, TObject* CompSrc);
    // Ends the link with notification: this side's entry first, then the peer's.
    void Remove(TReferenceList& Src);
    void Remove(TRixComponent& Src);
    void RemoveWithoutNotify(TReferenceList& Src);
    void RemoveWithoutNotify(TRixComponent& Src);
    // Ends every link with notification, the last first. Every link is broken even when a
    // handler raises; the first exception is passed on afterwards.
    void NotifyAll();
    // Calls UpdateReference on every peer whose list belongs to a collection item.
    void UpdateListReferences();

private:
    int IndexOf(const TReferenceList* Src) const;
    // Takes the entry out of the list, then fires its event (when Notify) and frees it.
    void DeleteEntry(int Index, bool Notify);
    void Unlink(TReferenceList& Src, bool Notify);

    TObject* FOwner;
    std::vector<std::unique_ptr<TReferenceListItem>> FList;
    uint64_t FChanges = 0;
    static std::atomic<uint64_t> FAllChanges;
    TNotifyEvent FNilEvent;  // given to the reverse entries made in peers; never set
};
