/*
 * Splits one source into a file per channel, or interleaves several mono sources into one file.
 * Both directions only build a chain of readers, channel stages and writers on the calling thread;
 * the samples move later, when the worker pulls the writers and each pull draws blocks through the
 * stages from the readers. Splitting relies on the base Process to open the source and set up
 * writer 0 before Connect fans out, while joining brings its own Process because it has many
 * readers to open and compare. Joining files end to end is refused outright.
 */
#include "signalio/processors/file_mux_jobs.h"

#include <algorithm>
#include <cmath>

#include "dsp/buffers/channel_stages.h"
#include "dsp/processing_lists/processing_lists.h"
#include "numeric/core/errors.h"
#include "signalio/processors/detail/end_run.h"
#include "signalio/processors/detail/job_class_info.h"
#include "signalio/reader/signal_read_list.h"
#include "signalio/writer/signal_write.h"

const TClassInfo& TFileDemultiplex::StaticClassInfo() {
    return JobClassInfo<TFileDemultiplex>("TFileDemultiplex", TFileProcessor::StaticClassInfo());
}
const TClassInfo& TFileMultiplex::StaticClassInfo() {
    return JobClassInfo<TFileMultiplex>("TFileMultiplex", TFileProcessor::StaticClassInfo());
}
const TClassInfo& TFileConcatenate::StaticClassInfo() {
    return JobClassInfo<TFileConcatenate>("TFileConcatenate", TFileProcessor::StaticClassInfo());
}

// ---------------------------------------------------------------------------------
// TFileDemultiplex

TFileDemultiplex::TFileDemultiplex() : DemuxList(new TSignalDemuxList(nullptr)) {}

// A run still going ends before the demultiplexers go.
TFileDemultiplex::~TFileDemultiplex() { EndRunNow(*this); }

// The parts come from SetDestination, which leaves the folder either empty or ending in '/', so
// plain concatenation gives a valid path. They hold values only once Process has taken a
// destination.
std::string TFileDemultiplex::OutputFileName(int Index) const {
    return dstFilePath + dstFileName + std::to_string(Index) + dstFileExt;
}

void TFileDemultiplex::Connect() {
    // Writer i writes the i-th channel taken: with Channel set, the one writer is the 0th.
    std::vector<TSignal*> sources;
    // The base Process makes ChannelPick when a channel is chosen. Emptying the list then drops
    // the demultiplexers an earlier run over all channels left behind.
    if (ChannelPick) {
        sources.push_back(ChannelPick.get());
        DemuxList->SetCount(0);
    } else {
        DemuxList->SetInput(&SourceReader());
        DemuxList->MatchInputs();
        for (int i = 0; i < DemuxList->Count(); ++i) sources.push_back(DemuxList->Items(i));
    }
    // Every output is checked before any writer is touched: a run that would overwrite
    // the source while reading it never starts.
    for (size_t i = 0; i < sources.size(); ++i) CheckNotSameFile(SrcFile, OutputFileName(static_cast<int>(i)));
    // Writer 0 was set up by Process; every other output takes its settings.
    TSignalWrite& first = DestinationWriter();
    // Copies, because the loop below writes these settings back to writer 0 as well.
    const TPrecision precision = first.Precision();
    const std::string re = first.ReFormat(), im = first.ImFormat();
    // Also shrinks the list, so a run with fewer outputs than the previous one keeps no writer for
    // a channel that is gone.
    SignalWriteList->SetCount(static_cast<int>(sources.size()));
    for (size_t i = 0; i < sources.size(); ++i) {
        TSignalWrite& w = *SignalWriteList->Items(static_cast<int>(i));
        w.SetPrecision(precision);
        w.SetFileName(OutputFileName(static_cast<int>(i)));
        w.SetReFormat(re);
        w.SetImFormat(im);
        // The handler sets the custom rate on the input of the writer that calls it. Each writer
        // has an input of its own, so each needs the handler.
        w.SetOnBeforeUpdate([this](TObject* Sender) { DoBeforeSignalWrite(Sender); });
        w.SetInput(sources[i]);
    }
}

// ---------------------------------------------------------------------------------
// TFileMultiplex

TFileMultiplex::TFileMultiplex() : SignalMux(new TSignalMux(nullptr)) {}

// The multiplexer is destroyed before the base destructor runs, so the worker that pulls through
// it has to end here.
TFileMultiplex::~TFileMultiplex() { EndRunNow(*this); }

void TFileMultiplex::Process(const std::string& SourceFileName, const std::string& DestinationFileName) {
    Process(std::vector<std::string>{SourceFileName}, DestinationFileName);
}

