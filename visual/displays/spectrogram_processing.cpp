/*
 * Computes one slot's spectrogram or trace by pulling frames through four linked lists in which
 * the same index stands for the same slot. Execute records the slot and starts the worker, whose
 * events lead to Initialize, Cycle and CleanUp, while its compute callback runs Step again and
 * again until cancel is set. Initialize has to come first: it sets the frame length, start
 * position and budget copy that the steps rely on. FSlotIndex picks the items in each stage, and
 * FFramesDone carries the progress from Step to Cycle.
 */
#include "visual/displays/spectrogram_processing.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "dsp/analysers/spectrogram.h"
#include "dsp/processing_lists/processing_lists.h"
#include "dsp/progress/progress_dialog.h"
#include "dsp/progress/progress_panel.h"
#include "dsp/spectrum/spectrum_analyzer.h"
#include "dsp/spectrum/spectrum_stats.h"
#include "platform/float_format.h"
#include "platform/user_prompts.h"
#include "signalio/reader/signal_read_list.h"
#include "visual/slots/slot_list.h"

TSpectrogramProcessing::TSpectrogramProcessing() : FOwner(std::make_unique<TComponent>(nullptr)) {
    FReaders = new TSignalReadList(FOwner.get());
    FDemuxes = new TSignalDemuxList(FOwner.get());
    FDemuxes->SetInputs(FReaders);
    FDemuxes->SetContinuous(false);
    FAnalyzers = new TSpectrumAnalyzerList(FOwner.get());
    FAnalyzers->SetInputs(FDemuxes);
    FSpectrograms = new TSpectrogramList(FOwner.get());
    FSpectrograms->SetInputs(FAnalyzers);
    FThread = new TRixProgressDialog(FOwner.get());
    FThread->SetInternalLoop(true);
    // The loop has no count of its own; Step ends it by setting cancel at the end of the file.
    FThread->SetInfiniteLoop(true);
    FThread->SetShowDialog(false);
    // The worker object outlives a run, so the next Execute can start it again; FOwner frees it.
    FThread->SetFreeOnTerminate(false);
    FThread->SetThreadBypass(false);
    FThread->SetThreadName("Spectrogram");
    FThread->SetOnProgressUpdate([this](TObject*, TRixProgressEvent Event) {
        switch (Event) {
            case peInit:
                Initialize();
                break;
            case peCycle:
                Cycle();
                break;
            case peCleanUp:
                CleanUp();
                break;
        }
    });
    FThread->SetOnCompute([this](TObject*) { Step(); });
}

TSpectrogramProcessing::~TSpectrogramProcessing() {
    // Cleared before the stop, so that a CleanUp run by the ending worker cannot call into an
    // owner that is being destroyed.
    OnFinishExecute = nullptr;
    if (Running()) FThread->Stop();
}

bool TSpectrogramProcessing::Running() const { return FThread->LoopThread() != nullptr; }

void TSpectrogramProcessing::UpdateConnections(TSlotList* Slots) {
    // The stop comes before any list changes, because Step and CleanUp index the lists with
    // FSlotIndex.
    if (Running()) FThread->Stop();
    FSlots = Slots;
    FReaders->SetCount(Slots ? Slots->Count() : 0);
    // Only the readers are counted from the slots; matching from the last list brings the rest of
    // the chain in line. Null Slots leaves no readers, and Initialize then rejects any index.
    FSpectrograms->MatchInputs();
}

void TSpectrogramProcessing::Execute(int SlotIndex) {
    // The running chain belongs to its slot until the run ends.
    if (Running()) return;
    FSlotIndex = SlotIndex;
    FThread->Start();
}

void TSpectrogramProcessing::Cancel() { FThread->SetCancel(true); }

void TSpectrogramProcessing::Reset(int SlotIndex) {
    if (SlotIndex < 0 || SlotIndex >= FSpectrograms->Count()) return;
    // A run on another slot goes on undisturbed.
    if (Running() && SlotIndex == FSlotIndex) FThread->Stop();
    FSpectrograms->Items(SlotIndex)->Reset();
}

void TSpectrogramProcessing::Initialize() {
    // Both counts are checked: the readers were counted in UpdateConnections, and the slot list
    // may have changed since.
    if (FSlots == nullptr || FSlotIndex < 0 || FSlotIndex >= FSlots->Count() || FSlotIndex >= FReaders->Count())
        throw EKorvaneException("Spectrogram: no slot " + std::to_string(FSlotIndex));
    if (FProgressPanel) {
        FProgressPanel->SetProgressRange(0, 100);
        FProgressPanel->SetProgressSpan(0);
        FProgressPanel->SetProgressText("Spectrogram 0%");
        FProgressPanel->SetProgressVisible(true);
        FProgressPanel->SetBusyCursor(true);
    }
    try {
        Prepare();
    } catch (...) {
        // No run starts: the panel goes back to rest.
        if (FProgressPanel) {
            FProgressPanel->SetProgressVisible(false);
            FProgressPanel->SetBusyCursor(false);
        }
        throw;
    }
}

