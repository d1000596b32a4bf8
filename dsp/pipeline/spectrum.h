// The spectrum stage: amplitude and phase per frequency bin, the frequency scale of the
// analysed signal and its zero padding, marks (peaks), and the measures read from a
// spectrum with marked peaks (THD, THD+N, SINAD, SNR, SFDR, noise floor, RMS).
//
// Measures take the marks as the signal's peaks; each mark's main lobe spans
// MainlobeWidth x ActualZeroPadding bins around it, and bins outside the lobes are
// noise. Lobe ranges are clamped into the bins, so marks beyond the spectrum never
// reach outside the amplitude vector.
#pragma once

#include <memory>
#include <string>

#include "dsp/pipeline/analysis.h"
#include "dsp/pipeline/marks.h"
#include "numeric/vector/vec.h"

class TStringList;
class TSignal;

enum TPhaseMode { pmIgnore, pm360, pmPhaseDelay, pmGroupDelay };
enum TPhaseUnits { puRad, puDeg };
enum TPhaseRange { prPiPi, prZeroTwoPi };

class TSpectrum : public TAnalysis {
    WAVEMIRE_PUBLISHED(TSpectrum)

    explicit TSpectrum(TComponent* AOwner);
    ~TSpectrum() override;

    // ----- published -----
    const TVec& Amplt() const { return *FAmplt; }
    TVec& Amplt() { return *FAmplt; }
    const TVec& Phase() const { return *FPhase; }
    TVec& Phase() { return *FPhase; }
    void SetAmplt(const TVec* Value);
    void SetPhase(const TVec* Value);
    double BandWidth() const { return FBandwidth; }
    int Length() const { return FLength; }
    void SetLength(int Value);
    int MainlobeWidth() const { return FMainlobeWidth; }
    void SetMainlobeWidth(int Value);
    TPhaseMode PhaseMode() const { return FPhaseMode; }
    void SetPhaseMode(TPhaseMode Value) { FPhaseMode = Value; }
    TPhaseUnits PhaseUnits() const { return FPhaseUnits; }
    void SetPhaseUnits(TPhaseUnits Value) { FPhaseUnits = Value; }
    TPhaseRange PhaseRange() const { return FPhaseRange; }
    void SetPhaseRange(TPhaseRange Value) { FPhaseRange = Value; }
    double SamplingFrequency() const { return FSamplingFrequency; }
    void SetSamplingFrequency(double Value);
    double SamplingTime() const { return FSamplingTime; }
    void SetSamplingTime(double Value);
    double HzRes() const { return FHzRes; }
    // Changes nothing (a stream's value is noted, see CheckLoaded).
    void SetHzRes(double Value);
    double Dt() const { return FDt; }
    void SetDt(double Value);
    int Harmonics() const { return FHarmonics; }
    void SetHarmonics(int Value) { FHarmonics = Value; }
    bool Complex() const { return FComplex; }
    void SetComplex(bool Value);
    int ZeroPadding() const { return FZeroPadding; }
    virtual void SetZeroPadding(int Value);

    // ----- public -----
    int Averages() const { return FAverages; }
    void SetAverages(int Value) { FAverages = Value; }
    double BandWidthH() const { return FBandwidthH; }
    double BandWidthL() const { return FBandwidthL; }
    void SetBandWidthL(double Value);
    double MaxAmplt() const { return FMaxAmplt; }
    double MinAmplt() const { return FMinAmplt; }
    double MaxPhase() const { return FMaxPhase; }
    double MinPhase() const { return FMinPhase; }
    int MaxFreqIndex() const { return FMaxFreqIndex; }
    bool ConjExtend() const { return FConjExtend; }
    void SetConjExtend(bool Value) { FConjExtend = Value; }
    bool ConjFlip() const { return FConjFlip; }
    void SetConjFlip(bool Value) { FConjFlip = Value; }
    const TMarkList& Marks() const { return *FMarks; }
    TMarkList& Marks() { return *FMarks; }
    TSignal* Input() const;
    void SetInputSignal(TSignal* Value);

    // Reading does no check; writing outside 0 .. Length - 1 raises EKorvaneException
    // "Range check error: i >= Length".
    TSample AmpltValues(int i) const { return FAmplt->Values()[i]; }
    TSample PhaseValues(int i) const { return FPhase->Values()[i]; }
    void SetAmpltValues(int i, TSample Value);
    void SetPhaseValues(int i, TSample Value);

    // ----- spectra from a complex transform, by PhaseMode -----
    virtual void AmpltSpectrum(const TVec& X);
    virtual void PowerSpectrum(const TVec& X);
    virtual void PhaseSpectrum(const TVec& X);
    virtual void RMSSpectrum(const TVec& X);
    virtual void ComputeGroupDelay();
    virtual void ComputePhaseDelay();

