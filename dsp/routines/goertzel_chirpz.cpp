#include "dsp/routines/goertzel_chirpz.h"

#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

#include "numeric/core/controller.h"
#include "numeric/kernels/goertzel.h"

namespace {

using Cd = std::complex<double>;

TCplx Narrow(const Cd& z) { return TCplx(static_cast<TSample>(z.real()), static_cast<TSample>(z.imag())); }

// The fraction of the turns c·J (J a whole number), computed exactly: the product's
// rounding error comes back through fma, so that large J lose no digits of the phase.
double TurnsFraction(double c, double J) {
    const double p = c * J;
    const double e = std::fma(c, J, -p);
    return (p - std::floor(p)) + e;
}

// out[j] := exp(aRe·j² + bRe·j)·e^(i2π(aTurns·j² + bTurns·j)), j < Count: exactly at every
// 32nd j (the phase reduced by whole turns before it is scaled, so that it keeps its
// digits for large j), and in between by the two-step recurrence value·step,
// step·exp(2a), whose rounding cannot grow far before the next exact value.
void QuadraticExp(double aRe, double aTurns, double bRe, double bTurns, int Count, Cd* out) {
    constexpr int Restart = 32;
    constexpr double TwoPi = 2 * std::numbers::pi;
    auto at = [&](double Re, double Turns) { return std::polar(std::exp(Re), TwoPi * Turns); };
    const Cd stepStep = at(2 * aRe, std::fmod(2 * aTurns, 1.0));
    Cd value, step;
    for (int j = 0; j < Count; ++j) {
        if (j % Restart == 0) {
            const double jd = j;
            value = at(aRe * (jd * jd) + bRe * jd, TurnsFraction(aTurns, jd * jd) + TurnsFraction(bTurns, jd));
            step = at(aRe * (2 * jd + 1) + bRe, TurnsFraction(aTurns, 2 * jd + 1) + TurnsFraction(bTurns, 1));
        } else {
            value *= step;
            step *= stepStep;
        }
        out[j] = value;
    }
}

// The checks of one frequency, in the routines' order; Name names it in the messages.
void CheckFrequency(bool Complex, double Freq, const std::string& Name, const std::string& RealPrefix) {
    if (!Complex && Freq >= 0.5) throw EKorvaneInvalidArgument(RealPrefix + Name + " >= 0.5)");
    if (Freq >= 1) throw EKorvaneInvalidArgument(Name + " >= 1)");
    if (!(Freq > 0)) throw EKorvaneInvalidArgument(Name + " <= 0)");
}

// The Goertzel value G = e^(iωN)·X turned into X.
TCplx Rotated(const TCplx& G, double Freq, int N) {
    const std::complex<double> x =
        std::complex<double>(G.Re, G.Im) * std::polar(1.0, -2 * std::numbers::pi * std::fmod(Freq * N, 1.0));
    return TCplx(static_cast<TSample>(x.real()), static_cast<TSample>(x.imag()));
}

void GoertzOne(const TVec& Src, TCplx& Dst, double Freq) {
    TCplx g;
    if (Src.Complex())
        kernels::Goertz(Src.CValues(), Src.Length(), &g, Freq);
    else
        kernels::Goertz(Src.Values(), Src.Length(), &g, Freq);
    Dst = Rotated(g, Freq, Src.Length());
}

void GoertzPair(const TVec& Src, TCplx& Dst0, TCplx& Dst1, double Freq0, double Freq1) {
    TCplx g[2];
    const double f[2] = {Freq0, Freq1};
    if (Src.Complex())
        kernels::GoertzTwo(Src.CValues(), Src.Length(), g, f);
    else
        kernels::GoertzTwo(Src.Values(), Src.Length(), g, f);
    Dst0 = Rotated(g[0], Freq0, Src.Length());
    Dst1 = Rotated(g[1], Freq1, Src.Length());
}

}  // namespace

void Goertz(const TVec& Src, TCplx& Dst, double Freq) {
    CheckFrequency(Src.Complex(), Freq, "Freq", "(not Complex) and (");
    if (Src.Length() == 0) return;
    GoertzOne(Src, Dst, Freq);
}

