/*
 * Finds, reads and writes count-prefixed binary records that follow each other without an index.
 * WalkRecords decodes the headers for counting, finding and selecting alike, so these accept and
 * refuse the same files. The source has to select a record first, which fixes the data offset and
 * frame size that ReadBlock then uses. The sink writes a provisional header in StartRecord,
 * appends values behind it, and in CompleteRecord goes back to store the final count and duration.
 */
#include "signalio/formats/record_files.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include "dsp/pipeline/signal.h"
#include "numeric/core/errors.h"
#include "numeric/math/number_text.h"
#include "platform/streams.h"
#include "signalio/formats/format_pair.h"

namespace {

// Bytes of one real value, indexed by the precision code 0 to 10. The index is not checked here,
// so a code read from a file must pass the range check in WalkRecords first; a wrong entry would
// shift the start of the records that follow.
constexpr int BytesPerValue[11] = {8, 4, 4, 4, 2, 2, 1, 1, 1, 1, 3};

// Copied rather than cast, because a byte buffer carries no alignment guarantee for int32_t. The
// bytes are taken in the machine's own order.
int32_t Int32At(const uint8_t* p) {
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

[[noreturn]] void RaiseRecord(int64_t Index, int64_t Offset, const std::string& What) {
    RaiseKorvaneError("Record " + std::to_string(Index) + " at byte offset " + std::to_string(Offset) + ": " + What);
}

}  // namespace

int TRecordInfo::ValueBytes() const { return BytesPerValue[Precision] * (Complex ? 2 : 1); }

namespace {

// Walks the records up to Last (all of them for a negative Last); Record holds the last
// one read. Returns the number of records read.
int64_t WalkRecords(TStream& Stream, TFileFormat Format, int64_t Last, TRecordInfo& Record) {
    int64_t records = 0;
    const int64_t fileSize = Stream.Size();
    // The sums of the header fields: .dat 4 + 8 + 4 + 4 + 4 = 24, .bin 4 + 4 = 8, .dbn 4 + 8 = 12.
    // The buffer h is sized for the largest.
    const int headerBytes = Format == ffDat ? 24 : Format == ffBin ? 8 : 12;
    int64_t at = 0;
    while (at + headerBytes <= fileSize) {
        uint8_t h[24];
        Stream.SetPosition(at);
        if (Stream.Read(h, headerBytes) != headerBytes) break;
        TRecordInfo r;
        r.Offset = at;
        r.DataOffset = at + headerBytes;
        r.StoredCount = Int32At(h);
        const int64_t index = records;
        if (r.StoredCount < 0) RaiseRecord(index, at, "the value count " + std::to_string(r.StoredCount) + " is negative");
        switch (Format) {
            case ffDat: {
                std::memcpy(&r.SamplingFrequency, h + 4, 8);
                const int32_t precision = Int32At(h + 12);
                const int32_t complexFlag = Int32At(h + 16);
                r.ChannelCount = Int32At(h + 20);
                // Has to come before the cast and before ValueBytes(), which uses the code as a
                // table index.
                if (precision < prDouble || precision > prInt24)
                    RaiseRecord(index, at, "precision " + std::to_string(precision) + " is not a sample format (0..10)");
                if (complexFlag != 0 && complexFlag != 1)
                    RaiseRecord(index, at, "the complex flag " + std::to_string(complexFlag) + " is neither 0 nor 1");
                // A count of 0 would divide by zero in the frame computations below and in
                // Frames().
                if (r.ChannelCount < 1)
                    RaiseRecord(index, at, "the channel count " + std::to_string(r.ChannelCount) + " is below 1");
                if (r.ChannelCount > MaxChannelCount)
                    RaiseRecord(index, at, "the channel count " + std::to_string(r.ChannelCount) + " is above " +
                                               std::to_string(MaxChannelCount));
                r.Precision = static_cast<TPrecision>(precision);
                r.Complex = complexFlag == 1;
                break;
            }
            case ffBin: {
                // The stored duration is 4 bytes wide, so it is read into a float and widened;
                // copying it straight into the double would fill only half of it.
                float d;
                std::memcpy(&d, h + 4, 4);
                r.Duration = d;
                r.Precision = prSingle;
                break;
            }
            default:
                std::memcpy(&r.Duration, h + 4, 8);
                r.Precision = prDouble;
                break;
        }
        const int64_t valueBytes = r.ValueBytes();
        // Computed in 64 bits: 2147483647 complex doubles claim 34359738352 bytes, far beyond an
        // int.
        const int64_t claimed = int64_t(r.StoredCount) * valueBytes;
        const int64_t present = fileSize - r.DataOffset;
        if (claimed <= present) {
            r.Count = r.StoredCount;
        } else {
            // A record cut short: the whole frames present.
            const int64_t frames = present / valueBytes / r.ChannelCount;
            // With 100 bytes left, 3-byte values and 2 channels, there are 33 values, hence 16
            // frames and a Count of 32.
            r.Count = frames * r.ChannelCount;
        }
        Record = r;
        ++records;
        // For Last = 0 the walk stops after the first record. For Last = -1 the test compares with
        // 0 and cannot hold, as records is at least 1 here.
        if (records == Last + 1) break;
        // Steps by the claimed size, not by the bytes present, so a record cut short puts the
        // position past the end of the file and the loop stops. A count of 0 still advances by the
        // header.
        at = r.DataOffset + claimed;
    }
    return records;
}

}  // namespace

int CountRecords(TStream& Stream, TFileFormat Format) {
    TRecordInfo r;
    const int64_t n = WalkRecords(Stream, Format, -1, r);
    if (n > INT32_MAX) RaiseKorvaneError("The file holds more than 2147483647 records");
    return static_cast<int>(n);
}

bool FindRecord(TStream& Stream, TFileFormat Format, int Index, TRecordInfo& Record) {
    if (Index < 0) return false;
    // The counts agree only if the walk reached Index. On false, Record may have been overwritten
    // with the last record met, so callers must not use it. The walk starts from the file's
    // beginning each time, so the cost grows with Index.
    return WalkRecords(Stream, Format, Index, Record) == int64_t(Index) + 1;
}

double RecordSamplingFrequency(const TRecordInfo& Record, TFileFormat Format, int RecordNumber) {
    // Uses the stored count, not the values present, so a cut record keeps its rate: 1000 values
    // over 2 s give 500 Hz even if only 600 are left. A duration of 0 gives infinity or NaN, which
    // the next check refuses, as it does the rate 0 of an empty .bin or .dbn record.
    const double fs = Format == ffDat ? Record.SamplingFrequency : double(Record.StoredCount) / Record.Duration;
    if (!std::isfinite(fs) || fs <= 0) {
        const std::string what = Format == ffDat ? "sampling frequency " : "duration ";
        const double stored = Format == ffDat ? Record.SamplingFrequency : Record.Duration;
        RaiseRecord(RecordNumber, Record.Offset,
                    "the " + what + SampleToStr(static_cast<TSample>(stored)) + " gives no valid sampling frequency");
    }
    return fs;
}

// ---------------------------------------------------------------------------------
// Writing

namespace {

void PutInt32(TStream& S, int32_t V) { S.WriteBuffer(&V, 4); }
void PutFloat(TStream& S, float V) { S.WriteBuffer(&V, 4); }
void PutDouble(TStream& S, double V) { S.WriteBuffer(&V, 8); }

}  // namespace

// Written field by field so that no struct padding reaches the file. The order must match the
// offsets WalkRecords reads: for .dat 0, 4, 12, 16 and 20.
void WriteRecordHeader(TStream& Stream, TFileFormat Format, const TRecordHeader& Header) {
    TStream& s = Stream;
    PutInt32(s, Header.Count);
    if (Format == ffDat) {
        PutDouble(s, Header.SamplingFrequency);
        PutInt32(s, Header.Precision);
        PutInt32(s, Header.Complex ? 1 : 0);
        PutInt32(s, Header.ChannelCount);
    } else if (Format == ffBin) {
        PutFloat(s, static_cast<float>(Header.Duration));
    } else {
        PutDouble(s, Header.Duration);
    }
}

// In .bin and .dbn the duration directly follows the count, so both are rewritten in one run. For
// .dat only the count changes, since its rate was stored when the record was started.
void CompleteRecordHeader(TStream& Stream, TFileFormat Format, int64_t Offset, int32_t Count, double Duration) {
    TStream& s = Stream;
    const int64_t back = s.Position();
    s.SetPosition(Offset);
    PutInt32(s, Count);
    if (Format == ffBin) PutFloat(s, static_cast<float>(Duration));
    if (Format == ffDbn) PutDouble(s, Duration);
    s.SetPosition(back);
}

TPrecision RecordValuePrecision(TFileFormat Format, TPrecision Precision) {
    return Format == ffDat ? Precision : Format == ffBin ? prSingle : prDouble;
}

// ---------------------------------------------------------------------------------
// Source and sink

namespace {

class TRecordSource final : public TFormatSource {
public:
    explicit TRecordSource(TFileFormat Format) : FFormat(Format) {}

