// The collection base of the signal-processing components and its item base.
#pragma once

#include "platform/collection.h"

class TRixCollectionItem : public TCollectionItem {
    WAVEMIRE_PUBLISHED(TRixCollectionItem)

    using TCollectionItem::TCollectionItem;
    // Called by a pipeline stage on every item linked to it when it has new data.
    virtual void CustomEvent(TObject* Sender) { (void)Sender; }
    // Called by TReferenceList::UpdateListReferences of a linked list.
    virtual void UpdateReference() {}
};

class TRixCollection : public TCollection {
    WAVEMIRE_PUBLISHED(TRixCollection)

    using TCollection::TCollection;
    // Block-assignment mode: while set, the items of a connector collection ignore
    // changes of their input.
    virtual void SetBlockAssign(bool Value) { FBlockAssign = Value; }
    bool BlockAssign() const { return FBlockAssign; }
    // Adds items at the end or deletes from the last until Count equals Value.
    void SetCount(int Value);

protected:
    bool FBlockAssign = false;
};
