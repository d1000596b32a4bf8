#include "numeric/kernels/vmath.h"

#include <cmath>
#include <complex>
#include <limits>

#include "numeric/kernels/arc_parts.h"
#include "numeric/kernels/ulps.h"
#include "numeric/kernels/detail/vmath_wide.h"
#include "numeric/kernels/detail/element_loops.h"

namespace kernels {
namespace {

using R = TSample;

using loops::Map;

// ---- Magnitude of complex elements ----------------------------------------------------

// sqrt(x² + y²) is exact to an ulp when x² + y² is finite and not below the limit where
// the larger square may have lost bits; otherwise hypot.
template <class T>
inline bool PlainMagnitudeSafe(T s) {
    constexpr T lo = std::numeric_limits<T>::min() / std::numeric_limits<T>::epsilon();
    constexpr T hi = std::numeric_limits<T>::max();
    return s >= lo && s <= hi;
}

[[maybe_unused]] inline double MagnitudeOf(double x, double y) {
    const double s = x * x + y * y;
    return PlainMagnitudeSafe(s) ? std::sqrt(s) : std::hypot(x, y);
}
// Single precision: the squares in double never overflow nor lose bits.
[[maybe_unused]] inline float MagnitudeOf(float x, float y) {
    const double s = double(x) * x + double(y) * y;
    return s > 0 && s <= std::numeric_limits<double>::max() ? static_cast<float>(std::sqrt(s))
                                                              : std::hypot(x, y);
}

// ln |z| next to the unit circle, where it vanishes and ln of the rounded magnitude keeps
// none of its digits: 0.5·log1p(x² + y² − 1), with x² + y² − 1 formed from the exact
// squares (the rounded square and its fused remainder) and 1 taken from the larger square
// first. Returns false elsewhere.
inline bool LnMagnitudeNearOneOf(R x, R y, R& ln) {
    const R squares = x * x + y * y;
    if (!(squares > R(0.5) && squares < 2)) return false;
    ln = R(0.5) * std::log1p(arc_parts::SquaresMinusOne(x, y));
    return true;
}

// Elements per block of the complex logarithm (stack temporaries).
constexpr int LnBlock = 256;

}  // namespace

// ---- Squares and roots ----------------------------------------------------------------

Status Sqr(const double* src, double* dst, int len) { return Map(src, dst, len, [](double x) { return x * x; }); }
Status Sqr(const float* src, float* dst, int len) { return Map(src, dst, len, [](float x) { return x * x; }); }
Status Sqr(const TCplx* src, TCplx* dst, int len) {
    return loops::ComplexMap(src, dst, len, [](R x, R y, R& re, R& im) {
        re = (x - y) * (x + y);
        im = x * y + y * x;
    });
}

// The square root instruction is exact: a vector loop (the kernels are built without
// errno, so the compiler emits it inline), in AVX-512 vectors where the processor has them.
Status Sqrt(const double* src, double* dst, int len) {
    if (len > 0 && !AnyNull(src, dst) && wide_math::Sqrt(src, dst, len)) return StsNoErr;
    return Map(src, dst, len, [](double x) { return std::sqrt(x); });
}
Status Sqrt(const float* src, float* dst, int len) {
    if (len > 0 && !AnyNull(src, dst) && wide_math::Sqrt(src, dst, len)) return StsNoErr;
    return Map(src, dst, len, [](float x) { return std::sqrt(x); });
}
Status Sqrt(const TCplx* src, TCplx* dst, int len) {
    return loops::Each(src, dst, len, [](const TCplx& z, TCplx& d) {
        const std::complex<R> r = std::sqrt(std::complex<R>(z.Re, z.Im));
        d = TCplx(r.real(), r.imag());
    });
}

Status Cbrt(const double* src, double* dst, int len) {
    return MapLibrary(src, dst, len, wide_math::Cbrt, [](double x) { return std::cbrt(x); });
}
Status Cbrt(const float* src, float* dst, int len) {
    return MapLibrary(src, dst, len, wide_math::Cbrt, [](float x) { return std::cbrt(x); });
}

// ---- Logarithms and exponentials --------------------------------------------------------

Status Ln(const double* src, double* dst, int len) {
    return MapLibrary(src, dst, len, wide_math::Log, [](double x) { return std::log(x); });
}
Status Ln(const float* src, float* dst, int len) {
    return MapLibrary(src, dst, len, wide_math::Log, [](float x) { return std::log(x); });
}
// ln r + i·φ from the polar form: the real logarithm of the magnitudes, except next to
// the unit circle where that logarithm is more than 4 units in the last place away from
// the one of the exact squares.
Status Ln(const TCplx* src, TCplx* dst, int len) {
    if (AnyNull(src, dst)) return StsNullPtrErr;
    if (len < 0) return StsSizeErr;
    R r[LnBlock], phi[LnBlock];
    for (int start = 0; start < len; start += LnBlock) {
        const int n = len - start < LnBlock ? len - start : LnBlock;
        CartToPolar(src + start, r, phi, n);
        Ln(r, r, n);
        for (int k = 0; k < n; ++k) {
            R re = r[k], nearOne;
            if (LnMagnitudeNearOneOf(src[start + k].Re, src[start + k].Im, nearOne) && !WithinFourUlps(re, nearOne))
                re = nearOne;
            dst[start + k] = TCplx(re, phi[k]);
        }
    }
    return StsNoErr;
}

Status Log10(const double* src, double* dst, int len) {
    return MapLibrary(src, dst, len, wide_math::Log10, [](double x) { return std::log10(x); });
}
Status Log10(const float* src, float* dst, int len) {
    return MapLibrary(src, dst, len, wide_math::Log10, [](float x) { return std::log10(x); });
}

// Exp of doubles is the vector exponential of vector_math.cpp (within one ulp).
Status Exp(const float* src, float* dst, int len) {
    return MapLibrary(src, dst, len, wide_math::Exp, [](float x) { return std::exp(x); });
}
Status Exp(const TCplx* src, TCplx* dst, int len) {
    if (AnyNull(src, dst)) return StsNullPtrErr;
    if (len < 0) return StsSizeErr;
    if (wide_math::CplxExp(Reals(src), Reals(dst), len)) return StsNoErr;
    for (int i = 0; i < len; ++i) {
        const R x = src[i].Re, y = src[i].Im;
        const R e = std::exp(x);
        dst[i] = TCplx(e * std::cos(y), e * std::sin(y));
    }
    return StsNoErr;
}

// ---- Reciprocals --------------------------------------------------------------------------

Status Inv(const double* src, double* dst, int len) { return Map(src, dst, len, [](double x) { return 1.0 / x; }); }
Status Inv(const float* src, float* dst, int len) { return Map(src, dst, len, [](float x) { return 1.0f / x; }); }

Status InvSqrt(const double* src, double* dst, int len) {
    return Map(src, dst, len, [](double x) { return 1.0 / std::sqrt(x); });
}
Status InvSqrt(const float* src, float* dst, int len) {
    return Map(src, dst, len, [](float x) { return 1.0f / std::sqrt(x); });
}

Status InvCbrt(const double* src, double* dst, int len) {
    const Status s = Cbrt(src, dst, len);
    return s == StsNoErr ? Inv(dst, dst, len) : s;
}
Status InvCbrt(const float* src, float* dst, int len) {
    const Status s = Cbrt(src, dst, len);
    return s == StsNoErr ? Inv(dst, dst, len) : s;
}

// ---- Magnitudes -----------------------------------------------------------------------------

Status Abs(const double* src, double* dst, int len) { return Map(src, dst, len, [](double x) { return std::fabs(x); }); }
Status Abs(const float* src, float* dst, int len) { return Map(src, dst, len, [](float x) { return std::fabs(x); }); }

Status Magnitude(const TCplx* src, R* dst, int len) {
    if (AnyNull(src, dst)) return StsNullPtrErr;
    if (len < 0) return StsSizeErr;
    if (len == 0) return StsNoErr;
    const R* s = Reals(src);
    if constexpr (sizeof(R) == sizeof(float)) {
        // Worked in double, where the squares of any finite float neither overflow nor lose
        // bits: the one rounding is the last. Only non-finite parts need the careful rule
        // (INF beside NaN is INF); the vector pass notes them without a branch.
        bool unsafe = false;
        wide::RunWide([&] {
            int bad = 0;
            for (int i = 0; i < len; ++i) {
                const double x = s[2 * i], y = s[2 * i + 1];
                const double q = x * x + y * y;
                bad |= static_cast<int>(!(q <= std::numeric_limits<double>::max()));
                dst[i] = static_cast<R>(std::sqrt(q));
            }
            unsafe = bad != 0;
        });
        if (unsafe)
            for (int i = 0; i < len; ++i)
                if (!std::isfinite(dst[i])) dst[i] = MagnitudeOf(s[2 * i], s[2 * i + 1]);
    } else {
        // A vector pass, and a second pass only where the squares overflowed or lost bits.
        constexpr R lo = std::numeric_limits<R>::min() / std::numeric_limits<R>::epsilon();
        constexpr R hi = std::numeric_limits<R>::max();
        bool unsafe = false;
        wide::RunWide([&] {
            int bad = 0;  // counted without branches, so that the loop vectorises
            for (int i = 0; i < len; ++i) {
                const R x = s[2 * i], y = s[2 * i + 1];
                const R q = x * x + y * y;
                bad |= static_cast<int>(q < lo) | static_cast<int>(!(q <= hi));
                dst[i] = std::sqrt(q);
            }
            unsafe = bad != 0;
        });
        if (unsafe)
            for (int i = 0; i < len; ++i) dst[i] = MagnitudeOf(s[2 * i], s[2 * i + 1]);
    }
    return StsNoErr;
}

Status CartToPolar(const TCplx* src, R* magnitude, R* phase, int len) {
    if (AnyNull(src, magnitude, phase)) return StsNullPtrErr;
    if (len < 0) return StsSizeErr;
    for (int i = 0; i < len; ++i) {
        const R x = src[i].Re, y = src[i].Im;
        const R m = MagnitudeOf(x, y);
        phase[i] = std::atan2(y, x);
        magnitude[i] = m;
    }
    return StsNoErr;
}

Status PolarToCart(const R* amplitude, const R* phase, TCplx* dst, int len) {
    return loops::Each2(amplitude, phase, dst, len, [](R a, R p, TCplx& d) { d = TCplx(a * std::cos(p), a * std::sin(p)); });
}

}  // namespace kernels
