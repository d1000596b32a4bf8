/*
 * Writes vectors back to front, into a second array, in place, or from real samples into complex
 * elements. The length is tested first and a length of 0 returns before the null tests, so null
 * pointers are accepted with it.
 */
#include "numeric/kernels/reverse.h"

#include <utility>

namespace kernels {

template <Element T>
Status Flip(const T* src, T* dst, int len) {
    if (len < 0) return StsSizeErr;
    if (len == 0) return StsNoErr;
    if (src == nullptr || dst == nullptr) return StsNullPtrErr;
    const T* s = src + (len - 1);
    for (int i = 0; i < len; ++i) dst[i] = s[-i];
    return StsNoErr;
}

template <Element T>
Status Flip(T* srcDst, int len) {
    if (len < 0) return StsSizeErr;
    if (len == 0) return StsNoErr;
    if (srcDst == nullptr) return StsNullPtrErr;
    // Both indices move inward and stop when they meet, so an odd run keeps its middle element: 1
    // 2 3 becomes 3 2 1 after one swap.
    for (int i = 0, j = len - 1; i < j; ++i, --j) std::swap(srcDst[i], srcDst[j]);
    return StsNoErr;
}

Status Flip(const TSample* src, TCplx* dst, int len) {
    if (len < 0) return StsSizeErr;
    if (len == 0) return StsNoErr;
    if (src == nullptr || dst == nullptr) return StsNullPtrErr;
    const TSample* s = src + (len - 1);
    for (int i = 0; i < len; ++i) dst[i] = TCplx(s[-i], 0);
    return StsNoErr;
}

#define WAVEMIRE_FLIP(T)                                    \
    template Status Flip<T>(const T*, T*, int);             \
    template Status Flip<T>(T*, int);
WAVEMIRE_FLIP(double)
WAVEMIRE_FLIP(float)
WAVEMIRE_FLIP(TCplx)
#undef WAVEMIRE_FLIP

}  // namespace kernels
