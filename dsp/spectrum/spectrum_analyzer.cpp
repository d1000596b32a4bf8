// The spectrum analyzer: settings, the update and the closing of block averages. The
// estimate step and the exact estimates are in spectrum_analyzer_estimates.cpp.
#include "dsp/spectrum/spectrum_analyzer.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "dsp/pipeline/signal.h"
#include "dsp/routines/measures.h"
#include "dsp/spectrum/bands.h"
#include "dsp/spectrum/peaks.h"
#include "dsp/spectrum/spectrum_estimator.h"
#include "dsp/spectrum/spectrum_stats.h"
#include "numeric/core/controller.h"
#include "numeric/core/errors.h"
#include "numeric/core/precision_traits.h"
#include "numeric/math/scalar_math.h"

namespace {

constexpr double HalfTurn = std::numbers::pi;
constexpr double HalfSqrt2 = 0.7071067811865476;

// Enumeration receives these lists without values beside the names, so a name's position is what
// ties it to its enumerator. Keep the order in step with the enumeration when adding or moving
// one.
const std::vector<std::string> SpectrumMethodNames = {"smFFT", "smYuleWalker", "smBurg", "smCov", "smMCov", "smCZT"};
const std::vector<std::string> RunningPhaseNames = {"rpDefault", "rpConstPhase", "rpIntegerLag", "rpPartial"};
const std::vector<std::string> WindowNames = {
    "wtRectangular", "wtHanning",       "wtHamming",       "wtFlatTop", "wtBartlett", "wtBlackman",
    "wtBlackmanHarris", "wtBlackmanExact", "wtCosineTappered", "wtKaiser", "wtChebyshev", "wtExponent"};

// Turns a frame by Offset samples and back when the scope ends, also when an
// exception leaves it.
class TRotation {
public:
    // The offset is reduced to less than one frame and keeps its sign: with 1000 samples, 1030
    // becomes 30 and -1030 becomes -30. An empty frame gets 0, which avoids a remainder by zero.
    TRotation(TVec& Data, int Offset) : FData(Data), FOffset(Data.Length() > 0 ? Offset % Data.Length() : 0) {
        if (FOffset) FData.Rotate(FOffset);
    }
    ~TRotation() {
        // An exception leaving a destructor ends the program, above all while another one is
        // already unwinding the stack, so a failure to turn back is swallowed here.
        try {
            if (FOffset) FData.Rotate(-FOffset);
        } catch (...) {
        }
    }
    // A copy would turn the same data back a second time when its own scope ended.
    TRotation(const TRotation&) = delete;
    TRotation& operator=(const TRotation&) = delete;

private:
    // Held by reference: the vector must outlive the scope and keep its length inside it, because
    // the turn back uses the offset reduced for the length at entry.
    TVec& FData;
    int FOffset;
};

}  // namespace

// ---------------------------------------------------------------------------------
// Chirp-z settings

const TClassInfo& TSpectrumCZT::StaticClassInfo() {
    static const TClassInfo info =
        TClassInfo::Make<TSpectrumCZT>("TSpectrumCZT", nullptr, [](TPropertyBuilder<TSpectrumCZT>& p) {
            p.Double("StartFrequency", &TSpectrumCZT::StartFrequency, &TSpectrumCZT::SetStartFrequency);
            p.Double("FrequencyStep", &TSpectrumCZT::FrequencyStep, &TSpectrumCZT::SetFrequencyStep);
            p.Double("StopFrequency", &TSpectrumCZT::StopFrequency, &TSpectrumCZT::SetStopFrequency);
            p.Double("StartRadius", &TSpectrumCZT::StartRadius, &TSpectrumCZT::SetStartRadius);
            p.Double("StopRadius", &TSpectrumCZT::StopRadius, &TSpectrumCZT::SetStopRadius);
        });
    return info;
}

// The two setters keep Start <= Stop by moving the other end along. From the defaults 0 and 0.5, a
// start of 0.7 also moves the stop to 0.7, and PointCount is then 0 until the stop is raised.
void TSpectrumCZT::SetStartFrequency(double Value) {
    FStartFrequency = Value;
    if (Value > FStopFrequency) FStopFrequency = Value;
}

void TSpectrumCZT::SetStopFrequency(double Value) {
    FStopFrequency = Value;
    if (Value < FStartFrequency) FStartFrequency = Value;
}

