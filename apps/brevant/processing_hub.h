// The processing hub of the analyser program: per slot, three chains of components (the
// live chain that analyses one frame at the slot's position for the displays, the
// averaging chain and the cross-spectrum chain that run through a whole selection on
// background workers), one overview builder per slot, the batch worker pool and the
// editor dialogs of the live and cross analysers. Made once by the main window.
//
// Workers: each run keeps the slot it was started for; a start while that worker runs is
// refused. A run that refuses its slot (a file without a second channel for the cross
// spectrum, a slot channel the file does not have) shows its message and ends without a
// result: no spectrum update and no OnFinishExecute. Resizing the chains, StopAll and
// destroying the hub first end and wait for every worker and overview build; a run ended
// so shows no result either (its average is cut short). A run cancelled by Cancel (the
// user's Esc) closes its statistics over the frames it has read and reports them. While
// suspended (the window closes), the hub starts no run and no overview build.
//
// Threads: the loop steps run on the workers; everything else on the GUI thread. During a
// run the analyser's notifications (and its input's) are suspended, so no display reads
// what the worker writes.
#pragma once

#include <QObject>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "apps/brevant/batch_pool.h"
#include "dsp/progress/progress_dialog.h"
#include "dsp/progress/progress_panel.h"

class TCrossSpectrumAnalyzerList;
class TLedrovaAppState;
class TRixDialog;
class TSignalBrowseList;
class TSignalDemuxList;
class TSignalReadList;
class TSlotList;
class TSpectrumAnalyzerList;

class TProcessing : public QObject {
public:
    // State: the application state (not owned): its batch jobs' settings and the folder
    // of the overview files.
    explicit TProcessing(TLedrovaAppState& State, QObject* Parent = nullptr);
    ~TProcessing() override;

    // Sizes every chain to the slot count and gives every overview builder the
    // application state's overview folder; new slots get 2048-sample frames, Hanning,
    // zero padding 2 (and numeric peak interpolation live); existing slots keep theirs.
    // Runs and overview builds go on unless the chains change size (then StopAll runs
    // first); a builder whose folder changes has its build ended first.
    void UpdateConnections(TSlotList& Slots);
    // Ends every averaging and cross-spectrum run and overview build and waits for each;
    // the runs show no result.
    void StopAll();
    // Ends the slot's overview build (waiting for it), then closes the builder's files.
    void CloseOverview(int SlotIndex);
    // Start the averaging or cross-spectrum worker for a slot; false when that worker
    // is already running or the hub is suspended (nothing changes then).
    bool ExecuteAverage(int SlotIndex);
    bool ExecuteCrossSpectrum(int SlotIndex);
    // Lets the slot's overview builder open the slot's file and waits for its build (the
    // wait runs the event loop). Does nothing while the hub is suspended.
    void ExecuteOpenfile(int SlotIndex);
    // Whether ExecuteOpenfile waits; OnWaitEnd runs when its outermost wait has ended.
    bool Waiting() const { return FWaits > 0; }
    void SetOnWaitEnd(std::function<void()> Value) { FOnWaitEnd = std::move(Value); }
    // Cancels both workers and the overview build of the last opened slot, then stops the
    // batch pool.
    void Cancel();
    // Cancel, and until Resume no run or overview build starts (starts answer false or do
    // nothing). The running ones end on their own, showing no result; their owner waits
    // for them.
    void Suspend();
    void Resume() { FSuspended = false; }
    bool AverageRunning() const;
    bool CrossSpectrumRunning() const;

    const std::string& RepositoryPath() const { return FRepositoryPath; }
    // Ends every overview build and closes its builder's files, gives each the application
    // state's overview folder, then stores Value.
    void SetRepositoryPath(const std::string& Value);
    TProgressPanel* ProgressPanel() const { return FProgressPanel; }
    void SetProgressPanel(TProgressPanel* Value);
    void SetOnFinishExecute(TNotifyEvent Value) { FOnFinishExecute = std::move(Value); }
    void SetOnFileWorkerProgress(TProgressUpdateEvent Value) { FPool->SetOnFileWorkerProgress(std::move(Value)); }

