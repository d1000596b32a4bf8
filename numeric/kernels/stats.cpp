#include "numeric/kernels/stats.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

#include "numeric/kernels/lapack/blas.h"
#include "numeric/kernels/wide_loops.h"

namespace kernels {
namespace {

// Interleaved accumulators per block, and the elements per block: the lanes let the
// compiler keep one vector register per group of lanes; the blocks bound the length of
// every running sum.
constexpr int Lanes = 8;
constexpr int Block = 2048;

inline double PairwiseLanes(const double (&a)[Lanes]) {
    return ((a[0] + a[1]) + (a[2] + a[3])) + ((a[4] + a[5]) + (a[6] + a[7]));
}

// Σ f(i) for i < n, in double.
template <class F>
inline double LaneSum(int n, const F& f) {
    double total = 0;
    for (int b = 0; b < n; b += Block) {
        const int e = std::min(n, b + Block);
        double acc[Lanes] = {};
        int i = b;
        for (; i + Lanes <= e; i += Lanes)
            for (int k = 0; k < Lanes; ++k) acc[k] += f(i + k);
        for (int k = 0; i < e; ++i, ++k) acc[k] += f(i);
        total += PairwiseLanes(acc);
    }
    return total;
}

// The sums of f(i) over the even and over the odd i < n (the real and the imaginary
// parts when i walks the interleaved values of complex data).
template <class F>
inline void LaneSumPair(int n, const F& f, double& even, double& odd) {
    even = 0;
    odd = 0;
    for (int b = 0; b < n; b += Block) {
        const int e = std::min(n, b + Block);
        double acc[Lanes] = {};
        int i = b;
        for (; i + Lanes <= e; i += Lanes)
            for (int k = 0; k < Lanes; ++k) acc[k] += f(i + k);
        // Blocks start at even positions, so lane k keeps the parity of k.
        for (int k = 0; i < e; ++i, ++k) acc[k] += f(i);
        even += (acc[0] + acc[2]) + (acc[4] + acc[6]);
        odd += (acc[1] + acc[3]) + (acc[5] + acc[7]);
    }
}

// Σ f(i) and Σ g(i) for i < n, in one pass.
template <class F, class G>
inline void LaneSum2(int n, const F& f, const G& g, double& sf, double& sg) {
    sf = 0;
    sg = 0;
    for (int b = 0; b < n; b += Block) {
        const int e = std::min(n, b + Block);
        double af[Lanes] = {}, ag[Lanes] = {};
        int i = b;
        for (; i + Lanes <= e; i += Lanes)
            for (int k = 0; k < Lanes; ++k) {
                af[k] += f(i + k);
                ag[k] += g(i + k);
            }
        for (int k = 0; i < e; ++i, ++k) {
            af[k] += f(i);
            ag[k] += g(i);
        }
        sf += PairwiseLanes(af);
        sg += PairwiseLanes(ag);
    }
}

// The largest f(i), i < n (n >= 1), in double; NaN when any f(i) is NaN.
template <class F>
inline double LaneMax(int n, const F& f) {
    double m[Lanes];
    for (int k = 0; k < Lanes; ++k) m[k] = f(0);
    int i = 0;
    for (; i + Lanes <= n; i += Lanes)
        for (int k = 0; k < Lanes; ++k) {
            const double x = f(i + k);
            m[k] = (x > m[k] || x != x) ? x : m[k];
        }
    for (int k = 0; i < n; ++i, ++k) {
        const double x = f(i);
        m[k] = (x > m[k] || x != x) ? x : m[k];
    }
    double r = m[0];
    for (int k = 1; k < Lanes; ++k) r = (m[k] > r || m[k] != m[k]) ? m[k] : r;
    return r;
}

// ---- Extremes ---------------------------------------------------------------------

// 32-byte vectors of T (GCC's vector extension): one AVX register in the wide copy of a
// loop, two SSE registers in the baseline copy. The compiler does not vectorise
// comparisons-and-selects as reductions by itself without relaxed maths.
template <class T>
struct Simd {
    typedef T V __attribute__((vector_size(32)));
    static constexpr int W = static_cast<int>(32 / sizeof(T));
};

// lo, hi := the smallest and the largest of src[b .. e) (e > b); both NaN when the
// stretch holds a NaN. A check lane adds up x - x, which stays 0 unless a NaN or an
// infinity passed; only then the stretch is searched for a NaN.
template <class T>
inline void StretchRange(const T* src, int b, int e, T& lo, T& hi) {
    using V = typename Simd<T>::V;
    constexpr int W = Simd<T>::W;
    T l = src[b], h = src[b], check = 0;
    int i = b;
    if (e - b >= 2 * W) {
        V l0 = {}, c0 = {}, c1 = {};
        for (int k = 0; k < W; ++k) l0[k] = src[b];
        V h0 = l0, l1 = l0, h1 = l0;
        for (; i + 2 * W <= e; i += 2 * W) {
            V x0, x1;
            std::memcpy(&x0, src + i, sizeof(V));
            std::memcpy(&x1, src + i + W, sizeof(V));
            l0 = x0 < l0 ? x0 : l0;
            h0 = x0 > h0 ? x0 : h0;
            c0 += x0 - x0;
            l1 = x1 < l1 ? x1 : l1;
            h1 = x1 > h1 ? x1 : h1;
            c1 += x1 - x1;
        }
        for (int k = 0; k < W; ++k) {
            l = l0[k] < l ? l0[k] : l;
            l = l1[k] < l ? l1[k] : l;
            h = h0[k] > h ? h0[k] : h;
            h = h1[k] > h ? h1[k] : h;
            check += c0[k] + c1[k];
        }
    }
    for (; i < e; ++i) {
        const T x = src[i];
        l = x < l ? x : l;
        h = x > h ? x : h;
        check += x - x;
    }
    if (check != check) {
        for (int j = b; j < e; ++j)
            if (src[j] != src[j]) {
                lo = hi = src[j];
                return;
            }
    }
    lo = l;
    hi = h;
}

// The first position in [b, e) that holds v (a NaN v: the first NaN).
template <class T>
inline int FirstOf(const T* src, int b, int e, T v) {
    if (v != v) {
        for (int i = b; i < e; ++i)
            if (src[i] != src[i]) return i;
    } else {
        for (int i = b; i < e; ++i)
            if (src[i] == v) return i;
    }
    return b;
}

// Both extremes and their first positions, one block at a time: a block is searched
// only when it improves on the best so far, so the data are read from memory once.
template <class T>
void RangeIndexes(const T* src, int len, T& lo, int& loIndex, T& hi, int& hiIndex) {
    constexpr int Stretch = 2048;
    lo = hi = src[0];
    loIndex = hiIndex = 0;
    for (int b = 0; b < len; b += Stretch) {
        const int e = std::min(len, b + Stretch);
        T l, h;
        StretchRange(src, b, e, l, h);
        if (l != l) {
            loIndex = hiIndex = FirstOf(src, b, e, l);
            lo = hi = l;
            return;
        }
        if (l < lo) {
            loIndex = FirstOf(src, b, e, l);
            lo = src[loIndex];
        }
        if (h > hi) {
            hiIndex = FirstOf(src, b, e, h);
            hi = src[hiIndex];
        }
    }
}

// ---- Norms ------------------------------------------------------------------------

// The double-precision results that the squares of the values may have spoiled: beyond
// these the norm is recomputed with scaled values.
constexpr double SquaresSafeBig = 1e145;
constexpr double SquaresSafeSmall = 1e-140;

inline bool SquaresUnsafe(double r) { return !(r <= SquaresSafeBig) || r < SquaresSafeSmall; }

// Whether a standard deviation r of values like v needs the scaled pass. A deviation of 0
// among values of magnitude 2^-400 or more is exact: two different such values lie at
// least 2^-454 apart, whose square does not underflow.
inline bool DeviationUnsafe(double r, double v) {
    return SquaresUnsafe(r) && (r != 0 || !(std::fabs(v) >= 0x1p-400));
}

// The binary exponent of the largest |f(i)|, i < n; 0 when that is 0, infinite or NaN.
// Scaling by 2^-exponent (exact, ldexp) brings every value below 2 in magnitude without
// the reciprocal of a subnormal largest value overflowing.
template <class F>
int LargestExponent(int n, const F& f) {
    const double big = LaneMax(n, [&](int i) { return std::fabs(f(i)); });
    return big > 0 && !std::isinf(big) ? std::ilogb(big) : 0;
}

// Σ (f(i)·2^-e)² for i < n.
template <class F>
double ScaledSquares(int n, int e, const F& f) {
    return LaneSum(n, [&](int i) {
        const double x = std::ldexp(f(i), -e);
        return x * x;
    });
}

// √(Σ f(i)²) of n real values with scaling by the largest magnitude.
template <class F>
double ScaledL2(int n, const F& f) {
    const double big = LaneMax(n, [&](int i) { return std::fabs(f(i)); });
    if (!(big > 0) || std::isinf(big)) return big;
    const int e = std::ilogb(big);
    return std::ldexp(std::sqrt(ScaledSquares(n, e, f)), e);
}

// The mean of f(i), i < n, where the plain sum overflowed: each value scaled by 2^-Shift,
// the mean scaled back (infinite when the mean itself lies beyond the range).
constexpr int SumShift = 40;
template <class F>
double ScaledMean(int n, const F& f) {
    return std::ldexp(LaneSum(n, [&](int i) { return std::ldexp(f(i), -SumShift); }) / n, SumShift);
}

// √(Σ f(i)²), f real.
template <bool Wide, class F>
double L2Of(int n, const F& f) {
    const double r = std::sqrt(LaneSum(n, [&](int i) {
        const double x = f(i);
        return x * x;
    }));
    if constexpr (Wide) {
        if (SquaresUnsafe(r)) return ScaledL2(n, f);
    }
    return r;
}

// Magnitudes of complex values given by their parts re(i), im(i).
template <bool Wide, class Re, class Im>
double MaxMagnitude(int n, const Re& re, const Im& im) {
    const double r = std::sqrt(LaneMax(n, [&](int i) {
        const double x = re(i), y = im(i);
        return x * x + y * y;
    }));
    if constexpr (Wide) {
        if (SquaresUnsafe(r)) return LaneMax(n, [&](int i) { return std::hypot(re(i), im(i)); });
    }
    return r;
}

template <bool Wide, class Re, class Im>
double SumMagnitudes(int n, const Re& re, const Im& im) {
    const double r = LaneSum(n, [&](int i) {
        const double x = re(i), y = im(i);
        return std::sqrt(x * x + y * y);
    });
    if constexpr (Wide) {
        if (SquaresUnsafe(r)) return LaneSum(n, [&](int i) { return std::hypot(re(i), im(i)); });
    }
    return r;
}

// The sample standard deviation of the n values f(i)·2^-e about their mean, in two
// passes: the mean, then the squared deviations with their rounding correction.
template <class F>
double TwoPassStdDev(int n, int e, const F& f) {
    const auto x = [&](int i) { return e ? std::ldexp(f(i), -e) : f(i); };
    double m = LaneSum(n, x);
    m = std::isfinite(m) ? m / n : ScaledMean(n, x);
    double s1, s2;
    LaneSum2(
        n, [&](int i) { return x(i) - m; },
        [&](int i) {
            const double d = x(i) - m;
            return d * d;
        },
        s1, s2);
    // s1 is what the rounding of m left over; s1²/n corrects the squares for it.
    double var = (s2 - s1 * s1 / n) / (n - 1);
    var = var < 0 ? 0 : var;
    return std::sqrt(var);
}

// Whether the squares of the elements need the scaled fallback (double elements only;
// single-precision values square safely in double).
template <class T>
inline constexpr bool WideValues = std::is_same_v<RealOf<T>, double>;

}  // namespace

// ---------------------------------------------------------------------------------
// Products and means

template <Element T>
Status Product(const T* src, int len, T* prod) {
    if (AnyNull(src, prod)) return StsNullPtrErr;
    if (len < 0) return StsSizeErr;
    if constexpr (IsComplex<T>) {
        double re = 1, im = 0;
        for (int i = 0; i < len; ++i) {
            const double a = src[i].Re, b = src[i].Im;
            const double r = re * a - im * b;
            im = re * b + im * a;
            re = r;
        }
        *prod = TCplx(static_cast<TSample>(re), static_cast<TSample>(im));
    } else {
        double p = 1;
        for (int i = 0; i < len; ++i) p *= src[i];
        if (!std::isfinite(p) || std::fabs(p) < std::numeric_limits<double>::min()) {
            // A running product that left the range on the way (or ended below it): again
            // with its binary exponent kept apart, so that it is rounded once at the end.
            double m = 1;
            int64_t e = 0;
            for (int i = 0; i < len; ++i) {
                int k;
                m = std::frexp(m * src[i], &k);
                e += k;
            }
            p = std::ldexp(m, static_cast<int>(std::clamp<int64_t>(e, -100000, 100000)));
        }
        *prod = static_cast<T>(p);
    }
    return StsNoErr;
}

template <Element T>
Status Mean(const T* src, int len, T* mean) {
    if (AnyNull(src, mean)) return StsNullPtrErr;
    if (len < 1) return StsSizeErr;
    wide::RunWide([&] {
        // A sum that overflowed (inf, or NaN from lanes that overflowed with opposite signs)
        // while the mean need not is taken again over scaled values.
        if constexpr (IsComplex<T>) {
            const TSample* v = Reals(src);
            double re, im;
            LaneSumPair(2 * len, [&](int i) { return double(v[i]); }, re, im);
            if (!std::isfinite(re) || !std::isfinite(im)) {
                LaneSumPair(2 * len, [&](int i) { return std::ldexp(double(v[i]), -SumShift); }, re, im);
                re = std::ldexp(re / len, SumShift);
                im = std::ldexp(im / len, SumShift);
            } else {
                re /= len;
                im /= len;
            }
            *mean = TCplx(static_cast<TSample>(re), static_cast<TSample>(im));
        } else {
            const auto x = [&](int i) { return double(src[i]); };
            const double sum = LaneSum(len, x);
            *mean = static_cast<T>(!std::isfinite(sum) ? ScaledMean(len, x)
                                                   : sum / len);
        }
    });
    return StsNoErr;
}

// ---------------------------------------------------------------------------------
// Extremes

template <RealElement T>
Status Min(const T* src, int len, T* min) {
    if (AnyNull(src, min)) return StsNullPtrErr;
    if (len < 1) return StsSizeErr;
    wide::RunWide([&] {
        T hi;
        StretchRange(src, 0, len, *min, hi);
    });
    return StsNoErr;
}

template <RealElement T>
Status MaxIndx(const T* src, int len, T* max, int* index) {
    if (AnyNull(src, max, index)) return StsNullPtrErr;
    if (len < 1) return StsSizeErr;
    wide::RunWide([&] {
        T lo;
        int loIndex;
        RangeIndexes(src, len, lo, loIndex, *max, *index);
    });
    return StsNoErr;
}

template <RealElement T>
Status MinIndx(const T* src, int len, T* min, int* index) {
    if (AnyNull(src, min, index)) return StsNullPtrErr;
    if (len < 1) return StsSizeErr;
    wide::RunWide([&] {
        T hi;
        int hiIndex;
        RangeIndexes(src, len, *min, *index, hi, hiIndex);
    });
    return StsNoErr;
}

template <RealElement T>
Status MinMax(const T* src, int len, T* min, T* max) {
    if (AnyNull(src, min, max)) return StsNullPtrErr;
    if (len < 1) return StsSizeErr;
    wide::RunWide([&] { StretchRange(src, 0, len, *min, *max); });
    return StsNoErr;
}

template <RealElement T>
Status MinMaxIndx(const T* src, int len, T* min, int* minIndex, T* max, int* maxIndex) {
    if (AnyNull(src, min, minIndex, max, maxIndex)) return StsNullPtrErr;
    if (len < 1) return StsSizeErr;
    wide::RunWide([&] { RangeIndexes(src, len, *min, *minIndex, *max, *maxIndex); });
    return StsNoErr;
}

// ---------------------------------------------------------------------------------
// Norms

template <Element T>
Status NormInf(const T* src, int len, RealOf<T>* norm) {
    if (AnyNull(src, norm)) return StsNullPtrErr;
    if (len < 1) return StsSizeErr;
    wide::RunWide([&] {
        if constexpr (IsComplex<T>) {
            *norm = static_cast<TSample>(MaxMagnitude<WideValues<T>>(
                len, [&](int i) { return double(src[i].Re); }, [&](int i) { return double(src[i].Im); }));
        } else {
            T lo, hi;
            StretchRange(src, 0, len, lo, hi);
            *norm = std::fabs(lo) > hi ? std::fabs(lo) : hi;
        }
    });
    return StsNoErr;
}

template <Element T>
Status NormL1(const T* src, int len, RealOf<T>* norm) {
    if (AnyNull(src, norm)) return StsNullPtrErr;
    if (len < 1) return StsSizeErr;
    wide::RunWide([&] {
        if constexpr (IsComplex<T>) {
            *norm = static_cast<TSample>(SumMagnitudes<WideValues<T>>(
                len, [&](int i) { return double(src[i].Re); }, [&](int i) { return double(src[i].Im); }));
        } else {
            *norm = static_cast<T>(LaneSum(len, [&](int i) { return std::fabs(double(src[i])); }));
        }
    });
    return StsNoErr;
}

template <Element T>
Status NormL2(const T* src, int len, RealOf<T>* norm) {
    if (AnyNull(src, norm)) return StsNullPtrErr;
    if (len < 1) return StsSizeErr;
    wide::RunWide([&] {
        if constexpr (IsComplex<T>) {
            const TSample* v = Reals(src);
            *norm = static_cast<TSample>(L2Of<WideValues<T>>(2 * len, [&](int i) { return double(v[i]); }));
        } else {
            *norm = static_cast<T>(L2Of<WideValues<T>>(len, [&](int i) { return double(src[i]); }));
        }
    });
    return StsNoErr;
}

template <Element T>
Status RootMeanSquare(const T* src, int len, RealOf<T>* rms) {
    if (AnyNull(src, rms)) return StsNullPtrErr;
    if (len < 1) return StsSizeErr;
    const RealOf<T>* v;
    if constexpr (IsComplex<T>)
        v = Reals(src);
    else
        v = src;
    const int n = IsComplex<T> ? 2 * len : len;
    wide::RunWide([&] {
        const auto x = [&](int i) { return double(v[i]); };
        const int e = LargestExponent(n, x);
        *rms = static_cast<RealOf<T>>(std::ldexp(std::sqrt(ScaledSquares(n, e, x) / len), e));
    });
    return StsNoErr;
}

template <Element T>
Status NormDiffInf(const T* a, const T* b, int len, RealOf<T>* norm) {
    if (AnyNull(a, b, norm)) return StsNullPtrErr;
    if (len < 1) return StsSizeErr;
    wide::RunWide([&] {
        if constexpr (IsComplex<T>) {
            *norm = static_cast<TSample>(MaxMagnitude<WideValues<T>>(
                len, [&](int i) { return double(a[i].Re) - double(b[i].Re); },
                [&](int i) { return double(a[i].Im) - double(b[i].Im); }));
        } else {
            *norm =
                static_cast<T>(LaneMax(len, [&](int i) { return std::fabs(double(a[i]) - double(b[i])); }));
        }
    });
    return StsNoErr;
}

template <Element T>
Status NormDiffL1(const T* a, const T* b, int len, RealOf<T>* norm) {
    if (AnyNull(a, b, norm)) return StsNullPtrErr;
    if (len < 1) return StsSizeErr;
    wide::RunWide([&] {
        if constexpr (IsComplex<T>) {
            *norm = static_cast<TSample>(SumMagnitudes<WideValues<T>>(
                len, [&](int i) { return double(a[i].Re) - double(b[i].Re); },
                [&](int i) { return double(a[i].Im) - double(b[i].Im); }));
        } else {
            *norm =
                static_cast<T>(LaneSum(len, [&](int i) { return std::fabs(double(a[i]) - double(b[i])); }));
        }
    });
    return StsNoErr;
}

template <Element T>
Status NormDiffL2(const T* a, const T* b, int len, RealOf<T>* norm) {
    if (AnyNull(a, b, norm)) return StsNullPtrErr;
    if (len < 1) return StsSizeErr;
    wide::RunWide([&] {
        if constexpr (IsComplex<T>) {
            const TSample* va = Reals(a);
            const TSample* vb = Reals(b);
            *norm = static_cast<TSample>(
                L2Of<WideValues<T>>(2 * len, [&](int i) { return double(va[i]) - double(vb[i]); }));
        } else {
            *norm =
                static_cast<T>(L2Of<WideValues<T>>(len, [&](int i) { return double(a[i]) - double(b[i]); }));
        }
    });
    return StsNoErr;
}

// ---------------------------------------------------------------------------------
// Running sums and standard deviations

template <Element T>
Status CumSum(const T* src, T* dst, int len) {
    if (AnyNull(src, dst)) return StsNullPtrErr;
    if (len < 0) return StsSizeErr;
    if constexpr (IsComplex<T>) {
        double re = 0, im = 0;
        for (int i = 0; i < len; ++i) {
            re += src[i].Re;
            im += src[i].Im;
            dst[i] = TCplx(static_cast<TSample>(re), static_cast<TSample>(im));
        }
    } else {
        double s = 0;
        for (int i = 0; i < len; ++i) {
            s += src[i];
            dst[i] = static_cast<T>(s);
        }
    }
    return StsNoErr;
}

template <RealElement T>
Status StdDev(const T* src, int len, T* stdDev) {
    if (AnyNull(src, stdDev)) return StsNullPtrErr;
    if (len < 2) return StsSizeErr;
    wide::RunWide([&] {
        double r = TwoPassStdDev(len, 0, [&](int i) { return double(src[i]); });
        if constexpr (WideValues<T>) {
            // Squares beyond the range of a double: again with the values scaled by a
            // power of two.
            if (DeviationUnsafe(r, src[0])) {
                const int e = LargestExponent(len, [&](int i) { return double(src[i]); });
                r = std::ldexp(TwoPassStdDev(len, e, [&](int i) { return double(src[i]); }), e);
            }
        }
        *stdDev = static_cast<T>(r);
    });
    return StsNoErr;
}

template <RealElement T>
Status StdDevAbout(const T* src, int len, T mean, T* stdDev) {
    if (AnyNull(src, stdDev)) return StsNullPtrErr;
    if (len < 2) return StsSizeErr;
    wide::RunWide([&] {
        const double m = mean;
        const auto d = [&](int i) { return double(src[i]) - m; };
        double r = std::sqrt(LaneSum(len, [&](int i) { return d(i) * d(i); }) / (len - 1));
        if constexpr (WideValues<T>) {
            // Deviations whose squares overflow or underflow: scaled by a power of two.
            if (DeviationUnsafe(r, m)) {
                const int e = LargestExponent(len, d);
                r = std::ldexp(std::sqrt(ScaledSquares(len, e, d) / (len - 1)), e);
                // Deviations beyond the range themselves (values and mean near opposite
                // ends of it): value and mean scaled by 2^-(e + 1) before the subtraction,
                // e the largest exponent among them, so the scaled deviations stay below 2.
                if (std::isinf(r) && std::isfinite(m)) {
                    const auto x = [&](int i) { return double(src[i]); };
                    const double big = LaneMax(len, [&](int i) { return std::fabs(x(i)); });
                    if (std::isfinite(big)) {
                        const int f = std::max(std::ilogb(std::max(big, std::fabs(m))), 0) + 1;
                        const double ms = std::ldexp(m, -f);
                        r = std::ldexp(
                            std::sqrt(ScaledSquares(len, 0, [&](int i) { return std::ldexp(x(i), -f) - ms; }) /
                                      (len - 1)),
                            f);
                    }
                }
            }
        }
        *stdDev = static_cast<T>(r);
    });
    return StsNoErr;
}

template <RealElement T>
Status MeanStdDevColumns(const T* src, int rows, int cols, int ld, T* mean, T* stdDev) {
    if (AnyNull(src, mean, stdDev)) return StsNullPtrErr;
    if (rows < 1 || cols < 0 || ld < cols) return StsSizeErr;
    std::vector<double> sum(static_cast<size_t>(cols), 0.0), s1(sum), s2(sum);
    // The rows a block at a time, the block sums added up: that bounds the length of every
    // running sum (one block: the plain running sums).
    constexpr int BlockRows = 2048;
    std::vector<double> b0(sum), b1(sum), b2(sum);
    wide::RunWide([&] {
        double* ps = sum.data();
        double* q0 = b0.data();
        for (int b = 0; b < rows; b += BlockRows) {
            std::fill(b0.begin(), b0.end(), 0.0);
            for (int r = b; r < std::min(rows, b + BlockRows); ++r) {
                const T* row = src + static_cast<ptrdiff_t>(r) * ld;
                for (int j = 0; j < cols; ++j) q0[j] += row[j];
            }
            for (int j = 0; j < cols; ++j) ps[j] += q0[j];
        }
        for (int j = 0; j < cols; ++j) ps[j] /= rows;
        double* p1 = s1.data();
        double* p2 = s2.data();
        double* q1 = b1.data();
        double* q2 = b2.data();
        for (int b = 0; b < rows; b += BlockRows) {
            std::fill(b1.begin(), b1.end(), 0.0);
            std::fill(b2.begin(), b2.end(), 0.0);
            for (int r = b; r < std::min(rows, b + BlockRows); ++r) {
                const T* row = src + static_cast<ptrdiff_t>(r) * ld;
                for (int j = 0; j < cols; ++j) {
                    const double d = double(row[j]) - ps[j];
                    q1[j] += d;
                    q2[j] += d * d;
                }
            }
            for (int j = 0; j < cols; ++j) {
                p1[j] += q1[j];
                p2[j] += q2[j];
            }
        }
    });
    for (int j = 0; j < cols; ++j) {
        mean[j] = static_cast<T>(sum[j]);
        if (rows < 2) {
            stdDev[j] = std::numeric_limits<T>::quiet_NaN();
        } else {
            double var = (s2[j] - s1[j] * s1[j] / rows) / (rows - 1);
            var = var < 0 ? 0 : var;
            stdDev[j] = static_cast<T>(std::sqrt(var));
        }
    }
    if constexpr (WideValues<T>) {
        // Columns whose sum overflowed or whose squares overflowed or underflowed: again
        // as the vector statistics do it, with values scaled by powers of two.
        for (int j = 0; j < cols; ++j) {
            const bool sumLost = !std::isfinite(sum[j]);
            if (!sumLost && !(rows >= 2 && DeviationUnsafe(stdDev[j], src[j]))) continue;
            const auto column = [&](int i) { return double(src[static_cast<ptrdiff_t>(i) * ld + j]); };
            if (sumLost) mean[j] = ScaledMean(rows, column);
            if (rows < 2) continue;
            const int e = LargestExponent(rows, column);
            stdDev[j] = std::ldexp(TwoPassStdDev(rows, e, column), e);
        }
    }
    return StsNoErr;
}

// ---------------------------------------------------------------------------------
// Searches

template <Element T>
Status FindFirst(const T* src, int len, T value, int* index) {
    if (AnyNull(src, index)) return StsNullPtrErr;
    if (len < 0) return StsSizeErr;
    *index = -1;
    if constexpr (IsComplex<T>) {
        const auto nanPart = [](const TCplx& z) { return std::isnan(z.Re) || std::isnan(z.Im); };
        const auto infPart = [](const TCplx& z) { return std::isinf(z.Re) || std::isinf(z.Im); };
        for (int i = 0; i < len; ++i) {
            const bool hit = nanPart(value)   ? nanPart(src[i])
                             : infPart(value) ? infPart(src[i])
                                              : (src[i].Re == value.Re && src[i].Im == value.Im);
            if (hit) {
                *index = i;
                break;
            }
        }
    } else {
        for (int i = 0; i < len; ++i) {
            const bool hit = std::isnan(value)   ? std::isnan(src[i])
                             : std::isinf(value) ? std::isinf(src[i])
                                                 : src[i] == value;
            if (hit) {
                *index = i;
                break;
            }
        }
    }
    return StsNoErr;
}

// ---------------------------------------------------------------------------------
// Complex dot products

Status DotProd(const TCplx* a, const TCplx* b, int len, TCplx* dp) {
    if (AnyNull(a, b, dp)) return StsNullPtrErr;
    if (len < 0) return StsSizeErr;
    wide::RunWide([&] {
        double re, im;
        LaneSum2(
            len, [&](int i) { return double(a[i].Re) * b[i].Re - double(a[i].Im) * b[i].Im; },
            [&](int i) { return double(a[i].Re) * b[i].Im + double(a[i].Im) * b[i].Re; }, re, im);
        *dp = TCplx(static_cast<TSample>(re), static_cast<TSample>(im));
    });
    return StsNoErr;
}

namespace {

// The sum of conj(c[k])·b[k] over len interleaved elements: BLAS in double precision,
// double lanes over single-precision values.
[[maybe_unused]] inline void ConjugatedDot(const double* c, const double* b, int len, TCplx* dp) {
    std::complex<double> r(0, 0);
    if (len > 0) cblas_zdotc_sub(len, c, 1, b, 1, &r);
    *dp = TCplx(static_cast<TSample>(r.real()), static_cast<TSample>(r.imag()));
}
[[maybe_unused]] inline void ConjugatedDot(const float* c, const float* b, int len, TCplx* dp) {
    wide::RunWide([&] {
        double re, im;
        LaneSum2(
            len, [&](int i) { return double(c[2 * i]) * b[2 * i] + double(c[2 * i + 1]) * b[2 * i + 1]; },
            [&](int i) { return double(c[2 * i]) * b[2 * i + 1] - double(c[2 * i + 1]) * b[2 * i]; }, re, im);
        *dp = TCplx(static_cast<TSample>(re), static_cast<TSample>(im));
    });
}

}  // namespace

Status DotProdConj(const TCplx* conjugated, const TCplx* b, int len, TCplx* dp) {
    if (AnyNull(conjugated, b, dp)) return StsNullPtrErr;
    if (len < 0) return StsSizeErr;
    ConjugatedDot(Reals(conjugated), Reals(b), len, dp);
    return StsNoErr;
}

// ---------------------------------------------------------------------------------
// Instantiations

#define WAVEMIRE_STATS_ELEMENT(T)                                                    \
    template Status Product<T>(const T*, int, T*);                                   \
    template Status Mean<T>(const T*, int, T*);                                      \
    template Status NormInf<T>(const T*, int, RealOf<T>*);                           \
    template Status NormL1<T>(const T*, int, RealOf<T>*);                            \
    template Status NormL2<T>(const T*, int, RealOf<T>*);                            \
    template Status RootMeanSquare<T>(const T*, int, RealOf<T>*);                    \
    template Status NormDiffInf<T>(const T*, const T*, int, RealOf<T>*);             \
    template Status NormDiffL1<T>(const T*, const T*, int, RealOf<T>*);              \
    template Status NormDiffL2<T>(const T*, const T*, int, RealOf<T>*);              \
    template Status CumSum<T>(const T*, T*, int);                                    \
    template Status FindFirst<T>(const T*, int, T, int*);

#define WAVEMIRE_STATS_REAL(T)                                                       \
    template Status Min<T>(const T*, int, T*);                                       \
    template Status MaxIndx<T>(const T*, int, T*, int*);                             \
    template Status MinIndx<T>(const T*, int, T*, int*);                             \
    template Status MinMax<T>(const T*, int, T*, T*);                                \
    template Status MinMaxIndx<T>(const T*, int, T*, int*, T*, int*);                \
    template Status StdDev<T>(const T*, int, T*);                                    \
    template Status StdDevAbout<T>(const T*, int, T, T*);                            \
    template Status MeanStdDevColumns<T>(const T*, int, int, int, T*, T*);

WAVEMIRE_STATS_ELEMENT(double)
WAVEMIRE_STATS_ELEMENT(float)
WAVEMIRE_STATS_ELEMENT(TCplx)
WAVEMIRE_STATS_REAL(double)
WAVEMIRE_STATS_REAL(float)

}  // namespace kernels