void TFileMultiplex::Process(const std::vector<std::string>& SourceFileNames, const std::string& DestinationFileName) {
    if (!Finished()) RaiseKorvaneError("Thread is still running!");
    SetDestination(DestinationFileName, "File extenstion must be specified: ", false);
    if (SourceFileNames.empty()) RaiseKorvaneError("No source files to multiplex!");
    // Needs DstFile, which SetDestination has just stored. All names are compared before the first
    // source is opened.
    for (const std::string& s : SourceFileNames) CheckNotSameFile(s, DstFile);
    SrcFile = SourceFileNames.front();
    ChannelPick.reset();
    SignalReadList->CloseFiles();
    SignalReadList->SetCount(static_cast<int>(SourceFileNames.size()));
    const int n = SignalReadList->Count();
    // From here on sources are open: a refusal at source 2 must still close sources 0 and 1, so
    // the handler closes the whole list and passes the error on.
    try {
        int64_t frames = 0;
        for (int i = 0; i < n; ++i) {
            TSignalRead& r = *SignalReadList->Items(i);
            const std::string& name = SourceFileNames[static_cast<size_t>(i)];
            r.SetOnAfterUpdate(nullptr);
            r.SetFileName(name);
            r.SetLastFrameCheck(lfcAdjustLength);
            r.OpenFile();
            r.SetScaleFactor(ScaleFactor());
            r.SetSelectionStart(0);
            r.SetSelectionStop(-1);
            if (r.GetChannelCount() != 1)
                RaiseKorvaneError("Only mono files can be multiplexed: " + name + " has " +
                                  std::to_string(r.GetChannelCount()) + " channels!");
            if (r.RecordLength() < 1) RaiseKorvaneError("The source holds no samples: " + name + " !");
            const TSignalRead& r0 = *SignalReadList->Items(0);
            if (r.SamplingFrequency() != r0.SamplingFrequency())
                RaiseKorvaneError("The sampling frequency of " + name + " differs from that of " + SrcFile + "!");
            if (r.Complex() != r0.Complex())
                RaiseKorvaneError("Real and complex sources cannot be multiplexed: " + name + " !");
            // Running minimum: lengths 1000, 800 and 1200 give 1000, 800, 800. The next loop then
            // stops the first and third source at 800.
            frames = i == 0 ? r.RecordLength() : std::min(frames, r.RecordLength());
        }
        // Every source is read up to the shortest one's end, so the blocks agree in
        // length to the last one and all sources end together.
        for (int i = 0; i < n; ++i) {
            TSignalRead& r = *SignalReadList->Items(i);
            if (r.RecordLength() > frames) r.SetSelectionStop(frames);
        }
        ReleaseWorkerObjects();
        // All sources share one expression; EvaluateExpression binds x again whenever the block
        // comes from another reader.
        for (int i = 0; i < n; ++i)
            SignalReadList->Items(i)->SetOnAfterUpdate([this](TObject* S) { ApplyExpression(S); });
        TSignalWrite& w = DestinationWriter();
        w.SetPrecision(SourcePrecision() ? SourceReader().Precision() : Precision());
        w.SetFileName(DstFile);
        w.SetReFormat("");
        w.SetImFormat("");
        w.SetOnBeforeUpdate(nullptr);
        Connect();
        // Computed once, from source 0, and given to every reader: the multiplexer needs blocks of
        // equal length.
        const int length = BlockLength(RateFactor());
        for (int i = 0; i < n; ++i) {
            TSignalRead& r = *SignalReadList->Items(i);
            r.SetLength(length);
            // Reads the first block, so an expression that does not compile is refused here,
            // before the worker starts.
            r.SetRecordPosition(0);
        }
        // That first block may have compiled the expression on this thread; its objects are freed
        // here and the worker makes its own.
        ReleaseWorkerObjects();
    } catch (...) {
        ReleaseWorkerObjects();
        SignalReadList->CloseFiles();
        throw;
    }
    StartRun();
}

void TFileMultiplex::Connect() {
    SignalMux->SetInputList(SignalReadList.get());
    SignalMux->MatchInputs();
    DestinationWriter().SetInput(SignalMux.get());
}

// ---------------------------------------------------------------------------------
// TFileConcatenate

void TFileConcatenate::Process(const std::string& SourceFileName, const std::string& DestinationFileName) {
    (void)SourceFileName;
    (void)DestinationFileName;
    RaiseKorvaneError("TFileConcatenate: joining files is not supported!");
}
