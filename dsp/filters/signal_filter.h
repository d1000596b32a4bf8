// The general filter stage of the pull pipeline: designs a filter from its settings and
// the working band template (Filters.Template), builds a kernel filter state from the
// coefficients and passes every input block through it. The states keep their history
// between blocks, so consecutive blocks filter as one stream until the next rebuild.
//
// Setting a design property other than Response (Order, Window, FirLength, Taps, band
// edges through Filters, ...) only stores it: the running design and state stay until
// Prepared is cleared by Reset, Assign, a parameter update (ParamUpdate) or a change of
// Response. A caller that changes a design calls Reset or ParamUpdate before the next
// block.
//
// Band edges are given in units of the design frequency: NormalizedFrequency when
// UseNormalizedFrequency, else the sampling frequency of the stage.
#pragma once

#include <memory>
#include <vector>

#include "dsp/design/iir_filters.h"
#include "dsp/filters/band_filter_list.h"
#include "dsp/pipeline/signal.h"
#include "dsp/routines/filter_states.h"
#include "dsp/routines/windows.h"

class TRix;

enum TFirFilterMethod : int32_t { fimWindow, fimParksMcClellan };

enum TResponseType : int32_t {
    rstUnit,
    rstFIR,
    rstDifferentiator,
    rstDoubleDifferentiator,
    rstIntegrator,
    rstDoubleIntegrator,
    rstHilbert,
    rstIIR,
    rstSavGolay,
    rstMovingAverage,
    rstMedian,
    rstEnvelope,
    rstWavelet,
    rstIntegerDelay
};

// The wavelet settings are kept and streamed with the other settings; no processing of
// this stage reads them (rstWavelet passes its input through).
enum TWaveletType : int32_t {
    wtHaar,
    wtDaublet,
    wtSymmlet,
    wtCoiflet,
    wtVaidyanathan,
    wtBSpline,
    wtBSplineDual,
    wtLinSpline,
    wtQuadSpline,
    wtByFilter
};

enum TWaveletDecomp : int32_t { wtApproximation, wtDetail };

// The forms in which the IIR design hands out its result.
enum TIirDesignForm : int32_t { idfTransferFunction, idfZeroPole, idfStateSpace };

class TSignalFilter : public TSignal {
    WAVEMIRE_PUBLISHED(TSignalFilter)

    explicit TSignalFilter(TComponent* AOwner);
    ~TSignalFilter() override;

    // ----- published -----
    const TFilterList& Filters() const { return *FFilters; }
    TFilterList& Filters() { return *FFilters; }
    const TVec& Taps() const { return *FTaps; }
    TVec& Taps() { return *FTaps; }
    // A copy of Value; null is ignored.
    void SetTaps(const TVec* Value);
    int UpSample() const { return FUpSample; }
    void SetUpSample(int Value);
    int UpDelay() const { return FUpDelay; }
    void SetUpDelay(int Value);
    int DownSample() const { return FDownSample; }
    void SetDownSample(int Value);
    int DownDelay() const { return FDownDelay; }
    void SetDownDelay(int Value);
    bool ExternalTaps() const { return FExternalTaps; }
    void SetExternalTaps(bool Value) { FExternalTaps = Value; }
    TFirFilterMethod FirMethod() const { return FFirMethod; }
    void SetFirMethod(TFirFilterMethod Value) { FFirMethod = Value; }
    TIirFilterMethod IirMethod() const { return FIirMethod; }
    void SetIirMethod(TIirFilterMethod Value) { FIirMethod = Value; }
    TIirFrequencyTransform IIRFrequencyTransform() const { return FIIRFrequencyTransform; }
    void SetIIRFrequencyTransform(TIirFrequencyTransform Value) { FIIRFrequencyTransform = Value; }
    TSignalWindowType Window() const { return FWindow; }
    void SetWindow(TSignalWindowType Value) { FWindow = Value; }
    TResponseType Response() const { return FResponse; }
    void SetResponse(TResponseType Value);
    double Beta() const { return FBeta; }
    void SetBeta(double Value) { FBeta = Value; }
    int GridDensity() const { return FGridDensity; }
    void SetGridDensity(int Value) { FGridDensity = Value; }
    // IIR order (1 .. 50), or the Savitzky-Golay polynomial order (at most FirLength - 1).
    int Order() const { return FOrder; }
    void SetOrder(int Value);
    double NormalizedFrequency() const { return FNormalizedFrequency; }
    void SetNormalizedFrequency(double Value) { FNormalizedFrequency = Value; }
    bool UseNormalizedFrequency() const { return FUseNormalizedFrequency; }
    void SetUseNormalizedFrequency(bool Value) { FUseNormalizedFrequency = Value; }
    bool AutoFilterOrder() const { return FAutoFilterOrder; }
    void SetAutoFilterOrder(bool Value) { FAutoFilterOrder = Value; }
    // 1 .. 10000; odd for Savitzky-Golay. Also the median, moving-average, envelope frame
    // and delay length.
    int FirLength() const { return FFirLength; }
    void SetFirLength(int Value);
    bool IgnoreAtt() const { return FIgnoreAtt; }
    void SetIgnoreAtt(bool Value) { FIgnoreAtt = Value; }
    // Stored only: no processing reads them.
    TWaveletType Wavelet() const { return FWavelet; }
    void SetWavelet(TWaveletType Value) { FWavelet = Value; }
    int WaveletP1() const { return FWaveletP1; }
    void SetWaveletP1(int Value) { FWaveletP1 = Value; }
    int WaveletP2() const { return FWaveletP2; }
    void SetWaveletP2(int Value) { FWaveletP2 = Value; }
    TWaveletDecomp WaveletDecomp() const { return FWaveletDecomp; }
    void SetWaveletDecomp(TWaveletDecomp Value) { FWaveletDecomp = Value; }
    double ScaleFactor() const { return FScaleFactor; }
    // 0 stores 1.
    void SetScaleFactor(double Value) { FScaleFactor = Value == 0 ? 1.0 : Value; }

