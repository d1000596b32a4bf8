// One channel of a multi-channel signal, as a pipeline stage: the writer's input when a
// job processes a single channel of its source.
#pragma once

#include "dsp/pipeline/signal.h"

class TChannelPick : public TSignal {
public:
    TChannelPick(TComponent* AOwner, int ChannelNumber) : TSignal(AOwner), FChannelNumber(ChannelNumber) {}
    int ChannelNumber() const { return FChannelNumber; }

protected:
    TPipeState ComputeStage() override;

private:
    int FChannelNumber;
};
