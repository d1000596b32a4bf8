#include "signalio/processors/detail/block_stages.h"

#include <algorithm>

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
        for (int i = 0; i < n; ++i)
            if (((FFrame + i / k) & 1) != 0) v[i] = -v[i];
        FFrame += n / k;
    }
    return in->PipeState();
}

namespace {

// One pass over the lane values V[0], V[Stride], ... in place.
void IntDiffLane(TSample* V, int Count, int Stride, bool Integrate, TSample Dt, TSample& Y1, TSample& X1,
                 TSample& X2) {
    const TSample k = Integrate ? Dt / 6 : 1 / (2 * Dt);
    for (int i = 0; i < Count; ++i) {
        TSample& v = V[static_cast<size_t>(i) * Stride];
        const TSample x = v;
        if (Integrate) {
            Y1 = Y1 + k * (X2 + 4 * X1 + x);
            v = Y1;
        } else {
            v = (x - X2) * k;
        }
        X2 = X1;
        X1 = x;
    }
}

}  // namespace

TPipeState TIntDiffStage::ComputeStage() {
    const TSignal* in = Input();
    if (!in) return pipeOK;
    SetChannelCount(in->GetChannelCount());
    SetSamplingFrequency(in->SamplingFrequency());
    TVec& d = Data();
    d.Copy(in->Data());
    if (FMode == inNone) return in->PipeState();
    const int lanes = std::max(in->GetChannelCount(), 1) * (d.Complex() ? 2 : 1);
    if (FStates.size() != static_cast<size_t>(2 * lanes)) FStates.assign(static_cast<size_t>(2 * lanes), {});
    const int values = d.Complex() ? 2 * d.Length() : d.Length();
    const int count = values / lanes;
    const bool integrate = FMode == inOnce || FMode == inTwice;
    const int passes = (FMode == inTwice || FMode == diffTwice) ? 2 : 1;
    const TSample dt = static_cast<TSample>(in->Dt());
    TSample* v = d.Complex() ? reinterpret_cast<TSample*>(d.CValues()) : d.Values();
    for (int lane = 0; lane < lanes; ++lane)
        for (int p = 0; p < passes; ++p) {
            TLaneState& s = FStates[static_cast<size_t>(2 * lane + p)];
            IntDiffLane(v + lane, count, lanes, integrate, dt, s.Y1, s.X1, s.X2);
        }
    return in->PipeState();
}