    TSignalReadList& SignalReadList() { return *FSignalReadList; }
    TSignalDemuxList& SignalDemuxList() { return *FSignalDemuxList; }
    TSpectrumAnalyzerList& SpectrumAnalyzerList() { return *FSpectrumAnalyzerList; }
    TSignalBrowseList& SignalBrowseList() { return *FSignalBrowseList; }
    TSignalReadList& AveragedReadList() { return *FAveragedReadList; }
    TSignalDemuxList& AveragedDemuxList() { return *FAveragedDemuxList; }
    TSpectrumAnalyzerList& AveragedSpectrumList() { return *FAveragedSpectrumList; }
    TSignalReadList& CrossReadList() { return *FCrossReadList; }
    TSignalDemuxList& CrossDemux0List() { return *FCrossDemux0List; }
    TSignalDemuxList& CrossDemux1List() { return *FCrossDemux1List; }
    TCrossSpectrumAnalyzerList& CrossSpectrumList() { return *FCrossSpectrumList; }
    TRixProgressDialog& ComputeAverageThread() { return *FComputeAverageThread; }
    TRixProgressDialog& CrossSpectrumThread() { return *FCrossSpectrumThread; }
    // The editors of the live and cross analysers: each opens its source's registered
    // editor form.
    TRixDialog& SpectrumAnalyzerDialog() { return *FSpectrumAnalyzerDialog; }
    TRixDialog& CrossSpectrumAnalyzerDialog() { return *FCrossSpectrumAnalyzerDialog; }
    TBatchPool& Pool() { return *FPool; }

private:
    // What one worker run needs: its slot, whether it refused the slot, and its progress
    // as the worker last left it.
    struct TRun {
        int Slot = -1;
        int Channel = 0;  // the slot's channel, taken at the start: the worker never reads the slot
        bool Active = false;  // from the start until its clean-up has run
        bool Refused = false;
        bool Abandoned = false;  // ended by StopAll: the clean-up shows no result
        int64_t MaxFrames = 0;
        std::atomic<int64_t> Frame{0};
    };
    void SetUpWorker(TRixProgressDialog& Worker, TRun& Run, bool Cross);
    // Refused (false) while Run is active; a start that raises leaves Run inactive.
    bool StartRun(TRixProgressDialog& Worker, TRun& Run, int SlotIndex);
    void WorkerEvent(TRixProgressDialog& Worker, TRun& Run, bool Cross, TRixProgressEvent Event);
    // peInit: frames the slot's reader; false refuses the run (its message shown).
    bool PrepareRun(TRun& Run, bool Cross);
    void AverageStep(TRixProgressDialog& Worker, TRun& Run);
    void CrossStep(TRixProgressDialog& Worker, TRun& Run);
    void FinishRun(TRixProgressDialog& Worker, TRun& Run, bool Cross);
    void StopOverviewBuild(int SlotIndex);
    void ShowPanel(bool Visible);

    TLedrovaAppState& FState;
    TSlotList* FSlots = nullptr;
    TProgressPanel* FProgressPanel = nullptr;
    std::string FRepositoryPath;
    TNotifyEvent FOnFinishExecute;
    std::function<void()> FOnWaitEnd;
    int FOpenSlot = -1;
    int FWaits = 0;
    bool FSuspended = false;

    std::unique_ptr<TSignalReadList> FSignalReadList;
    std::unique_ptr<TSignalDemuxList> FSignalDemuxList;
    std::unique_ptr<TSpectrumAnalyzerList> FSpectrumAnalyzerList;
    std::unique_ptr<TSignalBrowseList> FSignalBrowseList;
    std::unique_ptr<TSignalReadList> FAveragedReadList;
    std::unique_ptr<TSignalDemuxList> FAveragedDemuxList;
    std::unique_ptr<TSpectrumAnalyzerList> FAveragedSpectrumList;
    std::unique_ptr<TSignalReadList> FCrossReadList;
    std::unique_ptr<TSignalDemuxList> FCrossDemux0List;
    std::unique_ptr<TSignalDemuxList> FCrossDemux1List;
    std::unique_ptr<TCrossSpectrumAnalyzerList> FCrossSpectrumList;
    std::unique_ptr<TRixDialog> FSpectrumAnalyzerDialog;
    std::unique_ptr<TRixDialog> FCrossSpectrumAnalyzerDialog;
    std::unique_ptr<TRixProgressDialog> FComputeAverageThread;
    std::unique_ptr<TRixProgressDialog> FCrossSpectrumThread;
    std::unique_ptr<TBatchPool> FPool;
    TRun FAverageRun, FCrossRun;
};
