// The list of readers that the programs keep, one per slot.
#pragma once

#include "signalio/reader/file_storage.h"
#include "signalio/reader/signal_read.h"

// One reader per slot or channel.
class TSignalReadList : public TFileStorageList<TSignalRead> {
    WAVEMIRE_PUBLISHED(TSignalReadList)

    explicit TSignalReadList(TComponent* AOwner) : TFileStorageList<TSignalRead>(AOwner) {}
};
