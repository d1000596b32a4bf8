/*
 * Runs the long work on slots in the background: averaged spectra, cross spectra and overview
 * builds. One slot index addresses the same place in all the parallel lists, which form a live, an
 * averaging and a cross chain, each fed by its own reader. UpdateConnections must have seen the
 * slots first; it sizes the chains and sets up new entries. A run then goes from StartRun to
 * PrepareRun on the worker's init event, through repeated steps that each take one frame, to
 * FinishRun on clean-up, which publishes the result. The Active, Refused and Abandoned flags of
 * the run decide what may start and what is shown.
 */
#include "apps/brevant/processing_hub.h"

#include <cmath>

#include "apps/brevant/app_state.h"
#include "apps/brevant/detail/percent_text.h"
#include "dsp/analysers/analysis_lists.h"
#include "dsp/analysers/cross_spectrum.h"
#include "dsp/processing_lists/processing_lists.h"
#include "dsp/spectrum/peaks.h"
#include "dsp/spectrum/spectrum_stats.h"
#include "platform/user_prompts.h"
#include "signalio/browse/signal_browse.h"
#include "signalio/reader/signal_read_list.h"
#include "visual/controls/rix_dialog.h"
#include "visual/slots/slot_list.h"

namespace {

constexpr int NewSlotLength = 2048;
constexpr int NewSlotZeroPadding = 2;

std::string AveragingText(double Span) { return brevant_detail::PercentText("Averaging file ", Span); }

// Gives live, averaging and cross analysers the same window, padding and zeroed axes, so a slot's
// three spectra start out comparable.
void InitAnalyzer(TSpectrumAnalyzer& A) {
    A.SetWindow(wtHanning);
    A.SetZeroPadding(NewSlotZeroPadding);
    A.Amplt().SetZero();
    A.Phase().SetZero();
}

}  // namespace

TProcessing::TProcessing(TLedrovaAppState& State, QObject* Parent)
    : QObject(Parent),
      FState(State),
      FSignalReadList(new TSignalReadList(nullptr)),
      FSignalDemuxList(new TSignalDemuxList(nullptr)),
      FSpectrumAnalyzerList(new TSpectrumAnalyzerList(nullptr)),
      FSignalBrowseList(new TSignalBrowseList(nullptr)),
      FAveragedReadList(new TSignalReadList(nullptr)),
      FAveragedDemuxList(new TSignalDemuxList(nullptr)),
      FAveragedSpectrumList(new TSpectrumAnalyzerList(nullptr)),
      FCrossReadList(new TSignalReadList(nullptr)),
      FCrossDemux0List(new TSignalDemuxList(nullptr)),
      FCrossDemux1List(new TSignalDemuxList(nullptr)),
      FCrossSpectrumList(new TCrossSpectrumAnalyzerList(nullptr)),
      FSpectrumAnalyzerDialog(new TRixDialog(nullptr)),
      FCrossSpectrumAnalyzerDialog(new TRixDialog(nullptr)),
      FComputeAverageThread(new TRixProgressDialog(nullptr)),
      FCrossSpectrumThread(new TRixProgressDialog(nullptr)),
      FPool(new TBatchPool(State.FileProcessing())) {
    // The demultiplexers read their reader's current frame; they never pull it on.
    for (TSignalDemuxList* d : {FSignalDemuxList.get(), FAveragedDemuxList.get(), FCrossDemux0List.get(),
                                FCrossDemux1List.get()})
        d->SetContinuous(false);
    // Each chain is linked list to list, so entry i of one list feeds entry i of the next. The
    // cross chain forks: one reader list serves two demultiplexer lists, and the analyser takes
    // the first as its inputs and the second through its outputs link. CrossStep fills both sides.
    FSignalDemuxList->SetInputs(FSignalReadList.get());
    FSpectrumAnalyzerList->SetInputs(FSignalDemuxList.get());
    FAveragedDemuxList->SetInputs(FAveragedReadList.get());
    FAveragedSpectrumList->SetInputs(FAveragedDemuxList.get());
    FCrossDemux0List->SetInputs(FCrossReadList.get());
    FCrossDemux1List->SetInputs(FCrossReadList.get());
    FCrossSpectrumList->SetInputs(FCrossDemux0List.get());
    FCrossSpectrumList->SetOutputs(FCrossDemux1List.get());
    FSpectrumAnalyzerDialog->SetSource(FSpectrumAnalyzerList.get());
    FCrossSpectrumAnalyzerDialog->SetSource(FCrossSpectrumList.get());
    SetUpWorker(*FComputeAverageThread, FAverageRun, false);
    SetUpWorker(*FCrossSpectrumThread, FCrossRun, true);
}

