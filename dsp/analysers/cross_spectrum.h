// The cross spectrum analyzer: a spectrum analyzer with a second input, the output
// signal. Its engine TCrossAnalyzer averages the power spectra of input and output and
// their cross spectrum Y·conj(X), and turns them into the displayed spectrum: one of
// the two power spectra, the cross spectrum, the coherence |S|²/(P_X·P_Y) or the
// transfer function S/P_X.
//
// Recursive mode shows the running average after every frame. Block mode sums every
// pulled frame without notifying observers; UpdateSpectrum divides the sums by the
// number of frames, shows the result and marks the average finished, so both modes show
// averages (the coherence and the transfer function do not depend on the division).
#pragma once

#include <functional>
#include <memory>

#include "dsp/pipeline/lists.h"
#include "dsp/spectrum/spectrum_analyzer.h"

class TCrossSpectrumAnalyzer;

// Supplies a spectrum (Vec) in place of the analyzer's own estimate.
using TNotifyVecEvent = std::function<void(TObject* Sender, TVec& Vec)>;

enum TCrossTransform : int32_t {
    ctInputSpectrum, ctOutputSpectrum, ctCrossSpectrum, ctCoherence, ctTransferFunction
};

// Which results are wanted; only recorded.
class TCrossAnalysisSet : public TPersistent {
    WAVEMIRE_PUBLISHED(TCrossAnalysisSet)

    bool TransferFunction() const { return FTransferFunction; }
    void SetTransferFunction(bool Value) { FTransferFunction = Value; }
    bool Coherence() const { return FCoherence; }
    void SetCoherence(bool Value) { FCoherence = Value; }

private:
    bool FTransferFunction = true;
    bool FCoherence = true;
};

class TCrossAnalyzer : public TPersistent {
    WAVEMIRE_PUBLISHED(TCrossAnalyzer)
    friend class TCrossSpectrumAnalyzer;

    explicit TCrossAnalyzer(TSpectrumAnalyzer* AOwner);
    ~TCrossAnalyzer() override;

    const TVec& Coherence() const { return *FCoherence; }
    const TVec& CrossSpectrum() const { return *FCrossSpectrum; }
    const TVec& InputSpectrum() const { return *FInputSpectrum; }
    const TVec& OutputSpectrum() const { return *FOutputSpectrum; }
    const TCrossAnalysisSet& Analysis() const { return *FCrossAnalysis; }
    TCrossAnalysisSet& Analysis() { return *FCrossAnalysis; }
    TCrossTransform Transform() const { return FCrossTransform; }
    void SetTransform(TCrossTransform Value) { FCrossTransform = Value; }
    bool Recursive() const { return FRecursive; }
    // A change restarts the owning analyzer's averaging.
    void SetRecursive(bool Value);

    // Block mode: the sums become averages (divided by Stats.Averaged); recursive mode
    // keeps averages already.
    void Update();
    // The averaged spectra into the analyzer's Amplt and Phase by Transform and
    // SpectrumType.
    void ComputeTransform();

private:
    std::unique_ptr<TVec> FTempSpectrum;
    TSpectrumAnalyzer* Spectrum;
    std::unique_ptr<TVec> FCoherence;
    std::unique_ptr<TVec> FCrossSpectrum;
    std::unique_ptr<TVec> FInputSpectrum;
    std::unique_ptr<TVec> FOutputSpectrum;
    std::unique_ptr<TCrossAnalysisSet> FCrossAnalysis;
    TCrossTransform FCrossTransform = ctInputSpectrum;
    bool FRecursive = true;
};

class TCrossSpectrumAnalyzer : public TSpectrumAnalyzer {
    WAVEMIRE_PUBLISHED(TCrossSpectrumAnalyzer)

    explicit TCrossSpectrumAnalyzer(TComponent* AOwner);
    ~TCrossSpectrumAnalyzer() override;

    const TCrossAnalyzer& CrossAnalyzer() const { return *FCrossAnalyzer; }
    TCrossAnalyzer& CrossAnalyzer() { return *FCrossAnalyzer; }
    // The output signal: item 1 of Inputs. Setting it adds connectors until there are
    // two (nothing while loading or when unchanged).
    void SetOutput(TSignal* Value);
    using TSpectrumAnalyzer::Output;
    // The averaged cross spectrum.
    const TVec& ComplexSpectrum() const { return *FCrossAnalyzer->FCrossSpectrum; }
    TVec& ComplexSpectrum() { return *FCrossAnalyzer->FCrossSpectrum; }
    const TNotifyVecEvent& OnGetInputSpectrum() const { return FOnGetInputSpectrum; }
    void SetOnGetInputSpectrum(TNotifyVecEvent Value) { FOnGetInputSpectrum = std::move(Value); }
    const TNotifyVecEvent& OnGetoutputSpectrum() const { return FOnGetoutputSpectrum; }
    void SetOnGetoutputSpectrum(TNotifyVecEvent Value) { FOnGetoutputSpectrum = std::move(Value); }
    const TNotifyEvent& OnUpdateSpectrum() const { return FOnUpdateSpectrum; }
    void SetOnUpdateSpectrum(TNotifyEvent Value) { FOnUpdateSpectrum = std::move(Value); }
    std::string EditorFormClassName() const override { return "TCrossSpectrumAnaForm"; }

    // Closes a block: the sums become averages, the result is shown and the average is
    // marked finished; later updates only redisplay until ResetAveraging.
    void UpdateSpectrum();
    void UpdateLogarithmic() override;
    virtual void ComputeDisplay();
    void ApplyPhaseUnwrap() override;
    void ComputePhaseDelay() override;

protected:
    TPipeState ComputeStage() override;

private:
    // The stage's update. Recursive engine: the standard update; block engine: the same
    // without notifying observers.
    TPipeState UpdateForEngine();
    void EstimateOne(TSignal* Src, int Len, const TNotifyVecEvent& Supplier, TVec& Dst);
    void Accumulate(TVec& Sum, const TVec& New, bool First, double K);

    std::unique_ptr<TCrossAnalyzer> FCrossAnalyzer;
    TNotifyVecEvent FOnGetInputSpectrum, FOnGetoutputSpectrum;
    TNotifyEvent FOnUpdateSpectrum;
};

// Cross spectrum analyzers paired with a list of input signals and a list of output
// signals.
class TCrossSpectrumAnalyzerList : public TSpectrumList {
    WAVEMIRE_PUBLISHED(TCrossSpectrumAnalyzerList)

    explicit TCrossSpectrumAnalyzerList(TComponent* AOwner);
    ~TCrossSpectrumAnalyzerList() override;

    const TCrossSpectrumAnalyzer* Items(int Index) const;
    TCrossSpectrumAnalyzer* Items(int Index);
    // Assigning an item is not supported.
    void SetItems(int Index, TCrossSpectrumAnalyzer* Value);
    TRixComponent* CreateItem() override;
    TSignalList* Outputs() const { return FOutputs; }
    // Clears Output.
    void SetOutputs(TSignalList* Value);
    TSignal* Output() const { return FOutput; }
    // Clears Outputs.
    void SetOutput(TSignal* Value);
    void MatchInputs() override;
    void ReferenceRemoved(TObject* Sender) override;

private:
    TSignalList* FOutputs = nullptr;
    TSignal* FOutput = nullptr;
};
