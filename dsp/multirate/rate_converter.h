// Conversion of a single-channel signal by any rate ratio Factor between 2^-20 and 2^20
// (output rate = input rate × Factor), planned from four owned inner stages: a
// multistage decimator, two multistage interpolators and a band-limited interpolator.
// Power-of-two ratios run one multistage stage; other ratios combine a power-of-two stage
// with the band-limited one:
//   Factor > 1:   ×2 interpolator, band-limited ×Factor/(2·I), then ×I when Factor > 2;
//   0.5 < F < 1:  ×2 interpolator, band-limited ×Factor/2;
//   Factor ≤ 0.5: decimator by D/2 (final stage filter only), band-limited ×D·Factor/2;
//   Factor 1:     a copy.
// The inner stages keep their states between blocks, so consecutive blocks convert as
// one stream. FilterDelay is the delay of the chain in output samples.
#pragma once

#include <memory>
#include <vector>

#include "dsp/multirate/bandlimited_interpolator.h"
#include "dsp/multirate/multirate.h"

class TSignalRateConverter : public TSignal {
    WAVEMIRE_PUBLISHED(TSignalRateConverter)

    explicit TSignalRateConverter(TComponent* AOwner);
    ~TSignalRateConverter() override;

    // ----- published -----
    double Factor() const { return FFactor; }
    // 0 and NaN store 1. Raises "Rate conversion factor can not be negative!", "Rate conversion
    // factor exceeds 2^20 !" and "Rate conversion factor exceeds 2^-20 !".
    virtual void SetFactor(double Value);
    double Ripple() const { return FRipple; }
    // Clamped to 1e-12 .. 0.1.
    void SetRipple(double Value);
    double TransBW() const { return FTransBW; }
    // Clamped to 2^-52 .. 1.
    void SetTransBW(double Value);
    double ScaleFactor() const { return FScaleFactor; }
    // 0 stores 1.
    void SetScaleFactor(double Value);
    bool AudioSignal() const { return FAudioSignal; }
    void SetAudioSignal(bool Value);

    // ----- public -----
    bool HalfBand() const { return FHalfBand; }
    virtual void SetHalfBand(bool Value);
    // The chain's delay in output samples; reading it plans the chain when needed.
    double FilterDelay();
    bool Initialized() const { return FInitialized; }
    // Plans the chain for the current settings.
    virtual void Initialize();
    void Reset() override;

    // The planned chain in running order (empty for a copy).
    const std::vector<TSignal*>& Chain() const { return FChain; }
    const TSignalDecimator& Decimator() const { return *FDecimator; }
    TSignalDecimator& Decimator() { return *FDecimator; }
    const TSignalInterpolator& Interpolator() const { return *FInterpolator; }
    TSignalInterpolator& Interpolator() { return *FInterpolator; }
    const TSignalInterpolator& FirstInterpolator() const { return *FFirstInterpolator; }
    TSignalInterpolator& FirstInterpolator() { return *FFirstInterpolator; }
    const TBandlimitedInterpolator& BandlimitedStage() const { return *FBandlimited; }
    TBandlimitedInterpolator& BandlimitedStage() { return *FBandlimited; }

protected:
    TPipeState ComputeStage() override;
    // Plans the chain from Source (the signal the first stage reads).
    void Plan(TSignal* Source);
    // Runs the planned chain on what Source holds; Data := its result.
    void RunChain(TSignal* Source);
    template <class T>
    void Change(T& Field, T Value) {
        if (Field == Value) return;
        Field = Value;
        FInitialized = false;
    }
    // The factor rules shared with the band components.
    static void CheckFactor(double Value);

    double FFilterDelay = 0;
    bool FInitialized = false;

private:
    std::unique_ptr<TSignalDecimator> FDecimator;
    std::unique_ptr<TSignalInterpolator> FInterpolator;
    std::unique_ptr<TSignalInterpolator> FFirstInterpolator;
    std::unique_ptr<TBandlimitedInterpolator> FBandlimited;
    std::vector<TSignal*> FChain;
    double FFactor = 1;
    double FRipple = 0.001;
    double FTransBW = 0.1;
    double FScaleFactor = 1;
    bool FAudioSignal = true;
    bool FHalfBand = false;
};