// With the default contour this is (0.5 - 0) / 0.0078125 = 64 points. Both tests are written as a
// negated "greater than" so that NaN also ends in 0 and does not reach the integer conversion.
int TSpectrumCZT::PointCount() const {
    if (!(FFrequencyStep > 0)) return 0;
    const double n = std::trunc((FStopFrequency - FStartFrequency) / FFrequencyStep);
    if (!(n > 0)) return 0;
    // The limit is applied while the value is still a double: converting one beyond the range of
    // int would be undefined.
    return n > 1000000 ? 1000000 : static_cast<int>(n);
}

// ---------------------------------------------------------------------------------
// The parts' view

class TSpectrumAnalyzer::TEstimatorView final : public TSpectrumEstimator {
public:
    // Stores nothing but the reference, so it can be built in the analyzer's initialiser list
    // while the rest of the analyzer is still under construction.
    explicit TEstimatorView(TSpectrumAnalyzer& Owner) : FOwner(Owner) {}

    TSpectrum& Spectrum() const override { return FOwner; }
    // A snapshot taken at the moment of the call. A part that keeps the returned value does not
    // see later changes of the analyzer's settings.
    TSettings Settings() const override {
        TSettings s;
        s.Method = FOwner.Method();
        s.Window = FOwner.Window();
        s.SidelobeAtt = FOwner.SidelobeAtt();
        s.ActualZeroPadding = FOwner.ActualZeroPadding();
        s.SpectrumType = FOwner.SpectrumType();
        s.Averaging = FOwner.Stats().Averaging();
        s.Averaged = FOwner.Stats().Averaged();
        s.SupportComplexSpectra = FOwner.SupportComplexSpectra();
        return s;
    }
    // LogMaxAmplt is the maximum found by the last LogarithmicStage that reached its conversion,
    // so the marks and limits can be converted with the same reference as the lines. It has to be
    // set before a part asks for this scale.
    TDisplayScale DisplayScale() const override {
        TDisplayScale d;
        d.Logarithmic = FOwner.Logarithmic();
        d.SpectrumType = FOwner.SpectrumType();
        d.Relative = FOwner.LogType() == ltRelative;
        d.DbSpan = LogSpanDb(FOwner.LogSpan());
        d.LogMaxAmplt = FOwner.LogMaxAmplt();
        return d;
    }
    const TVec& ComplexSpectrum() const override { return FOwner.ComplexSpectrum(); }
    TCplx ComplexEst(double Freq) const override { return FOwner.ComplexEst(Freq); }
    void AmpltLogEst(double& Amplitude, double Freq) const override { FOwner.AmpltLogEst(Amplitude, Freq); }
    double SpectrumScale() const override { return FOwner.FSpectrumScale; }
    // Writes the analyzer's private field directly; the analyzer itself offers a public getter but
    // no setter for it.
    void SetSpectrumScale(double Value) override { FOwner.FSpectrumScale = Value; }

private:
    TSpectrumAnalyzer& FOwner;
};

// ---------------------------------------------------------------------------------
// Construction and settings

const TClassInfo& TSpectrumAnalyzer::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TSpectrumAnalyzer>(
        "TSpectrumAnalyzer", &TCustomSpectrumAnalyzer::StaticClassInfo(), [](TPropertyBuilder<TSpectrumAnalyzer>& p) {
            p.Boolean("ConjFlip", &TSpectrumAnalyzer::ConjFlip, &TSpectrumAnalyzer::SetConjFlip, true);
            p.Boolean("ConjExtend", &TSpectrumAnalyzer::ConjExtend, &TSpectrumAnalyzer::SetConjExtend, false);
            p.Boolean("CrossSpectral", &TSpectrumAnalyzer::CrossSpectral, &TSpectrumAnalyzer::SetCrossSpectral, false);
            p.Integer("AROrder", &TSpectrumAnalyzer::AROrder, &TSpectrumAnalyzer::SetAROrder, 100);
            p.Object("Stats", &TSpectrumAnalyzer::Stats);
            p.Object("CZT", &TSpectrumAnalyzer::CZT);
            p.Boolean("DCDump", &TSpectrumAnalyzer::DCDump, &TSpectrumAnalyzer::SetDCDump, true);
            p.Double("ExpWindow", &TSpectrumAnalyzer::ExpWindow, &TSpectrumAnalyzer::SetExpWindow);
            p.Enumeration("Method", &TSpectrumAnalyzer::Method, &TSpectrumAnalyzer::SetMethod, SpectrumMethodNames, smFFT);
            p.Boolean("UnwrapPhase", &TSpectrumAnalyzer::UnwrapPhase, &TSpectrumAnalyzer::SetUnwrapPhase, false);
            p.Enumeration("RunningPhase", &TSpectrumAnalyzer::RunningPhase, &TSpectrumAnalyzer::SetRunningPhase,
                          RunningPhaseNames, rpConstPhase);
            p.Double("SidelobeAtt", &TSpectrumAnalyzer::SidelobeAtt, &TSpectrumAnalyzer::SetSidelobeAtt);
            p.Enumeration("Window", &TSpectrumAnalyzer::Window, &TSpectrumAnalyzer::SetWindow, WindowNames,
                          wtRectangular);
        });
    return info;
}

