// Pipeline stages that rewrite every block of an interleaved (multi-channel) signal in
// place of the per-channel components of the band flipper and integrate/differentiate
// jobs.
#pragma once

#include <cstdint>
#include <vector>

#include "dsp/pipeline/signal.h"
#include "dsp/routines/signal_states.h"
#include "numeric/vector/vec.h"
#include "dsp/spectrum/spectrum_types.h"

// Mirrors the spectrum about a quarter of the sampling frequency: complex data are
// conjugated, real data multiplied by (-1)^n with n the frame's index from the start of
// the run, so blocks of any length (an odd last block too) continue the sign pattern.
class TBandFlipStage : public TSignal {
public:
    explicit TBandFlipStage(TComponent* AOwner) : TSignal(AOwner) {}

protected:
    TPipeState ComputeStage() override;

private:
    int64_t FFrame = 0;
};

// Integrates or differentiates every channel with the
// channel's time step Dt, the states carried from block to block:
// integration y[n] = y[n-1] + Dt / 6 * (x[n-2] + 4 x[n-1] + x[n]),
// differentiation y[n] = (x[n] - x[n-2]) / (2 Dt); the twice forms apply it again to
// the result with a second state. Zero states start the run.
class TIntDiffStage : public TSignal {
public:
    TIntDiffStage(TComponent* AOwner, TIntegration Mode) : TSignal(AOwner), FMode(Mode) {}

protected:
    TPipeState ComputeStage() override;

private:
    // The states of one channel's pass, carried from block to block.
    struct TLaneState {
        TIntegrateState Integration;
        TDiffState Difference;
    };
    TIntegration FMode;
    std::vector<TLaneState> FStates;  // one per channel and pass
    TVec FChannel, FResult;
};
