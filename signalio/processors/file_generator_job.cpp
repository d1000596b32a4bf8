#include "signalio/processors/file_generator_job.h"

#include <algorithm>

#include "dsp/buffers/channel_stages.h"
#include "dsp/processing_lists/processing_lists.h"
#include "numeric/core/errors.h"
#include "signalio/processors/detail/end_run.h"
#include "signalio/processors/detail/job_class_info.h"
#include "signalio/writer/signal_write.h"

const TClassInfo& TFileSignalGenerator::StaticClassInfo() {
    return JobClassInfo<TFileSignalGenerator>("TFileSignalGenerator", TFileProcessor::StaticClassInfo());
}

TFileSignalGenerator::TFileSignalGenerator()
    : SG(new TSignalGeneratorList(nullptr)), SignalMux(new TSignalMux(nullptr)) {
    // A generator that could not compute its block leaves zeros and the reason: the run
    // ends there instead of writing the zeros.
    SG->SetOnAfterUpdate([](TObject* Sender) {
        const auto* g = dynamic_cast<const TSignalGenerator*>(Sender);
        if (g && !g->ComputeMessage().empty()) RaiseKorvaneError(g->ComputeMessage());
    });
}

TFileSignalGenerator::~TFileSignalGenerator() { EndRunNow(*this); }

void TFileSignalGenerator::Process(const std::string& SourceFileName, const std::string& DestinationFileName) {
    (void)SourceFileName;
    if (!Finished()) RaiseKorvaneError("Thread is still running!");
    // The destination is taken as it is: no folder is made, and a name the writer cannot
    // create ends the run with the writer's error.
    DstFile = DestinationFileName;
    if (!(FSamplingFrequency > 0)) RaiseKorvaneError("The sampling frequency must be above 0!");
    if (SG->Count() == 0) RaiseKorvaneError("No signal generator defined!");
    SrcFile.clear();
    ReleaseWorkerObjects();
    TSignalWrite& w = DestinationWriter();
    w.SetPrecision(Precision());
    w.SetFileName(DstFile);
    w.SetReFormat(TextReFormat());
    w.SetImFormat(TextImFormat());
    w.SetOnBeforeUpdate(nullptr);
    Connect();
    StartRun();
}

void TFileSignalGenerator::Connect() {
    FWrittenSampleCount = 0;
    const int length = std::min(FSampleCount, MaxBlock);
    for (int i = 0; i < SG->Count(); ++i) {
        TSignalGenerator& g = *SG->Items(i);
        g.SetLength(length);
        g.SetSamplingFrequency(FSamplingFrequency);
        // Every run starts the sound afresh, also when the job is used again.
        g.ResyncAll();
    }
    SignalMux->SetInputList(SG.get());
    SignalMux->MatchInputs();
    DestinationWriter().SetInput(SignalMux.get());
}

void TFileSignalGenerator::Step() {
    const int written = FWrittenSampleCount.load(std::memory_order_relaxed);
    const int length = std::min(FSampleCount - written, MaxBlock);
    if (length <= 0) {
        Worker().SetCancel(true);
        return;
    }
    for (int i = 0; i < SG->Count(); ++i)
        if (SG->Items(i)->Length() != length) SG->Items(i)->SetLength(length);
    const TPipeState s = SignalWriteList->Pull();
    FWrittenSampleCount.store(written + length, std::memory_order_relaxed);
    if (s == pipeEnd || written + length >= FSampleCount) Worker().SetCancel(true);
}

double TFileSignalGenerator::ProgressStatus() {
    return static_cast<double>(WrittenSampleCount()) / static_cast<double>(FSampleCount) * 100.0;
}