// The pool goes first, then the workers and builds are stopped here in the body, while the lists
// they work on still exist; members are destroyed only after it.
TProcessing::~TProcessing() {
    FPool.reset();
    StopAll();
}

// The worker repeats its step with no count of its own, so a run ends only by a cancel, a
// termination or an error; the steps set the cancel themselves at the end of the data. The
// handlers hold Worker and Run by reference, so both must live as long as the worker can call
// them.
void TProcessing::SetUpWorker(TRixProgressDialog& Worker, TRun& Run, bool Cross) {
    Worker.SetInternalLoop(true);
    Worker.SetInfiniteLoop(true);
    Worker.SetShowDialog(false);
    Worker.SetFreeOnTerminate(false);
    Worker.SetOnCompute([this, &Worker, &Run, Cross](TObject*) {
        if (Cross)
            CrossStep(Worker, Run);
        else
            AverageStep(Worker, Run);
    });
    Worker.SetOnProgressUpdate(
        [this, &Worker, &Run, Cross](TObject*, TRixProgressEvent Event) { WorkerEvent(Worker, Run, Cross, Event); });
}

void TProcessing::StopAll() {
    // Every worker and overview build ends before the objects under it change. A run
    // ended here has not reached the end of its selection: its clean-up shows nothing.
    for (TRun* run : {&FAverageRun, &FCrossRun})
        if (run->Active) run->Abandoned = true;
    // Only workers that have a loop thread are stopped; an idle one has nothing to end.
    for (TRixProgressDialog* w : {FComputeAverageThread.get(), FCrossSpectrumThread.get()})
        if (w->LoopThread()) w->Stop();
    for (int i = 0; i < FSignalBrowseList->Count(); ++i) StopOverviewBuild(i);
}

void TProcessing::StopOverviewBuild(int SlotIndex) {
    TRixProgressDialog& build = FSignalBrowseList->Items(SlotIndex)->ProgressThread();
    if (build.LoopThread()) build.Stop();
}

void TProcessing::CloseOverview(int SlotIndex) {
    if (SlotIndex < 0 || SlotIndex >= FSignalBrowseList->Count()) return;
    // The build reads the builder's files: it ends before they close.
    StopOverviewBuild(SlotIndex);
    FSignalBrowseList->Items(SlotIndex)->CloseFile();
}

