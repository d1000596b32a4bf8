// The cross spectrum analyzer, its engine and its list.
#include "dsp/analysers/cross_spectrum.h"

#include <algorithm>
#include <numbers>

#include "dsp/analysers/detail/suspend_notify.h"
#include "dsp/components/rix_component.h"
#include "dsp/pipeline/signal.h"
#include "dsp/routines/cepstrum.h"
#include "dsp/routines/spectral_measures.h"
#include "dsp/spectrum/peaks.h"
#include "dsp/spectrum/spectrum_stats.h"
#include "numeric/core/controller.h"
#include "numeric/core/errors.h"

namespace {

// Averages the cross spectrum and the two power spectra of an input and an output signal, and
// derives amplitude and phase of the chosen transform from them. ComputeStage estimates both
// spectra of a frame and accumulates their products in the TCrossAnalyzer, and ComputeDisplay
// turns those accumulations into the shown result. A recursive engine holds running averages and
// refreshes the display with every accumulated frame; a block engine holds plain sums until
// UpdateSpectrum divides and shows them. Both classes rely on the Averaged count in Stats, which
// is the divisor and also marks the first frame. The list pairs inputs with outputs by index.
constexpr double RmsFactor = 0.7071067811865476;

// Names pair with the transform values by position, so a new transform needs its name at the
// matching place.
const std::vector<std::string> CrossTransformNames = {"ctInputSpectrum", "ctOutputSpectrum", "ctCrossSpectrum",
                                                      "ctCoherence", "ctTransferFunction"};

}  // namespace

// ---------------------------------------------------------------------------------
// TCrossAnalysisSet

const TClassInfo& TCrossAnalysisSet::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TCrossAnalysisSet>(
        "TCrossAnalysisSet", nullptr, [](TPropertyBuilder<TCrossAnalysisSet>& p) {
            p.Boolean("TransferFunction", &TCrossAnalysisSet::TransferFunction,
                      &TCrossAnalysisSet::SetTransferFunction, true);
            p.Boolean("Coherence", &TCrossAnalysisSet::Coherence, &TCrossAnalysisSet::SetCoherence, true);
        });
    return info;
}

// ---------------------------------------------------------------------------------
// TCrossAnalyzer

const TClassInfo& TCrossAnalyzer::StaticClassInfo() {
    static const TClassInfo info =
        TClassInfo::Make<TCrossAnalyzer>("TCrossAnalyzer", nullptr, [](TPropertyBuilder<TCrossAnalyzer>& p) {
            p.Object("Analysis", &TCrossAnalyzer::Analysis);
            p.Enumeration("Transform", &TCrossAnalyzer::Transform, &TCrossAnalyzer::SetTransform,
                          CrossTransformNames, ctInputSpectrum);
            p.Boolean("Recursive", &TCrossAnalyzer::Recursive, &TCrossAnalyzer::SetRecursive, true);
        });
    return info;
}

TCrossAnalyzer::TCrossAnalyzer(TSpectrumAnalyzer* AOwner)
    : FTempSpectrum(std::make_unique<TVec>()),
      Spectrum(AOwner),
      FCoherence(std::make_unique<TVec>()),
      FCrossSpectrum(std::make_unique<TVec>()),
      FInputSpectrum(std::make_unique<TVec>()),
      FOutputSpectrum(std::make_unique<TVec>()),
      FCrossAnalysis(std::make_unique<TCrossAnalysisSet>()) {}

TCrossAnalyzer::~TCrossAnalyzer() = default;

// The accumulations are averages in one mode and sums in the other, so frames taken before the
// switch cannot be continued after it and averaging has to restart.
void TCrossAnalyzer::SetRecursive(bool Value) {
    if (Value == FRecursive) return;
    FRecursive = Value;
    Spectrum->ResetAveraging();
}

// Turns the block's sums into averages by scaling with 1/n, e.g. 0.25 after four frames. It must
// run once per block, since a second call would divide again; UpdateSpectrum guards this with
// FinishedAveraging. A recursive engine already holds averages and is left alone.
void TCrossAnalyzer::Update() {
    if (FRecursive) return;
    const uint32_t n = Spectrum->Stats().Averaged();
    // One frame is its own average, and zero frames would divide by zero; zero also occurs in the
    // averaging modes where ComputeStage simply copies the latest frame.
    if (n < 2) return;
    const auto k = static_cast<TSample>(1.0 / n);
    FCrossSpectrum->Scale(k);
    FInputSpectrum->Scale(k);
    FOutputSpectrum->Scale(k);
}

