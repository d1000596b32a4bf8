#include "dsp/routines/channels.h"

#include <climits>

namespace {

// Scattering writes at ChannelNumber + k·ChannelCount: a channel outside the frame would
// write outside Dst, so every channel outside 0 .. ChannelCount - 1 is refused there.
void CheckChannel(int ChannelCount, int ChannelNumber) {
    if (ChannelCount < 1 || ChannelNumber < 0 || ChannelNumber > ChannelCount - 1)
        throw Exception("ChannelNumber > ChannelCount-1");
}

}  // namespace

void ExtractChannel(const TVec& Src, TVec& Dst, int ChannelCount, int ChannelNumber) {
    if (ChannelNumber > ChannelCount - 1) throw Exception("ChannelNumber > ChannelCount-1");
    // DownSample refuses the rest: "Self = Src" in place, "Phase < 0" for a negative channel.
    Dst.DownSample(Src, ChannelCount, ChannelNumber);
}

void ScatterChannel(const TVec& Src, TVec& Dst, int ChannelCount, int ChannelNumber) {
    CheckChannel(ChannelCount, ChannelNumber);
    if (&Src == &Dst) RaiseKorvaneError("ScatterChannel: Src = Dst");
    const long long length = static_cast<long long>(ChannelCount) * Src.Length();
    if (length > INT_MAX) RaiseKorvaneError("ScatterChannel: ChannelCount*Src.Length too large");
    Dst.Size(static_cast<int>(length), Src.Complex());
    if (Src.Length() > 0) Dst.ScatterByIncr(Src, ChannelCount, ChannelNumber);
}
