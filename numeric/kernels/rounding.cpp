#include "numeric/kernels/rounding.h"

#include <cmath>

#include "numeric/kernels/detail/vmath_wide.h"
#include "numeric/kernels/wide_loops.h"

namespace kernels {
namespace {

// dst[i] := f(src[i]), compiled for the widest vector unit.
template <class T, class F>
Status MapWide(const T* src, T* dst, int len, F f) {
    if (AnyNull(src, dst)) return StsNullPtrErr;
    if (len < 0) return StsSizeErr;
    if (len == 0) return StsNoErr;
    wide::RunWide([&] {
#pragma GCC ivdep
        for (int i = 0; i < len; ++i) dst[i] = f(src[i]);
    });
    return StsNoErr;
}

template <class T>
Status ModfOf(const T* src, T* intPart, T* fracPart, int len) {
    if (AnyNull(src, intPart, fracPart)) return StsNullPtrErr;
    if (len < 0) return StsSizeErr;
    if (len == 0) return StsNoErr;
    wide::RunWide([&] {
        for (int i = 0; i < len; ++i) {
            const T x = src[i];
            const T t = std::trunc(x);
            // x − t is exact; an infinity leaves a zero of its sign.
            const T f = std::isinf(x) ? T(0) : x - t;
            intPart[i] = t;
            fracPart[i] = std::copysign(f, x);
        }
    });
    return StsNoErr;
}

template <class T>
Status RemOf(const T* x, const T* y, T* dst, int len) {
    if (AnyNull(x, y, dst)) return StsNullPtrErr;
    if (len < 0) return StsSizeErr;
    for (int i = 0; i < len; ++i) dst[i] = std::fmod(x[i], y[i]);
    return StsNoErr;
}

template <class T>
Status RemValueOf(const T* x, T y, T* dst, int len) {
    if (AnyNull(x, dst)) return StsNullPtrErr;
    if (len < 0) return StsSizeErr;
    for (int i = 0; i < len; ++i) dst[i] = std::fmod(x[i], y);
    return StsNoErr;
}

}  // namespace

Status Round(const double* src, double* dst, int len) {
    return MapWide(src, dst, len, [](double x) { return std::nearbyint(x); });
}
Status Round(const float* src, float* dst, int len) {
    return MapWide(src, dst, len, [](float x) { return std::nearbyint(x); });
}
Status Trunc(const double* src, double* dst, int len) {
    return MapWide(src, dst, len, [](double x) { return std::trunc(x); });
}
Status Trunc(const float* src, float* dst, int len) {
    return MapWide(src, dst, len, [](float x) { return std::trunc(x); });
}
Status Ceil(const double* src, double* dst, int len) {
    return MapWide(src, dst, len, [](double x) { return std::ceil(x); });
}
Status Ceil(const float* src, float* dst, int len) {
    return MapWide(src, dst, len, [](float x) { return std::ceil(x); });
}
Status Floor(const double* src, double* dst, int len) {
    return MapWide(src, dst, len, [](double x) { return std::floor(x); });
}
Status Floor(const float* src, float* dst, int len) {
    return MapWide(src, dst, len, [](float x) { return std::floor(x); });
}

Status Modf(const double* src, double* intPart, double* fracPart, int len) {
    return ModfOf(src, intPart, fracPart, len);
}
Status Modf(const float* src, float* intPart, float* fracPart, int len) { return ModfOf(src, intPart, fracPart, len); }

Status Rem(const double* x, const double* y, double* dst, int len) { return RemOf(x, y, dst, len); }
Status Rem(const float* x, const float* y, float* dst, int len) { return RemOf(x, y, dst, len); }
Status Rem(const double* x, double y, double* dst, int len) { return RemValueOf(x, y, dst, len); }
Status Rem(const float* x, float y, float* dst, int len) { return RemValueOf(x, y, dst, len); }

Status FixAngle(const double* src, double* dst, int len) { return RemValueOf(src, 6.283185307179586, dst, len); }
Status FixAngle(const float* src, float* dst, int len) {
    if (AnyNull(src, dst)) return StsNullPtrErr;
    if (len < 0) return StsSizeErr;
    for (int i = 0; i < len; ++i) dst[i] = static_cast<float>(std::fmod(double(src[i]), 6.283185307179586));
    return StsNoErr;
}

Status Erf(const double* src, double* dst, int len) {
    return MapLibrary(src, dst, len, wide_math::Erf, [](double x) { return std::erf(x); });
}
Status Erf(const float* src, float* dst, int len) {
    return MapLibrary(src, dst, len, wide_math::Erf, [](float x) { return std::erf(x); });
}
Status Erfc(const double* src, double* dst, int len) {
    return MapLibrary(src, dst, len, wide_math::Erfc, [](double x) { return std::erfc(x); });
}
Status Erfc(const float* src, float* dst, int len) {
    return MapLibrary(src, dst, len, wide_math::Erfc, [](float x) { return std::erfc(x); });
}

}  // namespace kernels
