// The list of readers that the programs keep, one per slot.
#pragma once

#include "dsp/pipeline/lists.h"
#include "signalio/reader/signal_read.h"

// One reader per slot or channel.
class TSignalReadList : public TSignalList {
    WAVEMIRE_PUBLISHED(TSignalReadList)

    explicit TSignalReadList(TComponent* AOwner) : TSignalList(AOwner) {}
    TSignalRead* Items(int Index) const { return static_cast<TSignalRead*>(TSignalList::Items(Index)); }
    // Assigning an item is not supported: ENoOperation.
    void SetItems(int Index, TSignalRead* Value);
    TSignalRead* Add();
    void CloseFiles();
    TRixComponent* CreateItem() override;
};
