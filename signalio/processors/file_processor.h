// The file processor: the base of the file-to-file jobs, each run on its own worker
// thread. A source reader delivers the file block by block, an optional expression
// rewrites every block ("x" is the block, all channels interleaved, after ScaleFactor),
// the job's components process it and a writer appends it to the destination. The jobs
// have file pairs of their own in this folder; processors_startup.h makes them by name.
//
//     TFileConvert job;                               // file_copy_jobs.h
//     job.SetSourcePrecision(false);
//     job.SetPrecision(prSmallInt);
//     job.Process("in.wav", "out/in16.wav");          // returns at once
//     ... poll job.Finished() while the Qt event loop runs ...
//     if (!job.TerminatingException().empty()) ...    // the run's error, if any
//
// Process checks everything it can before the worker starts and raises
// EKorvaneException with the messages named below; errors on the worker end the run and
// are kept in TerminatingException. The clean-up (closing the files, Finish, OnProgress)
// runs on the thread that owns the Qt event loop. Several processors may run at once:
// each has its own pipeline, worker and pool. The object is reused for the next file
// once Finished answers true.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "dsp/progress/progress_dialog.h"
#include "dsp/progress/progress_panel.h"
#include "numeric/core/types.h"
#include "platform/persistent.h"

class TRixExpression;
class TSignal;
class TSignalRead;
class TSignalReadList;
class TSignalWrite;
class TSignalWriteList;
class TVec;

class TFileProcessor : public TPersistent {
    WAVEMIRE_PUBLISHED(TFileProcessor)

    TFileProcessor();
    ~TFileProcessor() override;
    TFileProcessor(const TFileProcessor&) = delete;
    TFileProcessor& operator=(const TFileProcessor&) = delete;

    // ----- settings -----
    bool DestinationFSCustom() const { return FDestinationFSCustom; }
    void SetDestinationFSCustom(bool Value) { FDestinationFSCustom = Value; }
    double DestinationFS() const { return FDestinationFS; }
    void SetDestinationFS(double Value) { FDestinationFS = Value; }
    const std::string& TextReFormat() const { return FTextReFormat; }
    void SetTextReFormat(const std::string& Value) { FTextReFormat = Value; }
    const std::string& TextImFormat() const { return FTextImFormat; }
    void SetTextImFormat(const std::string& Value) { FTextImFormat = Value; }
    // Raw-file parameters kept for the caller; the processor does not use them.
    double HeaderSamplingFrequency() const { return FHeaderSamplingFrequency; }
    void SetHeaderSamplingFrequency(double Value) { FHeaderSamplingFrequency = Value; }
    int HeaderChannelCount() const { return FHeaderChannelCount; }
    void SetHeaderChannelCount(int Value) { FHeaderChannelCount = Value; }
    TPrecision HeaderPrecision() const { return FHeaderPrecision; }
    void SetHeaderPrecision(TPrecision Value) { FHeaderPrecision = Value; }
    bool HeaderComplex() const { return FHeaderComplex; }
    void SetHeaderComplex(bool Value) { FHeaderComplex = Value; }
    int64_t SelectionStart() const { return FSelectionStart; }
    void SetSelectionStart(int64_t Value) { FSelectionStart = Value; }
    int64_t SelectionStop() const { return FSelectionStop; }
    void SetSelectionStop(int64_t Value) { FSelectionStop = Value; }
    bool SourcePrecision() const { return FSourcePrecision; }
    void SetSourcePrecision(bool Value) { FSourcePrecision = Value; }
    TPrecision Precision() const { return FPrecision; }
    void SetPrecision(TPrecision Value) { FPrecision = Value; }
    const std::string& Expression() const { return FExpression; }
    void SetExpression(const std::string& Value) { FExpression = Value; }
    double ScaleFactor() const { return FScaleFactor; }
    void SetScaleFactor(double Value) { FScaleFactor = Value; }
    int Tag() const { return FTag; }
    void SetTag(int Value) { FTag = Value; }
    // -1: every channel; otherwise the one channel written (checked against the source
    // in Process).
    int Channel() const { return FChannel; }
    void SetChannel(int Value) { FChannel = Value; }
    // Where a single job shows its progress (not owned; null: nowhere). From the start of a
    // run to its clean-up the panel shows "Progress n%" over a bar from 0 to 100 and the
    // busy cursor; it must outlive the run. A panel set during a run serves the next one.
    TProgressPanel* ProgressPanel() const { return FProgressPanel; }
    void SetProgressPanel(TProgressPanel* Value) { FProgressPanel = Value; }
    const TProgressUpdateEvent& OnProgress() const { return FOnProgress; }
    void SetOnProgress(TProgressUpdateEvent Value) { FOnProgress = std::move(Value); }