// Reads the accumulations without changing them, so it can be repeated after a change of transform
// or spectrum type. In block mode the sums need Update first: coherence and the transfer function
// are ratios of the accumulations.
void TCrossAnalyzer::ComputeTransform() {
    TSpectrumAnalyzer& a = *Spectrum;
    TVec& amplt = a.Amplt();
    TVec& phase = a.Phase();
    const TSpectrumType type = a.SpectrumType();
    // The amplitude types of a power spectrum P: √P scaled, or P itself for spPower and
    // spComplex; integration applies to the amplitude.
    auto power = [&](const TVec& P) {
        amplt.Copy(P);
        // A power spectrum carries no phase; the empty vector also makes ApplyPhaseUnwrap return
        // at once.
        phase.Size(0, false);
        if (type == spPower || type == spComplex) {
            // Integration is defined on amplitudes, so the power makes a round trip through the
            // root. With P = 9 and an integration factor of 0.5 the result is (3·0.5)² = 2.25,
            // where scaling P directly would give 4.5.
            if (a.Integration() != inNone) {
                amplt.Sqrt();
                a.ApplyIntegration();
                amplt.Sqr();
            }
            return;
        }
        amplt.Sqrt();
        if (type == spRMS) amplt.Scale(static_cast<TSample>(RmsFactor));
        if (type == spPeakPeak) amplt.Scale(TSample(2));
        a.ApplyIntegration();
    };
    const TVec& s = *FCrossSpectrum;
    switch (FCrossTransform) {
        case ctInputSpectrum: power(*FInputSpectrum); break;
        case ctOutputSpectrum: power(*FOutputSpectrum); break;
        case ctCrossSpectrum:
            // For spComplex, Amplt and Phase hold the real and imaginary parts, which is why
            // ComputeDisplay skips the unwrap for this type.
            if (type == spComplex) {
                amplt.RealPart(s);
                phase.ImagPart(s);
                break;
            }
            a.AmpltSpectrum(s);
            if (type == spPower) {
                if (a.Integration() != inNone) {
                    amplt.Sqrt();
                    a.ApplyIntegration();
                    amplt.Sqr();
                }
                break;
            }
            // The magnitude of the cross spectrum is a product of two amplitudes, so the root
            // brings it back to amplitude scale: for one frame with amplitudes 2 and 8, |S| = 16
            // gives 4.
            amplt.Sqrt();
            if (type == spRMS) amplt.Scale(static_cast<TSample>(RmsFactor));
            if (type == spPeakPeak) amplt.Scale(TSample(2));
            a.ApplyIntegration();
            break;
        // Coherence is |S|² / (Pxx·Pyy), whatever the spectrum type. It says something only after
        // several frames: with a single one |S|² equals Pxx·Pyy, and the ratio is 1 at every line
        // where both are nonzero.
        case ctCoherence:
            amplt.Norm(s);
            amplt.Divide(*FInputSpectrum);
            amplt.Divide(*FOutputSpectrum);
            phase.Size(0, false);
            // FCoherence keeps the ratio apart from Amplt and is refreshed only while ctCoherence
            // is the chosen transform.
            FCoherence->Copy(amplt);
            break;
        case ctTransferFunction:
            if (type == spComplex) {
                amplt.RealPart(s);
                phase.ImagPart(s);
                amplt.Divide(*FInputSpectrum);
                phase.Divide(*FInputSpectrum);
                break;
            }
            a.AmpltSpectrum(s);
            // Dividing the cross spectrum by the input power leaves the gain from input to output:
            // |S| = 6 over Pxx = 4 gives 1.5, and spPower squares that to 2.25.
            amplt.Divide(*FInputSpectrum);
            if (type == spRMS) amplt.Scale(static_cast<TSample>(RmsFactor));
            if (type == spPeakPeak) amplt.Scale(TSample(2));
            if (type == spPower) amplt.Sqr();
            break;
    }
}

// ---------------------------------------------------------------------------------
// TCrossSpectrumAnalyzer

const TClassInfo& TCrossSpectrumAnalyzer::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TCrossSpectrumAnalyzer>(
        "TCrossSpectrumAnalyzer", &TSpectrumAnalyzer::StaticClassInfo(),
        [](TPropertyBuilder<TCrossSpectrumAnalyzer>& p) {
            p.Object("CrossAnalyzer", &TCrossSpectrumAnalyzer::CrossAnalyzer);
            // A link like Input: kept out of every stream written at run time; a stream that
            // names it loads, and the setter leaves the connection alone while loading.
            p.Component("Output", &TCrossSpectrumAnalyzer::Output, &TCrossSpectrumAnalyzer::SetOutput)
                .Stored(&TCrossSpectrumAnalyzer::StoreInputLinks);
        });
    return info;
}