void TProcessing::UpdateConnections(TSlotList& Slots) {
    // Taken before the lists are resized, so that the last loop can tell new slots from those
    // already set up.
    const int oldCount = FSignalReadList->Count();
    const int count = Slots.Count();
    const std::initializer_list<TSignalReadList*> readers = {FSignalReadList.get(), FAveragedReadList.get(),
                                                             FCrossReadList.get()};
    const std::initializer_list<TAnalysisList*> averaging = {FAveragedDemuxList.get(), FAveragedSpectrumList.get()};
    const std::initializer_list<TAnalysisList*> cross = {FCrossDemux0List.get(), FCrossDemux1List.get(),
                                                         FCrossSpectrumList.get()};
    const std::initializer_list<TAnalysisList*> live = {FSignalDemuxList.get(), FSpectrumAnalyzerList.get()};
    // Only resizing the chains stops what runs on them: a run or a build of a chain that
    // keeps its size goes on, whatever else changed in the slots.
    bool resized = FSignalBrowseList->Count() != count;
    for (TSignalReadList* r : readers) resized = resized || r->Count() != count;
    for (auto chain : {averaging, cross, live})
        for (TAnalysisList* l : chain) resized = resized || l->Count() != count;
    // All runs and builds end before the first SetCount or MatchInputs below, which may remove the
    // very items they use. One list of the wrong size is enough to stop everything.
    if (resized) StopAll();
    FSlots = &Slots;
    // The readers are sized first because the lists behind them match their inputs: demultiplexers
    // follow readers, and analysers follow demultiplexers. The order inside each chain list above
    // keeps to this.
    for (TSignalReadList* r : readers) r->SetCount(count);
    // A chain keeps its size here only when every list of it already has it (then its
    // links are as they were made): the chain of a running worker is left alone, since
    // matching sets every link again under the worker that reads them.
    for (TAnalysisList* l : live) l->MatchInputs();
    if (!FAverageRun.Active)
        for (TAnalysisList* l : averaging) l->MatchInputs();
    if (!FCrossRun.Active)
        for (TAnalysisList* l : cross) l->MatchInputs();
    FSignalBrowseList->SetCount(count);
    for (int i = 0; i < count; ++i) {
        TSignalBrowse& builder = *FSignalBrowseList->Items(i);
        if (builder.OverviewRepositoryPath() == FState.RepositoryPath()) continue;
        // A build names its files from the folder: it ends before the folder changes.
        StopOverviewBuild(i);
        builder.SetOverviewRepositoryPath(FState.RepositoryPath());
    }
    // Only added slots get start settings, so existing ones keep what was chosen for them. Going
    // from 2 to 5 slots sets up indices 2, 3 and 4; when slots are removed the loop does not run.
    for (int i = oldCount; i < count; ++i) {
        FSignalReadList->Items(i)->SetLength(NewSlotLength);
        TSpectrumAnalyzer& live = *FSpectrumAnalyzerList->Items(i);
        InitAnalyzer(live);
        live.Peaks().Interpolation().SetMethod(imNumeric);
        InitAnalyzer(*FAveragedSpectrumList->Items(i));
        InitAnalyzer(*FCrossSpectrumList->Items(i));
    }
}

bool TProcessing::AverageRunning() const { return FAverageRun.Active; }
bool TProcessing::CrossSpectrumRunning() const { return FCrossRun.Active; }

bool TProcessing::ExecuteAverage(int SlotIndex) { return StartRun(*FComputeAverageThread, FAverageRun, SlotIndex); }

bool TProcessing::ExecuteCrossSpectrum(int SlotIndex) { return StartRun(*FCrossSpectrumThread, FCrossRun, SlotIndex); }

// Returns false without touching the run when one is already active or the hub is suspended. The
// slot and flags are set before Start because the worker's event handlers read them. Averaging and
// cross runs have separate records, so one of each can be active together.
bool TProcessing::StartRun(TRixProgressDialog& Worker, TRun& Run, int SlotIndex) {
    if (Run.Active || FSuspended) return false;
    Run.Slot = SlotIndex;
    Run.Active = true;
    Run.Abandoned = false;
    try {
        Worker.Start();
    } catch (...) {
        // No worker runs, so no clean-up will end the run: the next start must not be refused.
        Run.Active = false;
        throw;
    }
    return true;
}

// Returns only when the build has finished. Calls can nest through the event loop, and FOpenSlot
// then names the latest slot, which is the one Cancel ends.
void TProcessing::ExecuteOpenfile(int SlotIndex) {
    if (FSuspended || !FSlots || SlotIndex < 0 || SlotIndex >= FSignalBrowseList->Count()) return;
    FOpenSlot = SlotIndex;
    TSignalBrowse& builder = *FSignalBrowseList->Items(SlotIndex);
    // The wait runs the event loop: whatever arrives meanwhile can ask Waiting, and learns
    // from OnWaitEnd when the outermost wait is over (also when it ended in an error).
    struct TWaitScope {
        TProcessing& Hub;
        explicit TWaitScope(TProcessing& H) : Hub(H) { ++Hub.FWaits; }
        ~TWaitScope() {
            // With two nested waits the inner end takes the count from 2 to 1 and stays silent;
            // the outer one reaches 0 and calls the handler. Errors are swallowed because an
            // exception leaving a destructor would end the program.
            if (--Hub.FWaits > 0 || !Hub.FOnWaitEnd) return;
            try {
                Hub.FOnWaitEnd();
            } catch (...) {
            }
        }
    } scope(*this);
    builder.OpenBrowseFile(FSlots->Items(SlotIndex)->FileName());
    // A suspension that came while OpenBrowseFile waited for an earlier build of this
    // slot finds the new build only now.
    if (FSuspended) builder.ProgressThread().Terminate();
    builder.ProgressThread().WaitToFinish();
}

