/*
 * The windowed designs share one sequence: settle the length, size H, fill it with ideal response
 * samples, multiply by the window and scale by the gain. FirIdealImpulse reads its length from H,
 * so H must be sized first. Cutoffs checks the edges and expresses them as fractions of FS/2, and
 * Ideal evaluates the response at a distance from the centre tap, which the fractional design
 * samples on a finer grid. The notch and DC filters come from closed formulas, while the smoothing
 * filters solve a weighted polynomial fit.
 */
#include "dsp/design/fir_window_design.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "numeric/core/controller.h"
#include "numeric/core/errors.h"
#include "numeric/matrix/rix.h"
#include "platform/exceptions.h"
#include "platform/float_int.h"

namespace {

// This test and Typed compare ordinals, so they depend on the order of the values in TFilterType.
bool Refused(TFilterType t) { return t > ftyDifferentiatorEven; }
bool Typed(TFilterType t) { return t >= ftyHilbertOdd && t <= ftyDifferentiatorEven; }
// A symmetric filter of even length has a zero at Nyquist, which a highpass or bandstop must pass.
bool NeedsOdd(TFilterType t) {
    return t == ftyHighpass || t == ftyBandstop || t == ftyHilbertOdd || t == ftyDifferentiatorOdd;
}
bool NeedsEven(TFilterType t) { return t == ftyHilbertEven || t == ftyDifferentiatorEven; }

// The length limits applied within the parity the kind needs.
int LimitLength(int N, bool Odd, bool Even) {
    // The limits have the required parity themselves, so clamping after WithParity cannot undo it:
    // 12000 becomes 12001, then 9999.
    if (Odd) return std::clamp(N, 5, 9999);
    if (Even) return std::clamp(N, 4, 10000);
    return std::clamp(N, 4, 10000);
}

// The length is only ever raised, so 20 becomes 21 for an odd kind. Negative estimates work too,
// because -3 % 2 is -1 and counts as odd.
int WithParity(int N, bool Odd, bool Even) {
    if (Odd && N % 2 == 0) return N + 1;
    if (Even && N % 2) return N + 1;
    return N;
}

// The normalised cut-offs p (and r for the band kinds).
struct TCutoffs {
    double p = 0, r = 0;
};

// Cut-offs are in units of FS/2: with FS = 1000, a lowpass transition of 100 to 150 gives p = 250
// / 1000 = 0.25. The typed kinds get zeros, which Ideal does not read for them.
TCutoffs Cutoffs(std::span<const double> W, TFilterType FilterType, double FS, bool Fractional) {
    if (Refused(FilterType)) RaiseKorvaneError("FilterType not supported!");
    const double c = FS / 2;
    const size_t n = W.size();
    if (FilterType == ftyLowpass || FilterType == ftyHighpass) {
        if (n < 1 || n > 2) RaiseKorvaneError("not (1 < Length(W) < 2)");
        return {n == 1 ? W[0] / c : (W[0] + W[1]) / (2 * c), 0};
    }
    if (FilterType == ftyBandpass || FilterType == ftyBandstop) {
        if (n == 1 && Fractional) return {W[0] / c, 0};
        if (n < 2 || n > 4) RaiseKorvaneError("not (2 < Length(W) < 4)");
        if (n == 3) throw Exception("Length(W) must be 1,2 or 4");
        if (n == 2) return {W[0] / c, W[1] / c};
        return {(W[0] + W[1]) / (2 * c), (W[2] + W[3]) / (2 * c)};
    }
    if (n == 0 || n == 3 || n > 4) throw Exception("Length(W) must be 1,2 or 4");
    return {};
}

// h at x (taps from the centre) of the ideal response.
double Ideal(TFilterType t, const TCutoffs& c, double x, double FS, bool AtCentre) {
    // The general formulas would divide 0 by 0 here, so the limit sin(cπx)/(πx) → c is used: p =
    // 0.2 and r = 0.5 give a bandpass centre of 0.3. The Hilbert and differentiator responses are
    // odd functions and vanish.
    if (AtCentre) {
        switch (t) {
            case ftyLowpass: return c.p;
            case ftyHighpass: return 1 - c.p;
            case ftyBandpass: return c.r - c.p;
            case ftyBandstop: return 1 - c.r + c.p;
            default: return 0;
        }
    }
    const double px = std::numbers::pi * x;
    double h;
    switch (t) {
        case ftyLowpass: return std::sin(c.p * px) / px;
        // A highpass is a unit impulse minus the lowpass; the impulse contributes only at the
        // centre.
        case ftyHighpass: return -std::sin(c.p * px) / px;
        case ftyBandpass: return (std::sin(c.r * px) - std::sin(c.p * px)) / px;
        case ftyBandstop: return (std::sin(c.p * px) - std::sin(c.r * px)) / px;
        case ftyHilbertOdd:
        // This equals (1 - cos πx)/(πx): zero at even x, and 2/(πx) at odd x.
        case ftyHilbertEven: h = 2 * std::sin(px / 2) * std::sin(px / 2) / px; break;
        // Only the two differentiators arrive here, since Cutoffs refuses the later kinds. The
        // value is FS times the derivative of sin(πx)/(πx): -FS at x = 1 and FS/2 at x = 2.
        default: h = FS * (std::cos(px) / x - std::sin(px) / (px * x)); break;
    }
    // Clears the rounding residue left where a Hilbert tap should be exactly zero, as at x = 2.
    return std::fabs(h) < 1e-25 ? 0.0 : h;
}

std::vector<double> Copy(std::span<const double> W) { return std::vector<double>(W.begin(), W.end()); }

// The length the Kaiser estimate asks for: the larger of the transitions' lengths.
int KaiserEstimate(std::span<const double> W, double Ripple, double FS) {
    if (W.size() == 2) return KaiserFirLength(W, Ripple, FS);
    if (W.size() == 4) return std::max(KaiserFirLength(W.subspan(0, 2), Ripple, FS), KaiserFirLength(W.subspan(2, 2), Ripple, FS));
    RaiseKorvaneError("(Length(W) <> 2) and (Length(W) <> 4)");
}

}  // namespace

