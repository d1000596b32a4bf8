// One signal file format as the reader and the writer see it. Opening a file for reading
// makes a source, which selects records and fills blocks; writing one makes a sink, which
// writes the file's header, records and blocks and finishes it. A format's source and
// sink live beside the code that reads and writes its header and layout (wave_format,
// record_files, text_files, raw_files); FormatPair (file_formats.h) finds them.
//
// The reader and the writer hand a source or sink what it needs through a context: the
// file, the settings, and (reading) the signal parameters the source sets as it learns them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "numeric/core/types.h"

class TACMConverter;
class TSignal;
class TStream;
class TVec;

// ---------------------------------------------------------------------------------
// Reading

// What the reader hands a source.
class TFormatReadContext {
public:
    virtual const std::string& FileName() const = 0;
    // The reader's decoder of compressed WAV data (it outlives every source).
    virtual TACMConverter& Acm() = 0;
    // The parameters of the signal the reader delivers: those set before the file is
    // opened (from the .header side file) and those the source sets.
    virtual double SamplingFrequency() const = 0;
    virtual int ChannelCount() const = 0;
    virtual bool Complex() const = 0;
    virtual TPrecision Precision() const = 0;
    // Frames of the selected record.
    virtual int64_t RecordLength() const = 0;
    // Compressed WAV: whether the converter's buffers are sized for the block, which must
    // then be whole frames (wave_decoding.h).
    virtual bool ForceLength() const = 0;
    virtual void SetPrecision(TPrecision Value) = 0;
    virtual void SetChannelCount(int Value) = 0;
    virtual void SetComplex(bool Value) = 0;
    virtual void SetSamplingFrequency(double Value) = 0;
    virtual void SetFileSize(int64_t Value) = 0;
    virtual void SetNumberOfRecords(int Value) = 0;
    virtual void SetRecordLength(int64_t Frames) = 0;
    virtual void SetRecordTime(double Seconds) = 0;
    // The reader's kept buffer for converting samples as they are read, so that block
    // after block allocates nothing.
    virtual std::vector<uint8_t>& ReadScratch() = 0;

protected:
    ~TFormatReadContext() = default;
};

// A file being read.
class TFormatSource {
public:
    virtual ~TFormatSource();
    // Opens the file and sets the parameters that hold for all its records. After a
    // failure the source is dropped (with what it opened) when the reader closes the file.
    virtual void Open(TFormatReadContext& Reader) = 0;
    // Selects record Number (the reader's clamped number: -1 when the file holds none)
    // and sets its parameters; false when there is no such record.
    virtual bool SelectRecord(TFormatReadContext& Reader, int Number);
    // Block := the values from frame Position of the selected record on (all channels
    // interleaved), zeros past the record's end.
    virtual void ReadBlock(TFormatReadContext& Reader, int64_t Position, TVec& Block) = 0;
    // Whether an error while reading a block closes the file.
    virtual bool ClosesOnReadError() const { return false; }
    // Whether the rate stays as the file states it; otherwise the reader takes it again
    // from the record's length and time after every block.
    virtual bool KeepsRate() const { return false; }
    // The texts shown for the open file, where the format has its own.
    virtual std::optional<std::string> Description() const { return std::nullopt; }
    virtual std::optional<std::string> TagDescription() const { return std::nullopt; }
};

// Reads up to Count values of Precision from Stream into the start of Block and zeroes
// the rest of the block; converted values pass through Scratch.
void ReadValuesInto(TStream& Stream, TVec& Block, int64_t Count, TPrecision Precision,
                    std::vector<uint8_t>& Scratch);
// Block := the frames from Position (kept within the record) of a record whose values
// start at DataOffset, FrameBytes a frame, in the reader's precision; zeros past the
// record's end.
void ReadStreamFrames(TStream& Stream, int64_t DataOffset, int FrameBytes, TFormatReadContext& Reader,
                      int64_t Position, TVec& Block);
// The file opened for reading, others may read it too.
std::unique_ptr<TStream> OpenReadStream(const std::string& FileName);

// ---------------------------------------------------------------------------------
// Writing

// What the writer hands a sink.
class TFormatWriteContext {
public:
    virtual const std::string& FileName() const = 0;
    virtual TPrecision Precision() const = 0;
    virtual bool AppendFile() const = 0;
    virtual const std::string& ReFormat() const = 0;
    virtual const std::string& ImFormat() const = 0;
    virtual const std::string& AuthorInfo() const = 0;
    // The writer's own rate and channel count: those of a file it opens.
    virtual double SamplingFrequency() const = 0;
    virtual int ChannelCount() const = 0;
    // The signal whose block is written.
    virtual const TSignal& Source() const = 0;
    // Values written to the current record before the block.
    virtual int64_t RecordValues() const = 0;
    // The stream of the file; Create false opens an existing file for reading and writing.
    virtual std::unique_ptr<TStream> OpenStream(bool Create) = 0;
    // The source block's values in Precision, encoded as the writer's settings say (8-bit
    // WAV data with 128 added).
    virtual void WriteValues(TStream& Stream, TPrecision Precision, bool WaveBytes) = 0;

protected:
    ~TFormatWriteContext() = default;
};

// A block the format cannot take: the message raised, and what the writer does first.
struct TBlockRefusal {
    enum TRemedy { None, CompleteRecord, CloseFile };
    TRemedy Remedy = None;
    std::string Message;
};

// A file being written. A sink exists also while no file is open: the writer's record
// calls then fail as the format's do without a file.
class TFormatSink {
public:
    virtual ~TFormatSink();
    // Creates the file, or opens it for appending when the writer says so.
    virtual void Open(TFormatWriteContext& Writer) = 0;
    virtual bool IsOpen() const = 0;
    // Raises when the source block cannot be written at all; answers a refusal that the
    // writer carries out before it raises the message.
    virtual TBlockRefusal CheckBlock(TFormatWriteContext& Writer);
    // Starts a record with the source block's values, or only its header. Without record
    // headers a record's values are a block like any other, and a record without values
    // needs only an open file.
    virtual void StartRecord(TFormatWriteContext& Writer, bool Values);
    // Appends the source block to the current record.
    virtual void AppendBlock(TFormatWriteContext& Writer) = 0;
    // Completes the current record's header with the writer's totals.
    virtual void CompleteRecord(TFormatWriteContext& Writer);
    // Finishes an open file.
    virtual void Close(TFormatWriteContext& Writer) = 0;
    // The message raised when the file's streams fail their last writes (or the cut of an
    // old tail) as they go after Close: the stream's own, unless the format has one.
    virtual std::string CloseFailure(const std::string& StreamMessage) const { return StreamMessage; }
    // Moves an open file to the start of record Number (or the end of the data).
    virtual void SeekRecord(int Number);

protected:
    // Raises the format's message while no file is open.
    virtual void RequireOpen() = 0;
};

// The sink of the formats that stream straight to their file: the file is created, or
// opened at its end for appending (a missing file then raises the stream's opening
// error). Raises "FileStream = nil" while no file is open.
class TStreamSink : public TFormatSink {
public:
    void Open(TFormatWriteContext& Writer) override;
    bool IsOpen() const override { return FStream != nullptr; }
    void Close(TFormatWriteContext& Writer) override;

protected:
    void RequireOpen() override { Stream(); }
    TStream& Stream();
    std::unique_ptr<TStream> FStream;
};
