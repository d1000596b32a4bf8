/*
 * Wires the reader's channel source straight to the writer, with no processing stage between them.
 * The cut job adds a selection on the reader, then checks it and raises before the run if it is
 * unusable.
 */
#include "signalio/processors/file_copy_jobs.h"

#include "numeric/core/errors.h"
#include "signalio/processors/detail/job_class_info.h"
#include "signalio/reader/signal_read.h"
#include "signalio/writer/signal_write.h"

const TClassInfo& TFileConvert::StaticClassInfo() {
    return JobClassInfo<TFileConvert>("TFileConvert", TFileProcessor::StaticClassInfo());
}
const TClassInfo& TFileScale::StaticClassInfo() {
    return JobClassInfo<TFileScale>("TFileScale", TFileConvert::StaticClassInfo());
}
const TClassInfo& TFileFunction::StaticClassInfo() {
    return JobClassInfo<TFileFunction>("TFileFunction", TFileConvert::StaticClassInfo());
}
const TClassInfo& TFileSignalCut::StaticClassInfo() {
    return JobClassInfo<TFileSignalCut>("TFileSignalCut", TFileConvert::StaticClassInfo());
}

void TFileConvert::Connect() { DestinationWriter().SetInput(&ChannelSource()); }

void TFileSignalCut::Connect() {
    TFileConvert::Connect();
    TSignalRead& r = SourceReader();
    r.SetSelectionStart(SelectionStart());
    r.SetSelectionStop(SelectionStop());
    // A stop of -1 means the end of the record, so neither check applies. Otherwise start 100 with
    // stop 100 raises, stop 101 is accepted, and a stop equal to the record length is still
    // allowed.
    if (SelectionStop() != -1) {
        if (SelectionStop() - SelectionStart() < 1) RaiseKorvaneError("SelectionStop - SelectionStart < 1");
        if (SelectionStop() > r.RecordLength()) RaiseKorvaneError("SelectionStop > SRead.RecordLength");
    }
}
