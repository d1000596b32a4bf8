#include "dsp/routines/measures.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "dsp/routines/detail/vector_ranges.h"

using routines_detail::ResolveRange;

namespace {

// Whether the plain form Vec·(1/AMax), floored at Floor, stays exact to rounding: the
// scale 1/AMax and the largest product finite in the sample type, and the floor a normal
// number of it (ratios that underflow then lie below the floor anyway).
bool RatioFits(const TVec& Vec, double AMax, double Floor) {
    const double limit = std::numeric_limits<TSample>::max(), least = std::numeric_limits<TSample>::min();
    const double scale = 1 / AMax;
    if (!(scale <= limit) || !(scale >= least) || !(Floor >= least)) return false;
    // The largest value (magnitude of complex data), NaN samples aside: they stay NaN on
    // either path.
    double top = -std::numeric_limits<double>::infinity();
    for (int i = 0; i < Vec.Length(); ++i) {
        const TCplx z = routines_detail::ElementAsCplx(Vec, i);
        const double x = Vec.Complex() ? std::hypot(double(z.Re), double(z.Im)) : z.Re;
        if (x > top) top = x;
    }
    return !(top * scale > limit);
}

}  // namespace

double CrestFactor(double StdDev, double Peak) { return StdDev == 0 ? 0 : Peak / StdDev; }

double MeanInsideRange(double Mean, double Lowest, double Highest) {
    if (Mean < Lowest) return Lowest;
    if (Mean > Highest) return Highest;
    return Mean;
}

TCplx MeanInsideRange(const TVec& Data, TCplx Mean) {
    const int n = Data.Length();
    if (n == 0) return Mean;
    const TCplx* x = Data.CValues();
    TSample loRe = x[0].Re, hiRe = x[0].Re, loIm = x[0].Im, hiIm = x[0].Im;
    for (int i = 1; i < n; ++i) {
        loRe = std::min(loRe, x[i].Re);
        hiRe = std::max(hiRe, x[i].Re);
        loIm = std::min(loIm, x[i].Im);
        hiIm = std::max(hiIm, x[i].Im);
    }
    return {static_cast<TSample>(MeanInsideRange(Mean.Re, loRe, hiRe)),
            static_cast<TSample>(MeanInsideRange(Mean.Im, loIm, hiIm))};
}

double PeakFromMinMax(double Max, double Min, double Mean) {
    const double low = std::fabs(Mean - Min), high = std::fabs(Max - Mean);
    return high > low ? high : low;
}

double PeakFromMinMax(const TCplx& Max, const TCplx& Min, const TCplx& Mean) {
    // The differences in double: those of huge single samples still fit.
    const double highRe = double(Max.Re) - Mean.Re, highIm = double(Max.Im) - Mean.Im;
    const double lowRe = double(Mean.Re) - Min.Re, lowIm = double(Mean.Im) - Min.Im;
    return std::max(std::hypot(highRe, highIm), std::hypot(lowRe, lowIm));
}

double AmpltToLog(TVec& Vec, bool Normalized, double Base, double Span, double AMax) {
    if (AMax <= 0) {
        Vec.SetVal(static_cast<TSample>(-Span));
        return -Span;
    }
    const double b = std::pow(Base, 0.05);
    if (!Normalized) AMax = 1;
    const double floor = std::pow(b, -Span);
    if (!RatioFits(Vec, AMax, floor)) {
        // Vec/AMax would leave the sample range, or the floor would round to 0 (whose
        // logarithm is -Inf): the logarithm of the ratio is taken as the difference of the
        // two logarithms. A complex sample keeps its phase: arg/ln(b) is its imaginary part.
        const double lnB = std::log(b), lnMax = std::log(AMax);
        for (int i = 0; i < Vec.Length(); ++i) {
            const TCplx z = routines_detail::ElementAsCplx(Vec, i);
            if (std::isnan(z.Re) || std::isnan(z.Im)) continue;  // not below the floor: stays NaN
            const double m = Vec.Complex() ? std::hypot(double(z.Re), double(z.Im)) : z.Re;
            const double y = m > 0 ? (std::log(m) - lnMax) / lnB : -Span;
            if (Vec.Complex()) {
                const double phase = m > 0 ? std::atan2(double(z.Im), double(z.Re)) / lnB : 0;
                Vec.CValues()[i] = TCplx(static_cast<TSample>(std::max(y, -Span)), static_cast<TSample>(phase));
            } else {
                Vec.Values()[i] = static_cast<TSample>(std::max(y, -Span));
            }
        }
        return -Span;
    }
    Vec.Mul(static_cast<TSample>(1 / AMax));
    Vec.ThreshBottom(static_cast<TSample>(floor));
    Vec.LogN(static_cast<TSample>(b));
    return -Span;
}

