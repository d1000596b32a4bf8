#include "dsp/routines/windows.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "dsp/routines/detail/vector_ranges.h"
#include "numeric/kernels/windows.h"

using routines_detail::MultiplyInto;
using routines_detail::ResolveRange;

namespace {

constexpr double Eps = 2.220446049250313e-16;
// End values of the Kaiser windows below this become exactly 0.
constexpr double KaiserEndFloor = 2.220446049250313e-20;

// Runs a kernel window over the range: in place for wmSymmetric, through a window of
// Len + 1 ones for wmPeriodic. Ranges of MaxUnchanged samples or fewer stay as they are.
template <class Kernel>
TVec& KernelWindow(TVec& Vec, TWindowMode Mode, int Index, int Len, int MaxUnchanged, Kernel kernel) {
    ResolveRange(Vec, Index, Len);
    if (Len <= MaxUnchanged) return Vec;
    if (Mode == wmSymmetric) {
        if (Vec.Complex())
            kernel(Vec.CValues() + Index, Len);
        else
            kernel(Vec.Values() + Index, Len);
    } else if (Mode == wmPeriodic) {
        std::vector<TSample> w(static_cast<size_t>(Len) + 1, TSample(1));
        kernel(w.data(), Len + 1);
        MultiplyInto(Vec, Index, Len, w.data());
    }
    return Vec;
}

// Computes w(i) for i < Len into a temporary and multiplies it into the range.
template <class Window>
TVec& ComputedWindow(TVec& Vec, int Index, int Len, Window window) {
    if (Len <= 0) return Vec;
    std::vector<TSample> w(static_cast<size_t>(Len));
    for (int i = 0; i < Len; ++i) w[i] = static_cast<TSample>(window(i));
    MultiplyInto(Vec, Index, Len, w.data());
    return Vec;
}

TVec& ThreeTermCosine(TVec& Vec, TWindowMode Mode, int Index, int Len, double a0, double a1, double a2) {
    ResolveRange(Vec, Index, Len);
    const double d = Mode == wmPeriodic ? Len : Len - 1;
    if (d == 0) return Vec;  // one sample of a symmetric window: 1
    return ComputedWindow(Vec, Index, Len, [&](int i) {
        const double x = 2 * std::numbers::pi * i / d;
        return a0 - a1 * std::cos(x) + a2 * std::cos(2 * x);
    });
}

// ln I0(X): the series below 700, above it the asymptotic expansion of e^-X·I0(X), whose
// terms fall below the rounding within a few there.
double LogBesselI0(double X) {
    X = std::fabs(X);
    if (!(X >= 700)) return std::log(BesselI0(X));
    double term = 1, sum = 1;
    for (int k = 1; k < 30 && term > Eps * sum; ++k) {
        term *= (2 * k - 1) * (2 * k - 1) / (8.0 * k * X);
        sum += term;
    }
    return X - 0.5 * std::log(2 * std::numbers::pi * X) + std::log(sum);
}

// I0(X)/I0(Beta) with Norm = I0(Beta); where I0(Beta) overflows (|Beta| above about 713)
// the quotient is taken from the logarithms.
double BesselI0Ratio(double X, double Beta, double Norm) {
    if (std::isfinite(Norm)) return BesselI0(X) / Norm;
    return std::exp(LogBesselI0(X) - LogBesselI0(Beta));
}

// The Kaiser window sampled at the positions position(i), with the end values floored.
template <class Position>
TVec& KaiserAt(TVec& Vec, double Beta, int Index, int Len, Position position) {
    if (Len <= 1) return Vec;
    const double c = (Len - 1) / 2.0;
    const double rc = 1 / c;
    const double norm = BesselI0(Beta);
    std::vector<TSample> w(static_cast<size_t>(Len));
    for (int i = 0; i < Len; ++i) {
        const double t = (position(i) - c) * rc;
        const double g = 1 - t * t;
        // Where g is not positive (the end samples, through rounding) the window is 0, except
        // in a window of two samples: both are ends, and zeros would leave no window, so
        // they keep their exact value 1/I0(Beta).
        if (g > 0)
            w[i] = static_cast<TSample>(BesselI0Ratio(Beta * std::sqrt(g), Beta, norm));
        else
            w[i] = static_cast<TSample>(Len == 2 && g > -8 * Eps ? 1 / norm : 0);
    }
    if (w[0] < KaiserEndFloor) w[0] = 0;
    if (w[Len - 1] < KaiserEndFloor) w[Len - 1] = 0;
    MultiplyInto(Vec, Index, Len, w.data());
    return Vec;
}

}  // namespace

