/*
 * Builds cepstra by windowing and zero-padding a signal, transforming it, taking the logarithm of
 * the magnitudes and transforming back. Both cepstra start from ZeroPaddedSpectrum and keep their
 * intermediate vectors in pooled objects, writing Dst only at the end, so Dst may be Src. The
 * complex cepstrum also needs a continuous phase, which UnwrapRunningPhase delivers together with
 * the integer lag it took out.
 */
#include "dsp/routines/cepstrum.h"

#include <climits>
#include <cmath>
#include <numbers>

#include "dsp/routines/measures.h"
#include "numeric/core/controller.h"
#include "numeric/math/scalar_math.h"
#include "platform/float_int.h"

namespace {

constexpr double HalfTurn = std::numbers::pi;

// ln of the magnitudes of the complex spectrum S into L (real), NaN and infinities 0.
void LogMagnitude(const TVec& S, TVec& L) {
    // A line of magnitude zero has no finite logarithm; left in place it would spread through the
    // next transform into every output value.
    L.Mag(S);
    L.Ln();
    L.Replace(NaN, 0, TSample(0.0001));
    L.Replace(INF, 0, TSample(0.0001));
}

}  // namespace

double ZeroPaddedSpectrum(const TVec& Src, TVec& Dst, int ZeroPadding, bool Scale, TSignalWindowType WindowType,
                          double WindowParam) {
    const int n = Src.Length();
    if (n == 0) RaiseKorvaneError("Src.Length = 0");
    const long long wanted = static_cast<long long>(std::max(ZeroPadding, 1)) * n;
    if (wanted > (1 << 30)) RaiseKorvaneError("ZeroPadding*Src.Length too large");
    const int p = CeilPowerOfTwo(static_cast<int>(wanted));
    // Real data need two extra values, because P samples turn into P/2 + 1 complex lines: 5 real
    // samples with padding 2 give wanted = 10, p = 16, length = 18 and 9 lines, and the answer is
    // 3.2.
    const int length = Src.Complex() ? p : p + 2;
    if (&Dst == &Src)
        Dst.Resize(length, true);
    else
        Dst.Resize(Src, length, true);
    ApplyWindow(Dst, WindowType, wmPeriodic, WindowParam, false, 0, n);
    Dst.FFT(false);
    if (Scale) Dst.Mul(static_cast<TSample>(1.0 / n));
    return static_cast<double>(p) / n;
}

void RealCepstrum(const TVec& Src, TVec& Dst, bool RemoveMean, TSignalWindowType WindowType, bool Twice) {
    TVec *copy = nullptr, *spectrum = nullptr, *logs = nullptr;
    CreateIt(copy, spectrum, logs);
    TFreeItGuard guard(copy, spectrum, logs);
    copy->Copy(Src);
    if (RemoveMean) ::RemoveMean(*copy);
    ZeroPaddedSpectrum(*copy, *spectrum, 1, false, WindowType, 40);
    LogMagnitude(*spectrum, *logs);
    if (RemoveMean) ::RemoveMean(*logs);
    if (Twice) {
        // For real data this leaves P/2 lines, a power of two, so the second transform is not
        // padded to twice the size: 8 samples give 5 lines, cut to 4.
        logs->Resize(logs->Length() - 1, false);
        ZeroPaddedSpectrum(*logs, *spectrum, 1, false, WindowType, 40);
        Dst.Mag(*spectrum);
        return;
    }
    logs->ExtendToComplex(true);
    logs->CValues()[logs->Length() - 1] = TCplx(0, 0);
    logs->SetFFTOddLength(spectrum->FFTOddLength());
    Dst.IFFTToReal(*logs, false);
    // The log spectrum is real, so its inverse is symmetric and the second half mirrors the first.
    Dst.Resize(Dst.Length() / 2, false);
}

