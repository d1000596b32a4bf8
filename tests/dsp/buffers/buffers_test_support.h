// A source stage that hands out a known signal in blocks of scripted sizes, and the
// tolerances of both builds for the buffer and channel tests.
#pragma once

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "dsp/pipeline/signal.h"
#include "numeric/core/precision_traits.h"

// Sample i of the test signal (the same as the reference script's).
inline double BufferTestSample(long long i) {
    return std::sin(0.37 * static_cast<double>(i)) + 0.5 * std::cos(0.011 * static_cast<double>(i));
}

// Blocks of Sizes (cycled when Cycle, else pipeEnd once they are used up) of
// BufferTestSample, or of the plain sample index when Ramp.
class TBlockSource : public TSignal {
public:
    TBlockSource(std::vector<int> Sizes, bool Cycle, bool Ramp = false)
        : TSignal(nullptr), FSizes(std::move(Sizes)), FCycle(Cycle), FRamp(Ramp) {
        SetSamplingFrequency(1000);
    }
    long long Fed = 0;   // samples handed out so far
    int Computed = 0;    // pulls that reached the source

protected:
    TPipeState ComputeStage() override {
        ++Computed;
        if (!FCycle && FNext >= FSizes.size()) return pipeEnd;
        const int n = FSizes[FNext % FSizes.size()];
        ++FNext;
        Data().Size(n, false);
        for (int i = 0; i < n; ++i)
            Data().Values()[i] = static_cast<TSample>(FRamp ? static_cast<double>(Fed + i) : BufferTestSample(Fed + i));
        Fed += n;
        return pipeOK;
    }

private:
    std::vector<int> FSizes;
    size_t FNext = 0;
    bool FCycle;
    bool FRamp;
};
