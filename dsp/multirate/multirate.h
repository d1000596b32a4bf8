// Power-of-two rate changes of a single-channel signal in a cascade of stages that each
// change the rate by 2: half-band low-pass stages and one sharper final stage whose
// transition band is TransBW (relative to the output Nyquist frequency).
//
// TSignalDecimator runs the final stage last, TSignalInterpolator first. Every stage
// keeps its history between blocks, so consecutive blocks convert as one stream; the
// output does not depend on how the signal is split into blocks.
//
// At most MultiRateMaxStages stages are built: a factor (or a factor with HalfBand)
// that needs more is refused by the setter with "Rate conversion factor exceeds 2^20!".
#pragma once

#include <memory>
#include <vector>

#include "dsp/pipeline/signal.h"
#include "dsp/routines/filter_states.h"
#include "platform/persistent.h"

constexpr int MultiRateMaxStages = 20;
// The largest rate-change factor of one cascade.
constexpr int MultiRateMaxFactor = 1 << MultiRateMaxStages;

class TSignalMultiRate : public TSignal {
    WAVEMIRE_PUBLISHED(TSignalMultiRate)

    explicit TSignalMultiRate(TComponent* AOwner);
    ~TSignalMultiRate() override;

    // ----- published -----
    int Factor() const { return FFactor; }
    // Below 2 stores 1, otherwise the smallest power of two at or above Value.
    virtual void SetFactor(int Value);
    double Ripple() const { return FRipple; }
    void SetRipple(double Value) { Change(FRipple, Value); }
    double TransBW() const { return FTransBW; }
    // Clamped to 2^-52 .. 1.
    void SetTransBW(double Value);
    double ScaleFactor() const { return FScaleFactor; }
    // 0 stores 1.
    void SetScaleFactor(double Value) { Change(FScaleFactor, Value == 0 ? 1.0 : Value); }
    bool AudioSignal() const { return FAudioSignal; }
    void SetAudioSignal(bool Value) { Change(FAudioSignal, Value); }
    bool HalfBand() const { return FHalfBand; }
    virtual void SetHalfBand(bool Value);
    bool ExternalTaps() const { return FExternalTaps; }
    void SetExternalTaps(bool Value) { Change(FExternalTaps, Value); }
    // Fired at every filter preparation, after the design (if any): the handler may
    // fill HalfBandTaps and FinalTaps.
    const TNotifyEvent& OnGetFilterTaps() const { return FOnGetFilterTaps; }
    void SetOnGetFilterTaps(TNotifyEvent Value) { FOnGetFilterTaps = std::move(Value); }

    // ----- public -----
    int Stages() const { return FStages; }
    bool Initialized() const { return FInitialized; }
    void SetInitialized(bool Value) { FInitialized = Value; }
    bool FiltersDesigned() const { return FFiltersDesigned; }
    // The half-band taps shared by all stages but one, and the final-stage taps.
    const TVec& HalfBandTaps() const { return *FHalfBandTaps; }
    TVec& HalfBandTaps() { return *FHalfBandTaps; }
    const TVec& FinalTaps() const { return *FFinalTaps; }
    TVec& FinalTaps() { return *FFinalTaps; }
    // Group delay of the cascade in samples of the data it delivers; reading it
    // initialises the component when needed (an input must then be assigned).
    double FilterDelay();
    void SetFilterDelay(double Value) { FFilterDelay = Value; }

    // Designs both tap vectors (unless ExternalTaps) and fires OnGetFilterTaps.
    virtual void InitFilters();
    // Builds the stage table for the current settings when not Initialized. Raises
    // "MultiRate: Input.ChannelCount > 1 not supported!" for a multi-channel input.
    virtual void Initialize();
    // Runs the component on one block outside a pipeline: Dst := the block Src converted.
    // The block is the input meanwhile; the input it had (or none) is given back.
    void Process(const TVec& Src, TVec& Dst);

    void Reset() override;

protected:
    struct TStage {
        TFirState State;
        TVec Work;
    };

