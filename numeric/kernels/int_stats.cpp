/*
 * Reduces integer arrays to extremes, positions and sums, and also sorts them, fills ramps and
 * runs a sliding median. Results go out through pointers, and the return value is a status that
 * callers test as a condition, so anything but StsNoErr ends a chained call early. The indexed and
 * combined extremes are built from the simpler ones and pass over the source several times.
 * Extremes need at least one element, while the other operations accept length 0. No state is kept
 * between calls.
 */
#include "numeric/kernels/int_stats.h"

#include <algorithm>
#include <functional>
#include <new>
#include <vector>

#include "numeric/kernels/detail/sorted_window.h"
#include "numeric/kernels/wide_loops.h"
#include "platform/float_int.h"

namespace kernels {

namespace {

// Length 0 is an error here because an empty array has no extreme.
Status CheckReduction(const void* src, int len) {
    if (src == nullptr) return StsNullPtrErr;
    if (len <= 0) return StsSizeErr;
    return StsNoErr;
}

// v · 2^-scale rounded to nearest (halves to even) and saturated to 32 bits; |v| < 2^62.
int32_t ScaleSum(int64_t v, int scale) {
    if (scale > 0) {
        // With |v| < 2^62 the scaled value is below one half from scale 63 on, so it rounds to 0;
        // returning early also keeps the shifts below within 64 bits.
        if (scale > 62) return 0;
        // One less than half the divisor, so an exact tie rounds up only when the parity bit added
        // below is 1, that is, when the floor quotient is odd. With scale 1, 5 gives (5 + 0 + 0)
        // >> 1 = 2 and 7 gives (7 + 0 + 1) >> 1 = 4.
        const int64_t half = (int64_t(1) << (scale - 1)) - 1;
        v = (v + half + ((v >> scale) & 1)) >> scale;
    } else if (scale < 0) {
        // A factor of 2^32 already saturates any non-zero value, so larger ones are cut to it.
        // This also avoids negating the lowest int.
        const int k = scale < -32 ? 32 : -scale;
        // Clamping before multiplying keeps the product within 64 bits: at worst -2^31 · 2^32 =
        // -2^63. It cannot change the result, since a value outside 32 bits saturates anyway.
        v = std::clamp<int64_t>(v, INT32_MIN, INT32_MAX) * (int64_t(1) << k);
    }
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

// ---- Extremes --------------------------------------------------------------------

namespace {

// The first element folded with every later one by `pick` (std::max or std::min).
template <class T, class Pick>
Status Extreme(const T* src, int len, T* out, const Pick& pick) {
    if (Status s = CheckReduction(src, len)) return s;
    if (out == nullptr) return StsNullPtrErr;
    // Reading src[0] relies on the length check above; the loop then starts at element 1.
    T m = src[0];
    wide::RunWide([&] {
        T x = m;
        const T* p = src;
        const int n = len;
        for (int i = 1; i < n; ++i) x = pick(x, p[i]);
        m = x;
    });
    *out = m;
    return StsNoErr;
}

}  // namespace

template <IntElement T>
Status Max(const T* src, int len, T* max) {
    return Extreme(src, len, max, [](T a, T b) { return std::max(a, b); });
}

template <IntElement T>
Status Min(const T* src, int len, T* min) {
    return Extreme(src, len, min, [](T a, T b) { return std::min(a, b); });
}

template <IntElement T>
Status MaxIndx(const T* src, int len, T* max, int* index) {
    // *max is stored before index is tested, so a null index returns an error with the maximum
    // already written.
    if (Status s = Max(src, len, max)) return s;
    if (index == nullptr) return StsNullPtrErr;
    *index = static_cast<int>(std::find(src, src + len, *max) - src);
    return StsNoErr;
}

template <IntElement T>
Status MinIndx(const T* src, int len, T* min, int* index) {
    // Equal minima give the lowest position, as the search runs from the front: {4, 1, 1} gives
    // index 1.
    if (Status s = Min(src, len, min)) return s;
    if (index == nullptr) return StsNullPtrErr;
    *index = static_cast<int>(std::find(src, src + len, *min) - src);
    return StsNoErr;
}

template <IntElement T>
Status MinMax(const T* src, int len, T* min, T* max) {
    // The minimum is already stored if the second pass then fails on a null max.
    if (Status s = Min(src, len, min)) return s;
    return Max(src, len, max);
}

template <IntElement T>
Status MinMaxIndx(const T* src, int len, T* min, int* minIndex, T* max, int* maxIndex) {
    if (Status s = MinIndx(src, len, min, minIndex)) return s;
    return MaxIndx(src, len, max, maxIndex);
}

// ---- Sums --------------------------------------------------------------------------

namespace {

// The plain sum of src[0..len) in an accumulator of type Acc, stored through `finish`.
template <class Acc, class T, class Finish>
Status WideSum(const T* src, int len, int32_t* sum, const Finish& finish) {
    if (src == nullptr || sum == nullptr) return StsNullPtrErr;
    if (len < 0) return StsSizeErr;
    // For 64-bit accumulators, fewer than 2^31 elements of magnitude at most 2^31 stay below 2^62
    // in total, which is the bound ScaleSum needs. Length 0 stores the finished value of 0.
    Acc s = 0;
    wide::RunWide([&] {
        auto x = s;
        const auto* p = src;
        const int n = len;
        for (int i = 0; i < n; ++i) x += p[i];
        s = x;
    });
    *sum = finish(s);
    return StsNoErr;
}

}  // namespace

Status Sum(const int32_t* src, int len, int32_t* sum, int scale) {
    return WideSum<int64_t>(src, len, sum, [scale](int64_t s) { return ScaleSum(s, scale); });
}

Status Sum(const int16_t* src, int len, int32_t* sum, int scale) {
    return WideSum<int64_t>(src, len, sum, [scale](int64_t s) { return ScaleSum(s, scale); });
}

// Neither scaled nor saturated: the total is kept modulo 2^32 and its bits are stored as signed.
// It is exact while it does not exceed INT32_MAX, which holds for up to 8421504 elements of 255.
Status Sum(const uint8_t* src, int len, int32_t* sum) {
    return WideSum<uint32_t>(src, len, sum, [](uint32_t s) { return static_cast<int32_t>(s); });
}

// ---- Sorting -----------------------------------------------------------------------

namespace {

// Reorders srcDst and fills index with the zero-based positions the elements came from. Descending
// {5, 2, 5} becomes {5, 5, 2} with index {0, 2, 1}. `before` must be a strict order, false for
// equal values, or the tie-break on position fails.
template <class T, class Before>
Status SortIndexed(T* srcDst, int32_t* index, int len, const Before& before) {
    if (srcDst == nullptr || index == nullptr) return StsNullPtrErr;
    if (len < 0) return StsSizeErr;
    try {
        // Sorting (value, position) pairs by value and then by position keeps equal
        // elements in their order.
        std::vector<std::pair<T, int32_t>> pairs(static_cast<size_t>(len));
        // Everything is copied before srcDst is overwritten, and a failed allocation leaves both
        // arrays unchanged.
        for (int i = 0; i < len; ++i) pairs[i] = {srcDst[i], i};
        std::sort(pairs.begin(), pairs.end(), [&](const auto& a, const auto& b) {
            return before(a.first, b.first) || (a.first == b.first && a.second < b.second);
        });
        for (int i = 0; i < len; ++i) {
            srcDst[i] = pairs[i].first;
            index[i] = pairs[i].second;
        }
    } catch (const std::bad_alloc&) {
        return StsMemAllocErr;
    }
    return StsNoErr;
}

}  // namespace

template <IntElement T>
Status SortAscend(T* srcDst, int len) {
    if (srcDst == nullptr) return StsNullPtrErr;
    if (len < 0) return StsSizeErr;
    // Equal integers are indistinguishable, so an unstable sort is enough when no positions are
    // reported.
    std::sort(srcDst, srcDst + len);
    return StsNoErr;
}

template <IntElement T>
Status SortDescend(T* srcDst, int len) {
    if (srcDst == nullptr) return StsNullPtrErr;
    if (len < 0) return StsSizeErr;
    std::sort(srcDst, srcDst + len, [](T a, T b) { return a > b; });
    return StsNoErr;
}

template <IntElement T>
Status SortIndexAscend(T* srcDst, int32_t* index, int len) {
    return SortIndexed(srcDst, index, len, [](T a, T b) { return a < b; });
}

template <IntElement T>
Status SortIndexDescend(T* srcDst, int32_t* index, int len) {
    return SortIndexed(srcDst, index, len, [](T a, T b) { return a > b; });
}

// ---- Ramp --------------------------------------------------------------------------

template <IntElement T>
Status VectorSlope(T* dst, int len, double offset, double slope) {
    if (dst == nullptr) return StsNullPtrErr;
    if (len < 0) return StsSizeErr;
    // Computing each value from i, not by repeated addition, keeps rounding errors from
    // accumulating along the ramp.
    for (int i = 0; i < len; ++i) dst[i] = FloatToIntSaturate<T>(offset + double(i) * slope, TIntRounding::Round);
    return StsNoErr;
}

// ---- Median filter -----------------------------------------------------------------

template <IntElement T>
Status FilterMedianCentred(const T* src, T* dst, int len, int maskSize) {
    if (src == nullptr || dst == nullptr) return StsNullPtrErr;
    if (len < 0) return StsSizeErr;
    if (maskSize < 1) return StsMaskSizeErr;
    Status result = StsNoErr;
    // An even mask has no middle element, so it is reduced by one and the result carries a
    // warning, even for length 0: a mask of 4 filters as 3.
    if (maskSize % 2 == 0) {
        --maskSize;
        result = StsEvenMedianMaskSize;
    }
    // Must precede the code below, where last would be -1 and the edge clamp would read outside
    // src.
    if (len == 0) return result;
    const int h = maskSize / 2;
    const int last = len - 1;
    // Positions beyond either end repeat the edge sample. The index is 64-bit because n + h + 1
    // can exceed the int range for long inputs and masks.
    auto at = [&](int64_t k) { return src[k < 0 ? 0 : k > last ? last : k]; };
    try {
        // The window in arrival order (oldest at head) keeps the original samples, so
        // that src == dst works: every sample is read before its position is written.
        std::vector<T> ring(static_cast<size_t>(maskSize));
        // The first window is centred on element 0. For {9, 1, 5} and mask 3 the ring starts as
        // {9, 9, 1}, sorted {1, 9, 9}, giving 9; then 9 leaves and 5 enters, giving 5.
        for (int k = 0; k < maskSize; ++k) ring[k] = at(int64_t(k) - h);
        std::vector<T> sorted(ring);
        std::sort(sorted.begin(), sorted.end());
        int head = 0;
        for (int n = 0;; ++n) {
            dst[n] = sorted[h];
            // Leaving before the slide means n < last below, so the sample read next lies after n
            // and is still unwritten when src == dst, even when clamped to the last one.
            if (n == last) break;
            // Slide: the oldest sample leaves, src[n + h + 1] (or the last) enters.
            const T out = ring[head];
            const T in = at(int64_t(n) + h + 1);
            ring[head] = in;
            head = head + 1 == maskSize ? 0 : head + 1;
            // sorted must hold the same values as ring, so the value removed here is the one just
            // taken out of the ring.
            ReplaceInSorted(sorted.data(), maskSize, out, in, std::less<T>());
        }
    } catch (const std::bad_alloc&) {
        return StsMemAllocErr;
    }
    return result;
}

// The templates are defined in a source file, so other translation units can link only to the
// instantiations listed here; a new template needs its own line. The Sum overloads are ordinary
// functions and need none.
#define WAVEMIRE_INT_STATS(T)                                                  \
    template Status Max<T>(const T*, int, T*);                                 \
    template Status Min<T>(const T*, int, T*);                                 \
    template Status MaxIndx<T>(const T*, int, T*, int*);                       \
    template Status MinIndx<T>(const T*, int, T*, int*);                       \
    template Status MinMax<T>(const T*, int, T*, T*);                          \
    template Status MinMaxIndx<T>(const T*, int, T*, int*, T*, int*);          \
    template Status SortAscend<T>(T*, int);                                    \
    template Status SortDescend<T>(T*, int);                                   \
    template Status SortIndexAscend<T>(T*, int32_t*, int);                     \
    template Status SortIndexDescend<T>(T*, int32_t*, int);                    \
    template Status VectorSlope<T>(T*, int, double, double);                   \
    template Status FilterMedianCentred<T>(const T*, T*, int, int);
WAVEMIRE_INT_STATS(int32_t)
WAVEMIRE_INT_STATS(int16_t)
WAVEMIRE_INT_STATS(uint8_t)
#undef WAVEMIRE_INT_STATS

}  // namespace kernels
