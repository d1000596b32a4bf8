// The estimate step of the spectrum analyzer (FFT, autoregressive and chirp-z methods)
// and its exact estimates between the lines.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "dsp/pipeline/signal.h"
#include "dsp/routines/autoregressive.h"
#include "dsp/routines/goertzel_chirpz.h"
#include "dsp/routines/measures.h"
#include "dsp/spectrum/peaks.h"
#include "dsp/spectrum/spectrum_analyzer.h"
#include "dsp/spectrum/spectrum_stats.h"
#include "platform/float_int.h"
#include "numeric/core/controller.h"
#include "numeric/core/errors.h"
#include "numeric/core/precision_traits.h"
#include "numeric/kernels/arith.h"
#include "numeric/math/scalar_math.h"

namespace {

constexpr double FullTurn = 2 * std::numbers::pi;

// The normalised frequency limits of the exact estimates: the open interval that the
// transform accepts, one step inside each end.
double LowestFrequency() {
    if constexpr (TPrecisionTraits::Single) return 1.192093e-7;
    return 2.220446049250313e-16;
}
double HighestFrequency(bool Complex) {
    if constexpr (TPrecisionTraits::Single) return Complex ? 0.9999999 : 0.49999988;
    return Complex ? 0.9999999999999998 : 0.4999999999999998;
}

// A flipped complex spectrum runs from -Fs/2 to Fs/2: a negative normalised frequency is the
// transform's value one period up, in (0, 1), not the value at 0.
double WrappedBelowZero(double f, bool FlippedComplex) { return FlippedComplex && f < 0 ? f + 1 : f; }

// The transform length of TargetLength samples: the power of two at or above it (at
// least 2), times ZeroPadding.
int PaddedLengthOf(int TargetLength, int ZeroPadding) {
    const long long p = static_cast<long long>(CeilPowerOfTwo(std::max(TargetLength, 2))) * ZeroPadding;
    if (p > (1 << 30)) RaiseKorvaneError("ZeroPadding*Input.Length too large");
    return static_cast<int>(p);
}

// Dst[i] := Src[i] · Window[i] for the first n samples (real or complex, each part scaled):
// the products an in-place windowing of a copy gives, without the copy.
void WindowedCopy(const TVec& Src, const TVec& Window, TVec& Dst, int n) {
    if (n > Window.Length()) RaiseXRangeError(0, n, Window.Length());
    if (Src.Complex())
        kernels::Mul(Src.CValues(), Window.Values(), Dst.CValues(), n);
    else
        kernels::Mul(Src.Values(), Window.Values(), Dst.Values(), n);
}

}  // namespace

void TSpectrumAnalyzer::HalfSpectrumFFT(TVec& Vec, bool ConjExtend) {
    FFTWork->FFT(Vec, ConjExtend);
    const int n = std::max(FFTWork->Length() - 1, 0);
    Vec.Size(n, true);
    if (n > 0) Vec.Copy(*FFTWork, 0, 0, n);
}

double TSpectrumAnalyzer::GetWindowNorm() const {
    return FMethod == smFFT || FMethod == smCZT ? FWindowNorm : 1;
}

void TSpectrumAnalyzer::KeepTimeData() {
    if (Peaks().Interpolation().Method() == imNone || (FMethod != smFFT && FMethod != smCZT)) {
        TempData3.reset();
        return;
    }
    if (!TempData3) TempData3 = std::make_unique<TVec>();
    TempData3->Copy(*FTempData);
}

void TSpectrumAnalyzer::EstimateSpectrum(int TargetLength, TVec* Dst) {
    TSignal* in = Source();
    if (!in) RaiseKorvaneError("Input = nil");
    if (TargetLength < in->Data().Length()) RaiseKorvaneError("TargetLength < Input.Length");
    const bool E = ConjExtend() && SpectrumType() != spRealCepstrum;
    switch (FMethod) {
        case smFFT: EstimateFFT(TargetLength, Dst, E); break;
        case smYuleWalker:
        case smBurg:
        case smCov:
        case smMCov: EstimateAR(Dst, E); break;
        case smCZT: EstimateCZT(Dst); break;
    }
    FinishEstimate(Dst, E, in->Data().Complex());
}

