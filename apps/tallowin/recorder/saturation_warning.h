// The clipping monitor: watches each block of its input against the A/D limits of a
// sample format and keeps three flags: clipped in the current block, clipped within the
// last ShortTermWindow seconds, clipped at least once since Reset.
//
// Limits: signed with PrecisionBits p > 0: upper 0.99 * 2^(p-1), lower 1 - upper (the
// format's negative end is one step further out); signed with p = 0 (floating-point
// samples): +-0.99; unsigned: 2^p and 0.
#pragma once

#include "dsp/pipeline/lists.h"
#include "dsp/pipeline/signal.h"

class TSignalSaturationWarning : public TSignal {
    WAVEMIRE_PUBLISHED(TSignalSaturationWarning)

    explicit TSignalSaturationWarning(TComponent* AOwner);

    int PrecisionBits() const { return FPrecisionBits; }
    void SetPrecisionBits(int Value);
    bool Signed() const { return FSigned; }
    void SetSigned(bool Value);
    // Seconds a clipped block keeps ClippedShort set.
    float ShortTermWindow() const { return FShortTermWindow; }
    void SetShortTermWindow(float Value) { FShortTermWindow = Value; }

    bool Clipped() const { return FClipped; }
    bool ClippedShort() const { return FClippedShort; }
    bool ClippedCurrent() const { return FClippedCurrent; }
    float UpperLimit() const { return FUpperLimit; }
    float LowerLimit() const { return FLowerLimit; }
    float Timer() const { return FTimer; }

    // The inherited reset, the timer and all three flags cleared.
    void Reset() override;

protected:
    // Checks the input block, empties the stage's own data; always pipeOK.
    TPipeState ComputeStage() override;

private:
    void UpdateLimits();

    int32_t FPrecisionBits = 16;
    bool FSigned = true;
    float FShortTermWindow = 5;
    float FTimer = 0;
    bool FClipped = false, FClippedShort = false, FClippedCurrent = false;
    float FUpperLimit = 0, FLowerLimit = 0;
};

class TSignalSaturationWarningList : public TProcessingList<TSignalSaturationWarning> {
    WAVEMIRE_PUBLISHED(TSignalSaturationWarningList)
    explicit TSignalSaturationWarningList(TComponent* AOwner) : TProcessingList<TSignalSaturationWarning>(AOwner) {}
};
