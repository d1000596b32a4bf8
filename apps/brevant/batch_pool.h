// The batch worker pool: runs one job at a time over a pool of file processors of one
// class, each on its own worker, and hands the job's files to idle processors on a 5 Hz
// timer. Batch mode only writes files;
// IDE mode hands every finished result to OnResultFile (the hub loads it into a slot).
//
// Names: a destination never names a source of the job, and names handed out during the
// job count as taken, so two processors started in one tick never share an output.
// A processor whose Process raises, or whose run ends with an error, has its file recorded
// as failed and its partial output deleted; the job goes on with the next file. The job
// ends once every file was handed out and every processor is idle, with "Processing has
// finished." followed by the failed or cancelled files and their messages.
//
// Threads: everything here runs on the GUI thread (the timer posts its ticks there). Freeing
// a running processor waits while the event loop runs, so a tick that arrives meanwhile
// does nothing.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "apps/brevant/file_processing_settings.h"
#include "dsp/progress/progress_dialog.h"
#include "dsp/progress/progress_panel.h"

class TBatchJob;
class TFileProcessor;
class TSignalTimer;
class TSlotList;

// The wizard page of a processor class, or -1 for a class the wizard has no page for.
int WizardPageOfClass(const std::string& ClassName);
// Factor of the envelope job: the smallest power of two, at least 2, not below
// round(1 / Bandwidth), at most 2^20. A bandwidth <= 0 (or NaN) raises EKorvaneException.
int EnvelopeFactor(double Bandwidth);
// Loads a written result into the slots as DestinationSlot says: 0 the slot Tag, 1 the
// first slot without a file ("No more free slots!" when there is none); other values
// change nothing. Answers whether a slot changed.
bool LoadResultIntoSlot(TSlotList& Slots, const TFileProcessingSettings& Settings, int Tag,
                        const std::string& DestinationFile);

struct TBatchFailure {
    std::string FileName;
    std::string Message;
};

class TBatchPool {
public:
    static constexpr int TickMilliseconds = 200;

    explicit TBatchPool(TFileProcessingSettings& Settings);
    // Stops a running job (its processors are freed; no message box).
    ~TBatchPool();
    TBatchPool(const TBatchPool&) = delete;
    TBatchPool& operator=(const TBatchPool&) = delete;

    // Starts a job of processors of ClassName: raises "Background file processing is
    // already running!" while one runs; runs the job's wizard page; starts the timer.
    // Answers false when the wizard was cancelled.
    bool FileProcess(const std::string& ClassName, TProcessMode ProcessMode, TBatchJob& Job);
    // Ends a running job at once: its processors are cancelled and freed, then as at a
    // normal end.
    void Stop();
    bool Running() const { return FRunning; }

    int WorkerThreadCount() const { return FWorkerThreadCount; }
    // Frees every processor; values are clamped to 1 .. 32.
    void SetWorkerThreadCount(int Value);
    int FileProcessingIndex() const { return FFileProcessingIndex; }
    bool OverwriteFiles() const { return FOverwriteFiles; }
    void SetOverwriteFiles(bool Value) { FOverwriteFiles = Value; }
    // The processor at Index of the running job, or null.
    TFileProcessor* Processor(int Index) const;

    // Not owned; shown during a job and the processors' own progress for a single file.
    void SetProgressPanel(TProgressPanel* Value) { FPanel = Value; }
    // Every processor's progress events (Sender: the processor's worker).
    void SetOnFileWorkerProgress(TProgressUpdateEvent Value) { FOnFileWorkerProgress = std::move(Value); }
    // IDE mode: a file written without error (Tag: the file's slot).
    void SetOnResultFile(std::function<void(int Tag, const std::string& FileName)> Value) {
        FOnResultFile = std::move(Value);
    }
    // The failures of the running (or last) job.
    const std::vector<TBatchFailure>& Failures() const { return FFailures; }

    // The destination of Source under the settings (rules in batch_pool.cpp), taking the
    // names of Taken and every source of the job as used.
    std::string DestinationName(const std::string& Source) const;
    // The one destination of the multiplexer and generator jobs.
    std::string SingleDestinationName() const;
    // Sources of the running job (their names are never formed as destinations).
    void SetSources(std::vector<std::string> Sources);

    // One timer tick (public for the timer's handler).
    void Tick();
    // The timer that ticks while a job runs.
    TSignalTimer& Timer() { return *FTimer; }

private:
    void CreateProcessors(const std::string& ClassName);
    void FreeProcessors();
    void Configure(TFileProcessor& Processor, int Tag);
    void ProcessorEvent(TFileProcessor& Processor, TObject* Sender, TRixProgressEvent Event);
    void StartFile(TFileProcessor& Processor, int Index);
    void RecordFailure(const std::string& Source, const std::string& Destination, const std::string& Message);
    void EndJob();
    bool Taken(const std::string& Name) const;

    TFileProcessingSettings& FSettings;
    std::unique_ptr<TSignalTimer> FTimer;
    std::vector<std::unique_ptr<TFileProcessor>> FPool;
    TBatchJob* FJob = nullptr;
    TProgressPanel* FPanel = nullptr;
    TProgressUpdateEvent FOnFileWorkerProgress;
    std::function<void(int, const std::string&)> FOnResultFile;
    std::vector<TBatchFailure> FFailures;
    std::vector<std::string> FSources;     // the job's sources, as canonical names
    std::set<std::string> FHandedOut;      // destinations formed during the job (canonical)
    std::vector<std::string> FDeleteAfter; // outputs of failed or cancelled files
    int FWorkerThreadCount = 4;
    int FFileProcessingIndex = 0;
    int FFileCount = 0;
    bool FOverwriteFiles = false;
    bool FRunning = false;
    bool FInTick = false;
    bool FStopping = false;
};