// Members are built in the order of their declaration in the class, not in the order of this list.
// FEstimatorView is declared ahead of FStats, which receives its pointer; moving the declarations
// would hand over a pointer not yet set.
TSpectrumAnalyzer::TSpectrumAnalyzer(TComponent* AOwner)
    : TCustomSpectrumAnalyzer(AOwner),
      FEstimatorView(std::make_unique<TEstimatorView>(*this)),
      FCZT(std::make_unique<TSpectrumCZT>(this)),
      FStats(std::make_unique<TSpectrumStats>(FEstimatorView.get())),
      FTempData(std::make_unique<TVec>()),
      FWindowData(std::make_unique<TVec>()),
      FFTWork(std::make_unique<TVec>()) {
    SetUsesInputs(true);
    SetMultiChannel(true);
    Peaks().SetEstimator(FEstimatorView.get());
}

TSpectrumAnalyzer::~TSpectrumAnalyzer() {
    // The peaks outlive this part of the object: they go back to a plain spectrum's view.
    Peaks().SetEstimator(nullptr);
}

// Null also when connector 1 exists but holds something other than a TSignal. ComputeStage takes a
// non-null result as the request for a transfer function or cross spectrum.
TSignal* TSpectrumAnalyzer::Output() const {
    const TAnalysisConnectorsCollection& c = GetInputs();
    return c.Count() > 1 ? dynamic_cast<TSignal*>(c.Items(1)->Input()) : nullptr;
}

TSignal* TSpectrumAnalyzer::Source() const {
    // Set while EstimateSpectrumOf runs. Window checks and estimates that go through Source then
    // read that signal without knowing about the switch.
    if (FEstimateSource) return FEstimateSource;
    const TAnalysisConnectorsCollection& c = GetInputs();
    return c.Count() > 0 ? dynamic_cast<TSignal*>(c.Items(0)->Input()) : nullptr;
}

// Frames estimated with and without the mean must not mix in one average, so a real change sets
// the count to 0. The setters of integration, spectrum type and zero padding follow the same
// pattern, and setting an equal value leaves a running average alone.
void TSpectrumAnalyzer::SetDCDump(bool Value) {
    if (Value == FDCDump) return;
    FDCDump = Value;
    FStats->SetAveraged(0);
}

void TSpectrumAnalyzer::SetIntegration(TIntegration Value) {
    if (Value == Integration()) return;
    TCustomSpectrumAnalyzer::SetIntegration(Value);
    FStats->SetAveraged(0);
}

void TSpectrumAnalyzer::SetSpectrumType(TSpectrumType Value) {
    if (Value == SpectrumType()) return;
    TCustomSpectrumAnalyzer::SetSpectrumType(Value);
    FStats->SetAveraged(0);
}

void TSpectrumAnalyzer::SetZeroPadding(int Value) {
    if (Value == ZeroPadding()) return;
    TCustomSpectrumAnalyzer::SetZeroPadding(Value);
    FStats->SetAveraged(0);
}

void TSpectrumAnalyzer::SetExpWindow(double Value) {
    if (Value < ExpWindowFloor) Value = ExpWindowFloor;
    if (Value == FExpWindow) return;
    FExpWindow = Value;
    // The exponential window is rebuilt with the new final value at the next frame.
    if (FWindow == wtExponent) FWindowInitialized = false;
}

void TSpectrumAnalyzer::SetSidelobeAtt(double Value) {
    if (Value == FSidelobeAtt) return;
    if (Value < 13) Value = 13;
    if (Value > 300) Value = 300;
    FSidelobeAtt = Value;
    // SetWindow returns early for an unchanged window type, so the flag has to be cleared first to
    // force the rebuild. The other window types do not need one here.
    if (Source() && (FWindow == wtKaiser || FWindow == wtChebyshev)) {
        FWindowInitialized = false;
        SetWindow(FWindow);
    }
}

