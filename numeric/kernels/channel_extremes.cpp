#include "numeric/kernels/channel_extremes.h"

#include <cstddef>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace kernels {
namespace {

// Whether extremes reached with Check, the sum of x - x over the values (0 until a NaN
// or an infinity passes), may differ from what MinMax gives.
template <class T>
bool Unsure(T Lo, T Hi, T Check) {
    return !(Check == 0 && Hi != 0 && Lo != 0);
}

// One value at a time, a channel after the other: no state beyond a few registers, which
// suits the short columns the kernel is called for.
template <class T>
unsigned ScalarPass(const T* src, int frames, int channels, T* min, T* max) {
    unsigned unsure = 0;
    for (int ch = 0; ch < channels; ++ch) {
        const T* p = src + ch;
        T lo = p[0], hi = p[0], check = 0;
        for (int f = 0; f < frames; ++f, p += channels) {
            const T x = *p;
            lo = x < lo ? x : lo;
            hi = x > hi ? x : hi;
            check += x - x;
        }
        min[ch] = lo;
        max[ch] = hi;
        if (Unsure(lo, hi, check)) unsure |= 1u << ch;
    }
    return unsure;
}

#ifdef __SSE2__
// 16-byte vectors. The minimum instruction answers its second operand unless the first
// is below it, which is the reduction's own x < lo ? x : lo (likewise the maximum).
// Written as a plain loop over the lanes, the same pass took 2.5 times as long on columns
// of 20 frames (the compiler keeps the lanes in memory or takes them one at a time),
// hence the intrinsics; other processors take the values one at a time.
template <class T>
struct TVector;
template <>
struct TVector<double> {
    using V = __m128d;
    static constexpr int Count = 2;
    static V Load(const double* p) { return _mm_loadu_pd(p); }
    static V Min(V x, V l) { return _mm_min_pd(x, l); }
    static V Max(V x, V h) { return _mm_max_pd(x, h); }
    static V Check(V c, V x) { return _mm_add_pd(c, _mm_sub_pd(x, x)); }
    static V Zero() { return _mm_setzero_pd(); }
    static void Store(double* p, V v) { _mm_storeu_pd(p, v); }
};
template <>
struct TVector<float> {
    using V = __m128;
    static constexpr int Count = 4;
    static V Load(const float* p) { return _mm_loadu_ps(p); }
    static V Min(V x, V l) { return _mm_min_ps(x, l); }
    static V Max(V x, V h) { return _mm_max_ps(x, h); }
    static V Check(V c, V x) { return _mm_add_ps(c, _mm_sub_ps(x, x)); }
    static V Zero() { return _mm_setzero_ps(); }
    static void Store(float* p, V v) { _mm_storeu_ps(p, v); }
};

template <class T>
constexpr int VectorValues = TVector<T>::Count;

// The vector form for C channels (C divides the lanes), C known to the compiler so that
// the lanes' channels and the frames' ends cost no division.
template <class T, int C>
unsigned VectorPass(const T* src, int frames, T* min, T* max) {
    using L = TVector<T>;
    constexpr int N = L::Count;
    static_assert(N % C == 0);
    T lo[C], hi[C], check[C];
    for (int k = 0; k < C; ++k) {
        lo[k] = hi[k] = src[k];
        check[k] = 0;
    }
    const ptrdiff_t values = ptrdiff_t(frames) * C;
    ptrdiff_t i = 0;
    if (values >= 2 * N) {
        // Two vectors a step; lane k holds channel k mod C.
        typename L::V l0 = L::Load(src), l1 = L::Load(src + N);
        typename L::V h0 = l0, h1 = l1, c0 = L::Check(L::Zero(), l0), c1 = L::Check(L::Zero(), l1);
        for (i = 2 * N; i + 2 * N <= values; i += 2 * N) {
            const typename L::V x0 = L::Load(src + i), x1 = L::Load(src + i + N);
            l0 = L::Min(x0, l0);
            h0 = L::Max(x0, h0);
            c0 = L::Check(c0, x0);
            l1 = L::Min(x1, l1);
            h1 = L::Max(x1, h1);
            c1 = L::Check(c1, x1);
        }
        alignas(16) T l[2][N], h[2][N], c[2][N];
        L::Store(l[0], l0), L::Store(l[1], l1);
        L::Store(h[0], h0), L::Store(h[1], h1);
        L::Store(c[0], c0), L::Store(c[1], c1);
        for (int v = 0; v < 2; ++v)
            for (int k = 0; k < N; ++k) {
                const int ch = k % C;
                lo[ch] = l[v][k] < lo[ch] ? l[v][k] : lo[ch];
                hi[ch] = h[v][k] > hi[ch] ? h[v][k] : hi[ch];
                check[ch] += c[v][k];
            }
    }
    // The frames the steps leave, one value at a time.
    for (; i < values; ++i) {
        const int ch = int(i % C);
        const T x = src[i];
        lo[ch] = x < lo[ch] ? x : lo[ch];
        hi[ch] = x > hi[ch] ? x : hi[ch];
        check[ch] += x - x;
    }
    unsigned unsure = 0;
    for (int ch = 0; ch < C; ++ch) {
        min[ch] = lo[ch];
        max[ch] = hi[ch];
        if (Unsure(lo[ch], hi[ch], check[ch])) unsure |= 1u << ch;
    }
    return unsure;
}

// The vector form for channels channels, where it takes them; false otherwise.
template <class T>
bool VectorPass(const T* src, int frames, int channels, T* min, T* max, unsigned* unsure) {
    switch (channels) {
        case 1: *unsure = VectorPass<T, 1>(src, frames, min, max); return true;
        case 2: *unsure = VectorPass<T, 2>(src, frames, min, max); return true;
        case 4:
            if constexpr (VectorValues<T> % 4 == 0) {
                *unsure = VectorPass<T, 4>(src, frames, min, max);
                return true;
            }
            return false;
        default: return false;
    }
}
#endif

}  // namespace

template <RealElement T>
bool MinMaxChannelsVectorised(int channels) {
#ifdef __SSE2__
    // The lanes are a power of two: their divisors are the powers of two up to them.
    return channels >= 1 && channels <= VectorValues<T> && (channels & (channels - 1)) == 0;
#else
    (void)channels;
    return false;
#endif
}

template <RealElement T>
Status MinMaxChannels(const T* src, int frames, int channels, T* min, T* max, unsigned* unsure) {
    if (AnyNull(src, min, max, unsure)) return StsNullPtrErr;
    if (frames < 1 || channels < 1 || channels > MinMaxChannelsLimit) return StsSizeErr;
#ifdef __SSE2__
    if (VectorPass(src, frames, channels, min, max, unsure)) return StsNoErr;
#endif
    *unsure = ScalarPass(src, frames, channels, min, max);
    return StsNoErr;
}

template Status MinMaxChannels<double>(const double*, int, int, double*, double*, unsigned*);
template Status MinMaxChannels<float>(const float*, int, int, float*, float*, unsigned*);
template bool MinMaxChannelsVectorised<double>(int);
template bool MinMaxChannelsVectorised<float>(int);

}  // namespace kernels
