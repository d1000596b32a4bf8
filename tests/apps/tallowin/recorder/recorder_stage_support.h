// A source stage whose block the test sets, for the recorder's stage tests.
#pragma once

#include <vector>

#include "dsp/pipeline/signal.h"
#include "numeric/vector/vec.h"

class TSetSource : public TSignal {
public:
    explicit TSetSource(double Fs) : TSignal(nullptr) { SetSamplingFrequency(Fs); }
    // The next block; the stage reading it updates on its next pull.
    void SetBlock(const std::vector<double>& Values) {
        Data().Size(static_cast<int>(Values.size()), false);
        for (size_t i = 0; i < Values.size(); ++i) Data().Values()[i] = static_cast<TSample>(Values[i]);
    }
};

// Sets the source's block and pulls Stage once.
inline TPipeState PullBlock(TSignal& Stage, TSetSource& Source, const std::vector<double>& Values) {
    Source.SetBlock(Values);
    return Stage.Pull();
}