    // ----- public -----
    bool Prepared() const { return FPrepared; }
    void SetPrepared(bool Value) { FPrepared = Value; }
    // The frequency band edges refer to.
    double DesignFrequency() const;
    // Designs (unless ExternalTaps) and builds the state when not prepared.
    void Prepare();
    // Builds the kernel state for Response from Taps; true when a state was built.
    bool Init();
    void Process(const TVec& Src, TVec& Dst);
    TSample ProcessSample(TSample Sample);
    TCplx ProcessSample(const TCplx& Sample);

    // The IIR design in the named form with the current settings.
    bool TransferFunIIR(TVec* Num, TVec* Den);
    bool ZeroPoleIIR(TVec* Z, TVec* P, double& K);
    bool StateSpaceIIR(TRix* A, TVec* B, TVec* C, double& D);

    void Reset() override;
    void Assign(const TPersistent& Source) override;
    void SaveToStream(TStream& Stream) override;
    void LoadFromStream(TStream& Stream) override;
    std::string EditorFormClassName() const override { return "TFIRDesignForm"; }

protected:
    TPipeState ComputeStage() override;
    void ParametersChanged() override { FPrepared = false; }
    // The Savitzky-Golay limit of Order, which waits for FirLength while a body is read.
    void CheckLoaded() override;

private:
    bool FirFamily() const;
    // The design step: Taps (and FirLength, Order) from the settings and the bands.
    void Design();
    void DesignWindowBands();
    void DesignWindowTyped();
    void DesignRemezBands();
    void DesignRemezTyped();
    void DesignIir(TIirDesignForm Form, TObject* R0, TObject* R1, TObject* R2, double& Scalar);
    // The IIR state from Taps (a multiple of six) with ScaleFactor on the first section.
    void IirBuild(bool ComplexState);

    std::unique_ptr<TFilterList> FFilters;
    std::unique_ptr<TVec> FTaps;
    TFirState FFirState;
    TIirState FIirState;
    TMedianState FMedianState;
    TDelayFilterState FDelayState;
    bool FPrepared = false;
    int32_t FUpSample = 1;
    int32_t FUpDelay = 0;
    int32_t FDownSample = 1;
    int32_t FDownDelay = 0;
    bool FExternalTaps = false;
    TFirFilterMethod FFirMethod = fimWindow;
    TIirFilterMethod FIirMethod = fimButter;
    TIirFrequencyTransform FIIRFrequencyTransform = ftStateSpaceAnalog;
    TSignalWindowType FWindow = wtKaiser;
    TResponseType FResponse = rstUnit;
    double FBeta = 4;
    int32_t FGridDensity = 16;
    int32_t FOrder = 4;
    double FNormalizedFrequency = 2;
    bool FUseNormalizedFrequency = true;
    bool FAutoFilterOrder = true;
    int32_t FFirLength = 1;
    bool FIgnoreAtt = false;
    TWaveletType FWavelet = wtHaar;
    int32_t FWaveletP1 = 1;
    int32_t FWaveletP2 = 1;
    TWaveletDecomp FWaveletDecomp = wtApproximation;
    double FScaleFactor = 1;
};