// A converter whose ratio may vary along the signal, between MinFactor and MaxFactor. The
// caller says where every sample is taken: RateVector holds, for each sample of the
// intermediate stream (D = 1/MinFactor times the output rate), the input time at which it
// is taken, in input samples counted from the first sample of the current block. A local
// ratio r (output rate / input rate) is a position step of 1/(r·D). The chain:
//   the interpolator by U = MaxFactor/MinFactor ("_UpSample");
//   the variable band-limited stage at ResampleVector := RateVector × U + IntegerFilterDelay:
//     the delay of the two stages in up-sampled samples moves every position to where the
//     filtered stream holds that input time, so intermediate sample i is the input at
//     RateVector[i] (band-limited, no further delay);
//   the decimator by D ("_DownSample"): the low-pass at the output band edge, every D-th
//     sample kept. Output sample k is intermediate sample (k - FilterDelay)·D, FilterDelay
//     being the decimator's delay in output samples. The decimator takes whole groups of
//     D: samples short of a group wait for the next block, so a block may hold any number
//     of positions.
// The up-sampled stream holds only the input band, so the variable stage never aliases
// while the ratio stays at or above MinFactor; below it the intermediate stream aliases.
// Per block of n input samples every position must lie within -IntegerFilterDelay/U ..
// n - IntegerFilterDelay/U (earlier times are gone from the history, later ones are not
// filtered yet), else the block is refused with "RateVector[i] = p outside lo .. hi"
// before any stage takes it; a block must also give the variable stage at least its
// filter length (n·U >= L). SamplingFrequency reports the block's mean ratio: the input
// rate / (D × the mean step of its positions). The stages keep their states between
// blocks, so consecutive blocks convert as one stream.
class TSignalVariableRateConverter : public TSignalRateConverter {
    WAVEMIRE_PUBLISHED(TSignalVariableRateConverter)

    explicit TSignalVariableRateConverter(TComponent* AOwner);
    ~TSignalVariableRateConverter() override;

    const TVec& RateVector() const { return *FRateVector; }
    TVec& RateVector() { return *FRateVector; }
    // A copy of Value; null is ignored.
    void SetRateVector(const TVec* Value);
    // The smallest power of two at or above the rounded value, at least 1.
    double MaxFactor() const { return FMaxFactor; }
    void SetMaxFactor(double Value);
    // 1 / (the smallest power of two at or above Round(1/Value)), at most 1.
    double MinFactor() const { return FMinFactor; }
    void SetMinFactor(double Value);
    // The delay of the interpolator and the variable stage, in up-sampled samples.
    int IntegerFilterDelay() const { return FIntegerFilterDelay; }

    // Plans the three stages afresh (their streams start anew).
    void Initialize() override;
    void Reset() override;
    const TSignalInterpolator& UpSample() const { return *FUp; }
    TSignalInterpolator& UpSample() { return *FUp; }
    const TSignalDecimator& DownSample() const { return *FDown; }
    TSignalDecimator& DownSample() { return *FDown; }
    const TVariableBandlimitedInterpolator& VariableStage() const { return *FVariable; }
    TVariableBandlimitedInterpolator& VariableStage() { return *FVariable; }

protected:
    TPipeState ComputeStage() override;
    // ResampleVector := RateVector × U + IntegerFilterDelay for a block of N input samples,
    // after checking the block's rules.
    void PlacePositions(int N);
    // The decimator's block: the samples carried from the last block followed by the
    // variable stage's, whole groups of D; the rest is carried to the next block.
    void Decimate();

private:
    std::unique_ptr<TVec> FRateVector;
    std::unique_ptr<TSignalInterpolator> FUp;
    std::unique_ptr<TSignalDecimator> FDown;
    std::unique_ptr<TVariableBandlimitedInterpolator> FVariable;
    // The decimator's input, and the intermediate samples short of a whole group of D.
    std::unique_ptr<TSignal> FJoined;
    TVec FCarry;
    double FMaxFactor = 1;
    double FMinFactor = 1;
    int32_t FIntegerFilterDelay = 0;
};