// Serves both as the property setter and as the per-frame check made by WindowFrame. The kept
// window is valid while its type, the frame length and the real or complex kind are unchanged;
// otherwise it is rebuilt and the average restarts.
void TSpectrumAnalyzer::SetWindow(TSignalWindowType Value) {
    TSignal* in = Source();
    if (!in) {
        // Without a signal the length is unknown. The type is just remembered, and the cleared
        // flag makes the first call with a signal build the window.
        FWindow = Value;
        FWindowInitialized = false;
        return;
    }
    const TVec& data = in->Data();
    FWindowInitialized =
        FWindowInitialized && FWindowData->Length() == data.Length() && FWindowComplex == data.Complex();
    if (Value == FWindow && FWindowInitialized) return;
    FWindow = Value;
    FWindowInitialized = true;
    FStats->SetAveraged(0);
    BuildWindow(*in);
}

void TSpectrumAnalyzer::BuildWindow(const TSignal& In) {
    const int n = In.Data().Length();
    AnalysisWindow(*FWindowData, n, FWindow, FSidelobeAtt, FExpWindow);
    // The norm undoes the window's loss of height: a window of mean 0.5 gives 2, a rectangular one
    // gives 1.
    FWindowNorm = 1 / static_cast<double>(FWindowData->Mean());  // infinite over an empty frame (mean 0)
    FWindowComplex = In.Data().Complex();
}

void TSpectrumAnalyzer::WindowFrame(int Index, int Len) {
    // Called with the current type to revalidate the window against this frame. It must come
    // before the rectangular exit below, since it also brings FWindowNorm up to date.
    SetWindow(FWindow);
    if (FWindow == wtRectangular) return;
    MultiplyWindow(*FTempData, *FWindowData, Index, Len);
}

// ---------------------------------------------------------------------------------
// The stream-parameter step

void TSpectrumAnalyzer::TakeInputParameters() {
    // The base class goes first; the cases below then correct the band edge and rate it has set.
    // Without a signal on the first input its result stands.
    TCustomSpectrumAnalyzer::TakeInputParameters();
    auto* in = dynamic_cast<TSignal*>(FirstInput());
    if (!in) return;
    // The chirp-z band covers the contour alone. For an input starting at 0, a start of 0.1 and a
    // stop of 0.3 give a left edge of 0.1 and a sampling frequency of 2 * 0.2 = 0.4.
    if (FMethod == smCZT) {
        SetBandWidthL(in->BandWidthL() + FCZT->StartFrequency());
        SetSamplingFrequency(2 * (FCZT->StopFrequency() - FCZT->StartFrequency()));
    } else if (in->Complex() && ConjFlip()) {
        SetBandWidthL(-in->BandWidth() / 2);
    } else if (!in->Complex() && ConjExtend() && !ConjFlip()) {
        SetBandWidthL(in->BandWidthL() - BandWidth());
    }
}

// ---------------------------------------------------------------------------------
// The update

void TSpectrumAnalyzer::DropTemporaries() {
    TAnalysisConnectorsCollection& c = GetInputs();
    if (OutputTemp && Source() != InputTemp.get() && Output() == OutputTemp.get()) c.Delete(1);
    if (InputTemp && Source() != InputTemp.get()) InputTemp.reset();
    if (OutputTemp && Output() != OutputTemp.get()) OutputTemp.reset();
}

void TSpectrumAnalyzer::EstimateTransfer() {
    TSignal* in = Source();
    TSignal* out = Output();
    // Both signals are estimated for the longer length so that their spectra have matching lines:
    // frames of 1000 and 800 samples are both estimated for 1000.
    const int L = std::max(in->Data().Length(), out->Data().Length());
    TVec* x = nullptr;
    CreateIt(x);
    TFreeItGuard guard(x);
    // Both estimates are written to FTempData, so the input's spectrum is copied away before the
    // output's overwrites it. Each is multiplied by its own FSpectrumScale right after its
    // estimate, because the second estimate replaces the scale.
    EstimateSpectrum(L, nullptr);
    x->Copy(*FTempData);
    x->Scale(static_cast<TSample>(FSpectrumScale));
    EstimateSpectrumOf(out, L);
    FTempData->Scale(static_cast<TSample>(FSpectrumScale));
    // Both scales are already in the values. Leaving the old one would make ApplySpectrumType
    // apply it a second time.
    FSpectrumScale = 1;
    if (FCrossSpectral)
        FTempData->ConjMul(*x);
    else
        FTempData->Divide(*x);
    if (TempData3) TempData3->IFFT(*FTempData, false);
}

