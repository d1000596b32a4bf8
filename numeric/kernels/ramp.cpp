/*
 * Fills a vector from its index. Ramp checks the arguments, then either steps the two parts of a
 * complex ramp itself or hands a real one to RealRamp, both working in double.
 */
#include "numeric/kernels/ramp.h"

namespace kernels {
namespace {

template <RealElement T>
void RealRamp(T* dst, int len, double offset, double step) {
    for (int k = 0; k < len; ++k) dst[k] = static_cast<T>(offset + static_cast<double>(k) * step);
}

}  // namespace

template <Element T>
Status Ramp(T* dst, int len, std::type_identity_t<T> offset, std::type_identity_t<T> step) {
    // The pointer is tested before the length, so a null dst is an error even when len is 0.
    if (dst == nullptr) return StsNullPtrErr;
    if (len < 0) return StsSizeErr;
    if constexpr (IsComplex<T>) {
        const double re0 = offset.Re, im0 = offset.Im, dre = step.Re, dim = step.Im;
        for (int k = 0; k < len; ++k) {
            const double kk = static_cast<double>(k);
            // Offset (1, 0) and step (0.5, -2) give (2.5, -6) at k = 3.
            dst[k] = TCplx(static_cast<TSample>(re0 + kk * dre), static_cast<TSample>(im0 + kk * dim));
        }
    } else {
        RealRamp(dst, len, static_cast<double>(offset), static_cast<double>(step));
    }
    return StsNoErr;
}

template Status Ramp<double>(double*, int, double, double);
template Status Ramp<float>(float*, int, float, float);
template Status Ramp<TCplx>(TCplx*, int, TCplx, TCplx);

}  // namespace kernels