// Asks the work to end without marking the runs abandoned, so FinishRun can still show the average
// of the frames read so far. StopAll and Suspend do mark them.
void TProcessing::Cancel() {
    FComputeAverageThread->Terminate();
    FCrossSpectrumThread->Terminate();
    // FOpenSlot keeps its value after the build is done and the list may have shrunk since, hence
    // the range check.
    if (FOpenSlot >= 0 && FOpenSlot < FSignalBrowseList->Count())
        FSignalBrowseList->Items(FOpenSlot)->ProgressThread().Terminate();
    if (FPool->Running()) FPool->Stop();
}

void TProcessing::Suspend() {
    // Set first, so that no run or overview build can start while the present ones are ending.
    FSuspended = true;
    // The window closes: what the runs have read is no result.
    for (TRun* run : {&FAverageRun, &FCrossRun})
        if (run->Active) run->Abandoned = true;
    Cancel();
}

void TProcessing::SetRepositoryPath(const std::string& Value) {
    for (int i = 0; i < FSignalBrowseList->Count(); ++i) {
        CloseOverview(i);
        FSignalBrowseList->Items(i)->SetOverviewRepositoryPath(FState.RepositoryPath());
    }
    FRepositoryPath = Value;
}

void TProcessing::SetProgressPanel(TProgressPanel* Value) {
    FProgressPanel = Value;
    FPool->SetProgressPanel(Value);
}

void TProcessing::ShowPanel(bool Visible) {
    // The panel is optional; without one the runs go on with no display.
    if (!FProgressPanel) return;
    if (Visible) {
        FProgressPanel->SetProgressRange(0, 100);
        FProgressPanel->SetProgressSpan(0);
        FProgressPanel->SetProgressText(AveragingText(0));
    }
    FProgressPanel->SetProgressVisible(Visible);
    FProgressPanel->SetBusyCursor(Visible);
}

