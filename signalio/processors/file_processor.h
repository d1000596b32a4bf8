// The file processor: runs one file-to-file job on its own worker thread. A source reader
// delivers the file block by block, an optional expression rewrites every block ("x" is
// the block, all channels interleaved, after ScaleFactor), the job's components process
// it and a writer appends it to the destination.
//
//     TFileConvert job;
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

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dsp/progress/progress_dialog.h"
#include "dsp/spectrum/spectrum_types.h"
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
    const TProgressUpdateEvent& OnProgress() const { return FOnProgress; }
    void SetOnProgress(TProgressUpdateEvent Value) { FOnProgress = std::move(Value); }

    // ----- run -----
    // Sets the job up and starts the worker; returns at once. Raises "Thread is still
    // running!", "Destination filename must be specified!", "File extension must be
    // specified: <name> !", "The start of the selection is beyond the end of the file!",
    // "The selection holds no samples: <source> !" (a stop at or before the start, a
    // start at the end), the reader's opening errors, a refusal of a destination that is
    // the source itself (nothing is written then) and of a Channel the source does not have.
    virtual void Process(const std::string& SourceFileName, const std::string& DestinationFileName);
    // Asks the worker to stop after its current block.
    void Cancel();
    // No run is active.
    bool Finished() const { return !FRunning; }
    // Source frame number over its frame count, in percent.
    virtual double ProgressStatus() const;
    const std::string& SourceFile() const { return SrcFile; }
    const std::string& DestinationFile() const { return DstFile; }
    // The message that ended the last run; empty after a normal end.
    const std::string& TerminatingException() const { return FTerminatingException; }
    // Values read per block (all channels) for a job changing the rate by Factor.
    virtual int BlockLength(double Factor) const;

    TSignalRead& SourceReader() const;
    TSignalWrite& DestinationWriter() const;
    TRixProgressDialog& Worker() const { return *Thread; }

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
    TSignal& ChannelSource() const;
    // Refuses a destination that is the same file as Source (same device and inode).
    static void CheckNotSameFile(const std::string& Source, const std::string& Destination);
    // Splits DestinationFileName into folder, name and extension; raises the messages
    // of Process (ExtensionMessage is the text before the name).
    void SetDestination(const std::string& DestinationFileName, const std::string& ExtensionMessage,
                        bool CreateFolder);
    void StartRun();
    // The source reader's after-update event: rewrites the block with the expression.
    void ApplyExpression(TObject* Sender);
    void EvaluateExpression(TSignal& Block);
    void DoBeforeSignalWrite(TObject* Sender);
    // After every source block (and its expression); base: nothing.
    virtual void SourceBlockRead(const TSignal& Block) { (void)Block; }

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
    TProgressUpdateEvent FOnProgress;
};

// Jobs that copy the source to the destination: the format, precision, ScaleFactor,
// Expression, selection and Channel make the difference.
class TFileConvert : public TFileProcessor {
    WAVEMIRE_PUBLISHED(TFileConvert)
protected:
    void Connect() override;
};
class TFileScale : public TFileConvert {
    WAVEMIRE_PUBLISHED(TFileScale)
};
class TFileFunction : public TFileConvert {
    WAVEMIRE_PUBLISHED(TFileFunction)
};
// Copies SelectionStart .. SelectionStop. Process raises "SelectionStop - SelectionStart
// < 1" and "SelectionStop > SRead.RecordLength" (SelectionStop -1: to the end).
class TFileSignalCut : public TFileConvert {
    WAVEMIRE_PUBLISHED(TFileSignalCut)
protected:
    void Connect() override;
};

// Mirrors every channel's spectrum about a quarter of the sampling frequency: complex
// blocks are conjugated, real ones multiplied by (-1)^n, n counted from the start of the
// run so that a block of odd length is flipped as well.
class TFileBandFlipper : public TFileProcessor {
    WAVEMIRE_PUBLISHED(TFileBandFlipper)
protected:
    void Connect() override;
    std::unique_ptr<TSignal> Flip;
};

