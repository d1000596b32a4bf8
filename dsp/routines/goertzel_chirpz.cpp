#include "dsp/routines/goertzel_chirpz.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

#include "numeric/core/controller.h"
#include "numeric/fft/transform_frame.h"
#include "numeric/kernels/arith.h"
#include "numeric/kernels/goertzel.h"
#include "numeric/kernels/stats.h"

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
// not finite): transforms of values near either end of the range are run scaled by a
// power of two and scaled back, as TVec.Convolve does.
int PartsExponent(const Cd* v, int n) {
    double big = 0;
    for (int k = 0; k < n; ++k) big = std::max({big, std::fabs(v[k].real()), std::fabs(v[k].imag())});
    return big > 0 && std::isfinite(big) ? std::ilogb(big) : 0;
}

// Exponents within this distance of 0 are left as they are: their sums stay far inside
// the range of either precision.
constexpr int SafeExponent = 60;

// The smallest length at or above L whose only prime factors are 2, 3 and 5: FFTW
// transforms those about as fast as powers of two, and the next power of two can be
// nearly twice as long.
int SmoothLength(int64_t L) {
    int64_t best = std::bit_ceil(uint64_t(std::max<int64_t>(L, 1)));
    for (int64_t p5 = 1; p5 < best; p5 *= 5)
        for (int64_t p35 = p5; p35 < best; p35 *= 3) {
            int64_t q = p35;
            while (q < L) q *= 2;
            best = std::min(best, q);
        }
    return static_cast<int>(best);
}

// Q complex values aligned for the transforms' SIMD paths.
class TAlignedCplx {
public:
    void Allocate(int Q) {
        FData.reset(static_cast<TCplx*>(std::aligned_alloc(64, (size_t(Q) * sizeof(TCplx) + 63) / 64 * 64)));
        if (!FData) throw std::bad_alloc();
        std::fill(FData.get(), FData.get() + Q, TCplx(0, 0));
    }
    TCplx* Get() const { return FData.get(); }

private:
    struct TFree {
        void operator()(TCplx* p) const { std::free(p); }
    };
    std::unique_ptr<TCplx, TFree> FData;
};

// What one contour and input length need besides the input: the input weights
// A^(-n)·c[n], the output chirp c[k], and the transform of the filter 1/c[j]
// (j = -(N - 1) .. M - 1 at 0 .. N + M - 2, zeros up to Q) scaled by 2^-FilterExponent.
// A cyclic convolution of length Q >= N + M - 1 gives the values N - 1 .. N + M - 2 of
// the linear one unwrapped.
struct TChirpPlan {
    int N = 0, M = 0, Q = 0;
    double Contour[5] = {};  // StartFreq, StopFreq, FS, StartRadius, StopRadius
    std::vector<Cd> Weight, OutChirp;
    // The weights in the sample type, where every part of them is 0 or lies within
    // 2^±SafeExponent (else empty): the input is weighted with them by the vector kernels.
    std::vector<TCplx> SampleWeight;
    std::vector<TCplx> Filter;
    int FilterExponent = 0;
    // The transforms' arrays, kept with the plan (allocating them per call costs a page
    // fault per 4 KB page at larger lengths): the weighted input (zeros from N on, which
    // no call overwrites), its spectrum, the convolution.
    TAlignedCplx Input, Spectrum, Output;
    int DescIndex = 0;

    bool Matches(int n, int m, const double (&c)[5]) const {
        return N == n && M == m && std::equal(c, c + 5, Contour);
    }
};

void MakeChirpPlan(TChirpPlan& Plan, int n, int m, const double (&Contour)[5]) {
    const double StartFreq = Contour[0], StopFreq = Contour[1], FS = Contour[2], StartRadius = Contour[3],
                 StopRadius = Contour[4];
    Plan.N = n;
    Plan.M = m;
    std::copy(Contour, Contour + 5, Plan.Contour);
    Plan.Q = SmoothLength(int64_t(n) + m - 1);
    // ln A and ln W with their imaginary parts in turns.
    // (A negative radius is half a turn more.)
    const double lnARe = std::log(std::fabs(StartRadius)), lnATurns = StartFreq / FS + (StartRadius < 0 ? 0.5 : 0);
    const double lnWRe = -std::log(StopRadius / StartRadius) / m;
    const double lnWTurns = -(StopFreq - StartFreq) / (static_cast<double>(m) * FS);
    // The chirp c[j] = W^(j²/2) = exp(j²·ln(W)/2) is even in j: one half serves both sides.
    std::vector<Cd> chirp(static_cast<size_t>(std::max(n, m)));
    QuadraticExp(0.5 * lnWRe, 0.5 * lnWTurns, 0, 0, static_cast<int>(chirp.size()), chirp.data());
    Plan.OutChirp.assign(chirp.begin(), chirp.begin() + m);
    // The input weights A^(-n)·c[n] = exp(n²·ln(W)/2 - n·ln(A)).
    Plan.Weight.resize(static_cast<size_t>(n));
    QuadraticExp(0.5 * lnWRe, 0.5 * lnWTurns, -lnARe, -lnATurns, n, Plan.Weight.data());
    const auto inRange = [](double Part) { return Part == 0 || std::abs(std::ilogb(Part)) <= SafeExponent; };
    if (std::all_of(Plan.Weight.begin(), Plan.Weight.end(),
                    [&](const Cd& w) { return inRange(w.real()) && inRange(w.imag()); }))
        for (const Cd& w : Plan.Weight) Plan.SampleWeight.push_back(Narrow(w));
    std::vector<Cd> inverse(static_cast<size_t>(n + m - 1));
    for (int j = -(n - 1); j < m; ++j) {
        const Cd c = chirp[std::abs(j)];
        inverse[j + n - 1] = std::conj(c) / std::norm(c);
    }
    const int e = PartsExponent(inverse.data(), n + m - 1);
    Plan.FilterExponent = std::abs(e) > SafeExponent ? e : 0;
    TVec* h = nullptr;
    CreateIt(h);
    TFreeItGuard guard(h);
    h->Size(Plan.Q, true);
    TCplx* hv = h->CValues();
    for (int j = 0; j < n + m - 1; ++j) {
        const Cd c = inverse[j];
        hv[j] = Narrow(Cd(std::ldexp(c.real(), -Plan.FilterExponent), std::ldexp(c.imag(), -Plan.FilterExponent)));
    }
    std::fill(hv + (n + m - 1), hv + Plan.Q, TCplx(0, 0));
    h->FFT(false);
    Plan.Filter.assign(h->CValues(), h->CValues() + Plan.Q);
    Plan.Input.Allocate(Plan.Q);
    Plan.Spectrum.Allocate(Plan.Q);
    Plan.Output.Allocate(Plan.Q);
}