    // The stage table: Stages entries once Initialized.
    TStage& Stage(int k) { return FStageTable[static_cast<size_t>(k)]; }
    virtual void BuildStages() {}
    virtual void FreeStages();
    void SetStages(int Value) { FStages = Value; }
    // The shared factor rule; raises when the stages it needs (one more with HalfBand)
    // exceed the table.
    int CheckedFactor(int Value) const;
    void CheckStageCount(int Factor, bool HalfBand) const;
    void StoreFactor(int Value);

    template <class T>
    void Change(T& Field, T Value) {
        if (Field == Value) return;
        Field = Value;
        FFiltersDesigned = false;
        FInitialized = false;
    }

    double FFilterDelay = 0;

private:
    std::vector<TStage> FStageTable;
    std::unique_ptr<TVec> FHalfBandTaps;
    std::unique_ptr<TVec> FFinalTaps;
    std::unique_ptr<TSignal> FWorkSignal;
    TNotifyEvent FOnGetFilterTaps;
    int32_t FStages = 0;
    int32_t FFactor = 2;
    double FRipple = 0.0001;
    double FTransBW = 0.1;
    double FScaleFactor = 1;
    bool FAudioSignal = false;
    bool FHalfBand = false;
    bool FExternalTaps = false;
    bool FInitialized = false;
    bool FFiltersDesigned = false;
};

class TSignalDecimator : public TSignalMultiRate {
    WAVEMIRE_PUBLISHED(TSignalDecimator)

    explicit TSignalDecimator(TComponent* AOwner);
    ~TSignalDecimator() override;

    // Above 2^20 raises "Rate conversion factor exceeds 2^20!"; EnvelopeFactor is
    // lowered to at most the new factor.
    void SetFactor(int Value) override;
    // True also clears LastStageFilterOnly.
    void SetHalfBand(bool Value) override;
    // 0, or the power of two (at most Factor; Factor grows to it) at which the signal is
    // rectified: 1 the input, 2^k the output of stage k - 1.
    int EnvelopeFactor() const { return FEnvelopeFactor; }
    virtual void SetEnvelopeFactor(int Value);
    // The last stage filters without changing the rate: the data are decimated by
    // Factor / 2 and SamplingFrequency says so. True also clears HalfBand.
    bool LastStageFilterOnly() const { return FLastStageFilterOnly; }
    void SetLastStageFilterOnly(bool Value);
    // The factor by which the delivered data are decimated.
    int DataFactor() const;

protected:
    TPipeState ComputeStage() override;
    void BuildStages() override;
    // Dst := Src decimated through the stage table (rectified where EnvelopeFactor says).
    virtual void DecimateBlock(const TVec& Src, TVec& Dst);
    // Checks a block of Length samples; false for an empty one. TooShort is the message
    // of a non-empty block shorter than Factor.
    bool CheckBlockLength(int Length, const char* TooShort) const;

private:
    int32_t FEnvelopeFactor = 0;
    bool FLastStageFilterOnly = false;
    TVec FRectified;
};

class TSignalInterpolator : public TSignalMultiRate {
    WAVEMIRE_PUBLISHED(TSignalInterpolator)

    explicit TSignalInterpolator(TComponent* AOwner);

    // Above 2^20 raises "Rate conversion factor exceeds 2^20!".
    void SetFactor(int Value) override;

protected:
    TPipeState ComputeStage() override;
    void BuildStages() override;
};

// Sets the odd-length taps of the cascade's designs: H := OptimalFir half-band low-pass
// (edges 0.25 and 0.75 at sampling frequency 2, gain 1, ripple Ripple), and a tiny first
// tap dropped together with the last.
void DesignHalfBandTaps(TVec& H, double Ripple);
// H := DesignKaiserFir low-pass with the edges [Lo, Hi] at sampling frequency 2, gain 1,
// ripple Ripple, odd length; a tiny first tap dropped together with the last.
void DesignFinalTaps(TVec& H, double Lo, double Hi, double Ripple);