TCrossSpectrumAnalyzer::TCrossSpectrumAnalyzer(TComponent* AOwner)
    : TSpectrumAnalyzer(AOwner), FCrossAnalyzer(std::make_unique<TCrossAnalyzer>(this)) {
    // Routes the pipeline update through UpdateForEngine, so that block mode can hold back its
    // notifications.
    UpdateWith(&TCrossSpectrumAnalyzer::UpdateForEngine);
    SetSupportComplexSpectra(false);
    // avLinearInf has no frame limit in ComputeStage, so averaging goes on until it is reset or
    // closed.
    Stats().SetAveraging(avLinearInf);
}

TCrossSpectrumAnalyzer::~TCrossSpectrumAnalyzer() = default;

void TCrossSpectrumAnalyzer::SetOutput(TSignal* Value) {
    if (Loading() || Value == Output()) return;
    TAnalysisConnectorsCollection& c = GetInputs();
    while (c.Count() < 2) c.Add();
    // The output is the input collection's item 1; the loop above creates the items up to it when
    // they are still absent.
    c.Items(1)->SetInput(Value);
}

// In block mode Amplt and Phase do not follow the single frames, so observers are kept quiet for
// the whole StandardUpdate; UpdateSpectrum notifies them when the block closes.
TPipeState TCrossSpectrumAnalyzer::UpdateForEngine() {
    if (FCrossAnalyzer->Recursive()) return StandardUpdate();
    TSuspendNotify suspend(*this);
    return StandardUpdate();
}

void TCrossSpectrumAnalyzer::UpdateSpectrum() {
    // The block's sums become averages once, when the block closes.
    if (!FinishedAveraging()) FCrossAnalyzer->Update();
    // Set after the division, so that a repeated call, such as the one ComputeStage makes on a
    // finished block, only refreshes the display and notifies again.
    SetFinishedAveraging(true);
    ComputeDisplay();
    if (FOnUpdateSpectrum) FOnUpdateSpectrum(this);
    UpdateNotify();
}

// Refreshes the display from the accumulations as they stand, without dividing the sums or closing
// the block.
void TCrossSpectrumAnalyzer::UpdateLogarithmic() {
    ComputeDisplay();
    if (FOnUpdateSpectrum) FOnUpdateSpectrum(this);
    UpdateNotify();
}

// The order matters: ComputeTransform fills the Amplt and Phase that the later steps use, peaks
// are searched before the logarithm is applied, and the extremes come last to match the shown
// values. Coherence is a plain ratio and stays linear.
void TCrossSpectrumAnalyzer::ComputeDisplay() {
    FCrossAnalyzer->ComputeTransform();
    if (SpectrumType() != spComplex) ApplyPhaseUnwrap();
    PeaksStage(true, false);
    if (FCrossAnalyzer->Transform() != ctCoherence) LogarithmicStage();
    MinMax();
}

void TCrossSpectrumAnalyzer::ApplyPhaseUnwrap() {
    if (PhaseMode() != pm360 || !UnwrapPhase() || Phase().Length() == 0) return;
    TSignal* in = dynamic_cast<TSignal*>(FirstInput());
    const int n = in ? in->Data().Length() : 0;
    // With one sample or none, n - 1 cannot serve as a divisor, so the zero padding alone is used.
    const double span = n > 1 ? n * ActualZeroPadding() / (n - 1) : ActualZeroPadding();
    TVec* w = nullptr;
    CreateIt(w);
    TFreeItGuard guard(w);
    // The unwrap reads the wrapped phase from this copy while it writes its result into Phase.
    w->Copy(Phase());
    UnwrapRunningPhase(*w, Phase(), rpDefault, span, PhaseUnits() == puRad, 180);
}

void TCrossSpectrumAnalyzer::ComputePhaseDelay() {
    if (Phase().Length() == 0) return;
    TVec* w = nullptr;
    CreateIt(w);
    TFreeItGuard guard(w);
    w->Copy(Phase());
    UnwrapRunningPhase(*w, Phase(), rpDefault, ActualZeroPadding(), PhaseUnits() == puRad, 180);
    const double k = (PhaseUnits() == puRad ? -2 * std::numbers::pi : -360.0) * HzRes();
    TSample* p = Phase().Values();
    p[0] = 0;
    for (int i = 1; i < Phase().Length(); ++i) p[i] = static_cast<TSample>(p[i] / (i * k));
}

