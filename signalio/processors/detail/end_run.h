// Ends a job's run before the job's own components go: a destructor of a job that owns
// stages of the pipeline calls it first, since the base destructor runs only after them.
#pragma once

#include "signalio/processors/file_processor.h"

inline void EndRunNow(TFileProcessor& Job) {
    if (!Job.Finished()) Job.Worker().Stop();
    Job.Worker().WaitToFinish();
}
