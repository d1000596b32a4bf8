/*
 * Element-wise arithmetic, fills, copies, reductions and rearrangements over real and complex
 * arrays. Each function tests its pointers first, then its lengths and other arguments, and writes
 * only after all tests have passed, so a refused call leaves the outputs as they were. The sums
 * and dot products accumulate in several double lanes that are joined in a fixed order. The
 * template bodies live here, so the explicit instantiations at the end decide which element types
 * can be linked.
 */
#include "numeric/kernels/vector_steps.h"

#include "numeric/kernels/detail/vmath_wide.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace kernels {
namespace {


}  // namespace

template <Element T>
Status Add(const T* src, T* srcDst, int len) {
    if (AnyNull(src, srcDst)) return StsNullPtrErr;
    if (len < 0) return StsSizeErr;
    // Each step touches one index only, so src may equal srcDst, which doubles every element.
    for (int i = 0; i < len; ++i) srcDst[i] = detail::Plus(srcDst[i], src[i]);
    return StsNoErr;
}

template <Element T>
Status Mul(const T* src, T* srcDst, int len) {
    if (AnyNull(src, srcDst)) return StsNullPtrErr;
    if (len < 0) return StsSizeErr;
    for (int i = 0; i < len; ++i) srcDst[i] = detail::Times(srcDst[i], src[i]);
    return StsNoErr;
}

// type_identity_t keeps value out of the deduction: T comes from srcDst alone, and a literal such
// as 2 converts to the array's element type.
template <Element T>
Status MulC(std::type_identity_t<T> value, T* srcDst, int len) {
    if (AnyNull(srcDst)) return StsNullPtrErr;
    if (len < 0) return StsSizeErr;
    for (int i = 0; i < len; ++i) srcDst[i] = detail::Times(srcDst[i], value);
    return StsNoErr;
}

template <Element T>
Status Set(std::type_identity_t<T> value, T* dst, int len) {
    if (AnyNull(dst)) return StsNullPtrErr;
    if (len < 0) return StsSizeErr;
    for (int i = 0; i < len; ++i) dst[i] = value;
    return StsNoErr;
}

template <Element T>
Status Zero(T* dst, int len) {
    if (AnyNull(dst)) return StsNullPtrErr;
    if (len < 0) return StsSizeErr;
    // All-zero bytes are +0.0 in IEEE formats, so a byte fill serves real and complex elements
    // alike. The cast to size_t comes before the product is formed, so the byte count is not
    // limited to the range of int.
    if (len > 0) std::memset(static_cast<void*>(dst), 0, sizeof(T) * static_cast<std::size_t>(len));
    return StsNoErr;
}

template <Element T>
Status Move(const T* src, T* dst, int len) {
    if (AnyNull(src, dst)) return StsNullPtrErr;
    if (len < 0) return StsSizeErr;
    // memmove allows src and dst to overlap in either direction, which Copy does not.
    if (len > 0) std::memmove(static_cast<void*>(dst), src, sizeof(T) * static_cast<std::size_t>(len));
    return StsNoErr;
}

template <Element T>
Status Copy(const T* src, T* dst, int len) {
    if (AnyNull(src, dst)) return StsNullPtrErr;
    if (len < 0) return StsSizeErr;
    // memcpy requires arrays that do not overlap; shifting data within one array needs Move.
    if (len > 0) std::memcpy(static_cast<void*>(dst), src, sizeof(T) * static_cast<std::size_t>(len));
    return StsNoErr;
}