void TSpectrumAnalyzer::EstimateFFT(int TargetLength, TVec* Dst, bool E) {
    const TVec& data = Source()->Data();
    const int n = data.Length();
    FPaddedLength = PaddedLengthOf(TargetLength, ZeroPadding());
    FActualZeroPadding = static_cast<double>(FPaddedLength) / n;
    TVec& t = *FTempData;
    t.Size(FPaddedLength, data.Complex());
    if (FDCDump || SpectrumType() == spRealCepstrum) {
        // The mean comes off before the window: a copy to work on.
        t.Copy(data, 0, 0, n);
        RemoveMean(t, 0, n);
        WindowFrame(0, n);
    } else {
        // The window reads the frame straight from the input, in the one pass that fills the
        // transform's buffer, rather than over a copy of it.
        SetWindow(FWindow);
        if (FWindow == wtRectangular)
            t.Copy(data, 0, 0, n);
        else
            WindowedCopy(data, *FWindowData, t, n);
    }
    t.SetZero(n, FPaddedLength - n);
    KeepTimeData();
    if (Dst)
        Dst->FFT(t, E);
    else if (!data.Complex())
        HalfSpectrumFFT(t, E);
    else
        t.FFT(E);
}

void TSpectrumAnalyzer::EstimateAR(TVec* Dst, bool E) {
    const TVec& data = Source()->Data();
    const int n = data.Length();
    TVec *x = nullptr, *r = nullptr, *k = nullptr;
    CreateIt(x, r, k);
    TFreeItGuard guard(x, r, k);
    x->Copy(data);
    if (FDCDump) RemoveMean(*x);
    double err = 0;
    const int order = std::min(FARORder, n / 2);
    switch (FMethod) {
        case smYuleWalker:
            r->AutoCorrBiased(*x, std::min(n, FARORder));
            if (r->Length() > 1) {
                Levinson(*r, *FTempData);
            } else {
                // Fewer than two lags fit no predictor: the polynomial of order 0, A = [1]
                // (Levinson leaves A untouched there, which kept an earlier update's values).
                FTempData->Size(1, x->Complex());
                FTempData->SetZero();
                if (x->Complex())
                    FTempData->CValues()[0] = TCplx(1, 0);
                else
                    FTempData->Values()[0] = 1;
            }
            break;
        case smBurg: Burg(*x, order, *FTempData, *k, err); break;
        case smCov: ArCovariance(*x, order, *FTempData, err); break;
        default: ArModifiedCovariance(*x, order, *FTempData, err); break;
    }
    const int coefficients = std::max(FTempData->Length(), 1);
    FPaddedLength = PaddedLengthOf(4 * coefficients, ZeroPadding());
    FActualZeroPadding = static_cast<double>(FPaddedLength) / coefficients;
    FTempData->Resize(FPaddedLength, true);
    TVec& target = Dst ? *Dst : *FTempData;
    if (Dst)
        Dst->FFT(*FTempData, E);
    else
        HalfSpectrumFFT(*FTempData, E);
    target.Inv();
    if (FMethod == smYuleWalker) target.Scale(static_cast<TSample>(FARORder / 2.0));
}

void TSpectrumAnalyzer::EstimateCZT(TVec* Dst) {
    const TSignal& in = *Source();
    const int n = in.Data().Length();
    FTempData->Copy(in.Data());
    if (FDCDump) RemoveMean(*FTempData);
    WindowFrame(0, n);
    const int count = FCZT->PointCount();
    FActualZeroPadding = 2.0 * count / n;
    TVec& target = Dst ? *Dst : *FTempData;
    if (count == 0) {
        target.Size(0, true);
        return;
    }
    TVec* z = nullptr;
    CreateIt(z);
    TFreeItGuard guard(z);
    ChirpZ(*FTempData, count, *z, FCZT->StartFrequency(), FCZT->StopFrequency(), in.SamplingFrequency(),
           FCZT->StartRadius(), FCZT->StopRadius());
    target.Copy(*z);
}

void TSpectrumAnalyzer::FinishEstimate(TVec* Dst, bool E, bool Complex) {
    if (E) SetSamplingFrequency(2 * SamplingFrequency());
    TVec& result = Dst ? *Dst : *FTempData;
    if ((Complex || E) && ConjFlip() && result.Length() > 1) result.Rotate(result.Length() / 2);
    // Without lines (an empty chirp-z contour) nothing is scaled, and the scale divides by 0.
    const int lines = Dst ? Dst->Length() - 1 : FTempData->Length();
    FSpectrumScale = GetWindowNorm() * ScaleFactor() * FActualZeroPadding / lines;
    if (SpectrumType() != spRealCepstrum) FSpectrumScale /= Peaks().NormalizedAmplt().AppliedAmplitude();
}

void TSpectrumAnalyzer::Spectrum(TVec& Dst) {
    TSignal* in = Source();
    if (!in) RaiseKorvaneError("Input = nil");
    EstimateSpectrum(in->Data().Length(), &Dst);
    Dst.Scale(static_cast<TSample>(FSpectrumScale));
}

// ---------------------------------------------------------------------------------
// Exact estimates

bool TSpectrumAnalyzer::ExactPath() const {
    return FStats->Averaging() == avNone && Peaks().Interpolation().Method() != imNone && FSupportComplexSpectra &&
           FMethod == smFFT && TempData3;
}

