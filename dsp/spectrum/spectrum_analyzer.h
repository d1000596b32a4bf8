// The spectrum analyzer: turns the frames of its input signal into a spectrum. Each
// update windows the frame, removes the mean, pads it with zeros to a power of two and
// transforms it (FFT, chirp-z or one of four autoregressive estimates), scales the
// result so that a sine of amplitude A shows a line of height A, converts it to the
// spectrum type, averages it, finds peaks and band values and converts it to dB.
//
// Scaling: SpectrumScale = WindowNorm · ScaleFactor · ActualZeroPadding / Lines, Lines
// the number of spectrum lines; for a real frame of N samples with window w that is
// 2/Σw. The DC line carries the same factor 2 as every other line, and the Nyquist
// line is left out (P/2 lines of a P-point transform). No spectrum type is a density:
// ScaleFactor = 1/√ENBW with ENBW = Fs·Σw²/(Σw)² makes the squared RMS spectrum one.
//
// With a second input (Inputs item 1, the output signal) the update computes the
// transfer function Y/X, or with CrossSpectral the cross spectrum Y·conj(X).
//
// Rotation turns the input frame for the transform only: the input's data is turned
// back on every path, errors included.
//
// Exact estimates (the complex value, amplitude and phase between the lines) are the
// transform of the kept windowed frame at the asked frequency; they exist for the FFT
// method only. Other methods, averaged spectra and analyzers without complex spectra
// answer from the lines.
//
// The parts (statistics, peaks and through them the amplitude normalisation) get what
// they need of the analyzer from the estimator it builds and hands down.
#pragma once

#include <memory>

#include "numeric/core/precision_traits.h"
#include "dsp/routines/cepstrum.h"
#include "dsp/routines/windows.h"
#include "dsp/spectrum/static_analyzer.h"
#include "numeric/vector/vec.h"

class TSignal;
class TSpectrumStats;
class TSpectrumAnalyzer;

// The contour of the chirp-z estimate.
class TSpectrumCZT : public TPersistent {
    WAVEMIRE_PUBLISHED(TSpectrumCZT)

    // The contour needs nothing of its analyzer beyond being owned by it.
    explicit TSpectrumCZT(TSpectrumAnalyzer* /*AOwner*/) {}

    double StartFrequency() const { return FStartFrequency; }
    // A value above StopFrequency also moves StopFrequency there.
    void SetStartFrequency(double Value);
    double FrequencyStep() const { return FFrequencyStep; }
    // Negative values become 0 (a step of 0 gives no points).
    void SetFrequencyStep(double Value) { FFrequencyStep = Value < 0 ? 0 : Value; }
    double StopFrequency() const { return FStopFrequency; }
    // A value below StartFrequency also moves StartFrequency there.
    void SetStopFrequency(double Value);
    double StartRadius() const { return FStartRadius; }
    // Values <= 0 become 0.
    void SetStartRadius(double Value) { FStartRadius = Value <= 0 ? 0 : Value; }
    double StopRadius() const { return FStopRadius; }
    void SetStopRadius(double Value) { FStopRadius = Value; }
    // Number of contour points: Trunc((Stop - Start)/Step) within 0 .. 1000000; 0 for a
    // step of 0.
    int PointCount() const;

private:
    double FStartFrequency = 0;
    double FFrequencyStep = 0.0078125;
    double FStopFrequency = 0.5;
    double FStartRadius = 1;
    double FStopRadius = 1;
};

class TSpectrumAnalyzer : public TCustomSpectrumAnalyzer {
    WAVEMIRE_PUBLISHED(TSpectrumAnalyzer)

    explicit TSpectrumAnalyzer(TComponent* AOwner);
    ~TSpectrumAnalyzer() override;

