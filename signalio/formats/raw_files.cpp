#include "signalio/formats/raw_files.h"

#include "numeric/math/sample_conversions.h"
#include "platform/streams.h"
#include "signalio/formats/format_pair.h"

namespace {

// The precision of the values of a file of Format: .dbl holds doubles.
TPrecision ValuePrecision(TFileFormat Format, TPrecision Precision) { return Format == ffDbl ? prDouble : Precision; }

// One record of as many whole frames as the file holds; the rate is the one set before
// (1 Hz when none). The frame size is fixed at opening: a precision set afterwards
// changes how the values are read, not where.
class TRawSource final : public TFormatSource {
public:
    explicit TRawSource(TFileFormat Format) : FFormat(Format) {}

    void Open(TFormatReadContext& Reader) override {
        FStream = OpenReadStream(Reader.FileName());
        const int64_t size = FStream->Size();
        Reader.SetFileSize(size);
        if (FFormat == ffDbl) Reader.SetPrecision(prDouble);
        const double fs = Reader.SamplingFrequency() > 0 ? Reader.SamplingFrequency() : 1.0;
        const int valueBytes = PrecisionBytes(Reader.Precision(), Reader.Complex());
        FFrameBytes = valueBytes * Reader.ChannelCount();
        const int64_t frames = size / valueBytes / Reader.ChannelCount();
        Reader.SetRecordLength(frames);
        Reader.SetRecordTime(double(frames) / fs);
        Reader.SetSamplingFrequency(fs);
        Reader.SetNumberOfRecords(1);
    }

    void ReadBlock(TFormatReadContext& Reader, int64_t Position, TVec& Block) override {
        ReadStreamFrames(*FStream, 0, FFrameBytes, Reader, Position, Block);
    }

private:
    TFileFormat FFormat;
    std::unique_ptr<TStream> FStream;
    int FFrameBytes = 0;
};

class TRawSink final : public TStreamSink {
public:
    explicit TRawSink(TFileFormat Format) : FFormat(Format) {}

    void AppendBlock(TFormatWriteContext& Writer) override {
        Writer.WriteValues(Stream(), ValuePrecision(FFormat, Writer.Precision()), false);
    }

private:
    TFileFormat FFormat;
};

}  // namespace

std::unique_ptr<TFormatSource> MakeRawSource(TFileFormat Format) { return std::make_unique<TRawSource>(Format); }
std::unique_ptr<TFormatSink> MakeRawSink(TFileFormat Format) { return std::make_unique<TRawSink>(Format); }
