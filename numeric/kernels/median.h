// Running median filter over real samples. Output n is the median of the last
// maskSize input samples x[n − maskSize + 1] .. x[n], so the output lags a centred
// median by (maskSize − 1)/2 samples. The window carries over between calls and a
// new state starts from a window of zeros. NaN sorts above every number.
#pragma once

#include "numeric/kernels/detail/element.h"
#include "numeric/kernels/status.h"

namespace kernels {

template <RealElement T>
struct MedianState;

// maskSize < 1: StsMaskSizeErr. An even maskSize is reduced by one and the warning
// StsEvenMedianMaskSize is returned with a usable state.
template <RealElement T>
Status FilterMedianInit(MedianState<T>** state, int maskSize);

// Filters len samples; src == dst is allowed.
template <RealElement T>
Status FilterMedian(const T* src, T* dst, int len, MedianState<T>* state);

// Releases a state; nullptr is allowed.
template <RealElement T>
void FilterMedianFree(MedianState<T>* state);

}  // namespace kernels
