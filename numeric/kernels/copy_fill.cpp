/*
 * Copies evenly spaced elements of a real or complex array, checking factor and phase first so
 * that bad values are reported even for an empty count.
 */
#include "numeric/kernels/copy_fill.h"

#include <cstddef>

namespace kernels {

template <Element T>
Status SampleDown(const T* src, T* dst, int n, int factor, int phase) {
    if (factor < 1) return StsBadArgErr;
    if (phase < 0 || phase >= factor) return StsRangeErr;
    if (n <= 0) return StsNoErr;
    if (src == nullptr || dst == nullptr) return StsNullPtrErr;
    const T* s = src + phase;
    // The wider type keeps i * step from overflowing int.
    const std::ptrdiff_t step = factor;
    for (int i = 0; i < n; ++i) dst[i] = s[i * step];
    return StsNoErr;
}

template Status SampleDown<double>(const double*, double*, int, int, int);
template Status SampleDown<float>(const float*, float*, int, int, int);
template Status SampleDown<TCplx>(const TCplx*, TCplx*, int, int, int);

}  // namespace kernels