template <Element T>
Status Sum(const T* src, int len, T* sum) {
    if (AnyNull(src, sum)) return StsNullPtrErr;
    if (len < 0) return StsSizeErr;
    // Four partial sums in double of the values times Scale, combined in a fixed order
    // (real and imaginary parts side by side).
    const auto sums = [&](double Scale, double& Re, double& Im) {
        double re[4] = {0, 0, 0, 0}, im[4] = {0, 0, 0, 0};
        const auto add = [&](int i, int k) {
            if constexpr (IsComplex<T>) {
                re[k] += src[i].Re * Scale;
                im[k] += src[i].Im * Scale;
            } else {
                re[k] += src[i] * Scale;
            }
        };
        int i = 0;
        for (; i + 4 <= len; i += 4)
            for (int k = 0; k < 4; ++k) add(i + k, k);
        // The up to three leftover elements go to lane 0. For len 6, lane 0 holds elements 0, 4
        // and 5, and lanes 1 to 3 hold one element each.
        for (; i < len; ++i) add(i, 0);
        Re = (re[0] + re[1]) + (re[2] + re[3]);
        Im = (im[0] + im[1]) + (im[2] + im[3]);
    };
    double r, m;
    sums(1.0, r, m);
    // A part whose partial sums left the double range (INF, or NaN from lanes that
    // overflowed with opposite signs) is taken again over values scaled by 2^-32 (exactly):
    // finite wherever the true sum is. INF and NaN among the values give what the plain
    // sum gives.
    if (!std::isfinite(r) || !std::isfinite(m)) {
        double rs, ms;
        // An int length is below 2^31, so a sum of finite values scaled by 2^-32 stays under about
        // half the double range, whatever the order. The lanes 1e308, 1e308, -1e308, -1e308 first
        // give INF - INF = NaN; scaled, they cancel to 0.
        sums(0x1p-32, rs, ms);
        // Only the part that failed is replaced; a finite part keeps its unscaled result. For real
        // data m is 0 and never triggers the second pass.
        if (!std::isfinite(r)) r = std::ldexp(rs, 32);
        if (!std::isfinite(m)) m = std::ldexp(ms, 32);
    }
    if constexpr (IsComplex<T>)
        *sum = TCplx(static_cast<TSample>(r), static_cast<TSample>(m));
    else
        *sum = static_cast<T>(r);
    return StsNoErr;
}

template <RealElement T>
Status Max(const T* src, int len, T* max) {
    if (AnyNull(src, max)) return StsNullPtrErr;
    // An empty array has no largest element, so unlike the sums this refuses len 0.
    if (len < 1) return StsSizeErr;
    T m = src[0];
    bool nan = false;
    for (int i = 0; i < len; ++i) {
        const T x = src[i];
        // x != x holds only for NaN. The flag is needed because comparisons with NaN are false: 3,
        // NaN, 5 would otherwise leave m at 5 and hide the NaN.
        nan |= (x != x);
        m = x > m ? x : m;
    }
    *max = nan ? std::numeric_limits<T>::quiet_NaN() : m;
    return StsNoErr;
}

template <RealElement T>
Status DotProd(const T* a, const T* b, int len, T* dp) {
    if (AnyNull(a, b, dp)) return StsNullPtrErr;
    if (len < 0) return StsSizeErr;
    double s[4] = {0, 0, 0, 0};
    int i = 0;
    // Widening one factor makes the whole product double, so products of floats are exact before
    // they are added.
    for (; i + 4 <= len; i += 4)
        for (int k = 0; k < 4; ++k) s[k] += static_cast<double>(a[i + k]) * b[i + k];
    for (; i < len; ++i) s[0] += static_cast<double>(a[i]) * b[i];
    double r = (s[0] + s[1]) + (s[2] + s[3]);
    // Only the double version needs the second pass: a product of two finite floats is below
    // 2^256, and fewer than 2^31 of them cannot leave the double range.
    if constexpr (sizeof(T) == sizeof(double)) {
        // Products or partial sums beyond the range (INF, or NaN from ones that overflowed
        // with opposite signs): summed again in long double, whose exponent range holds
        // every product of two doubles; INF and NaN among the values give what they gave.
        if (!std::isfinite(r)) {
            long double t = 0;
            for (int k = 0; k < len; ++k) t += static_cast<long double>(a[k]) * b[k];
            r = static_cast<double>(t);
        }
    }
    *dp = static_cast<T>(r);
    return StsNoErr;
}

// Real times complex needs just two products per element, one for each part. Two lanes are kept
// per part, and an odd last element joins lane 0.
Status DotProd(const TSample* a, const TCplx* b, int len, TCplx* dp) {
    if (AnyNull(a, b, dp)) return StsNullPtrErr;
    if (len < 0) return StsSizeErr;
    double re[2] = {0, 0}, im[2] = {0, 0};
    int i = 0;
    for (; i + 2 <= len; i += 2)
        for (int k = 0; k < 2; ++k) {
            re[k] += static_cast<double>(a[i + k]) * b[i + k].Re;
            im[k] += static_cast<double>(a[i + k]) * b[i + k].Im;
        }
    for (; i < len; ++i) {
        re[0] += static_cast<double>(a[i]) * b[i].Re;
        im[0] += static_cast<double>(a[i]) * b[i].Im;
    }
    *dp = TCplx(static_cast<TSample>(re[0] + re[1]), static_cast<TSample>(im[0] + im[1]));
    return StsNoErr;
}