    // ----- published -----
    bool CrossSpectral() const { return FCrossSpectral; }
    void SetCrossSpectral(bool Value) { FCrossSpectral = Value; }
    int AROrder() const { return FARORder; }
    void SetAROrder(int Value) { FARORder = Value; }
    const TSpectrumStats& Stats() const { return *FStats; }
    TSpectrumStats& Stats() { return *FStats; }
    const TSpectrumCZT& CZT() const { return *FCZT; }
    TSpectrumCZT& CZT() { return *FCZT; }
    bool DCDump() const { return FDCDump; }
    void SetDCDump(bool Value);
    double ExpWindow() const { return FExpWindow; }
    // The least final value of the exponential window: one unit in the last place above
    // the smallest normal double, in the single build 1.175495e-38 (just above the
    // smallest normal float).
    static constexpr double ExpWindowFloor = TPrecisionTraits::Single ? 1.175495e-38 : 2.225073858507202e-308;
    // Values below ExpWindowFloor become it.
    void SetExpWindow(double Value);
    TSpectrumMethod Method() const { return FMethod; }
    void SetMethod(TSpectrumMethod Value) { FMethod = Value; }
    bool UnwrapPhase() const { return FUnwrapPhase; }
    void SetUnwrapPhase(bool Value) { FUnwrapPhase = Value; }
    TRunningPhase RunningPhase() const { return FRunningPhase; }
    void SetRunningPhase(TRunningPhase Value) { FRunningPhase = Value; }
    double SidelobeAtt() const { return FSidelobeAtt; }
    // Kept within 13 .. 300 dB; rebuilds a Kaiser or Chebyshev window.
    void SetSidelobeAtt(double Value);
    TSignalWindowType Window() const { return FWindow; }
    void SetWindow(TSignalWindowType Value);
    const TNotifyEvent& OnAfterComplexSpectrum() const { return FOnAfterComplexSpectrum; }
    void SetOnAfterComplexSpectrum(TNotifyEvent Value) { FOnAfterComplexSpectrum = std::move(Value); }
    const TNotifyEvent& OnBeforeSpectrumType() const { return FOnBeforeSpectrumType; }
    void SetOnBeforeSpectrumType(TNotifyEvent Value) { FOnBeforeSpectrumType = std::move(Value); }
    const TNotifyEvent& OnBeforeAverage() const { return FOnBeforeAverage; }
    void SetOnBeforeAverage(TNotifyEvent Value) { FOnBeforeAverage = std::move(Value); }
    const TNotifyEvent& OnAfterAverage() const { return FOnAfterAverage; }
    void SetOnAfterAverage(TNotifyEvent Value) { FOnAfterAverage = std::move(Value); }

    // ----- public -----
    double ActualZeroPadding() const { return FActualZeroPadding; }
    void SetActualZeroPadding(double Value) { FActualZeroPadding = Value; }
    double SpectrumScale() const { return FSpectrumScale; }
    // The complex spectrum of the last update.
    const TVec& ComplexSpectrum() const { return *FTempData; }
    TVec& ComplexSpectrum() { return *FTempData; }
    int PaddedLength() const { return FPaddedLength; }
    double LogMaxAmplt() const { return FLogMaxAmplt; }
    double WindowNorm() const { return FWindowNorm; }
    const TVec& WindowData() const { return *FWindowData; }
    bool SupportComplexSpectra() const { return FSupportComplexSpectra; }
    bool FinishedAveraging() const { return FInishedAveraging; }
    // The output signal: the input of connector 1, or null.
    TSignal* Output() const;
    std::string EditorFormClassName() const override { return "TSpectrumAnaForm"; }

    // ----- settings that restart the average -----
    void SetZeroPadding(int Value) override;
    void SetSpectrumType(TSpectrumType Value) override;
    void SetIntegration(TIntegration Value) override;

    // ----- estimation -----
    // The spectrum of the current input frame for TargetLength samples (at least the
    // input's length: "TargetLength < Input.Length"), into Dst or, when null, FTempData.
    virtual void EstimateSpectrum(int TargetLength, TVec* Dst);
    virtual void ApplyPhaseRange();
    virtual void ApplyPhaseUnwrap();
    // The exact complex value at Freq (0 without a kept frame of the FFT method).
    virtual TCplx ComplexEst(double Freq) const;
    virtual void ComplexEst(const TVec& Freq, TVec& Result) const;
    double AmpltEst(double Freq) const override;
    double AmpltEst(double Freq, const TCplx& SpcFreqBin) const override;
    void AmpltEst(const TVec& Freq, const TVec& SrcSpectrum, TVec& DstAmplt) const override;
    double PhaseEst(double Freq) const override;
    using TSpectrum::PhaseEst;
    // An amplitude estimate converted to the dB display scale.
    void AmpltLogEst(double& Amplitude, double Freq) const;
    double PeakApproximate(double Freq) override;
    void FilterPeak(int Index) override;
    // The scaled spectrum of the input frame into Dst; the analyzer's spectrum is kept.
    void Spectrum(TVec& Dst);

