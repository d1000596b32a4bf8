// The distortion and noise measures of the spectrum stage.
#include <algorithm>
#include <cmath>
#include <vector>

#include "dsp/pipeline/spectrum.h"

namespace {

// A range of bins that does not fit the amplitudes: the measure answers 0.
struct TLobeRangeError {};

double Log10Ratio(double Num, double Den) { return 20 * std::log10(Num / Den); }

// The main lobes of the marks sorted by frequency, in bins: lobe i spans Left[i] .. Right[i].
struct TLobes {
    std::vector<int> Left, Right;
};

// The main-lobe edges of a mark of Spectrum, in bins.
void LobeEdges(const TSpectrum& Spectrum, const TMarkRecord& Mark, double ActualZeroPadding, int& Left, int& Right) {
    const double hz = Spectrum.HzRes();
    const double w = Spectrum.MainlobeWidth() * ActualZeroPadding;
    const double left = std::nearbyint((Mark.Freq - Spectrum.BandWidthL() - hz * w / 2) / hz);
    const double right = std::nearbyint((Mark.Freq - Spectrum.BandWidthL() + hz * w / 2) / hz);
    // Edges from marks far outside (or not numbers) are bounded so that the bin
    // arithmetic stays within integers; the sums clamp them into the bins.
    constexpr double limit = 1e8;
    if (std::isnan(left) || std::isnan(right)) throw TLobeRangeError();
    Left = static_cast<int>(std::fmax(-limit, std::fmin(left, limit)));
    Right = static_cast<int>(std::fmax(-limit, std::fmin(right, limit)));
}

// A measure of the noise between the main lobes of the marks of Spectrum: 0 without marks.
// Otherwise the marks are sorted by frequency and the measure is Measure(Lobes); 0 when
// anything fails inside.
template <class Measure>
double OverLobes(TSpectrum& Spectrum, double ActualZeroPadding, Measure OfLobes) {
    TMarkList& marks = Spectrum.Marks();
    if (marks.Count() == 0) return 0;
    try {
        marks.SortFreq();
        const int k = marks.Count();
        TLobes lobes{std::vector<int>(k), std::vector<int>(k)};
        for (int i = 0; i < k; ++i)
            LobeEdges(Spectrum, marks.Values(i), ActualZeroPadding, lobes.Left[i], lobes.Right[i]);
        return OfLobes(lobes);
    } catch (const Exception&) {
        return 0;
    } catch (const TLobeRangeError&) {
        return 0;
    }
}

// Where a gap of noise bins ends: on the left edge of the lobe after it, or on the bin before.
enum class TGapEnd { OnEdge, BeforeEdge };

// The noise bins lie in the gaps before the first lobe (from bin 0), between neighbouring
// lobes (from the right edge of one: Between) and after the last (from its right edge to
// the last bin). Answers the sum of Sum(First, Last, Between) over the gaps in that order;
// the bounds are taken from the edges as they are, so a gap may be empty, reversed or
// reach outside the bins.
template <class F>
double GapSum(const TLobes& Lobes, int Length, TGapEnd FirstEnd, TGapEnd BetweenEnd, F Sum) {
    const auto end = [](int Edge, TGapEnd End) { return End == TGapEnd::OnEdge ? Edge : Edge - 1; };
    const size_t k = Lobes.Left.size();
    double s = Sum(0, end(Lobes.Left[0], FirstEnd), false);
    for (size_t i = 0; i + 1 < k; ++i) s += Sum(Lobes.Right[i], end(Lobes.Left[i + 1], BetweenEnd), true);
    s += Sum(Lobes.Right[k - 1], Length - 1, false);
    return s;
}

// Sum of |A[i]| over the noise bins, each gap clamped into the bins (a gap that holds no
// bin adds nothing).
double AbsNoise(const TVec& A, const TLobes& Lobes, TGapEnd FirstEnd, TGapEnd BetweenEnd) {
    const int n = A.Length();
    const TSample* a = A.Values();
    return GapSum(Lobes, n, FirstEnd, BetweenEnd, [&](int First, int Last, bool) {
        double s = 0;
        for (int i = std::max(First, 0); i <= std::min(Last, n - 1); ++i) s += std::fabs(a[i]);
        return s;
    });
}

// Squared norm of Len bins from Index; a range outside the bins fails.
double SquaredNorm(const TVec& A, int Index, int Len) {
    if (Len == 0) return 0;
    if (Index < 0 || Len < 0 || Index > A.Length() - Len) throw TLobeRangeError();
    double q = 0;
    const TSample* a = A.Values();
    for (int i = Index; i < Index + Len; ++i) q += static_cast<double>(a[i]) * a[i];
    return q;
}

// Squared norm of the noise bins, the first gap ending before the first lobe and the
// others on the next lobe's edge, range-checked: a gap reaching outside the bins fails,
// except that a gap between two lobes is cut to Length bins.
double SquaredNoise(const TVec& A, const TLobes& Lobes) {
    const int n = A.Length();
    return GapSum(Lobes, n, TGapEnd::BeforeEdge, TGapEnd::OnEdge, [&](int First, int Last, bool Between) {
        const int len = Last - First + 1;
        return SquaredNorm(A, First, Between ? std::min(len, n) : len);
    });
}

}  // namespace