// Readies the slot's reader and analyser for a run from the start of the selection. False refuses
// the run, after a message where the user can act on it. An unopened file or a zero length gives
// true instead and leaves the ending to the first step.
bool TProcessing::PrepareRun(TRun& Run, bool Cross) {
    const int s = Run.Slot;
    if (!FSlots || s < 0 || s >= FSlots->Count() || s >= FAveragedReadList->Count()) return false;
    TSlotItem& slot = *FSlots->Items(s);
    TSignalRead& R = Cross ? *FCrossReadList->Items(s) : *FAveragedReadList->Items(s);
    slot.AssignParamsTo(R);
    // The reader's length counts the samples of all channels together: 1024 samples per frame on 2
    // channels make a length of 2048.
    R.SetLength(slot.SamplesToAnalyzePerFrame() * R.GetChannelCount());
    R.SetRecordPosition(R.SelectionStart());
    R.SetLastFrameCheck(lfcLastFullBlock);
    // Asked for only after the length, position and last-frame rule are set, since the number of
    // frames depends on them.
    Run.MaxFrames = R.MaxFrames();
    Run.Frame.store(0, std::memory_order_relaxed);
    // A file that could not be opened leaves the reader empty: the first step ends the run.
    if (!R.FileIsOpen() || R.Length() == 0) return true;
    if (Cross && !R.Complex() && R.GetChannelCount() < 2) {
        UserPrompts().ShowMessage("The input signal must be either complex or have at least 2 channels!");
        return false;
    }
    Run.Channel = slot.Channel();
    // The steps index the data with this channel unchecked, so it must lie within 0 and the
    // channel count less one.
    if (Run.Channel < 0 || Run.Channel >= R.GetChannelCount()) {
        UserPrompts().ShowMessage("The file has no channel " + std::to_string(slot.Channel()) + "!");
        return false;
    }
    if (Cross) {
        TCrossSpectrumAnalyzer& X = *FCrossSpectrumList->Items(s);
        // Linear averaging without end weighs each frame alike, and the reset drops the frames of
        // an earlier run. Notifications stay off during the run so that displays do not follow
        // every frame; FinishRun turns them on again.
        X.CrossAnalyzer().SetRecursive(false);
        X.Stats().SetAveraging(avLinearInf);
        X.ResetAveraging();
        FCrossDemux0List->Items(s)->SetSuspendNotifyUpdate(true);
        X.SetSuspendNotifyUpdate(true);
    } else {
        FAveragedDemuxList->Items(s)->SetChannel(Run.Channel);
        TSpectrumAnalyzer& A = *FAveragedSpectrumList->Items(s);
        TSpectrumStats& stats = A.Stats();
        stats.SetAveraging(avLinearInf);
        stats.SetRecursive(false);
        stats.SetCalcStdDev(true);
        stats.SetCalcLimits(true);
        stats.SetConfidenceInterval(95);
        A.ResetAveraging();
        FAveragedDemuxList->Items(s)->SetSuspendNotifyUpdate(true);
        A.SetSuspendNotifyUpdate(true);
    }
    return true;
}

void TProcessing::WorkerEvent(TRixProgressDialog& Worker, TRun& Run, bool Cross, TRixProgressEvent Event) {
    switch (Event) {
        case peInit:
            ShowPanel(true);
            Worker.SetUpdateInterval(50);
            // Presumed refused until PrepareRun has returned, so an exception in it also counts as
            // a refusal and FinishRun publishes nothing.
            Run.Refused = true;
            try {
                Run.Refused = !PrepareRun(Run, Cross);
            } catch (const std::exception& e) {
                UserPrompts().ShowMessage(e.what());
            }
            if (Run.Refused) Worker.SetCancel(true);
            break;
        case peCycle:
            if (FProgressPanel) {
                // No frames to read (an empty selection) shows 0 %, not 0 / 0.
                const int64_t max = Run.MaxFrames;
                // Frame 30 of 120 gives 25 %. The counter is atomic because the step writes it
                // while this event reads it; a slightly old value only delays the display.
                const double span = max > 0 ? 100.0 * Run.Frame.load(std::memory_order_relaxed) / max : 0.0;
                FProgressPanel->SetProgressSpan(span);
                FProgressPanel->SetProgressText(AveragingText(span));
            }
            break;
        case peCleanUp:
            ShowPanel(false);
            FinishRun(Worker, Run, Cross);
            break;
    }
}

// One frame per call: the reader loads it, Pull takes it through the demultiplexer into the
// average, and only then does the reader move on. Advancing earlier would skip a frame, as the
// demultiplexer never moves the reader itself.
void TProcessing::AverageStep(TRixProgressDialog& Worker, TRun& Run) {
    TSignalRead& R = *FAveragedReadList->Items(Run.Slot);
    if (R.Length() == 0 || !R.FileIsOpen() || R.IsEndOfFile()) {
        Worker.SetCancel(true);
        return;
    }
    R.Update();
    FAveragedSpectrumList->Items(Run.Slot)->Pull();
    R.AdvanceFrame();
    Run.Frame.store(R.FrameNumber(), std::memory_order_relaxed);
}