void FirIdealImpulse(TVec& H, std::span<const double> W, TFilterType FilterType, double FS) {
    const TCutoffs c = Cutoffs(W, FilterType, FS, false);
    const int n = H.Length();
    // An even length puts the centre between two taps (1.5 for 4 taps). Halves are exact in
    // binary, so the test x == 0 succeeds only for the middle tap of an odd length.
    const double centre = (n - 1) / 2.0;
    H.Size(n, false);
    for (int i = 0; i < n; ++i) {
        const double x = i - centre;
        H.Values()[i] = static_cast<TSample>(Ideal(FilterType, c, x, FS, x == 0));
    }
}

void FractionalIdealImpulse(int TapCount, TVec& H, std::span<const double> W, double Offset, double Step,
                            TFilterType FilterType, double FS) {
    // Written as a negation so that NaN is refused as well.
    if (!(Step > 0)) RaiseKorvaneError("Step");
    const TCutoffs c = Cutoffs(W, FilterType, FS, true);
    // 21 taps at Step = 0.25 give 20 / 0.25 = 80 intervals, hence 81 samples. The range test comes
    // before the conversion to int, which a tiny Step would otherwise overflow.
    const double count = std::nearbyint((TapCount - 1) / Step);
    if (!(count >= 0 && count < 1e8)) RaiseKorvaneError("Step");
    const int n = static_cast<int>(count) + 1;
    H.Size(n);
    for (int g = 0; g < n; ++g) {
        const double x = Offset + g * Step - (TapCount - 1) / 2.0;
        H.Values()[g] = static_cast<TSample>(Ideal(FilterType, c, x, FS, std::fabs(std::numbers::pi * x) <= 1e-25));
    }
}

int KaiserFirLength(std::span<const double> W, double Ripple, double FS) {
    if (W.empty()) return 0;
    if (W.size() != 2) throw Exception("Length(W) <> 2");
    // No ripple has no finite length; a ripple of 1 or more gives a length below 1, which
    // the caller limits.
    if (!(Ripple > 0)) RaiseKorvaneError("Ripple <= 0");
    // Edges 100 and 150 at FS = 1000 give dw = 0.314; with Ripple = 0.001 the length is 52 /
    // 0.718, rounded to 72.
    const double dw = std::numbers::pi * std::fabs(W[1] - W[0]) / (FS / 2);
    if (!(dw > 0) || !std::isfinite(dw)) RaiseKorvaneError("W[0] = W[1]");
    const double n = std::nearbyint((-20 * std::log10(Ripple) - 8) / (2.285 * dw));
    // Converting a double outside the int range is undefined; this bound also leaves room for the
    // callers to add one for parity.
    return static_cast<int>(std::clamp(n, -1e9, 1e9));
}