double TSpectrum::NF(double ActualZeroPadding) {
    return OverLobes(*this, ActualZeroPadding, [&](const TLobes& Lobes) {
        const double s = AbsNoise(*FAmplt, Lobes, TGapEnd::OnEdge, TGapEnd::OnEdge);
        // One bin less than each gap holds; a reversed gap counts negative.
        const double d = GapSum(Lobes, FAmplt->Length(), TGapEnd::OnEdge, TGapEnd::OnEdge,
                                [](int First, int Last, bool) { return Last - First; });
        FMarks->SortAmplt();
        const double amax = FMarks->Values(FMarks->Count() - 1).Amplt;
        return Log10Ratio(s, d * ActualZeroPadding * amax);
    });
}

double TSpectrum::SNR(double ActualZeroPadding) {
    return OverLobes(*this, ActualZeroPadding, [&](const TLobes& Lobes) {
        const double s = AbsNoise(*FAmplt, Lobes, TGapEnd::BeforeEdge, TGapEnd::OnEdge);
        double p = 0;
        for (int i = 0; i < FMarks->Count(); ++i) p += std::fabs(FMarks->Values(i).Amplt);
        return Log10Ratio(p, s / ActualZeroPadding);
    });
}

double TSpectrum::SINAD(double ActualZeroPadding) {
    const double result = OverLobes(*this, ActualZeroPadding, [&](const TLobes& Lobes) {
        const double s = AbsNoise(*FAmplt, Lobes, TGapEnd::BeforeEdge, TGapEnd::BeforeEdge);
        FMarks->SortAmplt();
        const int k = FMarks->Count();
        double e = s / ActualZeroPadding;
        for (int i = 0; i + 1 < k; ++i) e += std::fabs(FMarks->Values(i).Amplt);
        return Log10Ratio(FMarks->Values(k - 1).Amplt, e);
    });
    FMarks->SortFreq();
    return result;
}

double TSpectrum::SFDR() {
    const int k = FMarks->Count();
    if (k < 2) return 0;
    FMarks->SortAmplt();
    const double result = Log10Ratio(FMarks->Values(k - 1).Amplt, FMarks->Values(k - 2).Amplt);
    FMarks->SortFreq();
    return result;
}

double TSpectrum::THD() {
    const int k = FMarks->Count();
    if (k == 0) return 0;
    FMarks->SortFreq();
    const int n = (FHarmonics < k ? FHarmonics : k) - 1;
    double q = 0;
    for (int i = 1; i <= n; ++i) q += FMarks->Values(i).Amplt * FMarks->Values(i).Amplt;
    return 100 * std::sqrt(q) / std::fabs(FMarks->Values(0).Amplt);
}

double TSpectrum::THDN(double ActualZeroPadding) {
    return OverLobes(*this, ActualZeroPadding, [&](const TLobes& Lobes) {
        const double q = SquaredNoise(*FAmplt, Lobes);
        FMarks->SortAmplt();
        const int k = FMarks->Count();
        double f = q / ActualZeroPadding;
        for (int i = 0; i + 1 < k; ++i) f += FMarks->Values(i).Amplt * FMarks->Values(i).Amplt;
        return 100 * std::sqrt(f) / std::fabs(FMarks->Values(k - 1).Amplt);
    });
}

double TSpectrum::RMS(double ActualZeroPadding) {
    if (FMarks->Count() == 0) {
        double q = 0;
        const TSample* a = FAmplt->Values();
        for (int i = 0; i < FAmplt->Length(); ++i) q += static_cast<double>(a[i]) * a[i];
        return std::sqrt(q / (2 * ActualZeroPadding));
    }
    return OverLobes(*this, ActualZeroPadding, [&](const TLobes& Lobes) {
        double p = SquaredNoise(*FAmplt, Lobes) / ActualZeroPadding;
        for (int i = 0; i < FMarks->Count(); ++i) p += FMarks->Values(i).Amplt * FMarks->Values(i).Amplt;
        return std::sqrt(p) * 0.7071067811865476;
    });
}
