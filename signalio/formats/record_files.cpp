#include "signalio/formats/record_files.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "numeric/core/errors.h"
#include "numeric/math/number_text.h"
#include "platform/streams.h"

namespace {

constexpr int BytesPerValue[11] = {8, 4, 4, 4, 2, 2, 1, 1, 1, 1, 3};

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
                if (precision < prDouble || precision > prInt24)
                    RaiseRecord(index, at, "precision " + std::to_string(precision) + " is not a sample format (0..10)");
                if (complexFlag != 0 && complexFlag != 1)
                    RaiseRecord(index, at, "the complex flag " + std::to_string(complexFlag) + " is neither 0 nor 1");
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
        const int64_t claimed = int64_t(r.StoredCount) * valueBytes;
        const int64_t present = fileSize - r.DataOffset;
        if (claimed <= present) {
            r.Count = r.StoredCount;
        } else {
            // A record cut short: the whole frames present.
            const int64_t frames = present / valueBytes / r.ChannelCount;
            r.Count = frames * r.ChannelCount;
        }
        Record = r;
        ++records;
        if (records == Last + 1) break;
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
    return WalkRecords(Stream, Format, Index, Record) == int64_t(Index) + 1;
}

double RecordSamplingFrequency(const TRecordInfo& Record, TFileFormat Format, int RecordNumber) {
    const double fs = Format == ffDat ? Record.SamplingFrequency : double(Record.StoredCount) / Record.Duration;
    if (!std::isfinite(fs) || fs <= 0) {
        const std::string what = Format == ffDat ? "sampling frequency " : "duration ";
        const double stored = Format == ffDat ? Record.SamplingFrequency : Record.Duration;
        RaiseRecord(RecordNumber, Record.Offset,
                    "the " + what + SampleToStr(static_cast<TSample>(stored)) + " gives no valid sampling frequency");
    }
    return fs;
}
