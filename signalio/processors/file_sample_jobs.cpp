/*
 * Puts one stage between the channel source and the destination writer, so the worker's pull on
 * the writer draws every block through it.
 */
#include "signalio/processors/file_sample_jobs.h"

#include "signalio/processors/detail/block_stages.h"
#include "signalio/processors/detail/end_run.h"
#include "signalio/processors/detail/job_class_info.h"
#include "signalio/writer/signal_write.h"

const TClassInfo& TFileBandFlipper::StaticClassInfo() {
    return JobClassInfo<TFileBandFlipper>("TFileBandFlipper", TFileProcessor::StaticClassInfo());
}
const TClassInfo& TFileIntDiff::StaticClassInfo() {
    return JobClassInfo<TFileIntDiff>("TFileIntDiff", TFileProcessor::StaticClassInfo());
}

// The worker runs the stage: the run ends before the stage goes.
TFileBandFlipper::~TFileBandFlipper() { EndRunNow(*this); }
TFileIntDiff::~TFileIntDiff() { EndRunNow(*this); }

void TFileBandFlipper::Connect() {
    // A new stage per connection restarts the sample count behind (-1)^n when the object is
    // reused.
    Flip = std::make_unique<TBandFlipStage>(nullptr);
    Flip->SetInput(&ChannelSource());
    DestinationWriter().SetInput(Flip.get());
}

void TFileIntDiff::Connect() {
    // A new stage also keeps integration state from leaking out of an earlier file.
    Stage = std::make_unique<TIntDiffStage>(nullptr, FIntegration);
    Stage->SetInput(&ChannelSource());
    DestinationWriter().SetInput(Stage.get());
}