void FirWindowDesign(TVec& H, std::span<const double> W, double WindowParam, TFilterType FilterType,
                     TSignalWindowType Window, double Gain, double FS) {
    if (H.Length() < 4) RaiseKorvaneError("H.Length < 4");
    if (Refused(FilterType)) RaiseKorvaneError("FilterType not supported!");
    const bool odd = NeedsOdd(FilterType), even = NeedsEven(FilterType);
    int n = WithParity(H.Length(), odd, even);
    // Raising the parity can exceed the limit, so the cap follows it: an odd kind of length 10000
    // goes to 10001 and then to 9999.
    n = odd ? std::min(n, 9999) : std::min(n, 10000);
    H.Size(n);
    FirIdealImpulse(H, W, FilterType, FS);
    ApplyWindow(H, Window, wmSymmetric, WindowParam, false);
    H.Mul(static_cast<TSample>(Gain));
}

void DesignKaiserFir(TVec& H, std::span<const double> W, double Ripple, TFilterType FilterType, double Gain, double FS,
                     bool ForceOdd) {
    if (Refused(FilterType)) RaiseKorvaneError("FilterType not supported!");
    std::vector<double> w = Copy(W);
    // The transition from W[0] to FS/2 is doubled in width: 450 at FS = 1000 becomes 400 to 500.
    // These edges affect only the length estimate, because typed kinds have no cut-offs; the
    // halved ripple also enters beta.
    if (Typed(FilterType) && w.size() >= 2) {
        w[0] = FS / 2 - 2 * (FS / 2 - w[0]);
        w[1] = FS / 2;
        Ripple /= 2;
    }
    const bool odd = NeedsOdd(FilterType), even = NeedsEven(FilterType);
    int n = WithParity(KaiserEstimate(w, Ripple, FS), odd, even);
    // ForceOdd overrides an even kind: an estimate of 19 for ftyHilbertEven becomes 20, then 21.
    if (ForceOdd && n % 2 == 0) ++n;
    n = LimitLength(n, odd || ForceOdd, even && !ForceOdd);
    const double beta = KaiserBetaFromRipple(Ripple);
    H.Size(n);
    FirIdealImpulse(H, w, FilterType, FS);
    Kaiser(H, beta);
    H.Mul(static_cast<TSample>(Gain));
}

int DesignFractionalKaiserFir(TVec& H, std::span<const double> W, double Ripple, double Offset, double Step,
                              TFilterType FilterType, bool AddTwo, double Gain, double FS) {
    if (Refused(FilterType)) RaiseKorvaneError("FilterType not supported!");
    // Bandpass counts as odd here, unlike in NeedsOdd, so the two tests are not interchangeable.
    const bool odd = FilterType == ftyHighpass || FilterType == ftyBandpass || FilterType == ftyBandstop ||
                     FilterType == ftyHilbertOdd || FilterType == ftyDifferentiatorOdd;
    const bool even = NeedsEven(FilterType);
    const int n = LimitLength(WithParity(KaiserEstimate(W, Ripple, FS), odd, even), odd, even);
    if (!(Step > 0)) RaiseKorvaneError("Step");
    const int taps = n + (AddTwo ? 2 : 0);
    const double beta = KaiserBetaFromRipple(Ripple);
    FractionalIdealImpulse(taps, H, W, Offset, Step, FilterType, FS);
    // The window takes the same Offset and Step as the response, so that both refer to the same
    // sample positions.
    FractionalKaiser(H, beta, Offset, Step);
    if (AddTwo) {
        // One tap interval is dropped: 23 taps at Step = 0.25 give 89 samples, and removing 4
        // leaves 85. Saturation and the minimum keep s within H when Step is very small.
        const int s = std::min(FloatToIntSaturate<int>(1 / Step), H.Length());
        // Copying upwards reads each sample before it is overwritten.
        for (int i = 0; i + s < H.Length(); ++i) H.Values()[i] = H.Values()[i + s];
        H.Resize(H.Length() - s);
    }
    H.Mul(static_cast<TSample>(Gain));
    return n;
}