void TSpectrumAnalyzer::EstimateSpectrumOf(TSignal* Src, int TargetLength) {
    // Restores the previous source when the scope ends, also by an exception. Otherwise Source()
    // would go on returning the output signal in later updates.
    struct TSwitch {
        TSignal*& Slot;
        TSignal* Previous;
        ~TSwitch() { Slot = Previous; }
    } back{FEstimateSource, FEstimateSource};
    FEstimateSource = Src;
    EstimateSpectrum(TargetLength, nullptr);
}

void TSpectrumAnalyzer::AverageComplex() {
    const TAveraging a = FStats->Averaging();
    // The other averaging modes do not average complex values here, so the buffer is freed and
    // FTempData stays as estimated.
    if (a != avCplxLinear && a != avCplxLinearInf && a != avCplxExponentInf) {
        TempData2.reset();
        return;
    }
    if (!TempData2) TempData2 = std::make_unique<TVec>();
    // A sum over a different number of lines cannot be continued. The count is set to 0 before it
    // is read below, so this frame starts the new average.
    if (TempData2->Length() != FTempData->Length()) FStats->SetAveraged(0);
    const uint32_t n = FStats->Averaged();
    if (n == 0) {
        TempData2->Copy(*FTempData);
    } else {
        // The new average is (old * (k - 1) + frame) / k. Linear with 2 frames behind it has k =
        // 3: old 4 and frame 10 give (8 + 10) / 3 = 6. Exponential keeps k at ExpDecay: with 5,
        // old 4 and frame 9 give (16 + 9) / 5 = 5.
        const double k = a == avCplxExponentInf ? FStats->ExpDecay() : static_cast<double>(n) + 1;
        TempData2->Scale(static_cast<TSample>(k - 1));
        TempData2->Add(*FTempData);
        // Then divided by k, both parts of every line: a multiplication by the rounded 1/k
        // would move last bits.
        TSample* v = TempData2->Values();
        // A complex vector stores two values per element, so its loop has to run over twice the
        // length to reach the imaginary parts.
        const int values = TempData2->Complex() ? 2 * TempData2->Length() : TempData2->Length();
        for (int i = 0; i < values; ++i) v[i] = static_cast<TSample>(v[i] / k);
    }
    FStats->SetAveraged(n + 1);
    // The average replaces this frame's spectrum, so the spectrum type step and ComplexSpectrum()
    // work from the average.
    FTempData->Copy(*TempData2);
}

void TSpectrumAnalyzer::ApplySpectrumType() {
    const double s = FSpectrumScale;
    // A magnitude is the size of the scaled line: the scale's sign (a one-sample flat-top
    // window has a negative mean) stays with the complex values only.
    const double m = std::fabs(s);
    // Integration works on the scaled amplitudes, before power squares them. Without integration,
    // a line of scaled height 2 becomes 2 as amplitude, 1.414 as RMS, 4 as peak to peak and 2 * 2
    // = 4 as power.
    auto amplitude = [&](double Factor) {
        AmpltSpectrum(*FTempData);
        Amplt().Scale(static_cast<TSample>(Factor));
        ApplyIntegration();
    };
    switch (SpectrumType()) {
        case spAmplt: amplitude(m); break;
        case spRMS: amplitude(m * HalfSqrt2); break;
        case spPower:
            amplitude(m);
            Amplt().Sqr();
            break;
        case spPeakPeak: amplitude(2 * m); break;
        case spRealCepstrum: CepstrumSteps(); break;
        case spComplex:
            FTempData->Scale(static_cast<TSample>(s));
            // Integration weighs a line's value, both of its parts: the imaginary parts
            // pass through the amplitude's integration first, then the real parts.
            if (Integration() != inNone) {
                Amplt().ImagPart(*FTempData);
                ApplyIntegration();
                Phase().Copy(Amplt());
                Amplt().RealPart(*FTempData);
                ApplyIntegration();
            } else {
                Amplt().RealPart(*FTempData);
                Phase().ImagPart(*FTempData);
            }
            break;
    }
}