// The plans of the calling thread's latest contours, the latest first. Plans beyond
// MaxCachedLength are made for one call only.
constexpr int CachedPlans = 4;
constexpr int MaxCachedLength = 1 << 20;

TChirpPlan& ChirpPlanFor(int n, int m, const double (&Contour)[5], std::unique_ptr<TChirpPlan>& OneOff) {
    thread_local std::vector<std::unique_ptr<TChirpPlan>> plans;
    for (size_t i = 0; i < plans.size(); ++i)
        if (plans[i]->Matches(n, m, Contour)) {
            std::rotate(plans.begin(), plans.begin() + static_cast<std::ptrdiff_t>(i),
                        plans.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            return *plans.front();
        }
    auto plan = std::make_unique<TChirpPlan>();
    MakeChirpPlan(*plan, n, m, Contour);
    if (plan->Q > MaxCachedLength) {
        OneOff = std::move(plan);
        return *OneOff;
    }
    if (plans.size() == CachedPlans) plans.pop_back();
    plans.insert(plans.begin(), std::move(plan));
    return *plans.front();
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
    const double contour[5] = {StartFreq, StopFreq, FS, StartRadius, StopRadius};
    std::unique_ptr<TChirpPlan> oneOff;
    TChirpPlan& plan = ChirpPlanFor(n, m, contour, oneOff);
    TCplx* w = plan.Input.Get();
    // w[k] := y[k] = Src[k]·A^(-k)·c[k], scaled by 2^-ey when its largest part lies near an
    // end of the range (made again scaled in that rare case).
    auto weighted = [&](int e) {
        // 2^-e in two exact factors (one alone could leave the range for e near its ends).
        const double s1 = std::ldexp(1.0, -(e / 2)), s2 = std::ldexp(1.0, -(e - e / 2));
        double big = 0;
        auto put = [&](int k, double re, double im) {
            const Cd& a = plan.Weight[k];
            const double vr = (re * a.real() - im * a.imag()) * s1 * s2;
            const double vi = (re * a.imag() + im * a.real()) * s1 * s2;
            big = std::max(big, std::max(std::fabs(vr), std::fabs(vi)));
            w[k] = TCplx(static_cast<TSample>(vr), static_cast<TSample>(vi));
        };
        if (Src.Complex())
            for (int k = 0; k < n; ++k) put(k, Src.CValues()[k].Re, Src.CValues()[k].Im);
        else
            for (int k = 0; k < n; ++k) put(k, Src.Values()[k], 0);
        return big > 0 && std::isfinite(big) ? std::ilogb(big) : 0;
    };
    // The weighting in the sample type where it cannot leave the range: the weights lie
    // within it and so does the largest part of the product (an overflow, a product lost to
    // 0 or a NaN shows in that part). Elsewhere the product is made in double as above.
    int ey = 0;
    bool done = false;
    if (!plan.SampleWeight.empty()) {
        if (Src.Complex())
            kernels::Mul(plan.SampleWeight.data(), Src.CValues(), w, n);
        else
            kernels::Mul(plan.SampleWeight.data(), Src.Values(), w, n);
        TSample big = 0;
        kernels::NormInf(Reals(w), 2 * n, &big);
        done = big > 0 && std::isfinite(big) && std::abs(std::ilogb(big)) <= SafeExponent;
    }
    if (!done) {
        ey = weighted(0);
        if (std::abs(ey) > SafeExponent)
            weighted(ey);
        else
            ey = 0;
    }
    // Out of place both ways: FFTW's in-place plans of lengths other than powers of two
    // copy the data once more.
    TCplx* spectrum = plan.Spectrum.Get();
    TCplx* conv = plan.Output.Get();
    transform_frame::Run(plan.DescIndex, plan.Q, 0, {cefUseScale}, "ChirpZ: ", [&](kernels::FftDescriptor* d) {
        int status = kernels::FftComputeForward(d, Reals(w), Reals(spectrum));
        if (status != 0) return status;
        kernels::Mul(spectrum, plan.Filter.data(), spectrum, plan.Q);
        return kernels::FftComputeBackward(d, Reals(spectrum), Reals(conv));
    });
    const int e = ey + plan.FilterExponent;
    Dst.Size(m, true);
    TCplx* d = Dst.CValues();
    const TCplx* cv = conv + (n - 1);
    for (int k = 0; k < m; ++k) {
        const Cd v = Cd(cv[k].Re, cv[k].Im) * plan.OutChirp[k];
        d[k] = Narrow(e == 0 ? v : Cd(std::ldexp(v.real(), e), std::ldexp(v.imag(), e)));
    }
}