    // Counting walks the whole file, so a damaged header anywhere raises here, before a record is
    // selected. For .dat the precision, complex flag and channel count are left to SelectRecord,
    // as each record has its own.
    void Open(TFormatReadContext& Reader) override {
        FStream = OpenReadStream(Reader.FileName());
        Reader.SetFileSize(FStream->Size());
        Reader.SetNumberOfRecords(CountRecords(*FStream, FFormat));
        if (FFormat != ffDat) {
            Reader.SetPrecision(RecordValuePrecision(FFormat, prDouble));
            Reader.SetChannelCount(1);
            Reader.SetComplex(false);
        }
    }

    // The parameters of a record are read again only when another one is selected.
    bool SelectRecord(TFormatReadContext& Reader, int Number) override {
        if (Number < 0) return false;
        if (Number == FSelected) return true;
        TRecordInfo r;
        if (!FindRecord(*FStream, FFormat, Number, r)) return false;
        // Raises before anything in Reader or in this object is changed, so the earlier selection
        // stays usable.
        const double fs = RecordSamplingFrequency(r, FFormat, Number);
        if (FFormat == ffDat) {
            Reader.SetPrecision(r.Precision);
            Reader.SetComplex(r.Complex);
            Reader.SetChannelCount(r.ChannelCount);
        }
        Reader.SetRecordLength(r.Frames());
        // Taken from the frames present, so a cut record reports a shorter time than its header
        // does.
        Reader.SetRecordTime(double(r.Frames()) / fs);
        Reader.SetSamplingFrequency(fs);
        FDataOffset = r.DataOffset;
        FFrameBytes = r.ValueBytes() * r.ChannelCount;
        FSelected = Number;
        return true;
    }