void TSpectrogramProcessing::Prepare() {
    FThread->SetUpdateInterval(50);
    TSlotItem& slot = *FSlots->Items(FSlotIndex);
    TSignalRead& reader = *FReaders->Items(FSlotIndex);
    slot.AssignParamsTo(reader);
    // One frame holds every channel of the file.
    const int64_t length = int64_t(slot.SamplesToAnalyzePerFrame()) * reader.GetChannelCount();
    if (length < 0 || length > std::numeric_limits<int32_t>::max())
        throw EKorvaneException("Frame length out of range: " + std::to_string(length));
    reader.SetLength(static_cast<int>(length));
    reader.SetRecordPosition(reader.SelectionStart());
    FFrameCount = reader.MaxFrames();
    // Published before the first step, so Cycle does not show the count of the previous run.
    FFramesDone.store(reader.FrameNumber(), std::memory_order_relaxed);
    TSpectrogram& spectrogram = *FSpectrograms->Items(FSlotIndex);
    // A trace-only run leaves the stored spectra and their settings untouched. A full run starts
    // with one frame per spectrum, which FitToBudget may raise after the first one is stored.
    if (!spectrogram.TraceOnly()) {
        spectrogram.Reset();
        spectrogram.SetNarrowBandL(slot.BandwidthL());
        spectrogram.SetNarrowBandH(slot.BandwidthH());
        spectrogram.SetMaxSpectrumCount(
            static_cast<int>(std::min<int64_t>(reader.MaxFrames(), std::numeric_limits<int32_t>::max())));
        spectrogram.SetFramesPerSpectrum(1);
    }
    // The run's budget is fixed here, on the GUI thread: the worker reads only its copy.
    FRunBudget = FMemoryBudget;
    FFitted = spectrogram.TraceOnly();
    FDemuxes->Items(FSlotIndex)->SetChannel(slot.Channel());
    TSpectrumAnalyzer& analyzer = *FAnalyzers->Items(FSlotIndex);
    // Each frame has to stand on its own; averaging would blend neighbouring frames into a stored
    // spectrum.
    analyzer.Stats().SetAveraging(avNone);
    analyzer.SetRotation(0);
    analyzer.SetLogarithmic(false);
    analyzer.SetLogType(ltAbsolute);
    analyzer.ResetAveraging();
    // No chart redraws from the worker.
    analyzer.SetSuspendNotifyUpdate(true);
}

void TSpectrogramProcessing::Cycle() {
    const int64_t done = FFramesDone.load(std::memory_order_relaxed);
    // 50 of 200 frames give 25, on the 0 to 100 range set in Initialize. A selection without
    // frames gives 0 instead of a division by zero.
    const double share = FFrameCount > 0 ? double(done) / double(FFrameCount) * 100 : 0;
    if (FProgressPanel) {
        FProgressPanel->SetProgressSpan(share);
        FProgressPanel->SetProgressText("Spectrogram " + FormatFloat("0%", share));
    }
}

void TSpectrogramProcessing::CleanUp() {
    // The panel and the cursor come back to rest whatever the finish raises.
    if (FProgressPanel) {
        FProgressPanel->SetProgressVisible(false);
        FProgressPanel->SetBusyCursor(false);
    }
    TSignalRead& reader = *FReaders->Items(FSlotIndex);
    reader.CloseFile();
    TSpectrogram& spectrogram = *FSpectrograms->Items(FSlotIndex);
    // The spectral rate is set here because the run length is settled only during the run: 100
    // frames per second stored in runs of 4 give 25 spectra per second.
    if (spectrogram.TraceOnly()) {
        spectrogram.Trace().SetSpectralSamplingFrequency(reader.FramesPerSecond());
        spectrogram.Trace().EndTrace();
    } else {
        // One stored spectrum spans its run of frames.
        spectrogram.SetSpectralSamplingFrequency(reader.FramesPerSecond() / spectrogram.FramesPerSpectrum());
    }
    // An error that ended the run is told: what was computed up to it is no whole result.
    if (FThread->TerminatingExceptionClass()) UserPrompts().ShowMessage(FThread->TerminatingException());
    // Called last, so the handler finds the file closed and the spectral rate set.
    if (OnFinishExecute) OnFinishExecute(FThread);
}

void TSpectrogramProcessing::Step() {
    TSignalRead& reader = *FReaders->Items(FSlotIndex);
    // Tested before the pull, so nothing is computed past the last frame.
    if (reader.IsEndOfFile()) {
        FThread->SetCancel(true);
        return;
    }
    FSpectrograms->Items(FSlotIndex)->Pull();
    if (!FFitted) FitToBudget();
    reader.NextFrame();
    FFramesDone.store(reader.FrameNumber(), std::memory_order_relaxed);
}

void TSpectrogramProcessing::FitToBudget() {
    TSpectrogram& spectrogram = *FSpectrograms->Items(FSlotIndex);
    // FFitted stays false here, so the next step tries again until a spectrum has been stored.
    if (spectrogram.Count() == 0) return;
    FFitted = true;
    // At least one frame is assumed, since zero would make the run 0 and the division for the
    // count fail.
    const int64_t frames = std::max<int64_t>(FFrameCount, 1);
    const int64_t bytes = TSpectrogram::StoredSpectrumBytes(spectrogram.Spectrum(0)->Length());
    const int64_t fit = std::max<int64_t>(FRunBudget / bytes, 1);
    // The fewest frames per stored spectrum that keep every frame's run within the budget.
    const int64_t run = std::min<int64_t>((frames + fit - 1) / fit, std::numeric_limits<int32_t>::max());
    const int64_t count = (frames + run - 1) / run;
    spectrogram.SetFramesPerSpectrum(static_cast<int>(run));
    spectrogram.SetMaxSpectrumCount(static_cast<int>(std::min<int64_t>(count, std::numeric_limits<int32_t>::max())));
}
