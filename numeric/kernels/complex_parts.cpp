#include "numeric/kernels/complex_parts.h"

#include <cmath>
#include <limits>

// The memory-bound loops are compiled for the baseline and for AVX2.
#include "numeric/kernels/detail/target_clones.h"

namespace kernels {

// The loops below address complex elements as pairs of samples so that the compiler
// can vectorise them with interleaving loads and stores. TCplx is two packed samples.
namespace {

const TSample* Samples(const TCplx* p) { return reinterpret_cast<const TSample*>(p); }
TSample* Samples(TCplx* p) { return reinterpret_cast<TSample*>(p); }

}  // namespace

WIDE_VECTOR_CLONES void RealPart(const TCplx* src, TSample* __restrict dst, int n) {
    const TSample* __restrict s = Samples(src);
    for (int i = 0; i < n; ++i) dst[i] = s[2 * i];
}

WIDE_VECTOR_CLONES void ImagPart(const TCplx* src, TSample* __restrict dst, int n) {
    const TSample* __restrict s = Samples(src);
    for (int i = 0; i < n; ++i) dst[i] = s[2 * i + 1];
}

WIDE_VECTOR_CLONES void PowerSpectrum(const TCplx* src, TSample* __restrict dst, int n) {
    const TSample* __restrict s = Samples(src);
    for (int i = 0; i < n; ++i) {
        const TSample re = s[2 * i], im = s[2 * i + 1];
        dst[i] = re * re + im * im;
    }
}

void Phase(const TCplx* src, TSample* dst, int n) {
    for (int i = 0; i < n; ++i) dst[i] = std::atan2(src[i].Im, src[i].Re);
}

WIDE_VECTOR_CLONES void CplxToReal(const TCplx* src, TSample* __restrict re, TSample* __restrict im, int n) {
    const TSample* __restrict s = Samples(src);
    for (int i = 0; i < n; ++i) {
        re[i] = s[2 * i];
        im[i] = s[2 * i + 1];
    }
}

WIDE_VECTOR_CLONES void RealToComplex(const TSample* __restrict src, TCplx* dst, int n) {
    TSample* __restrict d = Samples(dst);
    for (int i = 0; i < n; ++i) {
        d[2 * i] = src[i];
        d[2 * i + 1] = 0;
    }
}

WIDE_VECTOR_CLONES void RealToComplex(const TSample* re, const TSample* im, TCplx* dst, int n) {
    TSample* __restrict d = Samples(dst);
    for (int i = 0; i < n; ++i) {
        d[2 * i] = re[i];
        d[2 * i + 1] = im[i];
    }
}

void Expj(const TSample* omega, TCplx* dst, int n) {
    for (int i = 0; i < n; ++i) {
        const TSample w = omega[i];
        dst[i] = TCplx(std::cos(w), std::sin(w));
    }
}

}  // namespace kernels
