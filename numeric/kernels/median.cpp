/*
 * Computes a running median by holding the window twice: a ring tells which value leaves next, and
 * a sorted copy gives the median by index. Each sample replaces one value in both, so the two must
 * hold the same values between samples. Init allocates the state that the filter calls update and
 * Free deletes.
 */
#include "numeric/kernels/median.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "numeric/kernels/detail/sorted_window.h"

namespace kernels {

template <RealElement T>
struct MedianState {
    int Mask = 1;
    std::vector<T> Ring;    // the window in arrival order, oldest at Head
    int Head = 0;
    std::vector<T> Sorted;  // the same values in ascending order
};

namespace {

// A total order with NaN above every number and equal to itself.
template <RealElement T>
bool Below(T a, T b) {
    // Plain a < b is false both ways for NaN, which would make it equivalent to every number and
    // break the sorted order.
    if (std::isnan(a)) return false;
    return std::isnan(b) || a < b;
}

}  // namespace

template <RealElement T>
Status FilterMedianInit(MedianState<T>** state, int maskSize) {
    if (state == nullptr) return StsNullPtrErr;
    *state = nullptr;
    if (maskSize < 1) return StsMaskSizeErr;
    Status result = StsNoErr;
    if (maskSize % 2 == 0) {
        --maskSize;
        result = StsEvenMedianMaskSize;
    }
    try {
        auto* s = new MedianState<T>;
        s->Mask = maskSize;
        // Equal zeros are already sorted, so both arrays agree before the first sample.
        s->Ring.assign(maskSize, T(0));
        s->Sorted.assign(maskSize, T(0));
        *state = s;
    } catch (const std::bad_alloc&) {
        return StsMemAllocErr;
    }
    return result;
}

template <RealElement T>
Status FilterMedian(const T* src, T* dst, int len, MedianState<T>* state) {
    if (src == nullptr || dst == nullptr || state == nullptr) return StsNullPtrErr;
    if (len < 0) return StsSizeErr;
    MedianState<T>& s = *state;
    const int mask = s.Mask;
    T* sorted = s.Sorted.data();
    for (int i = 0; i < len; ++i) {
        const T x = src[i];
        // The leaving value comes from the ring, not src, which an in-place call has already
        // overwritten.
        const T old = s.Ring[s.Head];
        s.Ring[s.Head] = x;
        s.Head = s.Head + 1 == mask ? 0 : s.Head + 1;
        ReplaceInSorted(sorted, mask, old, x, Below<T>);
        // Mask is odd, so this is the exact middle: 5 gives index 2.
        dst[i] = sorted[mask / 2];
    }
    return StsNoErr;
}

template <RealElement T>
void FilterMedianFree(MedianState<T>* state) {
    delete state;
}

#define WAVEMIRE_MEDIAN(T)                                                 \
    template Status FilterMedianInit<T>(MedianState<T>**, int);            \
    template Status FilterMedian<T>(const T*, T*, int, MedianState<T>*);   \
    template void FilterMedianFree<T>(MedianState<T>*);
WAVEMIRE_MEDIAN(double)
WAVEMIRE_MEDIAN(float)
#undef WAVEMIRE_MEDIAN

}  // namespace kernels
