// The time-signal analysis stage: prepares one or two input signals (mean removal,
// integration or differentiation once or twice with state kept from block to block,
// circular rotation) and replaces them by the windowed signal, an autocorrelation, the
// cross-correlation of the two inputs, a discrete cosine transform or its inverse, or a
// real or complex cepstrum, times ScaleFactor.
//
// CorrTaps2, the lower lag of the cross-correlation, is set only while exactly two inputs
// are connected. A stream's value is stored as given (negative values become 0) whatever is
// connected, so that templates keep it; it is limited to CorrTaps1 - 1 where it is used.
//
// The report (TSignalReport, above the analyzers) is held through its interface and made
// on first use by the maker the reports install.
#pragma once

#include <array>
#include <memory>

#include "dsp/pipeline/lists.h"
#include "dsp/pipeline/signal.h"
#include "dsp/routines/signal_states.h"
#include "dsp/routines/windows.h"
#include "dsp/spectrum/analysis_report.h"
#include "dsp/spectrum/spectrum_types.h"
#include "numeric/vector/vec_list.h"

enum TTimeTransform : int32_t {
    ttWindow, ttAutoCorr, ttCrossCorr, ttDct, ttInverseDct, ttRealCepstrum, ttCplxCepstrum
};
enum TAutoCorrType : int32_t { ctNormal, ctBiased, ctUnbiased };

class TBrevant : public TSignal {
    WAVEMIRE_PUBLISHED(TBrevant)

    explicit TBrevant(TComponent* AOwner);
    ~TBrevant() override;

    double ScaleFactor() const { return FScaleFactor; }
    void SetScaleFactor(double Value) { FScaleFactor = Value; }
    TSignalWindowType Window() const { return FWindow; }
    // Without an input only stores it; otherwise (re)builds the window when it changed
    // or no longer fits input 0's data.
    void SetWindow(TSignalWindowType Value);
    double SidelobeAtt() const { return FSidelobeAtt; }
    // Kept within 13 .. 300 dB; rebuilds a Kaiser or Chebyshev window.
    void SetSidelobeAtt(double Value);
    const TVec& WindowData() const { return *FWindowData; }
    TTimeTransform Transform() const { return FTransform; }
    void SetTransform(TTimeTransform Value) { FTransform = Value; }
    TAutoCorrType AutoCorrType() const { return FAutoCorrType; }
    void SetAutoCorrType(TAutoCorrType Value) { FAutoCorrType = Value; }
    int CorrTaps1() const { return FCorrTaps1; }
    // Values below 2 become 2; CorrTaps2 follows below it.
    void SetCorrTaps1(int Value);
    int CorrTaps2() const { return FCorrTaps2; }
    // Ignored unless exactly two inputs are connected; negative values become 0, a value
    // at or above CorrTaps1 becomes CorrTaps1 - 1.
    void SetCorrTaps2(int Value);
    TIntegration Integration() const { return FIntegration; }
    void SetIntegration(TIntegration Value) { FIntegration = Value; }
    bool RemoveDC() const { return FRemoveDC; }
    void SetRemoveDC(bool Value) { FRemoveDC = Value; }
    double ExpWindow() const { return FExpWindow; }
    void SetExpWindow(double Value) { FExpWindow = Value; }
    int Rotation() const { return FRotation; }
    void SetRotation(int Value) { FRotation = Value; }
    // The report, made on first use; raises while the reports are not started.
    TAnalysisReport& Report() { return RequiredReport(MadeReport()); }
    // The prepared inputs of the last update.
    const TVecList& Prepared() const { return *FTempData; }
    std::string EditorFormClassName() const override { return "TTimeAnaForm"; }

    // Zeroes every integrator and differentiator state.
    void ResetIntegrator();
    // Refreshes the window and multiplies the first (window length) samples of Data.
    void ApplyWindow();
    // Pos (seconds) moves to the nearest local maximum or minimum of Data.
    void NearestMaximum(double& Pos);
    void NearestMinimum(double& Pos);
    // Pos (a sample position) moves to the interpolated zero crossing; Y its value.
    void ZeroCrossing(double& Pos, double& Y);

protected:
    TPipeState ComputeStage() override;

private:
    // The report, made by the installed maker on first use (null while none is installed):
    // the streamed Report property, passed over while there is none.
    TAnalysisReport* MadeReport();
    // The setter of the streamed CorrTaps2 (the reset before a body included): negative
    // values become 0.
    void SetStoredCorrTaps2(int Value) { FCorrTaps2 = Value < 0 ? 0 : Value; }
    void BuildWindow(const TVec& Data);
    void PrepareInputs();
    TSignal* InputSignal(int Index) const;

    bool FWindowInitialized = false;
    double FScaleFactor = 1;
    TSignalWindowType FWindow = wtRectangular;
    double FSidelobeAtt = 40;
    std::unique_ptr<TVec> FWindowData;
    bool FWindowComplex = false;
    TTimeTransform FTransform = ttWindow;
    TAutoCorrType FAutoCorrType = ctNormal;
    int32_t FCorrTaps1 = 100;
    int32_t FCorrTaps2 = 0;
    TIntegration FIntegration = inNone;
    bool FRemoveDC = false;
    double FExpWindow = 0.01;
    int32_t FRotation = 0;
    std::unique_ptr<TAnalysisReport> FReport;
    std::unique_ptr<TVecList> FTempData;
    std::array<std::array<TIntegrateState, 2>, 2> FIntgState{};
    std::array<std::array<TDiffState, 2>, 2> FDiffState{};
};

class TBrevantList : public TSignalList {
    WAVEMIRE_PUBLISHED(TBrevantList)

    explicit TBrevantList(TComponent* AOwner) : TSignalList(AOwner) {}
    const TBrevant* Items(int Index) const;
    TBrevant* Items(int Index);
    // Assigning an item is not supported.
    void SetItems(int Index, TBrevant* Value);
    TRixComponent* CreateItem() override;
};
