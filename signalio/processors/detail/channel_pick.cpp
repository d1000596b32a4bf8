/*
 * Extracts one channel of each interleaved block and passes it on as a one-channel signal at the
 * input's rate.
 */
#include "signalio/processors/detail/channel_pick.h"

#include "dsp/routines/channels.h"

TPipeState TChannelPick::ComputeStage() {
    const TSignal* in = Input();
    if (!in) return pipeOK;
    SetChannelCount(1);
    SetSamplingFrequency(in->SamplingFrequency());
    ExtractChannel(in->Data(), Data(), in->GetChannelCount(), FChannelNumber);
    return in->PipeState();
}
