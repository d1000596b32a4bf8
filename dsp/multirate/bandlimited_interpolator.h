// Resampling by any real factor with a band-limited interpolation filter: a long low-pass
// prototype sampled P times per input sample, from which the L taps of every output
// sample's fractional position are formed by linear interpolation between neighbouring
// prototype phases. The fractional position and the last L input samples carry over from
// block to block, so consecutive blocks resample as one stream.
//
// The output lags the input by (L + 1)/2 input samples (FilterDelay): the first block
// yields one output more than ResampleFactor × its length, starting at input time
// -(L + 1)/2.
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
    std::unique_ptr<TVec> FBreaks;
    std::unique_ptr<TRix> FCoefficients;
    std::unique_ptr<TVec> FSeam;
    TVec FTaps;
};

// Holds per-sample resampling positions; its resampling step is not defined and leaves
// Data unchanged.
class TVariableBandlimitedInterpolator : public TBandlimitedInterpolator {
    WAVEMIRE_PUBLISHED(TVariableBandlimitedInterpolator)

    explicit TVariableBandlimitedInterpolator(TComponent* AOwner);

    const TVec& ResampleVector() const { return *FResampleVector; }
    TVec& ResampleVector() { return *FResampleVector; }
    // A copy of Value; null is ignored.
    void SetResampleVector(const TVec* Value);

protected:
    TPipeState ComputeStage() override { return pipeOK; }

private:
    std::unique_ptr<TVec> FResampleVector;
};