// The logarithms of the amplitude lines are treated as a new time signal: cleaned, freed of their
// mean, padded, windowed and transformed again. On return FTempData, FPaddedLength,
// FActualZeroPadding, FSpectrumScale and the sampling frequency describe this second transform,
// not the first.
void TSpectrumAnalyzer::CepstrumSteps() {
    Amplt().Mag(*FTempData);
    Amplt().Scale(static_cast<TSample>(FSpectrumScale));
    ApplyIntegration();
    TVec* v = nullptr;
    CreateIt(v);
    TFreeItGuard guard(v);
    v->Copy(Amplt());
    v->Abs();
    v->Ln();
    // A line of height 0 has the logarithm -INF. One such value would make the mean, and with it
    // every line after RemoveMean, unusable, so these are replaced first.
    v->Replace(NaN, 0, TSample(0.0001));
    v->Replace(INF, 0, TSample(0.0001));
    v->Replace(-INF, 0, TSample(0.0001));
    RemoveMean(*v);
    const int m = v->Length();
    // With 100 lines and a zero padding of 2 the length is 128 * 2 = 256, and the actual padding
    // 256 / 100 = 2.56. The lower bound of 2 keeps the transform possible without lines.
    FPaddedLength = std::max(CeilPowerOfTwo(std::max(m, 2)), 2) * ZeroPadding();
    FActualZeroPadding = m > 0 ? static_cast<double>(FPaddedLength) / m : 1;
    FTempData->Size(FPaddedLength, false);
    FTempData->SetZero();
    if (m > 0) {
        v->Rotate(m / 3);
        FTempData->Copy(*v, 0, 0, m);
        // The Hanning window normalised to mean 1, then multiplied into the logarithms:
        // normalising the windowed logarithms themselves would divide them by their own
        // mean, which the mean removal has brought near 0.
        TVec* w = nullptr;
        CreateIt(w);
        TFreeItGuard windowGuard(w);
        w->Size(m, false);
        w->SetVal(TSample(1));
        ApplyWindow(*w, wtHanning, wmPeriodic, 0, true);
        MultiplyWindow(*FTempData, *w, 0, m);
    }
    // PeaksStage later takes its frequency defaults from this rate, so it has to match the second
    // transform.
    SetSamplingFrequency(m);
    // The transform below works in place and destroys the windowed data, so they are kept before
    // it.
    KeepTimeData();
    HalfSpectrumFFT(*FTempData, false);
    // Length() is now the number of lines after the transform. 100 logarithms padded to 128 give
    // 1.28 * 2 / 64 = 0.04, that is 4 / 100, before the division by the applied amplitude.
    FSpectrumScale = FActualZeroPadding * 2 / FTempData->Length() / Peaks().NormalizedAmplt().AppliedAmplitude();
    AmpltSpectrum(*FTempData);
    Amplt().Scale(static_cast<TSample>(FSpectrumScale));
}

void TSpectrumAnalyzer::CopyAveraged() { Copy(FStats->AveragedSpectrum()); }

void TSpectrumAnalyzer::PeaksStage(bool Events, bool ShiftPhase) {
    // The defaults are set before the peaks are updated, because the spectrum type step may have
    // changed the sampling frequency.
    Peaks().NormalizedFreq().SetDefaultFS(SamplingFrequency());
    Peaks().NormalizedFreq().SetDefaultHzRes(HzRes());
    if (ShiftPhase) ApplyPhaseRange();
    Descriptor().Assign(*this);
    if (Events) {
        PeaksAndBands();
        return;
    }
    Peaks().Update();
    if (OnPeaksUpdate()) OnPeaksUpdate()(this);
    Bands().Update();
    if (OnBandsUpdate()) OnBandsUpdate()(this);
}

void TSpectrumAnalyzer::LogarithmicStage() {
    if (!Logarithmic()) return;
    // The conversion works on amplitudes, so power is brought back to its root first. This
    // overwrites the linear values in Amplt, which is why UpdateLogarithmic starts from a fresh
    // copy of the average.
    if (SpectrumType() == spPower) Amplt().Sqrt();
    // Amplt holds signed real parts here, which have no logarithm in general.
    if (SpectrumType() == spComplex) return;
    FLogMaxAmplt = Amplt().Max();  // NaN without lines
    LogAmplt(10, DbSpan(), FLogMaxAmplt, RelativeLog());
    Peaks().LogAmplt();
}