    // ----- arithmetic (phase part unless pmIgnore) -----
    void Add(const TSpectrum& S);
    void Subtract(const TSpectrum& S);
    void Mul(const TSpectrum& S);
    virtual void Divide(const TSpectrum& S);
    virtual void Sqr(const TSpectrum& S);
    void Scale(double Factor);
    virtual void SetZero();
    virtual void Copy(const TSpectrum& S);
    void Size(const TSpectrum& S);
    void BandFlip();
    void MinMax();
    void MinMaxAmplt();
    void MinMaxPhase();
    virtual double LogAmplt(double Base, double Span, double AMax, bool Normalized);
    double ConvergeToMaximum(double Freq);
    virtual double PeakApproximate(double Freq) { return Freq; }
    virtual void FilterPeak(int Index);
    virtual void Integrate();
    virtual void Differentiate();

    // ----- estimates -----
    virtual double AmpltEst(double Freq) const;
    virtual double PhaseEst(double Freq) const;
    virtual double AmpltEst(double Freq, const TCplx& SpcFreqBin) const;
    virtual double PhaseEst(double Freq, const TCplx& SpcFreqBin) const;
    // DstAmplt (DstPhase) gets Freq's size; each entry becomes the amplitude (phase) of
    // the bin nearest its frequency, the frequency clamped into 0 .. BandWidth - HzRes
    // above BandWidthL. All zero when HzRes <= 0; the phase form does nothing with pmIgnore.
    virtual void AmpltEst(const TVec& Freq, TVec& DstAmplt) const;
    virtual void PhaseEst(const TVec& Freq, TVec& DstPhase) const;
    // The estimates from a complex SrcSpectrum holding the values at the frequencies
    // Freq (its first Freq.Length entries; fewer raise the vector range error).
    virtual void AmpltEst(const TVec& Freq, const TVec& SrcSpectrum, TVec& DstAmplt) const;
    virtual void PhaseEst(const TVec& Freq, const TVec& SrcSpectrum, TVec& DstPhase) const;

    // ----- measures -----
    virtual double THD();
    virtual double THDN(double ActualZeroPadding);
    double SINAD(double ActualZeroPadding);
    double SNR(double ActualZeroPadding);
    double SFDR();
    double NF(double ActualZeroPadding);
    double RMS(double ActualZeroPadding);

    // ----- text -----
    virtual void ValuesToStrings(TStringList& Dst, const std::string& FrequencyFormat,
                                 const std::string& AmplitudeFormat, const std::string& PhaseFormat,
                                 const std::string& XTitle, const std::string& ATitle, const std::string& PTitle,
                                 bool IncludePhase) const;
    void MarksToStrings(TStringList& Dst, const std::string& FrequencyFormat, const std::string& AmplitudeFormat,
                        const std::string& PhaseFormat, const std::string& XTitle, const std::string& ATitle,
                        const std::string& PTitle, bool IncludePhase) const;

    void DefineProperties(TFiler& Filer) override;
    virtual bool StoreSpectrumValues() const { return AllowStreaming() && !Designing(); }

protected:
    void TakeInputParameters() override;
    // A stream whose phase lines are neither absent nor one per amplitude line is refused.
    void CheckLoaded() override;
    virtual void SpectrumSizeChanged(TObject* Sender);
    // For stages that keep extremes over more than their own lines.
    void SetExtremes(double MinAmplt, double MaxAmplt, double MinPhase, double MaxPhase) {
        FMinAmplt = MinAmplt;
        FMaxAmplt = MaxAmplt;
        FMinPhase = MinPhase;
        FMaxPhase = MaxPhase;
    }

private:
    // The rate and the scales that follow from it; SetSamplingFrequency also notes the rate
    // a stream gives.
    void ApplySamplingFrequency(double Value);
    // Phases of X in the stage's unit, then the delay step of the mode.
    void PolarForm(const TVec& X);
    double AdjustPhase(double Radians) const;
    // Dst := the values of Src at the bins nearest the frequencies Freq.
    void BinEstimates(const TVec& Freq, const TVec& Src, TVec& Dst) const;
    void ApplyOmega(bool Integrating);

    int32_t FMainlobeWidth = 8;
    int32_t FAverages = 0;
    TPhaseMode FPhaseMode = pm360;
    TPhaseUnits FPhaseUnits = puDeg;
    int32_t FLength = 0;
    double FSamplingFrequency = 0;
    double FSamplingTime = 0;
    // The scales the stream being read gives (0 for those it leaves out).
    double FStreamRate = 0, FStreamHzRes = 0, FStreamDt = 0;
    double FMaxAmplt = 0, FMinPhase = 0, FMinAmplt = 0, FMaxPhase = 0;
    std::unique_ptr<TVec> FAmplt;
    std::unique_ptr<TVec> FPhase;
    std::unique_ptr<TMarkList> FMarks;
    double FHzRes = 0;
    double FBandwidth = 0;
    double FBandwidthH = 0;
    double FBandwidthL = 0;
    int32_t FHarmonics = 10;
    bool FComplex = false;
    double FDt = 0;
    double FComplexFix = 2;
    int32_t FZeroPadding = 1;
    int32_t FMaxFreqIndex = 0;
    bool FConjExtend = false;
    bool FConjFlip = true;
    TPhaseRange FPhaseRange = prPiPi;
};
