// The spectrogram of one slot computed from its file, frame by frame, on a worker thread:
// a chain of per-slot lists (reader, demultiplexer, spectrum analyser, spectrogram) and a
// progress worker that pulls one frame per step and shows the share of frames done on the
// owner's progress panel.
//
// The owner connects it to the slots, lets the user edit the slot's analyser (window and
// side-lobe attenuation) and starts it; OnFinishExecute fires on the GUI thread when the
// file's end or a cancel ended the run, and the owner then draws SpectrogramList.
//
// The stored spectra of a run stay within MemoryBudget: when every frame of the selection
// would not fit, each stored spectrum becomes the maximum over a run of frames (the
// spectrogram's FramesPerSpectrum) and the spectral time step spans the run. Traces keep
// every frame.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/component.h"

class TProgressPanel;
class TRixProgressDialog;
class TSignalDemuxList;
class TSignalReadList;
class TSlotList;
class TSpectrogramList;
class TSpectrumAnalyzerList;

class TSpectrogramProcessing {
public:
    TSpectrogramProcessing();
    // Cancels a run and waits for it first.
    ~TSpectrogramProcessing();

    TSignalReadList& SignalReadList() const { return *FReaders; }
    TSignalDemuxList& SignalDemuxList() const { return *FDemuxes; }
    TSpectrumAnalyzerList& SpectrumAnalyzerList() const { return *FAnalyzers; }
    TSpectrogramList& SpectrogramList() const { return *FSpectrograms; }
    TRixProgressDialog& ComputeSpectrogramThread() const { return *FThread; }

    // Not owned; may be null.
    TProgressPanel* ProgressPanel() const { return FProgressPanel; }
    void SetProgressPanel(TProgressPanel* Value) { FProgressPanel = Value; }
    std::function<void(TObject* Sender)> OnFinishExecute;

    // Bytes the stored spectra of one run may take (512 MiB unless set); values below one
    // stored spectrum leave one spectrum for the whole selection. Read when a run starts.
    int64_t MemoryBudget() const { return FMemoryBudget; }
    void SetMemoryBudget(int64_t Value) { FMemoryBudget = Value; }
    static constexpr int64_t DefaultMemoryBudget = int64_t(512) << 20;

    // One component per slot along the whole chain. A run in progress is cancelled and
    // waited for first: its components may go.
    void UpdateConnections(TSlotList* Slots);
    // Starts the worker on the slot. While a run is in progress nothing happens: the
    // running slot keeps its worker.
    void Execute(int SlotIndex);
    // The run ends at its next step.
    void Cancel();
    // Empties the slot's spectrogram (nothing for an index outside the list); a run on
    // that slot is cancelled and waited for first.
    void Reset(int SlotIndex);
    bool Running() const;
    int SlotIndex() const { return FSlotIndex; }

private:
    void Initialize();
    void Prepare();
    void Cycle();
    void CleanUp();
    void Step();
    // Sets the run length of the slot's spectrogram once its first spectrum shows how many
    // lines one takes.
    void FitToBudget();

    std::unique_ptr<TComponent> FOwner;  // owns the lists and the worker
    TSignalReadList* FReaders;
    TSignalDemuxList* FDemuxes;
    TSpectrumAnalyzerList* FAnalyzers;
    TSpectrogramList* FSpectrograms;
    TRixProgressDialog* FThread;
    TProgressPanel* FProgressPanel = nullptr;
    TSlotList* FSlots = nullptr;
    int FSlotIndex = 0;
    int64_t FMemoryBudget = DefaultMemoryBudget;
    int64_t FRunBudget = DefaultMemoryBudget;  // the budget as it stood when the run started
    bool FFitted = false;
    // The progress the panel shows: the selection's frames, counted when the run starts, and
    // the frames done, which the worker publishes after each step (the reader's own counters
    // change on the worker thread while the GUI thread reads these).
    int64_t FFrameCount = 0;
    std::atomic<int64_t> FFramesDone{0};
};