// ---- Dispatch ---------------------------------------------------------------------

TVec& ApplyWindow(TVec& Vec, TSignalWindowType WindowType, TWindowMode Mode, double Param, bool Normalize) {
    return ApplyWindow(Vec, WindowType, Mode, Param, Normalize, 0, -1);
}

TVec& ApplyWindow(TVec& Vec, TSignalWindowType WindowType, TWindowMode Mode, double Param, bool Normalize,
                  int Index, int Len) {
    ResolveRange(Vec, Index, Len);
    switch (WindowType) {
        case wtRectangular: break;
        case wtHanning: Hanning(Vec, Mode, Index, Len); break;
        case wtHamming: Hamming(Vec, Mode, Index, Len); break;
        case wtFlatTop: FlatTop(Vec, Mode, Index, Len); break;
        case wtBartlett: Bartlett(Vec, Index, Len); break;
        case wtBlackman: Blackman(Vec, Mode, Param, Index, Len); break;
        case wtBlackmanHarris: BlackmanHarris(Vec, Mode, Index, Len); break;
        case wtBlackmanExact: BlackmanExact(Vec, Mode, Index, Len); break;
        case wtCosineTappered: CosineTappered(Vec, 20, Index, Len); break;
        case wtKaiser: Kaiser(Vec, Param, Index, Len); break;
        case wtChebyshev: Chebyshev(Vec, Param, Index, Len); break;
        case wtExponent: ExponentDown(Vec, Param, Index, Len); break;
        default: return Vec;
    }
    if (Normalize && WindowType != wtRectangular && Len > 0) {
        if (Vec.Complex())
            Vec.Mul(TCplx(1, 0) / Vec.Meanc(Index, Len), Index, Len);
        else
            Vec.Mul(static_cast<TSample>(1 / static_cast<double>(Vec.Mean(Index, Len))), Index, Len);
    }
    return Vec;
}

// ---- Kernel windows ---------------------------------------------------------------

TVec& Hanning(TVec& Vec, TWindowMode Mode) { return Hanning(Vec, Mode, 0, -1); }
TVec& Hanning(TVec& Vec, TWindowMode Mode, int Index, int Len) {
    return KernelWindow(Vec, Mode, Index, Len, 2, [](auto* p, int n) { kernels::WinHann(p, n); });
}

TVec& Hamming(TVec& Vec, TWindowMode Mode) { return Hamming(Vec, Mode, 0, -1); }
TVec& Hamming(TVec& Vec, TWindowMode Mode, int Index, int Len) {
    return KernelWindow(Vec, Mode, Index, Len, 2, [](auto* p, int n) { kernels::WinHamming(p, n); });
}

TVec& Bartlett(TVec& Vec) { return Bartlett(Vec, 0, -1); }
TVec& Bartlett(TVec& Vec, int Index, int Len) {
    return KernelWindow(Vec, wmSymmetric, Index, Len, 2, [](auto* p, int n) { kernels::WinBartlett(p, n); });
}

TVec& Blackman(TVec& Vec, TWindowMode Mode, double Alpha) { return Blackman(Vec, Mode, Alpha, 0, -1); }
TVec& Blackman(TVec& Vec, TWindowMode Mode, double Alpha, int Index, int Len) {
    return KernelWindow(Vec, Mode, Index, Len, 3, [Alpha](auto* p, int n) { kernels::WinBlackman(p, n, Alpha); });
}

