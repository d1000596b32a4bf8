// Finding, following and refining the peaks of a spectrum. The marks are the spectrum's
// own mark list; every spectrum analyzer owns one peaks analyzer and runs its Update
// after each new spectrum. The frequency between two lines is refined by the
// interpolation method: a numeric climb on the exact amplitude estimate, or one of six
// three-line formulas. Filter removes a found sine from the analyzer's input.
//
// The lines and marks are the spectrum's; what the analyzer computing them knows (window,
// method, averaging, exact estimates, scale) comes from the estimator it hands down. A
// spectrum filled from outside has none: its peaks refine from the lines alone and cannot
// be filtered.
//
// The three-line formulas answer the converged line itself where they have no line on
// one side (a peak at the first or last line) or where their denominator is zero.
#pragma once

#include <memory>
#include <vector>

#include "dsp/spectrum/normalization.h"
#include "dsp/spectrum/spectrum_types.h"
#include "platform/published.h"

class TSpectrum;
class TSpectrumEstimator;
class TMarkList;
class TMarkRecord;

class TSpectrumPeakInterpolation : public TPersistent {
    WAVEMIRE_PUBLISHED(TSpectrumPeakInterpolation)

    TSpectrumPeakInterpolation() = default;

    // 100, 1e4, 1e6, 1e8 for ip2 .. ip8.
    double IPrecision() const { return FIPrecision; }
    bool Harmonics() const { return FHarmonics; }
    void SetHarmonics(bool Value) { FHarmonics = Value; }
    TInterpolationMethod Method() const { return FMethod; }
    void SetMethod(TInterpolationMethod Value) { FMethod = Value; }
    TInterpolationPrecision Precision() const { return FPrecision; }
    void SetPrecision(TInterpolationPrecision Value);

private:
    double FIPrecision = 1e6;
    bool FHarmonics = false;
    TInterpolationMethod FMethod = imNumeric;
    TInterpolationPrecision FPrecision = ip6;
};

class TSpectrumPeaksAnalyzer : public TPersistent {
    WAVEMIRE_PUBLISHED(TSpectrumPeaksAnalyzer)

    explicit TSpectrumPeaksAnalyzer(TSpectrum* AOwner);
    ~TSpectrumPeaksAnalyzer() override;

    // ----- published -----
    int LargestCount() const { return FLargestCount; }
    void SetLargestCount(int Value) { FLargestCount = Value < 0 ? 0 : Value; }
    TPeakTraceMethod TraceMethod() const { return FTraceMethod; }
    void SetTraceMethod(TPeakTraceMethod Value) { FTraceMethod = Value; }
    double TraceInterval() const { return FTraceInterval; }
    // Kept within 0 .. 100 per cent of the spectrum's bandwidth.
    void SetTraceInterval(double Value);
    const TSpectrumPeakInterpolation& Interpolation() const { return *FInterpolation; }
    TSpectrumPeakInterpolation& Interpolation() { return *FInterpolation; }
    double BandwidthL() const { return FBandwidthL; }
    void SetBandwidthL(double Value);
    double BandwidthH() const { return FBandwidthH; }
    void SetBandwidthH(double Value);
    bool UseFullBandwidth() const { return FUseFullBandwidth; }
    void SetUseFullBandwidth(bool Value) { FUseFullBandwidth = Value; }
    bool Active() const { return FActive; }
    void SetActive(bool Value) { FActive = Value; }
    const TNormalizedFreq& NormalizedFreq() const { return *FNormalizedFreq; }
    TNormalizedFreq& NormalizedFreq() { return *FNormalizedFreq; }
    const TNormalizedAmplt& NormalizedAmplt() const { return *FNormalizedAmplt; }
    TNormalizedAmplt& NormalizedAmplt() { return *FNormalizedAmplt; }
    int HarmonicsCount() const;
    void SetHarmonicsCount(int Value);

    // ----- public -----
    TSpectrum* Spectrum() const { return FSpectrum; }
    // The estimator of the analyzer computing the spectrum, handed on to the amplitude
    // normalisation (null: a spectrum filled from outside).
    void SetEstimator(TSpectrumEstimator* Value);
    TMarkList& List() const;
    const TMarkRecord& Marks(int i) const;
    // "Not supported!"
    void SetMarks(int i, const TMarkRecord& Value);
    int BandLIndex() const { return FBandLIndex; }
    int BandHIndex() const { return FBandHIndex; }

    // After every spectrum: the search band, the marks by TraceMethod, the main-lobe
    // width, then both normalisations pick their references.
    void Update();
    // The refined frequency of the peak at or next to Freq.
    double Approximate(double Freq);
    // Moves Frequency to the largest line of its search window.
    void Find(double& Frequency);
    void Trace();
    void Adjust();
    void FindLargestPeaks();
    void FindAllPeaks();
    void AmpltHarmonics();
    void FreqHarmonics();
    // A mark at Freq with the spectrum's amplitude and phase estimates there.
    int AddMark(double Freq);
    // The marks' amplitudes on the dB scale of the converted spectrum.
    void LogAmplt();
    // Subtracts the sine of mark Index from the analyzer's input signal.
    void Filter(int Index);
    void FilterAll();

    void Assign(const TPersistent& Source) override;

private:
    void Refresh(TMarkRecord& Mark);
    // The lines of the search band that are local maxima, in ascending order, into FPeakLines.
    void CollectPeakLines();
    // The peaks of lines in the search band, by ascending amplitude.
    void ScanPeaks();
    void HarmonicsFrom(double F0);
    double ThreeLine(TInterpolationMethod M, double F);
    double NumericClimb(double F);
    void UpdateMainlobeWidth();

    int32_t FBandLIndex = 0, FBandHIndex = 0;
    int32_t FLargestCount = 1;
    TPeakTraceMethod FTraceMethod = ptNone;
    double FTraceInterval = 0;
    std::unique_ptr<TSpectrumPeakInterpolation> FInterpolation;
    double FBandwidthL = 0, FBandwidthH = 0;
    bool FUseFullBandwidth = true;
    bool FActive = true;
    TSpectrum* FSpectrum;
    TSpectrumEstimator* FEstimator = nullptr;
    std::unique_ptr<TNormalizedFreq> FNormalizedFreq;
    std::unique_ptr<TNormalizedAmplt> FNormalizedAmplt;
    // Kept between updates so that the search allocates nothing once it has grown.
    std::vector<int> FPeakLines;
};
