// One channel taken out of interleaved multichannel data and put back.
#pragma once

#include "numeric/vector/vec.h"

// Dst := Src[ChannelNumber], Src[ChannelNumber + ChannelCount], ... A ChannelNumber
// outside 0 .. ChannelCount - 1 raises "ChannelNumber > ChannelCount-1" (Exception);
// Dst = Src raises DownSample's "Self = Src".
void ExtractChannel(const TVec& Src, TVec& Dst, int ChannelCount, int ChannelNumber);
// Dst (sized to ChannelCount·Src.Length with Src's complexity, keeping its values when
// that does not change it) := Src spread into channel ChannelNumber; the other
// channels' samples are not touched. Channel checks as ExtractChannel.
void ScatterChannel(const TVec& Src, TVec& Dst, int ChannelCount, int ChannelNumber);