double ComplexCepstrum(const TVec& Src, TVec& Dst, int ZeroPadding) {
    TVec *spectrum = nullptr, *magnitude = nullptr, *phase = nullptr, *unwrapped = nullptr;
    CreateIt(spectrum, magnitude, phase, unwrapped);
    TFreeItGuard guard(spectrum, magnitude, phase, unwrapped);
    const double r = ZeroPaddedSpectrum(Src, *spectrum, ZeroPadding, false, wtRectangular, 40);
    spectrum->CartToPolar(*magnitude, *phase);
    // The Nyquist line of a real signal's spectrum takes no part in the unwrapping.
    const bool nyquist = !Src.Complex();
    if (nyquist) phase->Resize(phase->Length() - 1, false);
    const double lag = UnwrapRunningPhase(*phase, *unwrapped, rpIntegerLag, r, true, 180);
    if (nyquist) unwrapped->Resize(unwrapped->Length() + 1, true);
    LogMagnitude(*spectrum, *magnitude);
    spectrum->RealToCplx(*magnitude, *unwrapped);
    spectrum->SetFFTOddLength(false);
    Dst.IFFTToReal(*spectrum, false);
    return lag;
}

double UnwrapRunningPhase(const TVec& Src, TVec& Dst, TRunningPhase Method, double Span, bool Radians,
                          double Tolerance) {
    if (Src.Complex()) RaiseKorvaneError("Src.Complex");
    Dst.Size(Src);
    const int n = Src.Length();
    if (n == 0) return 0;
    double d = 360;
    if (Radians) {
        d = 2 * HalfTurn;
        Tolerance = Tolerance * HalfTurn / 180;
    }
    const TSample* s = Src.Values();
    TSample* out = Dst.Values();
    if (Method != rpPartial) {
        double sum = 0;
        double previous = s[0];
        out[0] = s[0];
        for (int i = 1; i < n; ++i) {
            const double current = s[i];  // read before Dst (which may be Src) is written
            const double delta = current - previous;
            // Neighbouring source values are compared, so one step corrects one turn at most: in
            // degrees with Tolerance 180, 170 followed by -170 gives delta -340, sum 360 and
            // output 190.
            if (delta > d - Tolerance)
                sum -= d;
            else if (delta < -(d - Tolerance))
                sum += d;
            out[i] = static_cast<TSample>(current + sum);
            previous = current;
        }
    } else if (&Dst != &Src) {
        Dst.Copy(Src);
    }
    const double e = d / (2 * Span);
    switch (Method) {
        case rpDefault: return 0;
        case rpConstPhase:
            for (int i = 1; i < n; ++i) out[i] = static_cast<TSample>(out[i] + e * i);
            return e * (n - 1);
        case rpIntegerLag: {
            const double last = out[n - 1];
            // Half a period as the samples hold it: in the single build a phase of
            // π rounds above π in double, which would count one half-turn too many.
            const double half = static_cast<TSample>(d / 2);
            // A delay of q samples turns the phase of a real signal's n lines by -q/(2n) periods
            // per line, which the slope cancels. The last line lies short of q half periods, hence
            // the ceiling: n = 4 and last = -405 degrees give q = 3, slope 135 and a corrected end
            // of 0.
            double q = std::fabs(last) < 1 ? 0 : std::ceil(std::fabs(last) / half);
            if (last > 0) q = -q;
            const double slope = d * q / (2.0 * n);
            for (int i = 1; i < n; ++i) out[i] = static_cast<TSample>(out[i] + slope * i);
            return q;
        }
        case rpPartial: {
            const int span = FloatToIntIndefinite<int>(Span, TIntRounding::Trunc);
            int g = CeilPowerOfTwo(span);
            if (Span != g) g /= 2;
            for (int i = 0; i < n; ++i) {
                // The ramp restarts every g samples: Span 8 in degrees gives e = 22.5 and g = 8,
                // so at most 157.5 is added and one subtraction brings a phase within ±180 back
                // into range.
                double v = out[i] + e * (i % g);
                if (v > d / 2) v -= d;
                out[i] = static_cast<TSample>(v);
            }
            return 0;
        }
    }
    return 0;
}
