/*
 * Reduces spectra and sampled frames to derived values, with no state kept between calls: the
 * running sums, the average and its Count belong to the caller. Both bispectrum routines build
 * their lines from Triple and write straight into Dst, so they refuse Dst = X. StdDevFromSums and
 * FrameAbsMean collect their results in a temporary first and resize Dst last, which lets Dst be
 * one of the inputs. Both AverageUpdate overloads run the same Average over the dense base type.
 */
#include "dsp/routines/spectral_measures.h"

#include <cmath>
#include <vector>

#include "dsp/routines/detail/vector_ranges.h"
#include "numeric/kernels/vector_steps.h"
#include "platform/float_int.h"

using routines_detail::ElementAsCplx;

namespace {

// X[A]·X[B]·conj(X[C]). The indices are not checked here: the callers' loop bounds must keep each
// below X.Length().
TCplx Triple(const TVec& X, int A, int B, int C) {
    const TCplx a = ElementAsCplx(X, A), b = ElementAsCplx(X, B), c = ElementAsCplx(X, C);
    return a * b * TCplx(c.Re, -c.Im);
}

void CheckLine(int K) {
    if (K < 0) RaiseKorvaneError("Index < 0");
}

void Average(TDenseKorvane& Avg, const TDenseKorvane& New, int Count, int Total) {
    // Without a fixed Total the result is the plain mean: at Count = 3, Total becomes 4 and New
    // weighs 1/4. A fixed Total of 8 gives New the weight 1/8 at every update after the first, so
    // older data fade out.
    if (Total <= 1) Total = Count + 1;
    if (Total < 2 || Count <= 0) {
        if (&Avg != &New) Avg.Copy(New);
        return;
    }
    if (Avg.Length() != New.Length()) RaiseKorvaneError("Avg.Length <> New.Length");
    // ((Total - 1)·Avg + New)/Total, each step rounded in the sample type.
    Avg.Mul(static_cast<TSample>(Total - 1));
    Avg.Add(New);
    const TSample total = static_cast<TSample>(Total);
    TSample* v = Avg.Values();
    // The divisor is real, so a complex array is divided as twice as many real parts.
    const int parts = Avg.Complex() ? 2 * Avg.Length() : Avg.Length();
    for (int i = 0; i < parts; ++i) v[i] /= total;
}

}  // namespace

TVec& StdDevFromSums(const TVec& SumSq, const TVec& Sum, int N, TVec& Dst) {
    if (SumSq.Complex() || Sum.Complex()) RaiseKorvaneError("SumSq.Complex or Sum.Complex");
    if (SumSq.Length() != Sum.Length()) RaiseKorvaneError("SumSq.Length <> Sum.Length");
    const int n = Sum.Length();
    std::vector<double> variance(static_cast<size_t>(n));
    double minimum = 0;
    for (int i = 0; i < n; ++i) {
        const double s = Sum.Values()[i];
        // Example: the samples 1 and 3 give SumSq = 10, Sum = 4 and N = 2, so (2·10 - 4²)/(2·1) =
        // 2 and the deviation is √2.
        variance[i] = (static_cast<double>(N) * SumSq.Values()[i] - s * s) / (static_cast<double>(N) * (N - 1.0));
        if (i == 0 || variance[i] < minimum) minimum = variance[i];
    }
    // Tested before Dst is resized, so a refusal leaves Dst as it was.
    if (minimum < 0)
        RaiseKorvaneError(
            "Detected complete loss of numerical precision within StdDev routine. Consider reducing number of "
            "averages!");
    Dst.Size(n, false);
    for (int i = 0; i < n; ++i) Dst.Values()[i] = static_cast<TSample>(std::sqrt(variance[i]));
    return Dst;
}

double BandRms(const TVec& Amplt, TSpectrumType SpectrumType, bool AdjustByType, int Index, int Len) {
    if (Len == -1) Len = Amplt.Length() - Index;
    if (Index < 0 || Len < 0) RaiseSelfRangeError(Index, Len, Amplt.Length());
    // An empty band returns before the type is looked at, so it gives 0 even for a type refused
    // below.
    if (Len == 0) return 0;
    // Added in 64 bits, since Index + Len could overflow an int and slip past the test.
    if (static_cast<long long>(Index) + Len > Amplt.Length()) RaiseKorvaneError("(Index+Len) > Amplt.Length");
    if (!AdjustByType) SpectrumType = spAmplt;
    constexpr double Half = 0.7071067811865476;
    // Complex values count by their magnitudes.
    double squares = 0, sum = 0;
    if (Amplt.Complex()) {
        const TCplx* z = Amplt.CValues() + Index;
        for (int i = 0; i < Len; ++i) squares += double(z[i].Re) * z[i].Re + double(z[i].Im) * z[i].Im;
    } else {
        const TSample* a = Amplt.Values() + Index;
        for (int i = 0; i < Len; ++i) {
            squares += double(a[i]) * a[i];
            sum += a[i];
        }
    }
    const double r = std::sqrt(squares);
    switch (SpectrumType) {
        case spAmplt: return r * Half;
        case spRMS: return r;
        case spPower:
            if (Amplt.Complex()) (void)Amplt.Sum(Index, Len);  // the vector's sum refuses complex data
            // Power lines are already squares, so they are summed as they are: 9 and 16 give
            // √25·0.7071 = 3.54, the same as amplitudes 3 and 4.
            return std::sqrt(sum) * Half;
        // A peak-peak spectrum holds twice the peak amplitude.
        case spPeakPeak: return r * Half / 2;
        default: RaiseKorvaneError("RMS of complex or cepstrum SpectrumType not supported!");
    }
}

