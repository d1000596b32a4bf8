// The extremes of interleaved channels: per channel the largest and the smallest of its
// values in a block of frames, all channels in one pass over the block (MinMax takes one
// channel's values when they lie side by side).
#pragma once

#include "numeric/kernels/detail/element.h"
#include "numeric/kernels/status.h"

namespace kernels {

// The most channels MinMaxChannels takes (one bit of its answer per channel).
inline constexpr int MinMaxChannelsLimit = 32;

// min[k] and max[k] := the smallest and the largest of src[f * channels + k] for the
// frames f < frames, k < channels (frames >= 1, 1 <= channels <= MinMaxChannelsLimit).
// *unsure := the channels (bit k for channel k) whose extremes may differ from what
// MinMax gives for the channel's values alone: those holding a NaN or an infinity, and
// those with a zero of either sign as an extreme (MinMax may answer the other zero).
// The extremes of every other channel are exact. A bad size gives StsSizeErr and leaves
// the outputs alone.
template <RealElement T>
Status MinMaxChannels(const T* src, int frames, int channels, T* min, T* max, unsigned* unsure);

// Whether MinMaxChannels runs its vector form for that many channels of T: the counts
// that divide the values of one vector register. Other counts run one value at a time.
template <RealElement T>
bool MinMaxChannelsVectorised(int channels);

}  // namespace kernels
