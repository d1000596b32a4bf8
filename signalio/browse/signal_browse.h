// Overview files for fast navigation of long signal files. Beside the signal file (or in
// OverviewRepositoryPath) two .dat files hold decimated (maximum, minimum) pairs: the
// first overview one pair per Increment samples of every channel, the second one pair per
// Increment^2 samples. A span is served from the signal itself, the first or the second
// overview, whichever holds about as many values as the chart has pixels (SpanLimit).
//
// The overviews are named after the signal file's name followed by a short hash of its
// full path (files of the same name in other folders have their own) and ".peak" /
// ".peakk". A build writes them under temporary names that still end in ".peak*" and
// renames them into place only when it is complete; a cancelled or failed build deletes
// them. They are reused while they are newer than the signal file and match its channel
// count, complex flag, overview precision and rate. The overview precision is the
// reader's, except for 8-bit WAV data (values -128..127), which is kept as prShortInt.
//
// Only the samples a record holds are decimated: the zero padding of the reader's last
// frame never enters an overview or the channel range.
//
// Threads: with Threaded the build runs on the progress worker (ProgressThread) and
// finishes on the thread of the Qt event loop; otherwise it runs in the caller's thread.
// Spans are read and positioned only after a build has ended (UpdateInProgress false);
// OpenBrowseFile waits for a running build by itself and raises when it does not end.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dsp/pipeline/lists.h"
#include "dsp/progress/progress_dialog.h"
#include "numeric/vector/vec.h"
#include "signalio/reader/signal_read.h"

class TSignalWrite;

class TSignalBrowse : public TAnalysis {
    WAVEMIRE_PUBLISHED(TSignalBrowse)

    explicit TSignalBrowse(TComponent* AOwner);
    ~TSignalBrowse() override;

    // ----- published -----
    int Increment() const { return FIncrement; }
    // Raises "Can not change Increment: SignalBrowse peak file update is in progress!"
    // during a build; values <= 0 become 1.
    void SetIncrement(int Value);
    int SpanLimit() const { return FSpanLimit; }
    void SetSpanLimit(int Value) { FSpanLimit = Value; }
    double SpanTime() const { return FSpanTime; }
    void SetSpanTime(double Value);
    int SpanLength() const { return FSpanLength; }
    void SetSpanLength(int Value);
    double RecordTime() const;
    int RecordNumber() const;
    void SetRecordNumber(int Value);
    const TProgressUpdateEvent& OnProgressUpdate() const { return FOnProgressUpdate; }
    void SetOnProgressUpdate(TProgressUpdateEvent Value) { FOnProgressUpdate = std::move(Value); }
    bool Threaded() const { return FThreaded; }
    void SetThreaded(bool Value) { FThreaded = Value; }
    const std::string& OverviewRepositoryPath() const { return FOverviewRepositoryPath; }
    void SetOverviewRepositoryPath(const std::string& Value) { FOverviewRepositoryPath = Value; }

    // ----- public -----
    bool UpdateInProgress() const { return FUpdateInProgress.load(std::memory_order_acquire); }
    // How far a build has got through the record it decimates, in percent; read on any
    // thread while the build runs (the signal reader itself belongs to the build then).
    double BuildPercent() const { return FBuildPercent.load(std::memory_order_relaxed); }
    const TVec& ChannelMax() const { return *FChannelMax; }
    const TVec& ChannelMin() const { return *FChannelMin; }
    const TSignalRead& SignalFile() const { return *FSignalFile; }
    TSignalRead& SignalFile() { return *FSignalFile; }
    const TSignalRead& PeakFile() const { return *FPeakFile; }
    TSignalRead& PeakFile() { return *FPeakFile; }
    TSignalRead& PeakFile2() const { return *FPeakFile2; }
    double RecordTimePosition() const;
    void SetRecordTimePosition(double Value);
    int RecordPosition() const;
    void SetRecordPosition(int Value);
    const TRixProgressDialog& ProgressThread() const { return *FProgressThread; }
    TRixProgressDialog& ProgressThread() { return *FProgressThread; }
    const TVec& Data() const { return *FData; }
    double Dt() const;
    double SamplingTime() const;
    int ChannelCount() const;
    double SamplingFrequency() const;

    // ----- operations -----
    // Prepares the overviews of a signal file, building them when they are missing,
    // older than the signal file or made for other parameters.
    void OpenBrowseFile(const std::string& AFileName);
    // Builds the overviews unconditionally.
    void CreateBrowseFile(const std::string& AFileName);
    void SpanUpdate();
    void LoadFullRecord();
    bool IsOverview() const { return OverviewLevel() > 0; }
    // 0: the signal, 1: the first overview, 2: the second, for the current SpanLength.
    int OverviewLevel() const;
    void CloseFile();

    // The overview file names of a signal file: "<base>.peak" and "<base>.peakk".
    std::string OverviewFileName(const std::string& SignalFileName, int Level) const;
    // The precision an overview of the reader's open file is stored in.
    static TPrecision OverviewPrecision(const TSignalRead& Reader);

private:
    const TSignalRead& LevelReader() const;
    TSignalRead& LevelReader();
    void ProgressHandler(TObject* Sender, TRixProgressEvent Event);
    void BuildRoutine();
    void BuildRecord(int Record);
    // Decimates the first Frames frames of the reader's block into both writers' blocks.
    void Decimate(int64_t Frames);
    // The first writer's block from the reader's, all channels in one pass, where the
    // block is real and its channels fit the vector lanes; answers whether it did.
    bool DecimateFirstLevel(int64_t Frames);
    void FinishOpen();
    void ComputeChannelRange();
    void DropTemporaryFiles();

    int64_t FRecordPosition = 0;
    int32_t FIncrement = 20;
    std::unique_ptr<TSignalRead> FSignalFile;
    double FSpanTime = 0;
    std::unique_ptr<TSignalRead> FPeakFile, FPeakFile2;
    int32_t FSpanLimit = 40960;
    int32_t FSpanLength = 16384;
    std::unique_ptr<TRixProgressDialog> FProgressThread;
    std::unique_ptr<TSignalWrite> SW, SW2;
    std::unique_ptr<TVec> W1, W2, HighW, LowW;
    std::vector<TSample> FColumn;  // one channel's column, where it is looked at closely
    TProgressUpdateEvent FOnProgressUpdate;
    bool FThreaded = true;
    std::unique_ptr<TVec> FData;
    std::unique_ptr<TVec> FChannelMax, FChannelMin;
    std::atomic<bool> FUpdateInProgress{false};
    std::atomic<double> FBuildPercent{0};
    std::string FOverviewRepositoryPath;

    // The build under way: its final and temporary names and whether it completed.
    std::string FBuildNames[2], FTempNames[2];
    std::atomic<bool> FBuildComplete{false};
    std::string FBuildError;
    bool FDestroying = false;
};

// One overview reader per slot.
class TSignalBrowseList : public TProcessingList<TSignalBrowse, TAnalysisList> {
    WAVEMIRE_PUBLISHED(TSignalBrowseList)

    explicit TSignalBrowseList(TComponent* AOwner) : TProcessingList<TSignalBrowse, TAnalysisList>(AOwner) {}
};

// Registers TSignalBrowse and TSignalBrowseList for component streaming; idempotent.
void BrowseStartup();
