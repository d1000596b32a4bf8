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

// The per-channel state of the vector form (as many channels as a vector has lanes, at
// most): the extremes so far and the check.
template <class T>
struct TChannelRange {
    T Lo[VectorValues<T>], Hi[VectorValues<T>], Check[VectorValues<T>];

    void Take(int Channel, T X) {
        Lo[Channel] = X < Lo[Channel] ? X : Lo[Channel];
        Hi[Channel] = X > Hi[Channel] ? X : Hi[Channel];
        Check[Channel] += X - X;
    }
};

// Takes the values of src in steps of two vectors, lane j holding channel j mod channels
// (channels divides the lanes); answers how many values it took, a whole number of frames.
template <class T>
ptrdiff_t VectorSteps(const T* src, ptrdiff_t values, int channels, TChannelRange<T>& r) {
    using L = TVector<T>;
    constexpr int N = L::Count;
    if (values < 2 * N) return 0;
    typename L::V l0 = L::Load(src), l1 = L::Load(src + N);
    typename L::V h0 = l0, h1 = l1, c0 = L::Check(L::Zero(), l0), c1 = L::Check(L::Zero(), l1);
    ptrdiff_t i = 2 * N;
    for (; i + 2 * N <= values; i += 2 * N) {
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
    // Lane k holds channel k mod channels (counted up, not divided: a division per lane
    // costs more than the rest of a short column).
    for (int v = 0; v < 2; ++v)
        for (int k = 0, ch = 0; k < N; ++k, ch = ch + 1 == channels ? 0 : ch + 1) {
            r.Lo[ch] = l[v][k] < r.Lo[ch] ? l[v][k] : r.Lo[ch];
            r.Hi[ch] = h[v][k] > r.Hi[ch] ? h[v][k] : r.Hi[ch];
            r.Check[ch] += c[v][k];
        }
    return i;
}

// The vector steps, then the frames they leave one value at a time.
template <class T>
unsigned VectorPass(const T* src, int frames, int channels, T* min, T* max) {
    TChannelRange<T> r{};
    for (int k = 0; k < channels; ++k) r.Lo[k] = r.Hi[k] = src[k];
    const ptrdiff_t values = ptrdiff_t(frames) * channels;
    ptrdiff_t i = VectorSteps(src, values, channels, r);
    for (int ch = 0; i < values; ++i) {
        r.Take(ch, src[i]);
        ch = ch + 1 == channels ? 0 : ch + 1;
    }
    unsigned unsure = 0;
    for (int ch = 0; ch < channels; ++ch) {
        min[ch] = r.Lo[ch];
        max[ch] = r.Hi[ch];
        if (Unsure(r.Lo[ch], r.Hi[ch], r.Check[ch])) unsure |= 1u << ch;
    }
    return unsure;
}
#endif

}  // namespace

template <RealElement T>
bool MinMaxChannelsVectorised(int channels) {
#ifdef __SSE2__
    return channels >= 1 && VectorValues<T> % channels == 0;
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
    if (MinMaxChannelsVectorised<T>(channels)) {
        *unsure = VectorPass(src, frames, channels, min, max);
        return StsNoErr;
    }
#endif
    *unsure = ScalarPass(src, frames, channels, min, max);
    return StsNoErr;
}

template Status MinMaxChannels<double>(const double*, int, int, double*, double*, unsigned*);
template Status MinMaxChannels<float>(const float*, int, int, float*, float*, unsigned*);
template bool MinMaxChannelsVectorised<double>(int);
template bool MinMaxChannelsVectorised<float>(int);

}  // namespace kernels
