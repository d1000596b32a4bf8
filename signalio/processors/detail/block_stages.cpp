/*
 * Rewrites interleaved blocks in a copy, leaving the input block as it was. The band flip changes
 * signs in the copy, while the integrate/differentiate stage runs each channel through scratch
 * vectors and scatters it back. Both carry members from block to block, so blocks must arrive in
 * stream order.
 */
#include "signalio/processors/detail/block_stages.h"

#include <algorithm>

#include "dsp/routines/channels.h"
#include "dsp/routines/signal_states.h"
#include "numeric/vector/vec.h"

TPipeState TBandFlipStage::ComputeStage() {
    const TSignal* in = Input();
    if (!in) return pipeOK;
    const int k = std::max(in->GetChannelCount(), 1);
    SetChannelCount(in->GetChannelCount());
    SetSamplingFrequency(in->SamplingFrequency());
    TVec& d = Data();
    d.Copy(in->Data());
    const int n = d.Length();
    if (d.Complex()) {
        TCplx* c = d.CValues();
        for (int i = 0; i < n; ++i) c[i].Im = -c[i].Im;
    } else {
        TSample* v = d.Values();
        // i / k is the frame within the block, so all channels of a frame share one sign. After a
        // first block of 3 frames FFrame is 3, and the next block starts with a negated frame.
        for (int i = 0; i < n; ++i)
            if (((FFrame + i / k) & 1) != 0) v[i] = -v[i];
        FFrame += n / k;
    }
    return in->PipeState();
}

TPipeState TIntDiffStage::ComputeStage() {
    const TSignal* in = Input();
    if (!in) return pipeOK;
    const int channels = std::max(in->GetChannelCount(), 1);
    SetChannelCount(in->GetChannelCount());
    SetSamplingFrequency(in->SamplingFrequency());
    TVec& d = Data();
    d.Copy(in->Data());
    if (FMode == inNone) return in->PipeState();
    const bool integrate = FMode == inOnce || FMode == inTwice;
    const int passes = (FMode == inTwice || FMode == diffTwice) ? 2 : 1;
    // The first block, or a changed channel count, starts from zeroed states.
    if (FStates.size() != static_cast<size_t>(passes * channels)) FStates.assign(static_cast<size_t>(passes * channels), {});
    const double dt = in->Dt();
    for (int c = 0; c < channels; ++c) {
        ExtractChannel(in->Data(), FChannel, channels, c);
        for (int p = 0; p < passes; ++p) {
            // With two passes, channel 0 uses states 0 and 1, channel 1 states 2 and 3.
            TLaneState& s = FStates[static_cast<size_t>(passes * c + p)];
            if (integrate) {
                Integrate(FChannel, FResult, s.Integration, dt);
            } else {
                Differentiate(FChannel, FResult, s.Difference, dt);
            }
            FChannel.Copy(FResult);
        }
        ScatterChannel(FChannel, d, channels, c);
    }
    return in->PipeState();
}