    void ReadBlock(TFormatReadContext& Reader, int64_t Position, TVec& Block) override {
        ReadStreamFrames(*FStream, FDataOffset, FFrameBytes, Reader, Position, Block);
    }

private:
    TFileFormat FFormat;
    std::unique_ptr<TStream> FStream;
    // -1 until a record is selected; the two fields below belong to this record and mean nothing
    // before that.
    int FSelected = -1;
    int64_t FDataOffset = 0;
    int FFrameBytes = 0;
};

class TRecordSink final : public TStreamSink {
public:
    explicit TRecordSink(TFileFormat Format) : FFormat(Format) {}

    // A record's count field is 32-bit: a block that would pass it is refused, with the
    // record completed up to it.
    TBlockRefusal CheckBlock(TFormatWriteContext& Writer) override {
        const int64_t added = Writer.Source().Data().Length();
        const int64_t before = Writer.RecordValues();
        // The sum is 64-bit and cannot wrap; a record of exactly 2147483647 values is still
        // allowed.
        if (before + added <= INT32_MAX) return {};
        return {TBlockRefusal::CompleteRecord,
                "Record full: a block of " + std::to_string(added) + " values would take the record of " +
                    std::filesystem::path(Writer.FileName()).filename().string() +
                    " past 2147483647 values; the block was not written and the record was completed with " +
                    std::to_string(before) + " values"};
    }

    void StartRecord(TFormatWriteContext& Writer, bool Values) override {
        TStream& s = Stream();
        const TSignal& src = Writer.Source();
        // Must be taken before the header is written, because CompleteRecord returns to this
        // place. The count and duration stored now are those of the current block only.
        FRecordStart = s.Position();
        TRecordHeader h;
        h.Count = src.Data().Length();
        h.SamplingFrequency = src.SamplingFrequency();
        h.Duration = src.SamplingTime();
        h.Precision = Writer.Precision();
        h.Complex = src.Data().Complex();
        h.ChannelCount = src.GetChannelCount();
        WriteRecordHeader(s, FFormat, h);
        if (Values) Writer.WriteValues(s, RecordValuePrecision(FFormat, Writer.Precision()), false);
    }

    void AppendBlock(TFormatWriteContext& Writer) override {
        Writer.WriteValues(Stream(), RecordValuePrecision(FFormat, Writer.Precision()), false);
    }

    void CompleteRecord(TFormatWriteContext& Writer) override {
        if (!FStream) return;
        const int64_t total = Writer.RecordValues();
        const double fs = Writer.Source().SamplingFrequency();
        // Chosen so that the reader's count / duration gives the rate back: 1000 values at 500 Hz
        // store 2 s. Without a positive rate 0 is stored.
        const double duration = fs > 0 ? double(total) / fs : 0;
        CompleteRecordHeader(*FStream, FFormat, FRecordStart, static_cast<int32_t>(total), duration);
    }

    // Steps over the records with the reader's checks (a damaged record raises).
    void SeekRecord(int Number) override {
        if (!FStream) return;
        TRecordInfo r;
        if (FindRecord(*FStream, FFormat, Number, r)) {
            FStream->SetPosition(r.Offset);
            return;
        }
        // Fewer records, or a negative number that no record has: the end of the last
        // whole record.
        const int count = CountRecords(*FStream, FFormat);
        int64_t end = 0;
        // Count rather than StoredCount sets the end, so the position stays within the file when
        // the last record is cut short. With no records it is 0.
        if (count > 0 && FindRecord(*FStream, FFormat, count - 1, r)) end = r.DataOffset + r.Count * r.ValueBytes();
        FStream->SetPosition(end);
    }

private:
    TFileFormat FFormat;
    int64_t FRecordStart = 0;
};

}  // namespace

std::unique_ptr<TFormatSource> MakeRecordSource(TFileFormat Format) { return std::make_unique<TRecordSource>(Format); }
std::unique_ptr<TFormatSink> MakeRecordSink(TFileFormat Format) { return std::make_unique<TRecordSink>(Format); }