TVec& RemoveMean(TVec& Vec) { return RemoveMean(Vec, 0, -1); }

TVec& RemoveMean(TVec& Vec, int Index, int Len) {
    ResolveRange(Vec, Index, Len);
    if (Len == 0) return Vec;
    if (Vec.Complex())
        Vec.Offset(-Vec.Meanc(Index, Len), Index, Len);
    else
        Vec.Offset(-Vec.Mean(Index, Len), Index, Len);
    return Vec;
}

namespace {

// Quicksort with the middle element as pivot. The comparison need not be a strict
// weak order (the tolerances make it intransitive), so the scans are kept inside the
// range explicitly.
template <class T, class Less>
void QuickSort(std::vector<T>& a, int lo, int hi, Less less) {
    while (lo < hi) {
        int i = lo, j = hi;
        const T pivot = a[lo + (hi - lo) / 2];
        while (i <= j) {
            while (i < hi && less(a[i], pivot)) ++i;
            while (j > lo && less(pivot, a[j])) --j;
            if (i <= j) {
                std::swap(a[i], a[j]);
                ++i;
                --j;
            }
        }
        // Recurse into the smaller part, loop over the larger one.
        if (j - lo < hi - i) {
            if (lo < j) QuickSort(a, lo, j, less);
            lo = i;
        } else {
            if (i < hi) QuickSort(a, i, hi, less);
            hi = j;
        }
    }
}

}  // namespace

TVec& SortRoots(TVec& Vec, double Tolerance) { return SortRoots(Vec, 0, -1, Tolerance); }

TVec& SortRoots(TVec& Vec, int Index, int Len, double Tolerance) {
    if (Vec.Length() == 0) return Vec;
    ResolveRange(Vec, Index, Len);
    if (!Vec.Complex()) return Vec.SortAscend(Index, Len);
    std::vector<TCplx> complexRoots, realRoots;
    const TCplx* v = Vec.CValues() + Index;
    for (int i = 0; i < Len; ++i) {
        if (std::fabs(v[i].Im) <= Tolerance)
            realRoots.push_back(v[i]);
        else
            complexRoots.push_back(v[i]);
    }
    // Equal parts (infinities among them) are within any tolerance.
    const auto within = [Tolerance](TSample a, TSample b) { return a == b || std::fabs(a - b) <= Tolerance; };
    QuickSort(complexRoots, 0, static_cast<int>(complexRoots.size()) - 1, [within](const TCplx& a, const TCplx& b) {
        if (!within(a.Re, b.Re)) return a.Re < b.Re;
        const TSample ia = std::fabs(a.Im), ib = std::fabs(b.Im);
        if (!within(ia, ib)) return ia > ib;
        return a.Im < b.Im;
    });
    // NaN real parts go last, so that the order stays a strict weak one.
    std::sort(realRoots.begin(), realRoots.end(), [](const TCplx& a, const TCplx& b) {
        return a.Re < b.Re || (std::isnan(b.Re) && !std::isnan(a.Re));
    });
    TCplx* d = Vec.CValues() + Index;
    for (const TCplx& z : complexRoots) *d++ = z;
    for (const TCplx& z : realRoots) *d++ = TCplx(z.Re, 0);
    return Vec;
}

int IndexOfNearest(const TVec& Src, double Value) {
    int best = -1;
    double bestDistance = 0;
    for (int i = 0; i < Src.Length(); ++i) {
        const TCplx z = routines_detail::ElementAsCplx(Src, i);
        // An element equal to Value is at 0 (an infinite one too); a NaN distance counts
        // as farther than any other, so a NaN element is the answer only when all are.
        const double d = z.Re == Value ? std::fabs(double(z.Im)) : std::hypot(Value - z.Re, double(z.Im));
        if (best < 0 || d < bestDistance || (std::isnan(bestDistance) && !std::isnan(d))) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}