// One frame passes through estimate, complex averaging, spectrum type, unwrapping and statistics.
// Without averaging or with recursive averaging it goes on to peaks and dB; in block mode it stops
// after the statistics, and UpdateSpectrumStats does the rest.
TPipeState TSpectrumAnalyzer::ComputeStage() {
    TSignal* in = Source();
    if (!in || in->Data().Length() == 0) return pipeOK;
    const TAveraging a = FStats->Averaging();
    // These modes stop at their number of averages. Further frames are ignored until the count is
    // reset, and the update still reports success.
    if ((a == avLinear || a == avPeakHold || a == avCplxLinear) && FStats->Averaged() >= FStats->Averages())
        return pipeOK;
    DropTemporaries();
    {
        // The scope covers the estimate, its event and the complex average. The input is turned
        // back before OnBeforeSpectrumType and the later handlers run, while an
        // OnAfterComplexSpectrum handler still sees it turned.
        TRotation rotation(in->Data(), Rotation());
        if (Output())
            EstimateTransfer();
        else
            EstimateSpectrum(in->Data().Length(), nullptr);
        if (FOnAfterComplexSpectrum) FOnAfterComplexSpectrum(this);
        AverageComplex();
    }
    if (FOnBeforeSpectrumType) FOnBeforeSpectrumType(this);
    ApplySpectrumType();
    // For the complex type Phase holds imaginary parts, which must not be unwrapped as angles.
    if (SpectrumType() != spComplex) ApplyPhaseUnwrap();
    if (FOnBeforeAverage) FOnBeforeAverage(this);
    FStats->Update();
    // The complex types have averaged already: the spectrum is their average, and the
    // averaged spectrum keeps it, so that closing a block and a change of the display
    // scale show it as they show the other types' averages.
    if (a >= avCplxLinear) FStats->AveragedSpectrum().Copy(*this);
    if (FOnAfterAverage) FOnAfterAverage(this);
    if (a != avNone) {
        // A block average is not shown while it grows; the lines now in the spectrum belong to
        // this single frame.
        if (!FStats->Recursive()) return pipeOK;
        CopyAveraged();
    }
    PeaksStage(false, true);
    LogarithmicStage();
    MinMax();
    return pipeOK;
}

void TSpectrumAnalyzer::UpdateSpectrumStats() {
    if (FStats->Averaging() == avNone || FStats->Recursive())
        RaiseKorvaneError("UpdateSpectrumStats: the statistics are not averaged in block mode");
    // No frame since the last reset: there is no block to close, and the spectrum shown and
    // the statistics of the last one stay.
    if (FStats->Averaged() == 0) return;
    // The order matters: the block is closed, its average copied into the spectrum, and the
    // display conversion done before the limits, so that these find the LogMaxAmplt of this block.
    FStats->UpdateStats();
    CopyAveraged();
    PeaksStage(true, true);
    LogarithmicStage();
    FStats->UpdateStatsLimits();
    MinMax();
}

void TSpectrumAnalyzer::UpdateLogarithmic() {
    // This mode has no average to go back to, and the lines may already be in dB, so the whole
    // update is run again.
    if (FStats->Averaging() == avNone) {
        Update();
        return;
    }
    // Brings back the linear lines and the unshifted phase. Converting the displayed values again
    // would take the logarithm of dB values and add the phase shift twice.
    CopyAveraged();
    Peaks().NormalizedFreq().SetDefaultFS(SamplingFrequency());
    Peaks().NormalizedFreq().SetDefaultHzRes(HzRes());
    ApplyPhaseRange();
    if (OnPeaksUpdate())
        OnPeaksUpdate()(this);
    else
        Peaks().Update();
    LogarithmicStage();
    FStats->UpdateAmpltLimits();
    MinMax();
    UpdateNotify();
}

void TSpectrumAnalyzer::ResetAveraging() {
    FStats->Reset();
    FInishedAveraging = false;
}

// ---------------------------------------------------------------------------------
// Phase

void TSpectrumAnalyzer::ApplyPhaseRange() {
    // A complex spectrum keeps its imaginary parts in Phase: no angle to shift there.
    if (SpectrumType() == spComplex) return;
    // Adds half a turn, so -90 degrees becomes 90 and the range -180 .. 180 becomes 0 .. 360.
    // Calling it twice on the same phase would add a full turn.
    if (PhaseMode() == pm360 && PhaseRange() == prZeroTwoPi)
        Phase().Add(static_cast<TSample>(PhaseUnits() == puRad ? HalfTurn : 180));
}

