// The file source of the pull pipeline: opens a signal file of any of the eleven
// formats, selects one record and delivers it frame by frame as the signal's block
// (Length values, ChannelCount channels interleaved), with overlapping frames, a
// selection window, looping, and three policies for the last, partial frame.
//
// Positions count frames (per channel) and are 64-bit all the way through reading, so
// records beyond 2^31 frames read like any other. A frame step of 0 (100 % overlap)
// gives frame counts of 0.
//
// The format's knowledge lives in its source (signalio/formats/format_pair.h), which the
// reader makes when it opens a file and hands the signal's parameters as it learns them.
//
// Failures: "File not found: <name>" from OpenFile; any error while opening is raised
// again as "Error when loading file <name without folder>: <message>" (a WAV file that
// cannot be opened: "Error opening audio file!"); errors while a WAV block is read as
// "Error reading audio file: <message>". The file is then closed.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "numeric/matrix/rix.h"
#include "signalio/reader/file_storage.h"

class TACMConverter;
class TFormatSource;

enum TFraming : int32_t { frSingleRecord, frAcrossAllRecords };
enum TLastFrameCheck : int32_t { lfcZeroPadded, lfcLastFullBlock, lfcAdjustLength };

class TSignalRead : public TFileStorage {
    WAVEMIRE_PUBLISHED(TSignalRead)

    explicit TSignalRead(TComponent* AOwner);
    ~TSignalRead() override;

    // ----- published -----
    TLastFrameCheck LastFrameCheck() const { return FLastFrameCheck; }
    void SetLastFrameCheck(TLastFrameCheck Value) { FLastFrameCheck = Value; }
    int64_t SelectionStop() const { return FSelectionStop; }
    void SetSelectionStop(int64_t Value);
    int64_t SelectionStart() const { return FSelectionStart; }
    void SetSelectionStart(int64_t Value);
    bool Loop() const { return FLoop; }
    void SetLoop(bool Value) { FLoop = Value; }
    double ScaleFactor() const { return FScaleFactor; }
    // 0 and NaN become 1.
    void SetScaleFactor(double Value);
    int NumberOfRecords() const { return FNumberOfRecords; }
    int64_t RecordLength() const { return FRecordLength; }
    double RecordTime() const { return FRecordTime; }
    double RecordTimePosition() const { return FRecordTimePosition; }
    void SetRecordTimePosition(double Value);
    int64_t RecordPosition() const { return FRecordPosition; }
    void SetRecordPosition(int64_t Value);
    int RecordNumber() const { return FRecordNumber; }
    void SetRecordNumber(int Value);
    double OverlappingPercent() const { return FOverlappingPercent; }
    void SetOverlappingPercent(double Value);
    int OverlappingSamples() const { return FOverlappingSamples; }
    void SetOverlappingSamples(int Value);
    int64_t MaxFrames() const { return FMaxFrames; }
    TFraming Framing() const { return FFraming; }
    void SetFraming(TFraming Value);
    double FramesPerSecond() const { return FFramesPerSecond; }
    int64_t FrameNumber() const { return FFrameNumber; }
    void SetFrameNumber(int64_t Value);
    TPrecision Precision() const { return FPrecision; }
    // Accepted only while FileFormat is ffRaw, ffPCM or ffTxt.
    void SetPrecision(TPrecision Value);
    const TNotifyEvent& OnRecordPositionChange() const { return FOnRecordPositionChange; }
    void SetOnRecordPositionChange(TNotifyEvent Value) { FOnRecordPositionChange = std::move(Value); }
    const TNotifyEvent& OnProcessAll() const { return FOnProcessAll; }
    void SetOnProcessAll(TNotifyEvent Value) { FOnProcessAll = std::move(Value); }
    bool ForceLength() const { return FForceLength; }
    void SetForceLength(bool Value) { FForceLength = Value; }
    double PostBufferTime() const { return FPostBufferTime; }
    void SetPostBufferTime(double Value);
    int PostBufferSamples() const { return FPostBufferSamples; }
    void SetPostBufferSamples(int Value);