// ---- Three-term cosine windows ----------------------------------------------------

TVec& FlatTop(TVec& Vec, TWindowMode Mode) { return FlatTop(Vec, Mode, 0, -1); }
TVec& FlatTop(TVec& Vec, TWindowMode Mode, int Index, int Len) {
    return ThreeTermCosine(Vec, Mode, Index, Len, 0.2810639, 0.5208972, 0.1980399);
}

TVec& BlackmanHarris(TVec& Vec, TWindowMode Mode) { return BlackmanHarris(Vec, Mode, 0, -1); }
TVec& BlackmanHarris(TVec& Vec, TWindowMode Mode, int Index, int Len) {
    return ThreeTermCosine(Vec, Mode, Index, Len, 0.42323, 0.49755, 0.07922);
}

TVec& BlackmanExact(TVec& Vec, TWindowMode Mode) { return BlackmanExact(Vec, Mode, 0, -1); }
TVec& BlackmanExact(TVec& Vec, TWindowMode Mode, int Index, int Len) {
    return ThreeTermCosine(Vec, Mode, Index, Len, 0.42659071, 0.49656062, 0.07684867);
}

// ---- Kaiser -----------------------------------------------------------------------

TVec& Kaiser(TVec& Vec, double Beta) { return Kaiser(Vec, Beta, 0, -1); }
TVec& Kaiser(TVec& Vec, double Beta, int Index, int Len) {
    ResolveRange(Vec, Index, Len);
    return KaiserAt(Vec, Beta, Index, Len, [](int i) { return static_cast<double>(i); });
}

TVec& FractionalKaiser(TVec& Vec, double Beta, double Offset, double Step) {
    return FractionalKaiser(Vec, Beta, Offset, Step, 0, -1);
}
TVec& FractionalKaiser(TVec& Vec, double Beta, double Offset, double Step, int Index, int Len) {
    ResolveRange(Vec, Index, Len);
    if (!(Offset >= 0 && Offset <= 1)) RaiseKorvaneError("FractionalKaiser: Offset parameter must be between 0 and 1!");
    return KaiserAt(Vec, Beta, Index, Len, [=](int i) { return Offset + i * Step; });
}

double BesselI0(double X) {
    double sum = 1, term = 1, k = 0;
    const double x2 = X * X;
    while (term > 2 * Eps * sum) {
        k += 2;
        const double next = term * x2 / (k * k);
        // Near the top of the range (X from about 712.5) term·X² overflows where the term
        // itself does not: there it is grown by X/k twice.
        term = std::isfinite(next) ? next : term * (X / k) * (X / k);
        sum += term;
    }
    return sum;
}

double KaiserBetaFromSidelobeAtt(double AttDb) {
    if (AttDb < 13) AttDb = 13;
    if (AttDb > 300) AttDb = 300;
    if (AttDb < 13.26) return 0;
    if (AttDb > 60) return 0.12438 * (AttDb + 6.3);
    return 0.76609 * std::pow(AttDb - 13.26, 0.4) + 0.09834 * (AttDb - 13.26);
}

double KaiserBetaFromRipple(double Ripple) {
    const double a = -20 * std::log10(Ripple);
    if (a > 50) return 0.1102 * (a - 8.7);
    if (a >= 21) return 0.5842 * std::pow(a - 21, 0.4) + 0.07886 * (a - 21);
    return 0;
}

// ---- Computed windows of one form -------------------------------------------------