Status Conj(TCplx* srcDst, int len) {
    if (AnyNull(srcDst)) return StsNullPtrErr;
    if (len < 0) return StsSizeErr;
    for (int i = 0; i < len; ++i) srcDst[i].Im = -srcDst[i].Im;
    return StsNoErr;
}

// Reverses the order and negates the imaginary parts: (1, 2), (3, 4) becomes (3, -4), (1, -2). dst
// must not overlap src, because early writes would destroy elements that are read later.
Status ConjFlip(const TCplx* src, TCplx* dst, int len) {
    if (AnyNull(src, dst)) return StsNullPtrErr;
    if (len < 0) return StsSizeErr;
    for (int i = 0; i < len; ++i) dst[i] = TCplx(src[len - 1 - i].Re, -src[len - 1 - i].Im);
    return StsNoErr;
}

Status RealToCplx(const TSample* re, const TSample* im, TCplx* dst, int len) {
    // Either part may be null and then counts as zeros, but not both.
    if (AnyNull(dst) || (re == nullptr && im == nullptr)) return StsNullPtrErr;
    if (len < 0) return StsSizeErr;
    for (int i = 0; i < len; ++i) dst[i] = TCplx(re ? re[i] : TSample(0), im ? im[i] : TSample(0));
    return StsNoErr;
}

// Spreads the elements factor apart, each at offset *phase in its group of zeros: a, b with factor
// 3 and phase 1 gives 0, a, 0, 0, b, 0. dst must hold srcLen * factor elements; *phase is read but
// not changed.
template <Element T>
Status SampleUp(const T* src, int srcLen, T* dst, int* dstLen, int factor, int* phase) {
    if (AnyNull(src, dst, dstLen, phase)) return StsNullPtrErr;
    if (srcLen < 0) return StsSizeErr;
    if (factor < 1) return StsBadArgErr;
    if (*phase < 0 || *phase >= factor) return StsRangeErr;
    // Formed in 64 bits because two valid ints can exceed int, as 50000 * 50000 does; such a
    // length could not be returned through dstLen.
    const long long n = static_cast<long long>(srcLen) * factor;
    if (n > std::numeric_limits<int>::max()) return StsSizeErr;
    const int p = *phase;
    for (int k = 0; k < srcLen; ++k) {
        T* out = dst + static_cast<long long>(k) * factor;
        for (int j = 0; j < factor; ++j) out[j] = detail::ZeroOf<T>();
        out[p] = src[k];
    }
    *dstLen = static_cast<int>(n);
    return StsNoErr;
}

template <RealElement T>
Status Pow(const T* a, const T* b, T* dst, int len) {
    if (AnyNull(a, b, dst)) return StsNullPtrErr;
    if (len < 0) return StsSizeErr;
    // A true result from the wide routine means dst is complete; otherwise the scalar loop below
    // computes every element.
    if (len == 0 || wide_math::Pow(a, b, dst, len)) return StsNoErr;
    for (int i = 0; i < len; ++i) dst[i] = std::pow(a[i], b[i]);
    return StsNoErr;
}

// Max, the real DotProd and Pow are absent from this list because they accept real elements only;
// the second macro instantiates them without TCplx.
#define WAVEMIRE_STEPS(T)                                                  \
    template Status Add<T>(const T*, T*, int);                             \
    template Status Mul<T>(const T*, T*, int);                             \
    template Status MulC<T>(T, T*, int);                                   \
    template Status Set<T>(T, T*, int);                                    \
    template Status Zero<T>(T*, int);                                      \
    template Status Move<T>(const T*, T*, int);                            \
    template Status Copy<T>(const T*, T*, int);                            \
    template Status Sum<T>(const T*, int, T*);                             \
    template Status SampleUp<T>(const T*, int, T*, int*, int, int*);
WAVEMIRE_STEPS(double)
WAVEMIRE_STEPS(float)
WAVEMIRE_STEPS(TCplx)
#undef WAVEMIRE_STEPS

#define WAVEMIRE_REAL_STEPS(T)                                  \
    template Status Max<T>(const T*, int, T*);                  \
    template Status DotProd<T>(const T*, const T*, int, T*);    \
    template Status Pow<T>(const T*, const T*, T*, int);
WAVEMIRE_REAL_STEPS(double)
WAVEMIRE_REAL_STEPS(float)
#undef WAVEMIRE_REAL_STEPS

}  // namespace kernels