void GoertzTwo(const TVec& Src, TCplx& Dst0, TCplx& Dst1, double Freq0, double Freq1) {
    CheckFrequency(Src.Complex(), Freq0, "Freq0", "(not Src.Complex) and (");
    CheckFrequency(Src.Complex(), Freq1, "Freq1", "(not Src.Complex) and (");
    if (Src.Length() == 0) return;
    GoertzPair(Src, Dst0, Dst1, Freq0, Freq1);
}

void GoertzMany(const TVec& Src, const TVec& Freq, TVec& Dst) {
    if (Freq.Complex()) throw EKorvaneInvalidArgument("Freq.Complex = True");
    if (&Dst == &Src || &Dst == &Freq) throw EKorvaneInvalidArgument("Dst = Src or Dst = Freq");
    const int count = Freq.Length();
    Dst.Size(count, true);
    if (count == 0) return;
    const TSample* f = Freq.Values();
    for (int i = 0; i < count; ++i) {
        if (Src.Complex()) {
            if (!(f[i] > 0)) throw EKorvaneInvalidArgument("Freq[i] <= 0)");
            if (f[i] >= 1) throw EKorvaneInvalidArgument("Freq[i] >= 1)");
        } else {
            if (f[i] >= 0.5) throw EKorvaneInvalidArgument("(not Src.Complex) and (Freq[i] >= 0.5)");
            if (!(f[i] > 0)) throw EKorvaneInvalidArgument("Freq[i] <= 0)");
        }
    }
    TCplx* d = Dst.CValues();
    if (Src.Length() == 0) {
        Dst.SetZero();
        return;
    }
    int i = 0;
    for (; i + 1 < count; i += 2) GoertzPair(Src, d[i], d[i + 1], f[i], f[i + 1]);
    if (i < count) GoertzOne(Src, d[i], f[i]);
}

void ChirpZ(const TVec& Src, int Count, TVec& Dst, double StartFreq, double StopFreq, double FS, double StartRadius,
            double StopRadius) {
    if (Count < 0) RaiseKorvaneError("Count < 0");
    if (&Dst == &Src) RaiseKorvaneError("Dst = Src");
    const int n = Src.Length(), m = Count;
    if (n == 0 || m == 0) {
        Dst.Size(m, true);
        Dst.SetZero();
        return;
    }
    // ln A and ln W with their imaginary parts in turns.
    // (A negative radius is half a turn more.)
    const double lnARe = std::log(std::fabs(StartRadius)), lnATurns = StartFreq / FS + (StartRadius < 0 ? 0.5 : 0);
    const double lnWRe = -std::log(StopRadius / StartRadius) / m;
    const double lnWTurns = -(StopFreq - StartFreq) / (static_cast<double>(m) * FS);
    // The chirp c[j] = W^(j²/2) = exp(j²·ln(W)/2) is even in j: one half serves both sides.
    std::vector<Cd> chirp(static_cast<size_t>(std::max(n, m)));
    QuadraticExp(0.5 * lnWRe, 0.5 * lnWTurns, 0, 0, static_cast<int>(chirp.size()), chirp.data());
    // The input weights A^(-n)·c[n] = exp(n²·ln(W)/2 - n·ln(A)).
    std::vector<Cd> weight(static_cast<size_t>(n));
    QuadraticExp(0.5 * lnWRe, 0.5 * lnWTurns, -lnARe, -lnATurns, n, weight.data());
    TVec *y = nullptr, *h = nullptr, *conv = nullptr;
    CreateIt(y, h, conv);
    TFreeItGuard guard(y, h, conv);
    y->Size(n, true);
    TCplx* yv = y->CValues();
    for (int k = 0; k < n; ++k) {
        const TCplx s = Src.Complex() ? Src.CValues()[k] : TCplx(Src.Values()[k], 0);
        yv[k] = Narrow(Cd(s.Re, s.Im) * weight[k]);
    }
    // 1/c[j] for j = -(n - 1) .. m - 1, stored from index 0.
    h->Size(n + m - 1, true);
    TCplx* hv = h->CValues();
    for (int j = -(n - 1); j < m; ++j) {
        const Cd c = chirp[std::abs(j)];
        hv[j + n - 1] = Narrow(std::conj(c) / std::norm(c));
    }
    conv->Convolve(*y, *h);
    Dst.Size(m, true);
    TCplx* d = Dst.CValues();
    const TCplx* cv = conv->CValues();
    for (int k = 0; k < m; ++k) d[k] = Narrow(Cd(cv[n - 1 + k].Re, cv[n - 1 + k].Im) * chirp[k]);
}
