// The distortion and noise measures of the spectrum stage.
#include <cmath>
#include <vector>

#include "dsp/pipeline/spectrum.h"

namespace {

// A range of bins that does not fit the amplitudes: the measure answers 0.
struct TLobeRangeError {};

// Runs a measure; a failure inside it answers 0.
template <class F>
double OrZero(F Measure) {
    try {
        return Measure();
    } catch (const Exception&) {
        return 0;
    } catch (const TLobeRangeError&) {
        return 0;
    }
}

double Log10Ratio(double Num, double Den) { return 20 * std::log10(Num / Den); }

}  // namespace

void TSpectrum::LobeEdges(const TMarkRecord& Mark, double ActualZeroPadding, int& Left, int& Right) const {
    const double w = FMainlobeWidth * ActualZeroPadding;
    const double left = std::nearbyint((Mark.Freq - fBandwidthL - FHzRes * w / 2) / FHzRes);
    const double right = std::nearbyint((Mark.Freq - fBandwidthL + FHzRes * w / 2) / FHzRes);
    // Edges from marks far outside (or not numbers) are bounded so that the bin
    // arithmetic stays within integers; the sums clamp them into the bins.
    constexpr double limit = 1e8;
    if (std::isnan(left) || std::isnan(right)) throw TLobeRangeError();
    Left = static_cast<int>(std::fmax(-limit, std::fmin(left, limit)));
    Right = static_cast<int>(std::fmax(-limit, std::fmin(right, limit)));
}

// Sum of |A[i]| for i = First .. Last, clamped into the bins.
double TSpectrum::AbsSum(int First, int Last) const {
    if (First < 0) First = 0;
    if (Last > FAmplt->Length() - 1) Last = FAmplt->Length() - 1;
    double s = 0;
    const TSample* a = FAmplt->Values();
    for (int i = First; i <= Last; ++i) s += std::fabs(a[i]);
    return s;
}

namespace {

// Squared norm of Len bins from Index; a range outside the bins fails.
double SquaredNorm(const TVec& A, int Index, int Len) {
    if (Len == 0) return 0;
    if (Index < 0 || Len < 0 || Index > A.Length() - Len) throw TLobeRangeError();
    double q = 0;
    const TSample* a = A.Values();
    for (int i = Index; i < Index + Len; ++i) q += static_cast<double>(a[i]) * a[i];
    return q;
}

}  // namespace

double TSpectrum::NF(double ActualZeroPadding) {
    if (FMarks->Count() == 0) return 0;
    return OrZero([&] {
        FMarks->SortFreq();
        const int k = FMarks->Count();
        std::vector<int> L(k), R(k);
        for (int i = 0; i < k; ++i) LobeEdges(FMarks->Values(i), ActualZeroPadding, L[i], R[i]);
        const int n = FAmplt->Length();
        double s = L[0] >= 0 ? AbsSum(0, L[0]) : 0;
        double d = L[0];
        for (int i = 0; i + 1 < k; ++i) {
            if (L[i + 1] >= R[i]) s += AbsSum(R[i], L[i + 1]);
            d += L[i + 1] - R[i];
        }
        s += AbsSum(R[k - 1], n - 1);
        d += n - 1 - R[k - 1];
        FMarks->SortAmplt();
        const double amax = FMarks->Values(k - 1).Amplt;
        return Log10Ratio(s, d * ActualZeroPadding * amax);
    });
}

double TSpectrum::SNR(double ActualZeroPadding) {
    if (FMarks->Count() == 0) return 0;
    return OrZero([&] {
        FMarks->SortFreq();
        const int k = FMarks->Count();
        std::vector<int> L(k), R(k);
        for (int i = 0; i < k; ++i) LobeEdges(FMarks->Values(i), ActualZeroPadding, L[i], R[i]);
        double s = AbsSum(0, L[0] - 1);
        for (int i = 0; i + 1 < k; ++i)
            if (L[i + 1] >= R[i]) s += AbsSum(R[i], L[i + 1]);
        s += AbsSum(R[k - 1], FAmplt->Length() - 1);
        double p = 0;
        for (int i = 0; i < k; ++i) p += std::fabs(FMarks->Values(i).Amplt);
        return Log10Ratio(p, s / ActualZeroPadding);
    });
}

double TSpectrum::SINAD(double ActualZeroPadding) {
    if (FMarks->Count() == 0) return 0;
    const double result = OrZero([&] {
        FMarks->SortFreq();
        const int k = FMarks->Count();
        std::vector<int> L(k), R(k);
        for (int i = 0; i < k; ++i) LobeEdges(FMarks->Values(i), ActualZeroPadding, L[i], R[i]);
        double s = AbsSum(0, L[0] - 1);
        for (int i = 0; i + 1 < k; ++i)
            if (L[i + 1] - 1 >= R[i]) s += AbsSum(R[i], L[i + 1] - 1);
        s += AbsSum(R[k - 1], FAmplt->Length() - 1);
        FMarks->SortAmplt();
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

namespace {

// Squared norm of the bins outside the main lobes (marks sorted by frequency).
double NoiseSquares(const TVec& A, const std::vector<int>& L, const std::vector<int>& R) {
    const int k = static_cast<int>(L.size());
    const int n = A.Length();
    double q = SquaredNorm(A, 0, L[0]);
    for (int i = 0; i + 1 < k; ++i) {
        const int len = L[i + 1] - R[i] + 1;
        q += SquaredNorm(A, R[i], len < n ? len : n);
    }
    q += SquaredNorm(A, R[k - 1], n - R[k - 1]);
    return q;
}

}  // namespace

double TSpectrum::THDN(double ActualZeroPadding) {
    if (FMarks->Count() == 0) return 0;
    return OrZero([&] {
        FMarks->SortFreq();
        const int k = FMarks->Count();
        std::vector<int> L(k), R(k);
        for (int i = 0; i < k; ++i) LobeEdges(FMarks->Values(i), ActualZeroPadding, L[i], R[i]);
        const double q = NoiseSquares(*FAmplt, L, R);
        FMarks->SortAmplt();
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
    return OrZero([&] {
        FMarks->SortFreq();
        const int k = FMarks->Count();
        std::vector<int> L(k), R(k);
        for (int i = 0; i < k; ++i) LobeEdges(FMarks->Values(i), ActualZeroPadding, L[i], R[i]);
        double p = NoiseSquares(*FAmplt, L, R) / ActualZeroPadding;
        for (int i = 0; i < k; ++i) p += FMarks->Values(i).Amplt * FMarks->Values(i).Amplt;
        return std::sqrt(p) * 0.7071067811865476;
    });
}
