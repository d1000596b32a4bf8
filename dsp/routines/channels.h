// One channel taken out of interleaved multichannel data and put back.
#pragma once

#include "numeric/vector/vec.h"

// Dst := Src[ChannelNumber], Src[ChannelNumber + ChannelCount], ... ChannelNumber >
// ChannelCount - 1 raises "ChannelNumber > ChannelCount-1" (Exception); the rest is
// DownSample's: Dst = Src raises "Self = Src", a negative channel "Phase < 0".
void ExtractChannel(const TVec& Src, TVec& Dst, int ChannelCount, int ChannelNumber);
// Dst (sized to ChannelCount·Src.Length with Src's complexity, keeping its values when
// that does not change it) := Src spread into channel ChannelNumber; the other
// channels' samples are not touched. A channel outside 0 .. ChannelCount - 1 raises
// "ChannelNumber > ChannelCount-1" (Exception).
void ScatterChannel(const TVec& Src, TVec& Dst, int ChannelCount, int ChannelNumber);
