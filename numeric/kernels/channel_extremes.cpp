#include "numeric/kernels/channel_extremes.h"

#include <cstddef>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace kernels {
namespace {

// The per-channel state of a pass over at most Size channels: the extremes so far, and
// the sum of x - x, which stays 0 until a NaN or an infinity passes. Sized to the pass:
// the compiler fills a large one with string instructions, which cost more than the
// whole pass over a short column.
template <class T, int Size>
struct TChannelRange {
    T Lo[Size], Hi[Size], Check[Size];

    void Take(int Channel, T X) {
        Lo[Channel] = X < Lo[Channel] ? X : Lo[Channel];
        Hi[Channel] = X > Hi[Channel] ? X : Hi[Channel];
        Check[Channel] += X - X;
    }
};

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

// Takes the values of src in steps of two vectors, lane j holding channel j mod channels
// (channels divides the lanes); answers how many values it took, a whole number of frames.
template <class T>
ptrdiff_t VectorPass(const T* src, ptrdiff_t values, int channels, TChannelRange<T, TVector<T>::Count>& r) {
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
    for (int v = 0; v < 2; ++v)
        for (int k = 0; k < N; ++k) {
            const int ch = k % channels;
            r.Lo[ch] = l[v][k] < r.Lo[ch] ? l[v][k] : r.Lo[ch];
            r.Hi[ch] = h[v][k] > r.Hi[ch] ? h[v][k] : r.Hi[ch];
            r.Check[ch] += c[v][k];
        }
    return i;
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

// The pass over channels channels (at most Size), the vector form first where it takes them.
template <int Size, class T>
unsigned Reduce(const T* src, int frames, int channels, T* min, T* max) {
    TChannelRange<T, Size> r{};
    for (int k = 0; k < channels; ++k) {
        r.Lo[k] = r.Hi[k] = src[k];
        r.Check[k] = 0;
    }
    const ptrdiff_t values = ptrdiff_t(frames) * channels;
    ptrdiff_t i = 0;
#ifdef __SSE2__
    if constexpr (Size == TVector<T>::Count) i = VectorPass(src, values, channels, r);
#endif
    // The rest one value at a time; i stands at the start of a frame.
    for (int ch = 0; i < values; ++i) {
        r.Take(ch, src[i]);
        ch = ch + 1 == channels ? 0 : ch + 1;
    }
    unsigned unsure = 0;
    for (int ch = 0; ch < channels; ++ch) {
        min[ch] = r.Lo[ch];
        max[ch] = r.Hi[ch];
        if (!(r.Check[ch] == 0 && r.Hi[ch] != 0 && r.Lo[ch] != 0)) unsure |= 1u << ch;
    }
    return unsure;
}

template <RealElement T>
Status MinMaxChannels(const T* src, int frames, int channels, T* min, T* max, unsigned* unsure) {
    if (AnyNull(src, min, max, unsure)) return StsNullPtrErr;
    if (frames < 1 || channels < 1 || channels > MinMaxChannelsLimit) return StsSizeErr;
#ifdef __SSE2__
    if (MinMaxChannelsVectorised<T>(channels)) {
        *unsure = Reduce<TVector<T>::Count>(src, frames, channels, min, max);
        return StsNoErr;
    }
#endif
    *unsure = Reduce<MinMaxChannelsLimit>(src, frames, channels, min, max);
    return StsNoErr;
}

template Status MinMaxChannels<double>(const double*, int, int, double*, double*, unsigned*);
template Status MinMaxChannels<float>(const float*, int, int, float*, float*, unsigned*);
template bool MinMaxChannelsVectorised<double>(int);
template bool MinMaxChannelsVectorised<float>(int);

}  // namespace kernels
