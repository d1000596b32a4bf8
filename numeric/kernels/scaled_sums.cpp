/*
 * Adds scaled vectors and element-wise products to a destination, and shifts and divides vectors.
 * The Axpy overloads check their arguments, return early for a zero alpha and reduce the work to
 * RealAxpy or ComplexAxpy, which see complex data as interleaved reals; the element type decides
 * between BLAS and a plain loop. AddProduct and the Normalize overloads loop directly, and complex
 * divisors go through detail::CplxDivide.
 */
#include "numeric/kernels/scaled_sums.h"

#include <complex>
#include <cmath>

#include "numeric/kernels/arith.h"
#include "numeric/kernels/lapack/blas.h"
#include "numeric/kernels/wide_loops.h"

namespace kernels {
namespace {

// y[i·incy] += alpha·x[i]: DAXPY in double precision, a loop in single precision.
inline void RealAxpy(double alpha, const double* x, double* y, int incy, int len) {
    // BLAS takes its arguments by address, so even the constant stride of x needs a variable.
    const int one = 1;
    daxpy_(&len, &alpha, x, &one, y, &incy);
}
inline void RealAxpy(float alpha, const float* x, float* y, int incy, int len) {
    wide::RunWide([&] {
        if (incy == 1) {
#pragma GCC ivdep
            for (int i = 0; i < len; ++i) y[i] += alpha * x[i];
        } else {
            for (int i = 0; i < len; ++i) y[i * incy] += alpha * x[i];
        }
    });
}

// y[i] += (ar + i·ai)·x[i] over len interleaved elements: ZAXPY in double precision, a
// loop in single precision.
[[maybe_unused]] inline void ComplexAxpy(double ar, double ai, const double* x, double* y, int len) {
    const int one = 1;
    // std::complex<double> is laid out as two doubles, real part first, which is what lets the
    // interleaved arrays be cast for the call.
    const std::complex<double> a(ar, ai);
    zaxpy_(&len, &a, reinterpret_cast<const std::complex<double>*>(x), &one, reinterpret_cast<std::complex<double>*>(y),
           &one);
}
// The caller passes TSample values, so overload resolution uses just one of the two ComplexAxpy
// forms in a build; the attribute silences the warning about the other.
[[maybe_unused]] inline void ComplexAxpy(float ar, float ai, const float* x, float* y, int len) {
    wide::RunWide([&] {
#pragma GCC ivdep
        for (int i = 0; i < len; ++i) {
            // Both parts of x are read before y changes, because y may be x. With alpha = (0, 1)
            // and x = y = (1, 2) the result is (-1, 3); rereading the real part after its update
            // would give an imaginary part of 1.
            const float xr = x[2 * i], xi = x[2 * i + 1];
            y[2 * i] += ar * xr - ai * xi;
            y[2 * i + 1] += ar * xi + ai * xr;
        }
    });
}

}  // namespace

// ---------------------------------------------------------------------------------
// Axpy

Status Axpy(double alpha, const double* x, double* y, int len) {
    if (AnyNull(x, y)) return StsNullPtrErr;
    if (len < 0) return StsSizeErr;
    // The early return is part of the result, not only a shortcut: 0 · INF is NaN and would spoil
    // y. A NaN alpha does not compare equal to 0 and is carried into y.
    if (len == 0 || alpha == 0) return StsNoErr;
    RealAxpy(alpha, x, y, 1, len);
    return StsNoErr;
}

Status Axpy(float alpha, const float* x, float* y, int len) {
    if (AnyNull(x, y)) return StsNullPtrErr;
    if (len < 0) return StsSizeErr;
    if (len == 0 || alpha == 0) return StsNoErr;
    RealAxpy(alpha, x, y, 1, len);
    return StsNoErr;
}

Status Axpy(const TCplx& alpha, const TCplx* x, TCplx* y, int len) {
    if (AnyNull(x, y)) return StsNullPtrErr;
    if (len < 0) return StsSizeErr;
    // The sum is 0 only when both parts are 0. A NaN part makes it NaN, so the update still runs.
    if (len == 0 || (std::fabs(alpha.Re) + std::fabs(alpha.Im)) == 0) return StsNoErr;
    ComplexAxpy(alpha.Re, alpha.Im, Reals(x), Reals(y), len);
    return StsNoErr;
}

Status Axpy(TSample alpha, const TCplx* x, TCplx* y, int len) {
    if (AnyNull(x, y)) return StsNullPtrErr;
    if (len < 0) return StsSizeErr;
    if (len == 0 || alpha == 0) return StsNoErr;
    // Both parts scale alike: the step over the interleaved values.
    RealAxpy(alpha, Reals(x), Reals(y), 1, 2 * len);
    return StsNoErr;
}

Status Axpy(TSample alpha, const TSample* x, TCplx* y, int len) {
    if (AnyNull(x, y)) return StsNullPtrErr;
    if (len < 0) return StsSizeErr;
    if (len == 0 || alpha == 0) return StsNoErr;
    // A stride of 2 over the interleaved reals touches indices 0, 2, 4 and so on, which are the
    // real parts.
    RealAxpy(alpha, x, Reals(y), 2, len);
    return StsNoErr;
}

Status Axpy(const TCplx& alpha, const TSample* x, TCplx* y, int len) {
    if (AnyNull(x, y)) return StsNullPtrErr;
    if (len < 0) return StsSizeErr;
    if (len == 0 || (std::fabs(alpha.Re) + std::fabs(alpha.Im)) == 0) return StsNoErr;
    // (ar + i·ai)·(x, 0) = (ar·x, ai·x).
    if (alpha.Re != 0) RealAxpy(alpha.Re, x, Reals(y), 2, len);
    // The offset of 1 moves the stride onto the imaginary parts. Testing the parts of alpha
    // separately leaves the other part of y alone: alpha = (0, 2) and x = 3 add 6 to the imaginary
    // part, and an infinite x puts no NaN into the real one.
    if (alpha.Im != 0) RealAxpy(alpha.Im, x, Reals(y) + 1, 2, len);
    return StsNoErr;
}

// ---------------------------------------------------------------------------------
// Accumulated products

template <Element T>
Status AddProduct(const T* a, const T* b, T* srcDst, int len) {
    if (AnyNull(a, b, srcDst)) return StsNullPtrErr;
    if (len < 0) return StsSizeErr;
    wide::RunWide([&] {
        if constexpr (IsComplex<T>) {
#pragma GCC ivdep
            for (int i = 0; i < len; ++i) {
                // The factors are copied first because srcDst may be a or b, and its real part is
                // overwritten before the imaginary part is formed.
                const TSample ar = a[i].Re, ai = a[i].Im, br = b[i].Re, bi = b[i].Im;
                srcDst[i].Re += ar * br - ai * bi;
                srcDst[i].Im += ar * bi + ai * br;
            }
        } else {
#pragma GCC ivdep
            for (int i = 0; i < len; ++i) srcDst[i] += a[i] * b[i];
        }
    });
    return StsNoErr;
}

// ---------------------------------------------------------------------------------
// Normalization

template <RealElement T>
Status Normalize(const T* src, T sub, T div, T* dst, int len) {
    if (AnyNull(src, dst)) return StsNullPtrErr;
    if (len < 0) return StsSizeErr;
    // A zero div is not an error status: the division gives ±INF, or NaN where src[i] equals sub.
    wide::RunWide([&] {
#pragma GCC ivdep
        for (int i = 0; i < len; ++i) dst[i] = (src[i] - sub) / div;
    });
    return StsNoErr;
}

Status Normalize(const TCplx* src, TCplx sub, TSample div, TCplx* dst, int len) {
    if (AnyNull(src, dst)) return StsNullPtrErr;
    if (len < 0) return StsSizeErr;
    const TSample* s = Reals(src);
    TSample* d = Reals(dst);
    const TSample sr = sub.Re, si = sub.Im;
    wide::RunWide([&] {
#pragma GCC ivdep
        for (int i = 0; i < len; ++i) {
            d[2 * i] = (s[2 * i] - sr) / div;
            d[2 * i + 1] = (s[2 * i + 1] - si) / div;
        }
    });
    return StsNoErr;
}

Status Normalize(const TCplx* src, TCplx sub, TCplx div, TCplx* dst, int len) {
    if (AnyNull(src, dst)) return StsNullPtrErr;
    if (len < 0) return StsSizeErr;
    // The quotient goes into locals and is stored as a whole, so dst may be src.
    for (int i = 0; i < len; ++i) {
        TSample qr, qi;
        detail::CplxDivide(src[i].Re - sub.Re, src[i].Im - sub.Im, div.Re, div.Im, qr, qi);
        dst[i] = TCplx(qr, qi);
    }
    return StsNoErr;
}

Status Normalize(const TSample* src, TCplx sub, TSample div, TCplx* dst, int len) {
    if (AnyNull(src, dst)) return StsNullPtrErr;
    if (len < 0) return StsSizeErr;
    // With a real divisor the imaginary part is the same for the whole run and is computed once:
    // src[i] = 5, sub = (1, 4) and div = 2 give (2, -2).
    const TSample im = (0 - sub.Im) / div;
    for (int i = 0; i < len; ++i) dst[i] = TCplx((src[i] - sub.Re) / div, im);
    return StsNoErr;
}

Status Normalize(const TSample* src, TCplx sub, TCplx div, TCplx* dst, int len) {
    if (AnyNull(src, dst)) return StsNullPtrErr;
    if (len < 0) return StsSizeErr;
    // A complex divisor mixes the parts, so nothing can be taken out of the loop here: src[i] = 3,
    // sub = (1, 0) and div = (0, 2) give (0, -1).
    for (int i = 0; i < len; ++i) {
        TSample qr, qi;
        detail::CplxDivide(src[i] - sub.Re, 0 - sub.Im, div.Re, div.Im, qr, qi);
        dst[i] = TCplx(qr, qi);
    }
    return StsNoErr;
}

// The template bodies are in this source file, so an element type can be linked elsewhere only if
// it is listed here. The complex Normalize forms are ordinary overloads and need no entry.
template Status AddProduct<double>(const double*, const double*, double*, int);
template Status AddProduct<float>(const float*, const float*, float*, int);
template Status AddProduct<TCplx>(const TCplx*, const TCplx*, TCplx*, int);
template Status Normalize<double>(const double*, double, double, double*, int);
template Status Normalize<float>(const float*, float, float, float*, int);

}  // namespace kernels