void BispectrumLine(TVec& Dst, const TVec& X, int K, bool FullLength) {
    const int L = X.Length();
    if (&Dst == &X) RaiseKorvaneError("Dst = Spectrum");
    if (L <= 1) {
        Dst.Size(0, true);
        return;
    }
    CheckLine(K);
    if (K > L / 2 - 1) RaiseKorvaneError("Index > (Spectrum.Length div 2) -1");
    if (FullLength) {
        Dst.Size(L, true);
        Dst.SetZero();
        // The bounds keep j + K at L - 1 or below. With L = 8 and K = 1, j runs over 1 .. 6, and
        // Dst[0] and Dst[7] stay 0.
        for (int j = K; j <= L - K - 1; ++j) Dst.CValues()[j] = Triple(X, K, j, j + K);
    } else {
        Dst.Size(L - 2 * K, true);
        for (int m = 0; m < L - 2 * K; ++m) Dst.CValues()[m] = Triple(X, K, K + m, 2 * K + m);
    }
}

void BispectrumTriangleLine(TVec& Dst, const TVec& X, int K, bool TwoSided) {
    const int L = X.Length();
    if (&Dst == &X) RaiseKorvaneError("Dst = Spectrum");
    CheckLine(K);
    if (!TwoSided) {
        if (K > L - 1) RaiseKorvaneError("Index > (Spectrum.Length-1)");
        // The line grows to the middle and then shrinks so that K + m stays inside X: with L = 8,
        // K = 2 gives 3 values and K = 5 also 3 (X[5] .. X[7]).
        const int n = K < L / 2 ? K + 1 : L - K;
        Dst.Size(n, true);
        for (int m = 0; m < n; ++m) Dst.CValues()[m] = Triple(X, K, m, K + m);
        return;
    }
    const int H = L / 2;
    if (K > H) RaiseKorvaneError("Index > (Spectrum.Length div 2)");
    Dst.Size(H, true);
    Dst.SetZero();
    const int c = K == H ? K : K + 1;
    for (int m = 0; m < c && m < H; ++m) Dst.CValues()[m] = Triple(X, K, m, K + m);
    const int K2 = K + H + (K == H ? 0 : 1);
    if (K2 < L)
        for (int m = 0; m <= H - c - 1; ++m) Dst.CValues()[c + m] = Triple(X, K2, m, K2 + m);
}

void AverageUpdate(TVec& Avg, const TVec& New, int Count, int Total) { Average(Avg, New, Count, Total); }
void AverageUpdate(TRix& Avg, const TRix& New, int Count, int Total) { Average(Avg, New, Count, Total); }

void FrameAbsMean(const TVec& Src, TVec& Dst, int FrameSize) {
    // A FrameSize of 0 is an integer division by zero (EDivByZero).
    if (IntMod(Src.Length(), FrameSize) != 0) RaiseKorvaneError("(Src.Length mod FrameSize) <> 0");
    const int frames = Src.Length() / FrameSize;
    if (frames < 0) Dst.Size(frames, false);  // a negative FrameSize: the vector's own refusal
    std::vector<double> means(static_cast<size_t>(frames));
    for (int f = 0; f < frames; ++f) {
        double sum = 0;
        for (int i = f * FrameSize; i < (f + 1) * FrameSize; ++i) {
            const TCplx z = ElementAsCplx(Src, i);
            sum += std::hypot(double(z.Re), double(z.Im));
        }
        means[f] = sum / FrameSize;
    }
    Dst.Size(frames, false);
    for (int f = 0; f < frames; ++f) Dst.Values()[f] = static_cast<TSample>(means[f]);
}

void ConjugateInterleaved(TVec& X) {
    if (X.Complex()) {
        X.Conj();
        return;
    }
    if (X.Length() % 2 != 0) RaiseKorvaneError("Odd(X.Length) = True!");
    if (X.Length() < 2) return;
    // Each (re, im) pair is handled in place as one TCplx, so the count is half the real length;
    // this relies on TCplx being exactly two TSample values, Re first.
    kernels::Conj(reinterpret_cast<TCplx*>(X.Values()), X.Length() / 2);
}
