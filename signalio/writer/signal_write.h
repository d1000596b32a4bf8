// The file sink of the pull pipeline: connected to an input signal, it appends every
// block that arrives to a file of any of the eleven formats and finishes the file when
// the input ends. It also writes whole records on request, appends records to existing
// files and writes a signal held in memory in one call.
//
// Without an input the writer writes its own block (Data, ChannelCount,
// SamplingFrequency): that is how SaveSignalFile and the overview builder use it.
//
// What a format writes lives in its sink (signalio/formats/format_pair.h), which the
// writer makes for its format and hands the block, the settings and the stream.
//
// WAV files have a fixed layout (signalio/formats/wave_format.h), with "ICRD" holding the
// date and "ISFT" the AuthorInfo of closing. A block that would take the RIFF size past
// 0xFFFFFFFF is refused before any of it is written: the file is closed valid and the
// error names the limit. Any failure of finishing a WAV file raises "Error closing wav
// file!". A record
// of .dat, .bin or .dbn cannot pass 2147483647 values (its count field is 32-bit): such
// a block is refused likewise, with the record completed up to it.
//
// .wav and .sfs files hold one record: AppendFile on them raises and leaves the file
// untouched. .sgl records are appended after the records the file already holds.
//
// Failures are EKorvaneException with the messages named in the methods below; an
// error leaves the file as far as it was written, and CloseFile may still be called.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dsp/pipeline/lists.h"
#include "signalio/formats/wave_format.h"
#include "signalio/reader/file_storage.h"

class TFormatSink;

class TSignalWrite : public TFileStorage {
    WAVEMIRE_PUBLISHED(TSignalWrite)

    explicit TSignalWrite(TComponent* AOwner);
    ~TSignalWrite() override;

    // ----- published -----
    const std::string& ReFormat() const { return FReFormat; }
    void SetReFormat(const std::string& Value) { FReFormat = Value; }
    const std::string& ImFormat() const { return FImFormat; }
    void SetImFormat(const std::string& Value) { FImFormat = Value; }
    const std::string& AuthorInfo() const { return FAuthorInfo; }
    // An empty text stores "Unknown".
    void SetAuthorInfo(const std::string& Value);
    bool AppendFile() const { return FAppendFile; }
    void SetAppendFile(bool Value) { FAppendFile = Value; }
    TRounding Rounding() const { return FRounding; }
    void SetRounding(TRounding Value) { FRounding = Value; }
    int RecordNumber() const { return FRecordNumber; }
    // Only for .dat, .bin and .dbn (from a stream, for any format): with a stream open,
    // moves it to the start of record Value (or the end of the data when the file holds
    // fewer, or Value is negative), stepping over the records with the reader's checks
    // (a damaged record raises).
    void SetRecordNumber(int Value);
    TPrecision Precision() const { return FPrecision; }
    void SetPrecision(TPrecision Value);
    // TotalRecordLength div ChannelCount, and that over SamplingFrequency.
    int64_t RecordLength() const;
    double RecordTime() const;
    // Values written to the current record (all channels).
    int64_t TotalRecordLength() const { return FTotalRecordLength; }

    // ----- operations -----
    // Closes a previous file and opens FileName for writing. Raises "FileName is not
    // defined!"; for WAV the precision and rate checks and "Error occured while saving
    // audio file. Possibly unable to overwrite!".
    void SaveFile();
    // Completes an open record, then writes the header of a new one without samples.
    void InitRecord();
    // The source block as a whole record (header and samples).
    void SaveRecord();
    // Appends the source block to the current record, opening the file and starting a
    // record when needed.
    void SaveBlock();
    // Completes the current record's header with the totals.
    void CloseRecord();
    void CloseFile() override;
    // SaveFile, SaveRecord and CloseFile with AppendFile on for the time.
    void AppendRecord();
    void SaveDataToFile(const std::string& AFileName);
    int64_t BytesWritten() const;
    bool FileIsOpen() const { return FileReady; }

protected:
    TPipeState ComputeStage() override;
    // The stream a file is written to; Create false opens an existing file for reading
    // and writing. A created file is written behind the caller (write_behind_stream.h),
    // over an existing one in place (rewrite_stream.h). Tests replace it with a stream
    // that keeps no data.
    virtual std::unique_ptr<TStream> OpenStream(const std::string& Name, bool Create);
    // Encodes Count values at Src into Dst as the file stores them (Precision, Rounding;
    // with WaveBytes 128 added, Scratch holding the sums). A test writer whose stream
    // discards the sample data may skip the work.
    virtual void EncodeValues(const TSample* Src, int64_t Count, TPrecision Precision, bool WaveBytes, uint8_t* Dst,
                              std::vector<TSample>& Scratch);
    // Where the streams OpenStream makes leave a failure of their last writes as they go;
    // CloseFile raises it, in the format's words.
    const std::shared_ptr<std::string>& StreamFailure() const { return FCloseFailure; }

private:
    // The stage's pull: the file is closed once the input has ended.
    TPipeState PullAndCloseAtEnd();
    // What the format's sink sees of the writer (signal_write.cpp).
    class TSinkContext;
    // The block written: the input's, or the writer's own without an input.
    const TSignal& Source() const;
    void CheckSourceLength() const;
    // The sink of the current format; the one that opened a file stays until it is closed.
    TFormatSink& Sink();
    // Refuses a block the format cannot take, doing what the sink asks first;
    // RecordValues: the values of the current record before the block.
    void CheckBlock(int64_t RecordValues);
    void WriteRecord();
    void WriteBlock();
    // The source's values in Precision, with Rounding (8-bit WAV with 128 added).
    void WriteValues(TStream& Stream, TPrecision Precision, bool WaveBytes);

    bool RecordInitialized = false;
    bool DoInitRecord = false;
    int64_t FTotalRecordLength = 0;
    bool FAppendFile = false;
    TRounding FRounding = rnTrunc;
    int32_t FRecordNumber = 0;
    std::string FAuthorInfo = "Unknown";
    std::string FReFormat;
    std::string FImFormat;

    std::unique_ptr<TFormatSink> FSink;
    TFileFormat FSinkFormat = ffDat;
    std::vector<uint8_t> FBuffer;
    // Where the file streams leave a failure of their last writes or of cutting an old
    // tail when they go; CloseFile raises it.
    std::shared_ptr<std::string> FCloseFailure = std::make_shared<std::string>();
};

// One writer per slot or channel; Inputs connects item i to item i of a source list.
class TSignalWriteList : public TFileStorageList<TSignalWrite> {
    WAVEMIRE_PUBLISHED(TSignalWriteList)

    explicit TSignalWriteList(TComponent* AOwner) : TFileStorageList<TSignalWrite>(AOwner) {}
    void SaveFiles() { CloseFiles(); }
};

// Writes equal-length vectors as one interleaved file of Vectors.size() channels, the
// format following FileName's extension. Nothing happens for no vectors. Raises
// "SaveSignalFile: all channels must be of equal length!".
void SaveSignalFile(const std::vector<const TVec*>& Vectors, const std::string& FileName, TPrecision Precision,
                    TSample SamplingFrequency);

// Registers TSignalWrite and TSignalWriteList for component streaming; idempotent.
void WriterStartup();
