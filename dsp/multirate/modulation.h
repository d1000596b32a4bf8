// Frequency-band moves by complex mixing and rate conversion. Frequencies are fractions
// of the input's sampling frequency.
//
// TSignalDemodulator cuts the band SubBandFrequency .. + SubBandWidth out of a signal and
// delivers it at 2·SubBandWidth of the input rate. TSignalModulator raises the rate by
// Factor and places the input band above CarrierFrequency. TSignalBandpass mixes a band
// down, decimates, interpolates back and mixes it up again: a narrow band-pass at the
// input's rate. The tone states and the converters' filter states run on across blocks.
#pragma once

#include <memory>

#include "dsp/multirate/rate_converter.h"
#include "dsp/routines/signal_states.h"

class TSignalDemodulator : public TSignalRateConverter {
    WAVEMIRE_PUBLISHED(TSignalDemodulator)

    explicit TSignalDemodulator(TComponent* AOwner);
    ~TSignalDemodulator() override;

    // Clamped to 0 .. 0.5 (NaN stores 0); also HalfBand := (Value ≠ 0).
    double SubBandFrequency() const { return FSubBandFrequency; }
    void SetSubBandFrequency(double Value);
    // Clamped to 0 .. 0.5 (NaN stores 0).
    double SubBandWidth() const { return FSubBandWidth; }
    void SetSubBandWidth(double Value);
    // Derived from the band: writing them has no effect.
    void SetFactor(double) override {}
    void SetHalfBand(bool) override {}

    void Initialize() override;
    const TSignalRateConverter& WorkConverter() const { return *FWorkConverter; }
    TSignalRateConverter& WorkConverter() { return *FWorkConverter; }

protected:
    TPipeState ComputeStage() override;
    // Factor and the tones from the band. A band that does not fit (f + w ≥ 0.5, or
    // w ≤ 0) gives Factor 1, its tones still set.
    virtual void FactorAndTones();
    // Data := Re(Converted × the next up-tone block), after Work got the input mixed down.
    void MixDown(const TVec& Src);
    void MixUp(const TVec& Converted);

    std::unique_ptr<TSignal> FWorkSignal;
    std::unique_ptr<TSignalRateConverter> FWorkConverter;
    TVec FToneData;
    TToneState FDownTone;
    TToneState FUpTone;

private:
    double FSubBandFrequency = 0;
    double FSubBandWidth = 0;
};

class TSignalModulator : public TSignalRateConverter {
    WAVEMIRE_PUBLISHED(TSignalModulator)

    explicit TSignalModulator(TComponent* AOwner);
    ~TSignalModulator() override;

    // Clamped to 1 .. 2^20 before the converter's rules; CarrierFrequency stays as it is.
    void SetFactor(double Value) override;
    void SetHalfBand(bool) override {}
    // Clamped to 0 .. Factor/2 of the Factor it is set under (NaN stores 0); from a stream,
    // to 0 .. 2^19, the largest Factor's half.
    double CarrierFrequency() const { return FCarrierFrequency; }
    void SetCarrierFrequency(double Value);

    void Initialize() override;
    const TSignalRateConverter& WorkConverter() const { return *FWorkConverter; }
    TSignalRateConverter& WorkConverter() { return *FWorkConverter; }

protected:
    TPipeState ComputeStage() override;

private:
    std::unique_ptr<TSignal> FWorkSignal;
    std::unique_ptr<TSignalRateConverter> FWorkConverter;
    TVec FToneData;
    TToneState FDownTone;
    TToneState FUpTone;
    double FCarrierFrequency = 0;
};

class TSignalBandpass : public TSignalDemodulator {
    WAVEMIRE_PUBLISHED(TSignalBandpass)

    explicit TSignalBandpass(TComponent* AOwner);
    ~TSignalBandpass() override;

    void Initialize() override;
    const TSignalRateConverter& UpConverter() const { return *FUpConverter; }
    TSignalRateConverter& UpConverter() { return *FUpConverter; }

protected:
    TPipeState ComputeStage() override;
    // Raises "Rate conversion factor exceeds 2^20 !" / "... 2^-20 !" for a band width
    // the converters cannot reach.
    void FactorAndTones() override;

private:
    std::unique_ptr<TSignalRateConverter> FUpConverter;
};