void NotchDesign(TVec& Num, TVec& Den, double NotchFrequency, double R, double FS) {
    if (!(R >= 0 && R <= 1)) RaiseKorvaneError("not (0 < r < 1)");
    if (!(NotchFrequency >= 0 && NotchFrequency <= FS / 2)) RaiseKorvaneError("not (0 < NotchFrequency < FS/2)");
    // 50 Hz at FS = 1000 gives cos(w) = 0.951, so Num is (1, -1.902, 1); R = 0.9 gives Den = (1,
    // -1.712, 0.81). At R = 1 the two are equal and the notch disappears.
    const double w = 2 * std::numbers::pi * NotchFrequency / FS;
    Num.Size(3);
    Den.Size(3);
    const double num[3] = {1, -2 * std::cos(w), 1}, den[3] = {1, -2 * R * std::cos(w), R * R};
    for (int i = 0; i < 3; ++i) {
        Num.Values()[i] = static_cast<TSample>(num[i]);
        Den.Values()[i] = static_cast<TSample>(den[i]);
    }
}

void DcFilterDesign(TVec& Num, TVec& Den, double TransitionBandwidth, double FS) {
    if (!(TransitionBandwidth >= 0 && TransitionBandwidth <= FS / 2))
        RaiseKorvaneError("0 < TransitionBandwidth < FS/2");
    // A bandwidth of 10 at FS = 1000 gives a = 0.9686 and g = 0.9840. The numerator taps sum to
    // zero, which blocks DC.
    const double a = 1 - std::numbers::pi * TransitionBandwidth / FS;
    const double g = a / (a + (1 - a) / 2);
    Num.Size(2);
    Den.Size(2);
    Num.Values()[0] = static_cast<TSample>(g);
    Num.Values()[1] = static_cast<TSample>(-g);
    Den.Values()[0] = 1;
    Den.Values()[1] = static_cast<TSample>(-a);
}

void SavGolay(TRix& G, TRix* Diff, int FrameSize, int Order, const TVec* Weights) {
    const int n = FrameSize;
    if (n % 2 == 0) RaiseKorvaneError("not Odd(FrameSize)!");
    // A frame of n samples determines at most n coefficients; a higher order would make the normal
    // matrix singular.
    if (Order < 0 || Order > n - 1) RaiseKorvaneError("not CheckRange(0,Order,FrameSize-1)");
    if (n <= 0) RaiseKorvaneError("FrameSize <= 0");
    if (!Diff) RaiseKorvaneError("Diff = nil");
    if (Weights) {
        if (Weights->Length() != n) RaiseKorvaneError("Weights.Length <> FrameSize!");
        if (Weights->Complex()) RaiseKorvaneError("Weights = complex!");
        if (*std::min_element(Weights->Values(), Weights->Values() + n) <= 0) RaiseKorvaneError("Weights.Min <= 0");
    }
    const int m = Order + 1;
    TRix *v = nullptr, *vw = nullptr, *normal = nullptr;
    CreateIt(v, vw, normal);
    TFreeItGuard guard(v, vw, normal);
    v->Size(m, n);
    vw->Size(m, n);
    for (int j = 0; j < n; ++j) {
        // Positions are counted from the frame's middle (-2 to 2 for five samples), so coefficient
        // 0 is the fitted value at the centre.
        const double t = j - (n - 1) / 2.0, w = Weights ? double(Weights->Values()[j]) : 1.0;
        double power = 1;
        // Row k holds the k-th powers of the positions. Repeated multiplication starts at 1, so
        // the centre position 0 also gets 1 in row 0.
        for (int k = 0; k < m; ++k) {
            (*v)(k, j) = static_cast<TSample>(power);
            (*vw)(k, j) = static_cast<TSample>(power * w);
            power *= t;
        }
    }
    // (V·W·Vᵀ)·Diff = V·W: the weighted least-squares estimators of the coefficients.
    normal->Mul(*vw, *v, opNone, opTran);
    normal->LQRSolve(*vw, *Diff, nullptr, opNone);
    G.Mul(*Diff, *v, opTran, opNone);
}

void SavGolayFilterTaps(TVec& Taps, int FrameSize, int Order, const TVec* Weights) {
    TRix *g = nullptr, *diff = nullptr;
    CreateIt(g, diff);
    TFreeItGuard guard(g, diff);
    SavGolay(*g, diff, FrameSize, Order, Weights);
    // Five samples with Order = 2 and no weights give (-3, 12, 17, 12, -3) / 35 from row 2.
    Taps.GetRow(*g, FrameSize / 2);
}