// A supplier replaces the estimate entirely, and its values bypass SpectrumScale. Otherwise the
// spectrum is built in the analyzer's own ComplexSpectrum and copied out at once, because the next
// call reuses that storage.
void TCrossSpectrumAnalyzer::EstimateOne(TSignal* Src, int Len, const TNotifyVecEvent& Supplier, TVec& Dst) {
    if (Supplier) {
        Supplier(this, Dst);
        return;
    }
    EstimateSpectrumOf(Src, Len);
    Dst.Copy(TSpectrumAnalyzer::ComplexSpectrum());
    Dst.Scale(static_cast<TSample>(SpectrumScale()));
}

// The first frame is copied, which drops old contents and gives Sum its length. Later a recursive
// engine updates the average with K as its length, e.g. (Sum·3 + New)/4 for K = 4, while a block
// engine just adds and ignores K.
void TCrossSpectrumAnalyzer::Accumulate(TVec& Sum, const TVec& New, bool First, double K) {
    // An exponential length of 1 keeps the new frame alone: (Sum·0 + New)/1.
    if (First || (FCrossAnalyzer->Recursive() && K <= 1)) {
        Sum.Copy(New);
    } else if (FCrossAnalyzer->Recursive()) {
        AverageUpdate(Sum, New, 1, static_cast<int>(K));
    } else {
        Sum.Add(New);
    }
}

TPipeState TCrossSpectrumAnalyzer::ComputeStage() {
    // A closed block takes no more frames; dividing again or adding to the averages would spoil
    // them.
    if (FinishedAveraging()) {
        UpdateSpectrum();
        return pipeOK;
    }
    TSignal* out = Output();
    if (!out) RaiseKorvaneError("Output = nil");
    TSignal* in = dynamic_cast<TSignal*>(FirstInput());
    if (!in) RaiseKorvaneError("Input = nil");
    TSpectrumStats& stats = Stats();
    const TAveraging a = stats.Averaging();
    // When a linear average is full, further frames leave it untouched: with Averages = 10 the
    // eleventh frame is ignored.
    if ((a == avLinear || a == avPeakHold || a == avCplxLinear) && stats.Averaged() >= stats.Averages())
        return pipeOK;
    if (out->SamplingFrequency() != in->SamplingFrequency())
        RaiseKorvaneError("Input.SamplingFrequency <> Output.SamplingFrequency");
    if (Method() != smFFT && Method() != smCZT) RaiseKorvaneError("not ((Method = smfFFT) or (Method = smfCZT))");
    // Both spectra are estimated with the same length, because they are multiplied line by line
    // below.
    const int L = std::max(in->Data().Length(), out->Data().Length());
    TVec *x = nullptr, *y = nullptr;
    CreateIt(x, y);
    TFreeItGuard guard(x, y);
    EstimateOne(in, L, FOnGetInputSpectrum, *x);
    EstimateOne(out, L, FOnGetoutputSpectrum, *y);
    TCrossAnalyzer& e = *FCrossAnalyzer;
    e.FTempSpectrum->ConjMul(*y, *x);
    TVec* px = nullptr;
    TVec* py = nullptr;
    CreateIt(px, py);
    TFreeItGuard guard2(px, py);
    px->Norm(*x);
    py->Norm(*y);
    // The shared buffer holds only the last estimated signal, not a result of this analyzer, so it
    // is emptied.
    TSpectrumAnalyzer::ComplexSpectrum().Size(0, false);
    // A changed spectrum length makes the old accumulations unusable. Clearing the count before n
    // is read makes this frame the first, so Accumulate copies instead of combining different
    // lengths.
    if (e.FCrossSpectrum->Length() != e.FTempSpectrum->Length()) stats.SetAveraged(0);
    if (a == avLinearInf || a == avExponentInf || a == avLinear) {
        const uint32_t n = stats.Averaged();
        const double k = a == avExponentInf ? stats.ExpDecay() : static_cast<double>(n) + 1;
        const bool first = n == 0;
        Accumulate(*e.FCrossSpectrum, *e.FTempSpectrum, first, k);
        Accumulate(*e.FInputSpectrum, *px, first, k);
        Accumulate(*e.FOutputSpectrum, *py, first, k);
        // The count rises only after all three accumulations have used the same n, which keeps
        // their weights equal and the ratios in ComputeTransform valid.
        stats.SetAveraged(n + 1);
    } else {
        // In the other averaging modes the latest frame stands alone; the zero count keeps Update
        // from scaling it.
        stats.SetAveraged(0);
        e.FCrossSpectrum->Copy(*e.FTempSpectrum);
        e.FInputSpectrum->Copy(*px);
        e.FOutputSpectrum->Copy(*py);
    }
    if (e.Recursive()) ComputeDisplay();
    return pipeOK;
}

