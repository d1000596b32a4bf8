#include "dsp/routines/signal_states.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

#include "numeric/kernels/generators.h"

namespace {

void CheckGeneratorBlock(const TVec& Dst, bool Complex, bool Initialized) {
    if (Dst.Complex() != Complex) RaiseKorvaneError("Dst.Complex <> ToneState.Complex");
    if (!Initialized) RaiseKorvaneError("not ToneState.Initialized");
}

std::complex<double> Element(const TVec& V, int i) {
    return V.Complex() ? std::complex<double>(V.CValues()[i].Re, V.CValues()[i].Im)
                       : std::complex<double>(V.Values()[i], 0);
}

void Store(TVec& V, int i, const std::complex<double>& z) {
    if (V.Complex())
        V.CValues()[i] = TCplx(static_cast<TSample>(z.real()), static_cast<TSample>(z.imag()));
    else
        V.Values()[i] = static_cast<TSample>(z.real());
}

}  // namespace

double WrapPhase(double Phase) {
    // fmod is exact, so the whole turns are taken off without rounding at any size; a
    // negative remainder then gets the one turn more that makes it non-negative (adding
    // the product ceil(-Phase/2π)·2π instead rounds by up to half an ulp of Phase, which
    // for large phases is more than a turn and can even leave a negative phase).
    Phase = std::fmod(Phase, 2 * std::numbers::pi);
    if (Phase < 0) Phase += 2 * std::numbers::pi;
    // Rounding can leave exactly 2π (a tiny negative phase plus one turn).
    return Phase >= 2 * std::numbers::pi ? 0 : Phase;
}

double WrapFrequency(bool Complex, double Freq) {
    const double f = Freq >= 0 ? std::fmod(Freq + 0.5, 1.0) - 0.5 : std::fmod(Freq - 0.5, 1.0) + 0.5;
    return Complex ? f : std::fabs(f);
}

void ToneInit(TToneState& State, bool Complex, double Freq, double Phase, double Mag) {
    State.Mag = Mag;
    State.Complex = Complex;
    const double f = WrapFrequency(Complex, Freq);
    State.Negative = f < 0;
    State.Freq = std::fabs(f);
    State.EdgeFreq = f == 0 || f == 0.5;
    State.Phase = WrapPhase(Phase - std::numbers::pi / 2);
    State.Initialized = true;
}

void Tone(TVec& Dst, TToneState& State) {
    const int n = Dst.Length();
    if (n == 0) return;
    CheckGeneratorBlock(Dst, State.Complex, State.Initialized);
    // A real tone at 0 is the constant Mag·cos(Phase); a complex one keeps its imaginary
    // part Mag·sin(Phase) and runs through the generator, which holds its phase at 0.
    if (State.EdgeFreq && State.Freq == 0 && !State.Complex) {
        Dst.SetVal(static_cast<TSample>(State.Mag * std::cos(State.Phase)));
        return;
    }
    // 0.5 runs through the generator as every other frequency and advances the phase.
    if (State.Complex) {
        kernels::Tone(Dst.CValues(), n, State.Mag, State.Freq, &State.Phase);
        if (State.Negative) Dst.Conj();
    } else {
        kernels::Tone(Dst.Values(), n, State.Mag, State.Freq, &State.Phase);
    }
}

void TriangleInit(TTriangleState& State, bool Complex, double Freq, double Phase, double Mag, double Asym) {
    State.Freq = WrapFrequency(Complex, Freq);
    State.Phase = WrapPhase(Phase);
    State.Mag = Mag;
    State.Asym = std::clamp(Asym, -std::numbers::pi, std::numbers::pi);
    State.Complex = Complex;
    State.Initialized = true;
}

void Triangle(TVec& Dst, TTriangleState& State) {
    const int n = Dst.Length();
    if (n == 0) return;
    CheckGeneratorBlock(Dst, State.Complex, State.Initialized);
    if (State.Complex)
        kernels::Triangle(Dst.CValues(), n, State.Mag, State.Freq, State.Asym, &State.Phase);
    else
        kernels::Triangle(Dst.Values(), n, State.Mag, State.Freq, State.Asym, &State.Phase);
}

const TVec& Differentiate(const TVec& Src, TVec& Dst, TDiffState& State, double Dt) {
    const int n = Src.Length();
    Dst.Size(Src);
    if (n == 0) return Src;
    const double a = 1 / (2 * Dt);
    std::complex<double> x2(State.Start2R, State.Start2I), x1(State.Start1R, State.Start1I);
    // The new history before Dst (which may be Src) is written; a one-sample block
    // shifts the old history by one.
    const std::complex<double> last = Element(Src, n - 1);
    const std::complex<double> secondLast = n >= 2 ? Element(Src, n - 2) : x1;
    // From the end backwards, so that Dst may be Src.
    for (int i = n - 1; i >= 2; --i) Store(Dst, i, a * (Element(Src, i) - Element(Src, i - 2)));
    if (n >= 2) Store(Dst, 1, a * (Element(Src, 1) - x1));
    Store(Dst, 0, a * (Element(Src, 0) - x2));
    State.Start2R = secondLast.real();
    State.Start2I = secondLast.imag();
    State.Start1R = last.real();
    State.Start1I = last.imag();
    return Src;
}

void Integrate(const TVec& Src, TVec& Dst, TIntegrateState& State, double Dt) {
    const int n = Src.Length();
    Dst.Size(Src);
    if (n == 0) return;
    const double a = Dt / 6;
    std::complex<double> x2(State.StartR2, State.StartI2), x1(State.StartR1, State.StartI1), y(State.SumR1, State.SumI1);
    for (int i = 0; i < n; ++i) {
        const std::complex<double> x = Element(Src, i);
        y += a * (x2 + 4.0 * x1 + x);
        Store(Dst, i, y);
        x2 = x1;
        x1 = x;
    }
    State.SumR1 = y.real();
    State.SumI1 = y.imag();
    State.StartR1 = x1.real();
    State.StartI1 = x1.imag();
    State.StartR2 = x2.real();
    State.StartI2 = x2.imag();
}
