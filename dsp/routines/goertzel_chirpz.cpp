#include "dsp/routines/goertzel_chirpz.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <memory>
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

// What one contour and input length need besides the input, in the values the steps
// give: the chirp c[j] (j = 0 .. max(N, M) - 1; it is even in j), the powers A^(-k),
// k < N, and the filter 1/c[j], j = -(N - 1) .. M - 1, in the sample type, scaled by
// 2^-FilterExponent. They depend only on the contour and the lengths: the calling thread
// keeps those of its last few contours, so that a repeated call does not evaluate the
// exponentials again.
struct TChirpValues {
    int N = 0, M = 0;
    double Contour[5] = {};  // StartFreq, StopFreq, FS, StartRadius, StopRadius
    std::vector<Cd> Chirp, InversePowerOfA;
    TVec Filter;
    int FilterExponent = 0;

    bool Matches(int n, int m, const double (&c)[5]) const {
        return N == n && M == m && std::equal(c, c + 5, Contour);
    }
};

void MakeChirpValues(TChirpValues& V, int n, int m, const double (&Contour)[5]) {
    constexpr double TwoPi = 2 * std::numbers::pi;
    const double StartFreq = Contour[0], StopFreq = Contour[1], FS = Contour[2], StartRadius = Contour[3],
                 StopRadius = Contour[4];
    V.N = n;
    V.M = m;
    std::copy(Contour, Contour + 5, V.Contour);
    // ln A and ln W with their imaginary parts in turns (a negative radius is half a turn
    // more). Every power of A and W below is an exponential of a multiple of these, its
    // phase reduced by whole turns before it is scaled by 2π (TurnsFraction): j² of a
    // long contour is large, and its phase would otherwise keep few of its digits.
    const double lnARe = std::log(std::fabs(StartRadius)), lnATurns = StartFreq / FS + (StartRadius < 0 ? 0.5 : 0);
    const double lnWRe = -std::log(StopRadius / StartRadius) / m;
    const double lnWTurns = -(StopFreq - StartFreq) / (static_cast<double>(m) * FS);
    auto exponential = [&](double Re, double Turns) { return std::polar(std::exp(Re), TwoPi * Turns); };
    // c[j] = W^(j²/2) = exp(j²·ln(W)/2).
    V.Chirp.resize(static_cast<size_t>(std::max(n, m)));
    for (size_t j = 0; j < V.Chirp.size(); ++j) {
        const double jd = static_cast<double>(j), j2 = jd * jd;
        V.Chirp[j] = exponential(j2 * lnWRe / 2, TurnsFraction(0.5 * lnWTurns, j2));
    }
    V.InversePowerOfA.resize(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) V.InversePowerOfA[static_cast<size_t>(k)] = exponential(-k * lnARe, -TurnsFraction(lnATurns, k));
    std::vector<Cd> inverse(static_cast<size_t>(n + m - 1));
    for (int j = -(n - 1); j < m; ++j)
        inverse[static_cast<size_t>(j + n - 1)] = 1.0 / V.Chirp[static_cast<size_t>(std::abs(j))];
    V.FilterExponent = RangeExponent(inverse);
    PutScaled(inverse, V.FilterExponent, V.Filter);
}

constexpr int CachedContours = 4;
constexpr int MaxCachedLength = 1 << 20;

TChirpValues& ChirpValuesFor(int n, int m, const double (&Contour)[5], std::unique_ptr<TChirpValues>& OneOff) {
    thread_local std::vector<std::unique_ptr<TChirpValues>> kept;
    for (size_t i = 0; i < kept.size(); ++i)
        if (kept[i]->Matches(n, m, Contour)) {
            std::rotate(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(i),
                        kept.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            return *kept.front();
        }
    auto values = std::make_unique<TChirpValues>();
    MakeChirpValues(*values, n, m, Contour);
    if (int64_t(n) + m > MaxCachedLength) {
        OneOff = std::move(values);
        return *OneOff;
    }
    if (kept.size() == CachedContours) kept.pop_back();
    kept.insert(kept.begin(), std::move(values));
    return *kept.front();
}

}  // namespace

void ChirpZ(const TVec& Src, int Count, TVec& Dst, double StartFreq, double StopFreq, double FS, double StartRadius,
            double StopRadius) {
    if (Count < 0) RaiseKorvaneError("Count < 0");
    // Src is read only while y is formed, before Dst is sized: Dst may be Src.
    const int n = Src.Length(), m = Count;
    if (n == 0 || m == 0) {
        Dst.Size(m, true);
        Dst.SetZero();
        return;
    }
    const double contour[5] = {StartFreq, StopFreq, FS, StartRadius, StopRadius};
    std::unique_ptr<TChirpValues> oneOff;
    const TChirpValues& v = ChirpValuesFor(n, m, contour, oneOff);
    // y[k] = Src[k]·A^(-k)·c[k].
    std::vector<Cd> y(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        const Cd x = Src.Complex() ? Cd(Src.CValues()[k].Re, Src.CValues()[k].Im) : Cd(Src.Values()[k], 0);
        y[static_cast<size_t>(k)] = x * v.InversePowerOfA[static_cast<size_t>(k)] * v.Chirp[static_cast<size_t>(k)];
    }
    const int ey = RangeExponent(y);
    TVec *yv = nullptr, *conv = nullptr;
    CreateIt(yv, conv);
    TFreeItGuard guard(yv, conv);
    PutScaled(y, ey, *yv);
    // The linear convolution of y with 1/c.
    conv->Convolve(*yv, v.Filter);
    // Dst[k] = conv[N - 1 + k]·c[k], scaled back.
    const int e = ey + v.FilterExponent;
    Dst.Size(m, true);
    TCplx* d = Dst.CValues();
    const TCplx* cv = conv->CValues() + (n - 1);
    for (int k = 0; k < m; ++k) {
        const Cd r = Cd(cv[k].Re, cv[k].Im) * v.Chirp[static_cast<size_t>(k)];
        d[k] = Narrow(e == 0 ? r : Cd(std::ldexp(r.real(), e), std::ldexp(r.imag(), e)));
    }
}