TVec& Chebyshev(TVec& Vec, double Attenuation, int Index, int Len) {
    ResolveRange(Vec, Index, Len);
    const int n = Len;
    if (n <= 1) return Vec;
    const int h = n / 2;
    std::vector<double> c(static_cast<size_t>(h));
    for (int m = 0; m < h; ++m) c[m] = 1.0 / ((m + 1.0) * (m + 2.0));
    // log10(e + √(e² - 1)) with e = 10^y; where e² (from about 1230 dB) or e itself would
    // overflow it is y + log10(2), exact far below the rounding there.
    const double y = 2.5 * Attenuation / 20;
    const double e = std::pow(10.0, y);
    const double a = y > 150 ? y + std::log10(2.0) : std::log10(e + std::sqrt(e * e - 1));
    const double x = std::tanh(a / (n - 1));
    const double s = x * x;
    std::vector<double> w(static_cast<size_t>(n));
    w[0] = w[n - 1] = 1.0 / (n - 1);
    double maximum = w[0];
    for (int j = 2; j <= h + n % 2; ++j) {
        double p = s, sum = 0;
        for (int k = 1; k <= j - 2; ++k) {
            p = p * s * (j - 1 - k) * (n - j - k) * c[k - 1];
            sum += p;
        }
        w[n - j] = w[j - 1] = s + sum;
        if (w[j - 1] > maximum) maximum = w[j - 1];
    }
    return ComputedWindow(Vec, Index, Len, [&](int i) { return w[i] / maximum; });
}

TVec& CosineTappered(TVec& Vec, double Percent, int Index, int Len) {
    ResolveRange(Vec, Index, Len);
    if (!(Percent >= 0 && Percent <= 100)) RaiseKorvaneError("not (0 < Percent < 100)");
    if (Len == 0) return Vec;
    const int n = static_cast<int>(std::nearbyint(Percent * Len / 200));
    // A taper of one sample has no step: its samples are 0.
    const double step = n > 1 ? std::numbers::pi / (n - 1) : 0;
    return ComputedWindow(Vec, Index, Len, [&](int i) {
        // The trailing taper continues the cosine over k = n .. 2n - 1 at i = Len - 2n + k,
        // so that the last sample equals the second and the one before it is 0; where the
        // two tapers overlap (Percent near 100, odd Len) the trailing one is written last.
        if (i >= Len - n) return (1 - std::cos((i - Len + 2 * n) * step)) / 2;
        return i < n ? (1 - std::cos(i * step)) / 2 : 1.0;
    });
}

TVec& ExponentDown(TVec& Vec, double Final, int Index, int Len) {
    ResolveRange(Vec, Index, Len);
    if (Len <= 1) return Vec;
    const double step = std::log(Final) / (Len - 1);
    // The first sample is 1 also where the step is infinite (Final 0 or INF).
    return ComputedWindow(Vec, Index, Len, [&](int i) { return i == 0 ? 1.0 : std::exp(i * step); });
}

void AnalysisWindow(TVec& Window, int N, TSignalWindowType WindowType, double SidelobeAtt, double ExpWindow) {
    Window.Size(N, false);
    Window.SetVal(TSample(1));
    double param = 0;
    switch (WindowType) {
        case wtBlackman: param = -0.16; break;
        case wtKaiser: param = KaiserBetaFromSidelobeAtt(SidelobeAtt); break;
        case wtChebyshev: param = SidelobeAtt; break;
        case wtExponent: param = ExpWindow; break;
        default: break;
    }
    if (WindowType != wtRectangular && N > 0) ApplyWindow(Window, WindowType, wmPeriodic, param, false);
}

void MultiplyWindow(TVec& Frame, const TVec& Window, int Index, int Len) {
    // Both ranges checked whatever the vectors' range checking says: the complex samples
    // are written through raw pointers.
    ResolveRange(Frame, Index, Len);
    if (Len > Window.Length()) RaiseXRangeError(0, Len, Window.Length());
    if (Len <= 0) return;
    if (!Frame.Complex()) {
        Frame.Mul(Window, 0, Index, Len);
        return;
    }
    const TSample* w = Window.Values();
    TCplx* c = Frame.CValues() + Index;
    for (int i = 0; i < Len; ++i) {
        c[i].Re *= w[i];
        c[i].Im *= w[i];
    }
}
