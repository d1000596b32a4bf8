/*
 * Watches the blocks of its input for samples at or beyond limits derived from the sample format,
 * and keeps three flags: for the current block, for a short hold time and since the last Reset.
 * The setters recompute the limits, which ComputeStage compares with each block's extremes.
 */
#include "apps/tallowin/recorder/saturation_warning.h"

#include <cmath>

#include "numeric/vector/vec.h"

const TClassInfo& TSignalSaturationWarning::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TSignalSaturationWarning>(
        "TSignalSaturationWarning", &TSignal::StaticClassInfo(), [](TPropertyBuilder<TSignalSaturationWarning>& p) {
            using W = TSignalSaturationWarning;
            p.Integer("PrecisionBits", &W::PrecisionBits, &W::SetPrecisionBits);
            p.Boolean("Signed", &W::Signed, &W::SetSigned);
            p.Double("ShortTermWindow", &W::ShortTermWindow, &W::SetShortTermWindow);
        });
    return info;
}

// The limits are derived fields, so they must be computed before the first block, even if no
// setter is called.
TSignalSaturationWarning::TSignalSaturationWarning(TComponent* AOwner) : TSignal(AOwner) { UpdateLimits(); }

void TSignalSaturationWarning::SetPrecisionBits(int Value) {
    if (Value == FPrecisionBits) return;
    FPrecisionBits = Value;
    UpdateLimits();
}

void TSignalSaturationWarning::SetSigned(bool Value) {
    if (Value == FSigned) return;
    FSigned = Value;
    UpdateLimits();
}

void TSignalSaturationWarning::UpdateLimits() {
    // The limits are single-precision values: 0.99 * 32768 is 32440.32 as a float.
    if (!FSigned) {
        FUpperLimit = static_cast<float>(std::ldexp(1.0, FPrecisionBits));
        FLowerLimit = 0;
    } else if (FPrecisionBits > 0) {
        FUpperLimit = static_cast<float>(0.99 * std::ldexp(1.0, FPrecisionBits - 1));
        // For 16 signed bits the limits are 32440.32 and -32439.32.
        FLowerLimit = 1 - FUpperLimit;
    } else {
        // Zero or fewer bits stands for samples with a full scale of 1.
        FUpperLimit = 0.99f;
        FLowerLimit = -0.99f;
    }
}

void TSignalSaturationWarning::Reset() {
    TSignal::Reset();
    FTimer = 0;
    FClipped = FClippedShort = FClippedCurrent = false;
}

TPipeState TSignalSaturationWarning::ComputeStage() {
    const TSignal* in = Input();
    if (in && in->Data().Length() > 0) {
        const TVec& x = in->Data();
        const double hi = x.Max(), lo = x.Min();
        // "not (minimum > lower)" also counts a NaN block as clipped.
        FClippedCurrent = hi >= FUpperLimit || !(lo > FLowerLimit);
        const double fs = in->SamplingFrequency();
        // Seconds per channel: 4800 values in 2 channels at 48000 Hz last 0.05.
        const float duration = fs > 0 ? static_cast<float>(x.Length() / in->GetChannelCount() / fs) : 0.0f;
        if (FClippedShort) {
            FTimer += duration;
            // Once set, the short flag holds until the window has passed, then takes the state of
            // the block at hand.
            if (FTimer > FShortTermWindow) {
                FTimer = 0;
                FClippedShort = FClippedCurrent;
            }
        } else {
            FClippedShort = FClippedCurrent;
            FTimer = 0;
        }
        // A later block within the limits leaves this set; Reset clears it.
        if (FClippedCurrent) FClipped = true;
    }
    // The stage passes no samples on; its result is the flags.
    SetLength(0);
    return pipeOK;
}

const TClassInfo& TSignalSaturationWarningList::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TSignalSaturationWarningList>(
        "TSignalSaturationWarningList", &TSignalList::StaticClassInfo(), [](auto&) {});
    return info;
}
