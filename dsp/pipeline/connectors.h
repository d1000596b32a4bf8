// The input connectors of a pipeline stage. A connector links its owning stage with the
// stage it reads (its Input) through their reference lists: the input's entry for the
// connector carries the connector as its component and the connector's input-removed
// handler as its event, so the input finds the connectors that read it (to mark them
// Dirty and to notify them) and a destroyed input leaves the connector with Input nil.
#pragma once

#include <cstdint>
#include <memory>

#include "dsp/components/reference_list.h"
#include "dsp/components/rix_collection.h"

class TAnalysis;
class TSignal;
class TSpectrum;

// A collection item with its own reference list and an update event.
class TRixConnectItem : public TRixCollectionItem {
    WAVEMIRE_PUBLISHED(TRixConnectItem)

    explicit TRixConnectItem(TCollection& ACollection);
    ~TRixConnectItem() override;

    const TReferenceList& Reference() const { return *FReference; }
    TReferenceList& Reference() { return *FReference; }
    const TNotifyEvent& OnInputUpdated() const { return FOnInputUpdated; }
    void SetOnInputUpdated(TNotifyEvent Value) { FOnInputUpdated = std::move(Value); }
    // Fires OnInputUpdated with Sender = the item.
    void CustomEvent(TObject* Sender) override;

private:
    std::unique_ptr<TReferenceList> FReference;
    TNotifyEvent FOnInputUpdated;
};

class TSignalConnectItem : public TRixConnectItem {
    WAVEMIRE_PUBLISHED(TSignalConnectItem)

    explicit TSignalConnectItem(TCollection& ACollection) : TRixConnectItem(ACollection) {}
    // Ends the link silently: the input is not told of a connector that is going away.
    ~TSignalConnectItem() override;

    // The input has produced data that the consumer has not computed from yet.
    bool Dirty() const { return FDirty; }
    void SetDirty(bool Value) { FDirty = Value; }
    TAnalysis* Input() const { return FInput; }
    // Ignored in block-assignment mode of the collection; a new input clears Dirty.
    virtual void SetInput(TAnalysis* Value);
    // Input := nil.
    void Reset() { SetInput(nullptr); }
    // From another connector: takes its input.
    void Assign(const TPersistent& Source) override;

private:
    void InputRemoved(TObject* Sender);

    bool FDirty = false;
    TAnalysis* FInput = nullptr;
};

// Connectors that accept only a collection of their own kind.
class TSignalItem : public TSignalConnectItem {
    WAVEMIRE_PUBLISHED(TSignalItem)

    // Raises Exception "Collection = nil!" for a collection of another kind.
    explicit TSignalItem(TCollection& ACollection);
    TSignal* Input() const;
};

class TSpectrumItem : public TSignalConnectItem {
    WAVEMIRE_PUBLISHED(TSpectrumItem)

    explicit TSpectrumItem(TCollection& ACollection);
    TSpectrum* Input() const;
};

class TConnectorsCollection : public TRixCollection {
    WAVEMIRE_PUBLISHED(TConnectorsCollection)

    TConnectorsCollection(TPersistent* AOwner, TItemFactory MakeItem) : TRixCollection(AOwner, std::move(MakeItem)) {}
    const TNotifyEvent& OnInputUpdated() const { return FOnInputUpdated; }
    // Stores Value and gives it to every existing item.
    void SetOnInputUpdated(TNotifyEvent Value);
    // Grows whenever an item is made or freed and after every change the collection
    // reports (and so does TReferenceList::AllChanges): whoever keeps the items it found
    // looks again when this has changed.
    uint64_t ItemChanges() const { return FItemChanges; }

protected:
    void Update(TCollectionItem* Item) override;

private:
    friend class TRixConnectItem;
    void NoteItemChange() {
        ++FItemChanges;
        TReferenceList::NoteLinkChange();
    }
    TNotifyEvent FOnInputUpdated;
    uint64_t FItemChanges = 0;
};

class TAnalysisConnectorsCollection : public TConnectorsCollection {
    WAVEMIRE_PUBLISHED(TAnalysisConnectorsCollection)

    using TConnectorsCollection::TConnectorsCollection;
    const TSignalConnectItem* Items(int Index) const {
        return static_cast<const TSignalConnectItem*>(TCollection::Items(Index));
    }
    TSignalConnectItem* Items(int Index) { return static_cast<TSignalConnectItem*>(TCollection::Items(Index)); }
    // Item Index takes Value's input and the collection's OnInputUpdated.
    void SetItems(int Index, const TSignalConnectItem& Value);
    // A new connector carrying the collection's OnInputUpdated.
    TSignalConnectItem* Add();
};

class TSignalCollection : public TAnalysisConnectorsCollection {
    WAVEMIRE_PUBLISHED(TSignalCollection)

    explicit TSignalCollection(TPersistent* AOwner)
        : TAnalysisConnectorsCollection(AOwner, TCollection::ItemsOf<TSignalItem>()) {}
    const TSignalItem* Items(int Index) const {
        return static_cast<const TSignalItem*>(TCollection::Items(Index));
    }
    TSignalItem* Items(int Index) { return static_cast<TSignalItem*>(TCollection::Items(Index)); }
};

class TSpectrumCollection : public TAnalysisConnectorsCollection {
    WAVEMIRE_PUBLISHED(TSpectrumCollection)

    explicit TSpectrumCollection(TPersistent* AOwner)
        : TAnalysisConnectorsCollection(AOwner, TCollection::ItemsOf<TSpectrumItem>()) {}
    const TSpectrumItem* Items(int Index) const {
        return static_cast<const TSpectrumItem*>(TCollection::Items(Index));
    }
    TSpectrumItem* Items(int Index) { return static_cast<TSpectrumItem*>(TCollection::Items(Index)); }
};