void TSpectrumAnalyzer::ApplyPhaseUnwrap() {
    if (PhaseMode() != pm360 || !FUnwrapPhase || Phase().Length() == 0) return;
    TSignal* in = Source();
    const int n = in ? in->Data().Length() : 0;
    // Infinite for a frame of one sample: the constant slope d / (2 span) is then 0.
    const double span = n * FActualZeroPadding / (n - 1);
    TVec* w = nullptr;
    CreateIt(w);
    TFreeItGuard guard(w);
    // The unwrapped phase is written to Phase, so the source has to be a copy.
    w->Copy(Phase());
    UnwrapRunningPhase(*w, Phase(), FRunningPhase, span, PhaseUnits() == puRad, 180);
}

void TSpectrumAnalyzer::ComputePhaseDelay() {
    if (Phase().Length() == 0) return;
    TVec* w = nullptr;
    CreateIt(w);
    TFreeItGuard guard(w);
    w->Copy(Phase());
    UnwrapRunningPhase(*w, Phase(), rpConstPhase, FActualZeroPadding, PhaseUnits() == puRad, 180);
    const double k = (PhaseUnits() == puRad ? -2 * HalfTurn : -360.0) * HzRes();
    TSample* p = Phase().Values();
    p[0] = 0;
    for (int i = 1; i < Phase().Length(); ++i) p[i] = static_cast<TSample>(p[i] / (i * k));
}

void TSpectrumAnalyzer::ComputeGroupDelay() {
    ComputePhaseDelay();
    // Seconds to samples at the rate the phase delay was measured with (its HzRes). The
    // peaks' DefaultFS is refreshed only after the spectrum type step, so it still holds
    // the previous update's rate here (0 before the first update).
    Phase().Scale(static_cast<TSample>(SamplingFrequency()));
}

// ---------------------------------------------------------------------------------
// Vectors without a pipeline

void TSpectrumAnalyzer::ComputeSpectrum(const TVec* Num, const TVec* Den, double FS) {
    if (!Num) RaiseKorvaneError("Num = nil");
    if (!InputTemp) InputTemp = std::make_unique<TSignal>(nullptr);
    TAnalysisConnectorsCollection& c = GetInputs();
    if (Den) {
        if (!OutputTemp) OutputTemp = std::make_unique<TSignal>(nullptr);
        // The denominator is the input X and the numerator the output Y, since EstimateTransfer
        // forms Y/X.
        InputTemp->SetData(Den);
        InputTemp->SetSamplingFrequency(FS);
        OutputTemp->SetData(Num);
        OutputTemp->SetSamplingFrequency(FS);
        SetInput(InputTemp.get());
        if (c.Count() < 2) c.Add();
        c.Items(1)->SetInput(OutputTemp.get());
    } else {
        InputTemp->SetData(Num);
        InputTemp->SetSamplingFrequency(FS);
        SetInput(InputTemp.get());
        // Connector 1 left over from a call with Den would make Output() non-null, and the update
        // would compute a transfer function from old data.
        if (c.Count() > 1 && Output() == OutputTemp.get()) c.Delete(1);
    }
    Update();
}

// Either destination may be null and is then skipped. The copies are taken after the complete
// update, so with a logarithmic display the amplitudes of the non-complex types arrive in dB.
void TSpectrumAnalyzer::Process(const TVec* SrcNum, const TVec* SrcDen, TVec* AmpltDst, TVec* PhaseDst, double FS) {
    ComputeSpectrum(SrcNum, SrcDen, FS);
    if (AmpltDst) AmpltDst->Copy(Amplt());
    if (PhaseDst) PhaseDst->Copy(Phase());
}

// ---------------------------------------------------------------------------------
// Peaks and streams

double TSpectrumAnalyzer::PeakApproximate(double Freq) { return Peaks().Approximate(Freq); }
void TSpectrumAnalyzer::FilterPeak(int Index) { Peaks().Filter(Index); }

void TSpectrumAnalyzer::SaveToStream(TStream& Stream) {
    // Done before the base class writes, so that the stream gets the bands' state after this step.
    Bands().Consolidate();
    TCustomSpectrumAnalyzer::SaveToStream(Stream);
}

void TSpectrumAnalyzer::LoadFromStream(TStream& Stream) {
    Bands().SetTemplateIndex(-1);
    TCustomSpectrumAnalyzer::LoadFromStream(Stream);
}