    // ----- run -----
    // Sets the job up and starts the worker; returns at once. The destination's folder is
    // made when missing (one that cannot be made ends the run with the destination's
    // creation error). Raises "Thread is still running!", "Destination filename must be
    // specified!", "File extension must be specified: <name> !", "The start of the
    // selection is beyond the end of the file!",
    // "The selection holds no samples: <source> !" (a stop at or before the start, a
    // start at the end), the reader's opening errors, a refusal of a destination that is
    // the source itself (nothing is written then) and of a Channel the source does not have.
    virtual void Process(const std::string& SourceFileName, const std::string& DestinationFileName);
    // Asks the worker to stop after its current block.
    void Cancel();
    // No run is active.
    bool Finished() const { return !FRunning; }
    // Source frame number over its frame count, in percent (makes the source reader when
    // there is none yet, as SourceReader does). The progress panel shows it as the worker
    // took it after its last step; while a run is on, only the worker may call it.
    virtual double ProgressStatus();
    const std::string& SourceFile() const { return SrcFile; }
    const std::string& DestinationFile() const { return DstFile; }
    // The message that ended the last run; empty after a normal end.
    const std::string& TerminatingException() const { return FTerminatingException; }
    // Values read per block (all channels) for a job changing the rate by Factor.
    virtual int BlockLength(double Factor);

    // The first reader and writer of the lists, made when there is none yet.
    TSignalRead& SourceReader();
    TSignalWrite& DestinationWriter();
    const TRixProgressDialog& Worker() const { return *Thread; }
    TRixProgressDialog& Worker() { return *Thread; }

protected:
    // End of a run, on the clean-up thread (base: nothing).
    virtual void Finish() {}
    // One cycle of the worker: pulls the destination and cancels the run at the end.
    virtual void Step();
    // The worker's loop: Step until cancelled, then ReleaseWorkerObjects.
    void RunSteps();
    void ReleaseWorkerObjects() noexcept;
    virtual void ProgressUpdate(TObject* Sender, TRixProgressEvent Event);
    // Wires the job's components between the source and the writer (base: nothing).
    virtual void Connect() {}
    virtual double RateFactor() const { return 1.0; }
    // Policy for the source's last, partial frame.
    virtual int LastFrameCheck() const;

    // The writer's input: the source itself, or its demultiplexer with Channel >= 0.
    TSignal& ChannelSource();
    // Refuses a destination that is the same file as Source (same device and inode).
    static void CheckNotSameFile(const std::string& Source, const std::string& Destination);
    // Splits DestinationFileName into folder, name and extension; raises the messages
    // of Process (ExtensionMessage is the text before the name). With CreateFolder the
    // folder is made with its missing parents; a folder that cannot be made is left to
    // fail the destination's creation on the worker.
    void SetDestination(const std::string& DestinationFileName, const std::string& ExtensionMessage,
                        bool CreateFolder);
    void StartRun();
    // The source reader's after-update event: rewrites the block with the expression.
    void ApplyExpression(TObject* Sender);
    void EvaluateExpression(TSignal& Block);
    void DoBeforeSignalWrite(TObject* Sender);
    // After every source block (and its expression); base: nothing.
    virtual void SourceBlockRead(TSignal& Block) { (void)Block; }

    std::unique_ptr<TSignalReadList> SignalReadList;
    std::unique_ptr<TSignalWriteList> SignalWriteList;
    std::unique_ptr<TRixProgressDialog> Thread;
    std::unique_ptr<TRixExpression> Expr;
    std::unique_ptr<TSignal> ChannelPick;
    TVec* BoundX = nullptr;
    bool ExprReady = false;
    TNotifyEvent EventBackup;
    std::string dstFilePath, dstFileExt, dstFileName, DstFile, SrcFile;

private:
    // Runs one step of the clean-up; what it raises becomes the run's message unless the
    // run already has one.
    void CleanUpStep(const std::function<void()>& Step);

    bool FRunning = false;
    std::string FTerminatingException;
    double FScaleFactor = 1.0;
    std::string FExpression;
    TPrecision FPrecision = prDouble;
    bool FSourcePrecision = true;
    int64_t FSelectionStop = -1, FSelectionStart = 0;
    int FHeaderChannelCount = 1;
    TPrecision FHeaderPrecision = prDouble;
    double FHeaderSamplingFrequency = 1;
    bool FHeaderComplex = false;
    std::string FTextReFormat, FTextImFormat;
    int FTag = 0;
    int FChannel = -1;
    double FDestinationFS = 0;
    bool FDestinationFSCustom = false;
    TProgressPanel* FProgressPanel = nullptr;
    TProgressPanel* FShownPanel = nullptr;  // the panel of the current run
    std::atomic<double> FShownProgress{0};   // ProgressStatus as the worker last took it
    TProgressUpdateEvent FOnProgress;
};
