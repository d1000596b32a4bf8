// Resampling by any real factor with a band-limited interpolation filter: a long low-pass
// prototype sampled P times per input sample, from which the L taps of every output
// sample's fractional position are formed by linear interpolation between neighbouring
// prototype phases. The fractional position and the last L input samples carry over from
// block to block, so consecutive blocks resample as one stream.
//
// The output lags the input by (L + 1)/2 input samples (FilterDelay): the first block
// yields one output more than ResampleFactor × its length, starting at input time
// -(L + 1)/2.
//
// TVariableBandlimitedInterpolator takes the same filter to positions given per output
// sample instead of a fixed step.
#pragma once

#include <memory>

#include "dsp/pipeline/signal.h"
#include "numeric/matrix/rix.h"

class TBandlimitedInterpolator : public TSignal {
    WAVEMIRE_PUBLISHED(TBandlimitedInterpolator)

    explicit TBandlimitedInterpolator(TComponent* AOwner);
    ~TBandlimitedInterpolator() override;

    // ----- published -----
    // Output rate / input rate; clamped to 2^-52 .. 2147483647, NaN stores 1.
    double ResampleFactor() const { return FResampleFactor; }
    void SetResampleFactor(double Value);
    // Clamped to 1e-8 .. 0.001; picks the tier of P, L and the window's design ripple.
    double Ripple() const { return FRipple; }
    void SetRipple(double Value);
    // Gain of the prototype; 0 stores 1.
    double ScaleFactor() const { return FScaleFactor; }
    void SetScaleFactor(double Value);

    // ----- public -----
    // Taps per output sample (set by PrepareFilter from the tier; the setter clamps to
    // 3 .. 10000 and asks for a new preparation).
    int FilterLength() const { return FFilterLength; }
    virtual void SetFilterLength(int Value);
    // Prototype phases per input sample.
    int ImpulseFactor() const { return FImpulseFactor; }
    // The delay of the output in input samples, (L + 1)/2; prepares when needed.
    double FilterDelay();
    bool Prepared() const { return FPrepared; }
    // The prototype taps (L·P + 1 samples) and the coefficient table: row 0 the slopes,
    // row 1 the values, phase c's L entries contiguous (entry (c, k) is prototype sample
    // k·P + c).
    const TVec& Prototype() const { return *FPrototype; }
    const TRix& Coefficients() const { return *FCoefficients; }
    double FractionalPosition() const { return FPosition; }

    // Builds the prototype and the coefficient table for Ripple and ScaleFactor and
    // clears the history and the fractional position.
    virtual void PrepareFilter();
    void Reset() override;

protected:
    TPipeState ComputeStage() override;
    // Prepares when needed and checks the block's length ("Input.Length < FilterLength").
    void BeginBlock(const TVec& In);
    // Resamples the block In into Data, Count outputs, and keeps its last L samples for
    // the next block. Place(i0, m, j, b) tells where outputs i0 .. i0 + m - 1 lie: the
    // window of output i0 + q's L taps starts at j[q] (0 .. n) in the history-and-block
    // sequence, b[q] in [0, 1) is the distance from the output's instant forward to
    // sample j[q]. Defined beside the two stages' update steps, its only callers.
    template <class TPlace>
    void ResampleBlock(const TVec& In, int Count, TPlace Place);
    // J := ceil(T), B := J - T.
    static void SplitPosition(double T, int& J, double& B);

private:
    double FResampleFactor = 1;
    double FRipple = 0.0001;
    double FScaleFactor = 1;
    int32_t FFilterLength = 17;
    int32_t FImpulseFactor = 512;
    double FStartBand = 0.8;
    double FStopBand = 1.0;
    double FPosition = 0;
    bool FPrepared = false;
    std::unique_ptr<TVec> FHistory;
    std::unique_ptr<TVec> FPrototype;
    std::unique_ptr<TRix> FCoefficients;
    std::unique_ptr<TVec> FSeam;
    TVec FTaps;
};

// Resampling at positions given for every output sample (ResampleVector), with the same
// prototype and the same per-sample method as TBandlimitedInterpolator: the L taps for an
// output's fractional position are interpolated linearly between the two neighbouring
// prototype phases, and the output is their dot product with the input around it.
//
// Positions are in input samples and count per block, in the coordinates of the stage's
// delayed output: position q of a block of n samples gives the input at time
// q - FilterDelay after the block's first sample (earlier times read the history, zeros
// before the first block). Every q must lie within 0 .. n, else the block is refused
// with "ResampleVector[i] = q outside 0 .. n" before anything is taken from it. Data
// holds one sample per position; SamplingFrequency reports the input rate times
// ResampleFactor, the nominal ratio. The history carries over, so consecutive blocks are
// one stream; positions need not increase.
class TVariableBandlimitedInterpolator : public TBandlimitedInterpolator {
    WAVEMIRE_PUBLISHED(TVariableBandlimitedInterpolator)

    explicit TVariableBandlimitedInterpolator(TComponent* AOwner);

    const TVec& ResampleVector() const { return *FResampleVector; }
    TVec& ResampleVector() { return *FResampleVector; }
    // A copy of Value; null is ignored.
    void SetResampleVector(const TVec* Value);

protected:
    TPipeState ComputeStage() override;

private:
    std::unique_ptr<TVec> FResampleVector;
};
