// The amplitude envelope of a real signal: the magnitude of its analytic signal (the
// input delayed by half the Hilbert length as the real part, the Hilbert transformer's
// output as the imaginary part), decimated by Factor through the decimator's cascade.
//
// HilbertRipple and HilbertTransBW start at 0 and must be set: the Hilbert design
// refuses a ripple outside (0, 1), the default 0 included.
#pragma once

#include "dsp/multirate/multirate.h"

class TSignalEnvelopeDetector : public TSignalDecimator {
    WAVEMIRE_PUBLISHED(TSignalEnvelopeDetector)

    explicit TSignalEnvelopeDetector(TComponent* AOwner);
    ~TSignalEnvelopeDetector() override;

    double HilbertRipple() const { return FHilbertRipple; }
    void SetHilbertRipple(double Value) { Change(FHilbertRipple, Value); }
    double HilbertTransBW() const { return FHilbertTransBW; }
    // Clamped to MinHilbertTransBW .. 0.4999999999999778.
    void SetHilbertTransBW(double Value);
    static constexpr double MinHilbertTransBW = 2.220446049250313e-14;
    const TVec& HilbertTaps() const { return FHilbertTaps; }
    // Always 0: the magnitude replaces the rectification.
    void SetEnvelopeFactor(int) override { TSignalDecimator::SetEnvelopeFactor(0); }

    // The decimator's design, then the Hilbert transformer. Raises "HilbertRipple must
    // be between 0 and 1" for a ripple outside (0, 1).
    void InitFilters() override;
    // A refused stream leaves HilbertTransBW as it was, also the 0 of a new detector that
    // the setter cannot give back.
    void LoadFromStream(TStream& Stream) override;

protected:
    TPipeState ComputeStage() override;
    void BuildStages() override;
    void FreeStages() override;

private:
    double FHilbertRipple = 0;
    double FHilbertTransBW = 0;
    TVec FHilbertTaps;
    TFirState FHilbertState;
    TDelayFilterState FDelayState;
    TVec FQuadrature, FInPhase, FEnvelope;
};