    // ----- vectors without a pipeline -----
    // The spectrum of Num, or with Den the transfer function Num/Den (cross spectrum with
    // CrossSpectral). "Num = nil".
    virtual void ComputeSpectrum(const TVec* Num, const TVec* Den, double FS);
    virtual void Process(const TVec* SrcNum, const TVec* SrcDen, TVec* AmpltDst, TVec* PhaseDst, double FS);

    // ----- averaging and display -----
    virtual void ResetAveraging();
    // Closes a block average (block statistics only; raises otherwise, unchanged).
    void UpdateSpectrumStats();
    // Refreshes the display scale of the current (averaged) spectrum.
    virtual void UpdateLogarithmic();

    void ComputePhaseDelay() override;
    void ComputeGroupDelay() override;
    void SaveToStream(TStream& Stream) override;
    void LoadFromStream(TStream& Stream) override;

    // The real transform of Vec (or conjugate-extended with ConjExtend) without its last
    // line, in place.
    void HalfSpectrumFFT(TVec& Vec, bool ConjExtend);
    double GetWindowNorm() const;

protected:
    // Derived analyzers without exact estimates from the time data switch this off.
    void SetSupportComplexSpectra(bool Value) { FSupportComplexSpectra = Value; }
    void SetFinishedAveraging(bool Value) { FInishedAveraging = Value; }
    TPipeState ComputeStage() override;
    void TakeInputParameters() override;
    // EstimateSpectrum of Src read as if it were the input (the frame stays in FTempData).
    void EstimateSpectrumOf(TSignal* Src, int TargetLength);
    // Normalised frequency defaults, phase range (with ShiftPhase), descriptor, then peaks
    // and bands (with Events the assigned update events replace the peak and band updates).
    void PeaksStage(bool Events, bool ShiftPhase);
    // dB conversion of the amplitude and the marks (for spPower from its square root).
    void LogarithmicStage();

private:
    class TEstimatorView;

    // The signal the estimate reads: the input, or the output while its spectrum is made.
    TSignal* Source() const;
    bool ExactPath() const;
    void BuildWindow(const TSignal& In);
    void WindowFrame(int Index, int Len);
    void KeepTimeData();
    void EstimateFFT(int TargetLength, TVec* Dst, bool E);
    void EstimateAR(TVec* Dst, bool E);
    void EstimateCZT(TVec* Dst);
    void FinishEstimate(TVec* Dst, bool E, bool Complex);
    void DropTemporaries();
    void EstimateTransfer();
    void AverageComplex();
    void ApplySpectrumType();
    void CepstrumSteps();
    void CopyAveraged();
    // Normalises to LogMaxAmplt for ltRelative.
    bool RelativeLog() const { return LogType() == ltRelative; }

    // The parts' view of the analyzer: made before the statistics, dropped after them.
    std::unique_ptr<TEstimatorView> FEstimatorView;
    bool FInishedAveraging = false;
    bool FWindowInitialized = false;
    double FSpectrumScale = 1;
    int FPaddedLength = 0;
    bool FDCDump = true;
    TSignalWindowType FWindow = wtRectangular;
    double FSidelobeAtt = 40;
    double FWindowNorm = 1;
    double FExpWindow = 0.01;
    TSpectrumMethod FMethod = smFFT;
    int32_t FARORder = 100;
    double FLogMaxAmplt = 0;
    TNotifyEvent FOnAfterComplexSpectrum, FOnAfterAverage, FOnBeforeAverage;
    bool FCrossSpectral = false;
    TNotifyEvent FOnBeforeSpectrumType;
    std::unique_ptr<TSpectrumCZT> FCZT;
    bool FUnwrapPhase = false;
    TRunningPhase FRunningPhase = rpConstPhase;
    double FActualZeroPadding = 1;
    std::unique_ptr<TSpectrumStats> FStats;
    bool FSupportComplexSpectra = true;
    std::unique_ptr<TSignal> InputTemp, OutputTemp;
    std::unique_ptr<TVec> FTempData;
    std::unique_ptr<TVec> TempData2;
    std::unique_ptr<TVec> TempData3;
    std::unique_ptr<TVec> FWindowData;
    // The transform's own result before the last line is dropped; kept between updates so
    // that its storage is reused.
    std::unique_ptr<TVec> FFTWork;
    bool FWindowComplex = false;
    TSignal* FEstimateSource = nullptr;
};