TCplx TSpectrumAnalyzer::ComplexEst(double Freq) const {
    if (!TempData3 || FMethod != smFFT || TempData3->Length() == 0) return TCplx(0, 0);
    const bool complex = TempData3->Complex();
    const double f0 = complex && ConjFlip() ? Freq : Freq - BandWidthL();
    double f = complex ? f0 / BandWidth() : f0 / (2 * BandWidth());
    f = WrappedBelowZero(f, complex && ConjFlip());
    // A frequency that is no number passes both limits, and the transform refuses it.
    if (f <= 0) f = LowestFrequency();
    if (f >= HighestFrequency(complex)) f = HighestFrequency(complex);
    TCplx c(0, 0);
    Goertz(*TempData3, c, f);
    return c;
}

void TSpectrumAnalyzer::ComplexEst(const TVec& Freq, TVec& Result) const {
    Result.Size(Freq.Length(), true);
    if (!TempData3 || FMethod != smFFT || TempData3->Length() == 0) {
        Result.SetZero();
        return;
    }
    const bool complex = TempData3->Complex();
    const double shift = complex && ConjFlip() ? 0 : BandWidthL();
    const double span = complex ? BandWidth() : 2 * BandWidth();
    TVec* f = nullptr;
    CreateIt(f);
    TFreeItGuard guard(f);
    f->Size(Freq.Length(), false);
    const double lo = LowestFrequency(), hi = HighestFrequency(complex);
    for (int i = 0; i < Freq.Length(); ++i) {
        const double v = WrappedBelowZero((Freq.Values()[i] - shift) / span, complex && ConjFlip());
        f->Values()[i] = static_cast<TSample>(std::isnan(v) ? lo : std::clamp(v, lo, hi));
    }
    GoertzMany(*TempData3, *f, Result);
}

double TSpectrumAnalyzer::AmpltEst(double Freq) const {
    if (ExactPath()) return AmpltEst(Freq, ComplexEst(Freq));
    return TSpectrum::AmpltEst(Freq);
}

double TSpectrumAnalyzer::AmpltEst(double Freq, const TCplx& SpcFreqBin) const {
    double a = std::hypot(double(SpcFreqBin.Re), double(SpcFreqBin.Im)) * std::fabs(FSpectrumScale);
    if (SpectrumType() == spRMS) a *= 0.7071067811865476;
    if (SpectrumType() == spPeakPeak) a *= 2;
    const double w = FullTurn * Freq;
    switch (Integration()) {
        case inNone: break;
        case inOnce: a /= w; break;
        case inTwice: a /= w * w; break;
        case diffOnce: a *= w; break;
        case diffTwice: a *= w * w; break;
    }
    if (SpectrumType() == spPower && !Logarithmic()) a *= a;
    return a;
}

void TSpectrumAnalyzer::AmpltEst(const TVec& Freq, const TVec& SrcSpectrum, TVec& DstAmplt) const {
    const int n = Freq.Length();
    if (n == 0) return;
    // The magnitudes of the first n values (a shorter SrcSpectrum is refused), then the
    // display factors of each line's frequency.
    TSpectrum::AmpltEst(Freq, SrcSpectrum, DstAmplt);
    TSample* a = DstAmplt.Values();
    const TSample* f = Freq.Values();
    for (int i = 0; i < n; ++i) a[i] = static_cast<TSample>(AmpltEst(f[i], TCplx(a[i], 0)));
}

double TSpectrumAnalyzer::PhaseEst(double Freq) const {
    if (FUnwrapPhase || !ExactPath()) return TSpectrum::PhaseEst(Freq);
    return TSpectrum::PhaseEst(Freq, ComplexEst(Freq));
}

void TSpectrumAnalyzer::AmpltLogEst(double& Amplitude, double Freq) const {
    if (ExactPath()) {
        const double span = DbSpan();
        if (FLogMaxAmplt > 0) {
            Amplitude = LogType() == ltRelative ? 20 * std::log10(Amplitude / FLogMaxAmplt) : 20 * std::log10(Amplitude);
            // A value below the span is raised to it; one that is no number stays so.
            if (Amplitude < -span) Amplitude = -span;
        } else {
            Amplitude = -span;
        }
        return;
    }
    const double hz = HzRes();
    const int n = Amplt().Length();
    if (!(hz > 0) || n == 0) {
        Amplitude = 0;
        return;
    }
    const double d = std::clamp(Freq - BandWidthL(), 0.0, std::max(BandWidth() - hz, 0.0));
    // Saturating, so a NaN frequency reads line 0.
    const int index = std::clamp(FloatToIntSaturate<int>(d / hz), 0, n - 1);
    Amplitude = Amplt().Values()[index];
}