// Integrates or differentiates every channel once or twice (Integration; inNone copies),
// the states carried across blocks so the result equals one pass over the whole file.
class TFileIntDiff : public TFileProcessor {
    WAVEMIRE_PUBLISHED(TFileIntDiff)
    TIntegration Integration() const { return FIntegration; }
    void SetIntegration(TIntegration Value) { FIntegration = Value; }

protected:
    void Connect() override;
    std::unique_ptr<TSignal> Stage;

private:
    TIntegration FIntegration = inNone;
};

// Joining several sources is not defined yet: Process refuses every run with
// "TFileConcatenate: joining files is not supported!" before anything is opened.
class TFileConcatenate : public TFileProcessor {
    WAVEMIRE_PUBLISHED(TFileConcatenate)
    void Process(const std::string& SourceFileName, const std::string& DestinationFileName) override;
};

// Per-channel statistics of the source (of the selection, of Channel), in one pass; the
// destination name is required but nothing is written. Valid once Finished. Blocks are
// summed in double and combined by their means and squared deviations, so a large
// offset does not cancel the spread; the counts are the samples actually summed. The
// sums are kept in units of a power of two that follows the largest magnitude seen, so
// values near the ends of the double range neither overflow nor vanish when squared.
// A channel holding NaN reports NaN throughout; one holding INF reports it as numpy
// does (Mean ±INF or NaN, RMS INF, StdDev NaN). A single sample has StdDev 0.
class TFileStats : public TFileProcessor {
    WAVEMIRE_PUBLISHED(TFileStats)
    const std::vector<double>& Max() const { return FMax; }
    const std::vector<double>& Min() const { return FMin; }
    const std::vector<double>& Mean() const { return FMean; }
    const std::vector<double>& RMS() const { return FRMS; }
    const std::vector<double>& StdDev() const { return FStdDev; }
    // Samples summed per channel in the last run.
    int64_t SampleCount() const { return FCount; }

protected:
    void Connect() override;
    void Step() override;
    void Finish() override;
    void SourceBlockRead(const TSignal& Block) override;

    std::vector<double> FMax, FMin, FMean, FRMS, FStdDev;
    int64_t FCount = 0;
    int FChannelCount = 0;

private:
    // Running sums of the finite samples of one channel, in units of 2^Exponent.
    struct TChannelSums {
        int Exponent = -1000;
        int64_t Count = 0;
        double Mean = 0, Squares = 0, Deviations = 0;
        bool Seen = false, NaN = false, PlusInf = false, MinusInf = false;
    };
    std::vector<TChannelSums> FSums;
};

// Measures the source in a first pass, then writes it again with every channel's mean
// mapped to NormalizedMean and the largest deviation of all channels to the top of the
// destination precision. All channels constant: scale 1. Integer codes saturate. A
// source holding NaN or INF is refused after the first pass (nothing is written).
class TFileNormalize : public TFileStats {
    WAVEMIRE_PUBLISHED(TFileNormalize)
    void Process(const std::string& SourceFileName, const std::string& DestinationFileName) override;
    bool ScaleToDynamicRange() const { return FScaleToDynamicRange; }
    void SetScaleToDynamicRange(bool Value) { FScaleToDynamicRange = Value; }
    double NormalizedScale() const { return FNormalizedScale; }
    double NormalizedMean() const { return FNormalizedMean; }
    int Stage() const { return FStage; }

protected:
    void Connect() override;
    void Step() override;
    void Finish() override;
    void SourceBlockRead(const TSignal& Block) override;

private:
    void Normalization();
    double FNormalizedScale = 1, FNormalizedMean = 0;
    // The scale in extended precision, for the samples whose product leaves the double
    // range (a tiny or a huge spread).
    long double FWideScale = 1;
    int FStage = 0;
    bool FScaleToDynamicRange = false;
};

// Creating a job from its class name (the batch keeps class names).
using TFileProcessorFactory = std::function<std::unique_ptr<TFileProcessor>()>;
void RegisterFileProcessor(const std::string& ClassName, TFileProcessorFactory Create);
// Raises EKorvaneException "Unknown file processor: <name>" for a name not registered.
std::unique_ptr<TFileProcessor> CreateFileProcessor(const std::string& ClassName);
// Registers the jobs of this folder; idempotent.
void ProcessorsStartup();
