/*
 * Applies rounding, remainder and error functions element by element. The public overloads pass a
 * small lambda to a shared loop helper, directly or through RemOf and RemValueOf, while ModfOf
 * runs its own loop because it fills two outputs. FixAngle is the one-divisor remainder with 2π as
 * the divisor.
 */
#include "numeric/kernels/rounding.h"

#include <cmath>

#include "numeric/kernels/detail/vmath_wide.h"
#include "numeric/kernels/detail/element_loops.h"

namespace kernels {
namespace {

using loops::Map;

template <class T>
Status ModfOf(const T* src, T* intPart, T* fracPart, int len) {
    // Null pointers are reported before the length is looked at, so they are errors even with len
    // 0.
    if (AnyNull(src, intPart, fracPart)) return StsNullPtrErr;
    if (len < 0) return StsSizeErr;
    if (len == 0) return StsNoErr;
    wide::RunWide([&] {
        for (int i = 0; i < len; ++i) {
            // The element is copied before either output is written, since one of them may be the
            // source array.
            const T x = src[i];
            const T t = std::trunc(x);
            // x − t is exact; an infinity leaves a zero of its sign.
            const T f = std::isinf(x) ? T(0) : x - t;
            intPart[i] = t;
            // The sign matters when the fraction is zero: -3 gives x - t = +0, stored as -0. For
            // -2.75 the parts are -2 and -0.75.
            fracPart[i] = std::copysign(f, x);
        }
    });
    return StsNoErr;
}

// The remainder takes the sign of the dividend: a = -7 and b = 3 give -1, not 2.
template <class T>
Status RemOf(const T* x, const T* y, T* dst, int len) {
    return loops::Each2(x, y, dst, len, [](T a, T b, T& d) { d = std::fmod(a, b); });
}

template <class T>
Status RemValueOf(const T* x, T y, T* dst, int len) {
    return loops::Each(x, dst, len, [y](T a, T& d) { d = std::fmod(a, y); });
}

}  // namespace

// nearbyint follows the current rounding mode; in the default one 2.5 gives 2 and 3.5 gives 4.
Status Round(const double* src, double* dst, int len) {
    return Map(src, dst, len, [](double x) { return std::nearbyint(x); });
}
Status Round(const float* src, float* dst, int len) {
    return Map(src, dst, len, [](float x) { return std::nearbyint(x); });
}
Status Trunc(const double* src, double* dst, int len) {
    return Map(src, dst, len, [](double x) { return std::trunc(x); });
}
Status Trunc(const float* src, float* dst, int len) {
    return Map(src, dst, len, [](float x) { return std::trunc(x); });
}
Status Ceil(const double* src, double* dst, int len) {
    return Map(src, dst, len, [](double x) { return std::ceil(x); });
}
Status Ceil(const float* src, float* dst, int len) {
    return Map(src, dst, len, [](float x) { return std::ceil(x); });
}
Status Floor(const double* src, double* dst, int len) {
    return Map(src, dst, len, [](double x) { return std::floor(x); });
}
Status Floor(const float* src, float* dst, int len) {
    return Map(src, dst, len, [](float x) { return std::floor(x); });
}

Status Modf(const double* src, double* intPart, double* fracPart, int len) {
    return ModfOf(src, intPart, fracPart, len);
}
Status Modf(const float* src, float* intPart, float* fracPart, int len) { return ModfOf(src, intPart, fracPart, len); }

Status Rem(const double* x, const double* y, double* dst, int len) { return RemOf(x, y, dst, len); }
Status Rem(const float* x, const float* y, float* dst, int len) { return RemOf(x, y, dst, len); }
Status Rem(const double* x, double y, double* dst, int len) { return RemValueOf(x, y, dst, len); }
Status Rem(const float* x, float y, float* dst, int len) { return RemValueOf(x, y, dst, len); }

// The result keeps the sign of the angle and is not moved into [0, 2π): 7 gives about 0.7168 and
// -7 about -0.7168.
Status FixAngle(const double* src, double* dst, int len) { return RemValueOf(src, 6.283185307179586, dst, len); }
// The single build reduces by 2π as a single (6.2831855), the remainder kernel's own divisor.
Status FixAngle(const float* src, float* dst, int len) { return RemValueOf(src, float(6.283185307179586), dst, len); }

Status Erf(const double* src, double* dst, int len) {
    return MapLibrary(src, dst, len, wide_math::Erf, [](double x) { return std::erf(x); });
}
Status Erf(const float* src, float* dst, int len) {
    return MapLibrary(src, dst, len, wide_math::Erf, [](float x) { return std::erf(x); });
}
// erfc is evaluated on its own because erf(6) already rounds to 1 in double: subtracting would
// give 0 instead of about 2.15e-17.
Status Erfc(const double* src, double* dst, int len) {
    return MapLibrary(src, dst, len, wide_math::Erfc, [](double x) { return std::erfc(x); });
}
Status Erfc(const float* src, float* dst, int len) {
    return MapLibrary(src, dst, len, wide_math::Erfc, [](float x) { return std::erfc(x); });
}

}  // namespace kernels
