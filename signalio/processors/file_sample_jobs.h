// Jobs that rewrite every sample of every channel through one stage between the source
// and the writer: the band flip and the integration or differentiation.
#pragma once

#include <memory>

#include "dsp/spectrum/spectrum_types.h"
#include "signalio/processors/file_processor.h"

// Mirrors every channel's spectrum about a quarter of the sampling frequency: complex
// blocks are conjugated, real ones multiplied by (-1)^n, n counted from the start of the
// run so that a block of odd length is flipped as well.
class TFileBandFlipper : public TFileProcessor {
    WAVEMIRE_PUBLISHED(TFileBandFlipper)
    ~TFileBandFlipper() override;

protected:
    void Connect() override;
    std::unique_ptr<TSignal> Flip;
};

// Integrates or differentiates every channel once or twice (Integration; inNone copies),
// the states carried across blocks so the result equals one pass over the whole file.
class TFileIntDiff : public TFileProcessor {
    WAVEMIRE_PUBLISHED(TFileIntDiff)
    ~TFileIntDiff() override;
    TIntegration Integration() const { return FIntegration; }
    void SetIntegration(TIntegration Value) { FIntegration = Value; }

protected:
    void Connect() override;
    std::unique_ptr<TSignal> Stage;

private:
    TIntegration FIntegration = inNone;
};