// ---------------------------------------------------------------------------------
// TCrossSpectrumAnalyzerList

const TClassInfo& TCrossSpectrumAnalyzerList::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TCrossSpectrumAnalyzerList>(
        "TCrossSpectrumAnalyzerList", &TSpectrumList::StaticClassInfo(),
        [](TPropertyBuilder<TCrossSpectrumAnalyzerList>& p) {
            p.Component("Outputs", &TCrossSpectrumAnalyzerList::Outputs, &TCrossSpectrumAnalyzerList::SetOutputs)
                .Stored(&TAnalysisList::StoreLinks);
            p.Component("Output", &TCrossSpectrumAnalyzerList::Output, &TCrossSpectrumAnalyzerList::SetOutput)
                .Stored(&TAnalysisList::StoreLinks);
        });
    return info;
}

TCrossSpectrumAnalyzerList::TCrossSpectrumAnalyzerList(TComponent* AOwner) : TSpectrumList(AOwner) {}

TCrossSpectrumAnalyzerList::~TCrossSpectrumAnalyzerList() = default;

// The cast is unchecked and relies on the items being the TCrossSpectrumAnalyzer objects that
// CreateItem makes.
const TCrossSpectrumAnalyzer* TCrossSpectrumAnalyzerList::Items(int Index) const {
    return static_cast<const TCrossSpectrumAnalyzer*>(TSpectrumList::Items(Index));
}

TCrossSpectrumAnalyzer* TCrossSpectrumAnalyzerList::Items(int Index) {
    return static_cast<TCrossSpectrumAnalyzer*>(TSpectrumList::Items(Index));
}

void TCrossSpectrumAnalyzerList::SetItems(int Index, TCrossSpectrumAnalyzer* Value) {
    (void)Index;
    (void)Value;
    throw ENoOperation();
}

TRixComponent* TCrossSpectrumAnalyzerList::CreateItem() { return new TCrossSpectrumAnalyzer(nullptr); }

// Outputs and Output exclude each other: assigning one clears the other. The mutual calls end
// there, because a nil assignment returns before it reaches the opposite setter.
void TCrossSpectrumAnalyzerList::SetOutputs(TSignalList* Value) {
    if (Value == FOutputs) return;
    if (FOutputs) Reference().RemoveWithoutNotify(*FOutputs);
    FOutputs = Value;
    if (!Value) return;
    Value->Reference().Add(*this);
    SetOutput(nullptr);
}

void TCrossSpectrumAnalyzerList::SetOutput(TSignal* Value) {
    if (Value == FOutput) return;
    if (FOutput) Reference().RemoveWithoutNotify(*FOutput);
    FOutput = Value;
    if (!Value) return;
    Value->Reference().Add(*this);
    SetOutputs(nullptr);
}

// Drops the pointer to a signal or list that is going away, so that neither setter nor MatchInputs
// uses it afterwards.
void TCrossSpectrumAnalyzerList::ReferenceRemoved(TObject* Sender) {
    if (Sender == FOutputs) FOutputs = nullptr;
    if (Sender == FOutput) FOutput = nullptr;
    TSpectrumList::ReferenceRemoved(Sender);
}

void TCrossSpectrumAnalyzerList::MatchInputs() {
    if (!Inputs() || !FOutputs) RaiseKorvaneError("not Assigned(Inputs) or not Assigned(Outputs)");
    // In continuous mode the output list is matched first, so that the count compared next is
    // current.
    if (Continuous()) FOutputs->MatchInputs();
    if (Inputs()->Count() != FOutputs->Count()) RaiseKorvaneError("Inputs.Count <> Outputs.Count");
    TSpectrumList::MatchInputs();
    // Pairs by position: analyzer i receives output i, which is why unequal counts are rejected
    // above.
    for (int i = 0; i < Count(); ++i) Items(i)->SetOutput(FOutputs->Items(i));
}
