// Suspends a stage's observer notification for a scope and restores the previous
// setting when it ends, also when an exception passes.
#pragma once

#include "dsp/pipeline/analysis.h"

struct TSuspendNotify {
    TAnalysis& Stage;
    bool Previous;
    explicit TSuspendNotify(TAnalysis& S) : Stage(S), Previous(S.SuspendNotifyUpdate()) {
        S.SetSuspendNotifyUpdate(true);
    }
    ~TSuspendNotify() { Stage.SetSuspendNotifyUpdate(Previous); }
    TSuspendNotify(const TSuspendNotify&) = delete;
    TSuspendNotify& operator=(const TSuspendNotify&) = delete;
};
