#include "dsp/routines/goertzel_chirpz.h"

#include <algorithm>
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

// The checks of one frequency, in the routines' order; Name names it in the messages.
void CheckFrequency(bool Complex, double Freq, const std::string& Name, const std::string& RealPrefix) {
    if (!Complex && Freq >= 0.5) throw EKorvaneInvalidArgument(RealPrefix + Name + " >= 0.5)");
    if (Freq >= 1) throw EKorvaneInvalidArgument(Name + " >= 1)");
    if (!(Freq > 0)) throw EKorvaneInvalidArgument(Name + " <= 0)");
}

// The Goertzel value G = e^(iωN)·X turned into X: G·e^(-i·2π·Freq·N).
TCplx Rotated(const TCplx& G, double Freq, int N) {
    const std::complex<double> x =
        std::complex<double>(G.Re, G.Im) * std::polar(1.0, -2 * std::numbers::pi * Freq * N);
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
    // Every frequency in one pass over the samples.
    std::vector<double> freqs(f, f + count);
    std::vector<TCplx> g(static_cast<size_t>(count));
    if (Src.Complex())
        kernels::GoertzMany(Src.CValues(), Src.Length(), g.data(), freqs.data(), count);
    else
        kernels::GoertzMany(Src.Values(), Src.Length(), g.data(), freqs.data(), count);
    for (int i = 0; i < count; ++i) d[i] = Rotated(g[static_cast<size_t>(i)], f[i], Src.Length());
}

namespace {

// Binary exponent of the largest part of n complex values (0 when all are 0 or one is
// not finite).
int PartsExponent(const Cd* v, int n) {
    double big = 0;
    for (int k = 0; k < n; ++k) big = std::max({big, std::fabs(v[k].real()), std::fabs(v[k].imag())});
    return big > 0 && std::isfinite(big) ? std::ilogb(big) : 0;
}

// Exponents within this distance of 0 are left as they are: their sums stay far inside
// the range of either precision. Values whose largest part lies farther out are scaled by
// 2^-exponent before they reach the sample type and the convolution, and the result is
// scaled back: a weighted input or a chirp filter near either end of the range (large or
// small radii, long contours) would otherwise overflow or lose its digits to 0 there.
constexpr int SafeExponent = 60;

// V[k] := 2^-E·v[k] in the sample type (2^-E in two exact factors: one alone could leave
// the range for E near its ends).
void PutScaled(const std::vector<Cd>& v, int E, TVec& V) {
    const double s1 = std::ldexp(1.0, -(E / 2)), s2 = std::ldexp(1.0, -(E - E / 2));
    V.Size(static_cast<int>(v.size()), true);
    for (size_t k = 0; k < v.size(); ++k) V.CValues()[k] = Narrow(v[k] * s1 * s2);
}

// The exponent by which values are scaled before they reach the sample type: 0 while
// their largest part lies within 2^±SafeExponent.
int RangeExponent(const std::vector<Cd>& v) {
    const int e = PartsExponent(v.data(), static_cast<int>(v.size()));
    return std::abs(e) > SafeExponent ? e : 0;
}

}  // namespace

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
    constexpr double TwoPi = 2 * std::numbers::pi;
    // ln A and ln W with their imaginary parts in turns (a negative radius is half a turn
    // more). Every power of A and W below is an exponential of a multiple of these, its
    // phase reduced by whole turns before it is scaled by 2π (TurnsFraction): j² of a
    // long contour is large, and its phase would otherwise keep few of its digits.
    const double lnARe = std::log(std::fabs(StartRadius)), lnATurns = StartFreq / FS + (StartRadius < 0 ? 0.5 : 0);
    const double lnWRe = -std::log(StopRadius / StartRadius) / m;
    const double lnWTurns = -(StopFreq - StartFreq) / (static_cast<double>(m) * FS);
    auto exponential = [&](double Re, double Turns) { return std::polar(std::exp(Re), TwoPi * Turns); };
    // The chirp c[j] = W^(j²/2) = exp(j²·ln(W)/2), j = -(N - 1) .. M - 1; it is even in j.
    std::vector<Cd> chirp(static_cast<size_t>(std::max(n, m)));
    for (size_t j = 0; j < chirp.size(); ++j) {
        const double jd = static_cast<double>(j), j2 = jd * jd;
        chirp[j] = exponential(j2 * lnWRe / 2, TurnsFraction(0.5 * lnWTurns, j2));
    }
    // y[k] = Src[k]·A^(-k)·c[k].
    std::vector<Cd> y(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        const Cd a = exponential(-k * lnARe, -TurnsFraction(lnATurns, k));
        const Cd x = Src.Complex() ? Cd(Src.CValues()[k].Re, Src.CValues()[k].Im) : Cd(Src.Values()[k], 0);
        y[k] = x * a * chirp[static_cast<size_t>(k)];
    }
    // The filter 1/c[j] at 0 .. N + M - 2.
    std::vector<Cd> inverse(static_cast<size_t>(n + m - 1));
    for (int j = -(n - 1); j < m; ++j) inverse[static_cast<size_t>(j + n - 1)] = 1.0 / chirp[static_cast<size_t>(std::abs(j))];
    const int ey = RangeExponent(y), eh = RangeExponent(inverse);
    TVec *yv = nullptr, *hv = nullptr, *conv = nullptr;
    CreateIt(yv, hv, conv);
    TFreeItGuard guard(yv, hv, conv);
    PutScaled(y, ey, *yv);
    PutScaled(inverse, eh, *hv);
    conv->Convolve(*yv, *hv);
    // Dst[k] = conv[N - 1 + k]·c[k], scaled back.
    const int e = ey + eh;
    Dst.Size(m, true);
    TCplx* d = Dst.CValues();
    const TCplx* cv = conv->CValues() + (n - 1);
    for (int k = 0; k < m; ++k) {
        const Cd v = Cd(cv[k].Re, cv[k].Im) * chirp[static_cast<size_t>(k)];
        d[k] = Narrow(e == 0 ? v : Cd(std::ldexp(v.real(), e), std::ldexp(v.imag(), e)));
    }
}
