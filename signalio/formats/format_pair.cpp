/*
 * Supplies the shared parts of reading and writing signal files: default behaviour for sources and
 * sinks, block reading with zero filling, and the sink that holds one open stream.
 * ReadStreamFrames turns a frame position into a byte offset and a count of values left, and
 * ReadValuesInto does the reading. TStreamSink owns its stream from Open to Close, and access
 * through Stream() raises outside that span.
 */
#include "signalio/formats/format_pair.h"

#include <algorithm>

#include "numeric/core/errors.h"
#include "numeric/math/sample_conversions.h"
#include "numeric/vector/vec.h"
#include "platform/streams.h"
#include "signalio/formats/read_file_stream.h"

// ---------------------------------------------------------------------------------
// Reading

TFormatSource::~TFormatSource() = default;

bool TFormatSource::SelectRecord(TFormatReadContext& Reader, int Number) {
    (void)Reader;
    return Number >= 0;
}

void ReadValuesInto(TStream& Stream, TVec& Block, int64_t Count, TPrecision Precision,
                    std::vector<uint8_t>& Scratch) {
    const int length = Block.Length();
    int got = 0;
    if (Count > 0) {
        // The minimum is taken in 64 bits before narrowing, since a long record can have more
        // values left than an int holds.
        const int n = static_cast<int>(std::min<int64_t>(Count, length));
        const int64_t bytes = Block.Complex()
                                  ? ReadComplexSamples(Stream, Block.CValues(), n, Precision, boLittleEndian, Scratch)
                                  : ReadSamples(Stream, Block.Values(), n, Precision, boLittleEndian, Scratch);
        // The bytes read are turned back into values, so a file that ends early leaves its missing
        // values to the zeroing below, as does a count of zero or less.
        got = static_cast<int>(bytes / PrecisionBytes(Precision, Block.Complex()));
    }
    if (got < length) Block.SetZero(got, length - got);
}

void ReadStreamFrames(TStream& Stream, int64_t DataOffset, int FrameBytes, TFormatReadContext& Reader,
                      int64_t Position, TVec& Block) {
    // With 100 frames of 2 channels, position 90 leaves 20 values, so a block of 40 gets 20 zeros;
    // a position past the end leaves none and the block is all zeros.
    const int64_t p = std::clamp<int64_t>(Position, 0, Reader.RecordLength());
    Stream.SetPosition(DataOffset + p * FrameBytes);
    ReadValuesInto(Stream, Block, (Reader.RecordLength() - p) * Reader.ChannelCount(), Reader.Precision(),
                   Reader.ReadScratch());
}

std::unique_ptr<TStream> OpenReadStream(const std::string& FileName) {
    return std::make_unique<TReadFileStream>(FileName);
}

// ---------------------------------------------------------------------------------
// Writing

TFormatSink::~TFormatSink() = default;

TBlockRefusal TFormatSink::CheckBlock(TFormatWriteContext& Writer) {
    (void)Writer;
    return {};
}

// Without values nothing is written, but a closed sink must still raise, hence RequireOpen.
void TFormatSink::StartRecord(TFormatWriteContext& Writer, bool Values) {
    if (Values)
        AppendBlock(Writer);
    else
        RequireOpen();
}

void TFormatSink::CompleteRecord(TFormatWriteContext& Writer) { (void)Writer; }

void TFormatSink::SeekRecord(int Number) { (void)Number; }

void TStreamSink::Open(TFormatWriteContext& Writer) {
    // Appending opens the file that is there: a missing one is not made.
    if (Writer.AppendFile()) {
        FStream = Writer.OpenStream(false);
        FStream->Seek(0, TSeekOrigin::soEnd);
    } else {
        FStream = Writer.OpenStream(true);
    }
}

void TStreamSink::Close(TFormatWriteContext& Writer) {
    (void)Writer;
    // Dropping the stream also makes IsOpen false.
    FStream.reset();
}

TStream& TStreamSink::Stream() {
    if (!FStream) RaiseKorvaneError("FileStream = nil");
    return *FStream;
}
