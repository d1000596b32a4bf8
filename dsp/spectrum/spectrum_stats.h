// The averaging engine of a spectrum analyzer: folds every new amplitude and phase
// spectrum into an averaged spectrum by one of ten averaging types, optionally keeping
// per-line standard deviations, minimum and maximum, and confidence limits.
//
// Recursive mode: the average is current after every frame. Block mode: frames are
// summed, and the average with its statistics is computed once when the analyzer
// closes the block (UpdateSpectrumStats). The complex types average the complex
// spectrum in the analyzer, which counts them here and leaves their average in the
// averaged spectrum; they have neither deviations nor limits, and closing their block
// changes nothing here.
//
// Deviations: the linear types take the sample deviation from the running sum and sum
// of squares. The exponential type keeps an exponentially weighted variance beside its
// exponentially weighted mean (Work[0] amplitude, Work[1] phase), so that both weigh the
// frames alike: a steady input keeps its value as the mean and has deviation 0. Without
// deviations every recursive type folds a frame alike: average × (k - 1) + new, then × 1/k.
//
// The analyzer hands the statistics its estimator: the spectrum to average and the
// display scale the amplitude limits are converted to.
#pragma once

#include <cstdint>
#include <memory>

#include "dsp/spectrum/spectrum_types.h"
#include "numeric/vector/vec_list.h"
#include "platform/published.h"

class TSpectrum;
class TSpectrumEstimator;

class TSpectrumStats : public TPersistent {
    WAVEMIRE_PUBLISHED(TSpectrumStats)

    explicit TSpectrumStats(TSpectrumEstimator* AOwner);
    ~TSpectrumStats() override;

    // ----- published -----
    bool CalcStdDev() const { return FCalcStdDev; }
    // Switching on resets the average and switches CalcMinMax off.
    void SetCalcStdDev(bool Value);
    bool CalcLimits() const { return FCalcLimits; }
    void SetCalcLimits(bool Value) { FCalcLimits = Value; }
    bool CalcMinMax() const { return FCalcMinMax; }
    // Switching on restarts the count and switches CalcStdDev off.
    void SetCalcMinMax(bool Value);
    uint32_t Averages() const { return FAverages; }
    void SetAverages(uint32_t Value) { FAverages = Value; }
    int AveragesInt() const { return static_cast<int>(FAverages); }
    void SetAveragesInt(int Value) { FAverages = static_cast<uint32_t>(Value); }
    uint32_t Averaged() const { return FAveraged; }
    void SetAveraged(uint32_t Value) { FAveraged = Value; }
    int AveragedInt() const { return static_cast<int>(FAveraged); }
    void SetAveragedInt(int Value) { FAveraged = static_cast<uint32_t>(Value); }
    double ConfidenceInterval() const { return FConfidenceInterval; }
    // Kept within 1 .. 99.99999 per cent; recomputes XLimitValue.
    void SetConfidenceInterval(double Value);
    int ExpDecay() const { return FExpDecay; }
    // Values below 1 become 1; a change restarts the count.
    void SetExpDecay(int Value);
    TAveraging Averaging() const { return FAveraging; }
    // A change restarts the count.
    void SetAveraging(TAveraging Value);
    bool Recursive() const { return FRecursive; }
    void SetRecursive(bool Value) { FRecursive = Value; }

    // ----- public -----
    const TVecList& StdDev() const { return *FStdDev; }
    TVecList& StdDev() { return *FStdDev; }
    const TVecList& LowerLimit() const { return *FLowerLimit; }
    TVecList& LowerLimit() { return *FLowerLimit; }
    const TVecList& UpperLimit() const { return *FUpperLimit; }
    TVecList& UpperLimit() { return *FUpperLimit; }
    const TVecList& Work() const { return *FWork; }
    TVecList& Work() { return *FWork; }
    const TSpectrum& AveragedSpectrum() const { return *FAveragedSpectrum; }
    TSpectrum& AveragedSpectrum() { return *FAveragedSpectrum; }
    // The spectrum averaged (null without an estimator).
    TSpectrum* Spectrum() const;
    // |inverse standard normal CDF of (1 - ConfidenceInterval/100)/2|.
    double XLimitValue() const { return FXLimitValue; }

    // After every new spectrum of the analyzer: UpdateRecursive or UpdateBlock.
    virtual void Update();
    // Closes a block: deviations from the sums (zeros for a block of one frame), then the
    // sums divided by Averaged.
    virtual void UpdateStats();
    // Confidence or min/max limits of a closed block (block mode with CalcLimits).
    void UpdateStatsLimits();
    // Amplitude limits, converted to the analyzer's display scale when it is logarithmic.
    void UpdateAmpltLimits();
    // Averaged := 0; the peak-hold types also zero their counters and the average.
    void Reset();
    bool ConfidenceLimitsPresent() const { return FUpperLimit->Count() == 2 && FLowerLimit->Count() == 2; }

    void Assign(const TPersistent& Source) override;

private:
    void UpdateRecursive();
    void UpdateBlock();
    // Shared start of both modes: restarts on a new length or sampling frequency.
    void BeginUpdate();
    void FirstFrameLinear(bool Block);
    void NextFrameRecursive(TSpectrum& S);
    void NextFrameExponent(TSpectrum& S, double K);
    void SetDeviationLimits();
    void PeakHold(TSpectrum& S);
    void PeakAndDecay(TSpectrum& S);
    bool PhaseUsed() const;
    // Both limit lists hold two vectors.
    void TwoLimitVectors();

    std::unique_ptr<TVecList> FWork;
    TSpectrumEstimator* FEstimator;
    bool FCalcStdDev = false;
    bool FCalcLimits = false;
    uint32_t FAverages = 30;
    uint32_t FAveraged = 0;
    double FConfidenceInterval = 99;
    int32_t FExpDecay = 5;
    TAveraging FAveraging = avNone;
    std::unique_ptr<TVecList> FStdDev;
    std::unique_ptr<TVecList> FLowerLimit;
    std::unique_ptr<TVecList> FUpperLimit;
    std::unique_ptr<TSpectrum> FAveragedSpectrum;
    double FXLimitValue = 0;
    bool FRecursive = true;
    bool FCalcMinMax = false;
};

// For each element: DstMin := min(DstMin, Src), DstMax := max(DstMax, Src). The three
// must have equal lengths and complexity and Src must be real.
void MinMaxUpdate(const TVec& Src, TVec& DstMax, TVec& DstMin);