    // ----- operations -----
    virtual void OpenFile();
    void CloseFile() override;
    bool FileIsOpen() const { return FileReady; }
    virtual void AdvanceFrame();
    void NextFrame();
    void PrevFrame();
    void FirstFrame();
    // Moves to the last full block (reading it), then reads the zero block at the record end.
    void LastFrame();
    // Positions left to the end of the record (or of the selection, or of the post
    // buffer); the whole span while the position is negative.
    int64_t SamplesLeft();
    bool IsEndOfFile();
    int64_t FileSize() const { return FFileSize; }
    bool RawFileFormat() const { return IsRawFileFormat(FileFormat()); }
    // Reads the .header side file, when it exists, into the signal's parameters.
    void LoadHeaderFile();
    std::string FormatDescription() const;
    std::string FormatTagDescription() const;
    // The decoder of compressed WAV data.
    const TACMConverter& Acm() const { return *FAcm; }
    TACMConverter& Acm() { return *FAcm; }

    // ----- overrides -----
    void SetSamplingFrequency(double Value) override;
    void SetChannelCount(int Value) override;
    void DetectChannelCount() override;
    std::string EditorFormClassName() const override { return "TFileReadDialogForm"; }

protected:
    TPipeState ComputeStage() override;
    void DataSizeChanged(TObject* Sender) override;

private:
    // The stage's pull: reads the next frame of the file (or the first again when
    // looping) instead of pulling an input; pipeEnd past the end of the file.
    TPipeState PullNextFrame();
    // The stage's update: the standard one, during which size changes make no stale block.
    TPipeState UpdateBlock();
    // What the format's source sees of the reader (signal_read_formats.cpp).
    class TSourceContext;
    // Opens the file through its format's source.
    void OpenByFormat();
    // Loads the parameters of record Number; false when the file has no such record.
    bool SelectRecord(int Number);
    void ReadFrameAt(int64_t Position);

    void UpdateFraming();
    // A new block size after a read: a block that consumers have not taken yet no longer
    // holds what they expect (its size changed, new values are unset). Their fresh marks
    // are taken back and the next pull reads the block again where it stands.
    void MarkBlockStale();
    // Frames in one block: Length div ChannelCount.
    int64_t FrameLength() const;

    std::unique_ptr<TACMConverter> FAcm;
    // The open file's source; kept after a failed opening until the file is closed.
    std::unique_ptr<TFormatSource> FSource;
    // Kept between reads: the bytes of a block being converted to samples.
    std::vector<uint8_t> FReadScratch;
    int64_t FFileSize = 0;
    int FNumberOfRecords = 0;
    int64_t FRecordLength = 0;
    double FRecordTimePosition = 0;
    int FRecordNumber = 0;
    double FRecordTime = 0;
    double FScaleFactor = 1;
    TFraming FFraming = frSingleRecord;
    double FOverlappingPercent = 0;
    int64_t FMaxFrames = 0;
    int FOverlappingSamples = 0;
    int64_t FRecordPosition = -1;
    int64_t FFrameNumber = 0;
    double FFramesPerSecond = 0;
    bool FLoop = false;
    TNotifyEvent FOnRecordPositionChange;
    TLastFrameCheck FLastFrameCheck = lfcZeroPadded;
    int64_t FSelectionStop = -1;
    TNotifyEvent FOnProcessAll;
    bool FForceLength = true;
    int64_t FSelectionStart = 0;
    int FLastUpdatedLength = -1;
    // Positions in the block the last update handed on (0 before the first): after a new
    // block size the next frame still follows that block.
    int64_t FHandedOnFrames = 0;
    // The next pull reads at the current position instead of advancing (MarkBlockStale).
    bool FBlockStale = false;
    // Set while the reader updates: the sizes that the reading and the update's events
    // change are those of the block handed on.
    bool FUpdating = false;
    double FPostBufferTime = 0;
    int FPostBufferSamples = 0;
};