// Fills the two demultiplexer signals by hand instead of letting them extract a channel, because
// the pair may be the two parts of one complex channel as well as two real channels.
void TProcessing::CrossStep(TRixProgressDialog& Worker, TRun& Run) {
    const int s = Run.Slot;
    TSignalRead& R = *FCrossReadList->Items(s);
    if (R.Length() == 0 || !R.FileIsOpen() || R.IsEndOfFile()) {
        Worker.SetCancel(true);
        return;
    }
    R.Update();
    TSignal& D0 = *FCrossDemux0List->Items(s);
    TSignal& D1 = *FCrossDemux1List->Items(s);
    const int channels = R.GetChannelCount();
    const int c = Run.Channel;
    // Samples of one channel in the block: a length of 2048 over 2 channels gives 1024.
    const int frames = R.Length() / channels;
    D0.SetSamplingFrequency(R.SamplingFrequency());
    D1.SetSamplingFrequency(R.SamplingFrequency());
    D0.SetComplex(false);
    D1.SetComplex(false);
    D0.SetLength(frames);
    D1.SetLength(frames);
    // Fetched after the lengths are set, since resizing may move the buffers.
    TSample* x = D0.Data().Values();
    TSample* y = D1.Data().Values();
    if (R.Complex()) {
        // The slot's channel, split into its real and imaginary parts.
        const TCplx* in = R.Data().CValues();
        // Channels are interleaved: with 3 channels and c = 1, sample i = 2 is element 2 x 3 + 1 =
        // 7.
        for (int i = 0; i < frames; ++i) {
            x[i] = in[i * channels + c].Re;
            y[i] = in[i * channels + c].Im;
        }
    } else {
        // The slot's channel against the next one (the previous one for the last).
        const int other = c + 1 < channels ? c + 1 : c - 1;
        const TSample* in = R.Data().Values();
        for (int i = 0; i < frames; ++i) {
            x[i] = in[i * channels + c];
            // With 3 channels, channel 0 is set against 1, and channel 2 also against 1. A single
            // real channel would give index -1, which PrepareRun rules out by refusing the run.
            y[i] = in[i * channels + other];
        }
    }
    // Updates the analyser directly, since both its signals are already filled; the averaging step
    // pulls through its demultiplexer instead.
    FCrossSpectrumList->Items(s)->Update();
    R.AdvanceFrame();
    Run.Frame.store(R.FrameNumber(), std::memory_order_relaxed);
}

void TProcessing::FinishRun(TRixProgressDialog& Worker, TRun& Run, bool Cross) {
    // Cleared ahead of all the early returns, because however a run ends, StartRun must accept the
    // next one.
    Run.Active = false;
    const int s = Run.Slot;
    if (!FSlots || s < 0 || s >= FAveragedReadList->Count()) return;
    TSpectrumAnalyzer& result = Cross ? static_cast<TSpectrumAnalyzer&>(*FCrossSpectrumList->Items(s))
                                      : *FAveragedSpectrumList->Items(s);
    TAnalysis& input = Cross ? static_cast<TAnalysis&>(*FCrossDemux0List->Items(s)) : *FAveragedDemuxList->Items(s);
    // Notifications come back on before the checks below, so a refused, abandoned or failed run
    // does not leave the slot's analyser silent.
    input.SetSuspendNotifyUpdate(false);
    result.SetSuspendNotifyUpdate(false);
    if (Run.Refused || Run.Abandoned) return;
    // An error raised in a step ended the run; its text is shown here and the partial average is
    // not published.
    if (Worker.TerminatingExceptionClass()) {
        UserPrompts().ShowMessage(Worker.TerminatingException());
        return;
    }
    // No frame was averaged (a selection shorter than one frame): there are no statistics
    // to close, and the analyser keeps what it showed.
    if (result.Stats().Averaged() == 0) return;
    // The statistics are closed first, then displays are notified, and the finish handler comes
    // last, so it sees the final spectrum. An error in any of these is shown rather than passed on
    // to the worker's clean-up.
    ShowErrors([&] {
        if (Cross)
            static_cast<TCrossSpectrumAnalyzer&>(result).UpdateSpectrum();
        else
            result.UpdateSpectrumStats();
        result.UpdateNotify();
        if (FOnFinishExecute) FOnFinishExecute(&result);
    });
}
