// The binary record formats .dat, .bin and .dbn: walking their records, writing their
// headers, and the formats' source and sink.
//
// .dat record: int32 N, float64 sampling frequency, int32 precision, int32 complex flag,
// int32 channel count, then N values. .bin: int32 N, float32 duration, N float32 values.
// .dbn: int32 N, float64 duration, N float64 values. N counts the values of all
// channels (a complex pair counts once).
#pragma once

#include <cstdint>
#include <memory>

#include "numeric/core/types.h"
#include "signalio/formats/file_formats.h"

class TFormatSink;
class TFormatSource;
class TStream;

struct TRecordInfo {
    int64_t Offset = 0;      // file offset of the record's count field
    int64_t DataOffset = 0;  // file offset of its first value
    int32_t StoredCount = 0; // N as stored
    int64_t Count = 0;       // values present: N, or the whole frames the file still holds
    double SamplingFrequency = 0;  // .dat
    double Duration = 0;           // .bin, .dbn
    TPrecision Precision = prDouble;
    bool Complex = false;
    int32_t ChannelCount = 1;
    // Bytes of one value (complex pairs count once).
    int ValueBytes() const;
    // Positions (frames) of the record.
    int64_t Frames() const { return Count / ChannelCount; }
};

// Reads the record headers of Stream from its start, stepping over the values, and
// returns how many records the file holds. A header that stops short of the file's end
// ends the walk; a record whose values run past the end keeps the whole frames present.
// A negative count, a channel count below 1 or above MaxChannelCount, a precision outside
// the eleven codes or a complex flag other than 0 and 1 raise an EKorvaneException naming
// the record and its byte offset. Nothing is kept per record, so any number of records costs no memory.
int CountRecords(TStream& Stream, TFileFormat Format);
// The header of record Index (0-based): walks the file as CountRecords does; false when
// the file holds fewer records.
bool FindRecord(TStream& Stream, TFileFormat Format, int Index, TRecordInfo& Record);

// The record's sampling frequency (.dat: as stored; .bin/.dbn: count / duration). A rate
// that is not positive and finite raises a message naming the record.
double RecordSamplingFrequency(const TRecordInfo& Record, TFileFormat Format, int RecordNumber);

// The record header as the writer starts it: Count values, and the rate (.dat: with the
// precision, the complex flag and the channel count) or the duration (.bin in float32).
struct TRecordHeader {
    int32_t Count = 0;
    double SamplingFrequency = 0;  // .dat
    double Duration = 0;           // .bin, .dbn
    TPrecision Precision = prDouble;
    bool Complex = false;
    int32_t ChannelCount = 1;
};
void WriteRecordHeader(TStream& Stream, TFileFormat Format, const TRecordHeader& Header);
// Completes the header of the record at Offset with its count and (.bin, .dbn) duration;
// the stream's position is kept.
void CompleteRecordHeader(TStream& Stream, TFileFormat Format, int64_t Offset, int32_t Count, double Duration);

// The precision of the values of a record of Format (.dat: Precision).
TPrecision RecordValuePrecision(TFileFormat Format, TPrecision Precision);

// The formats' source and sink (format_pair.h).
std::unique_ptr<TFormatSource> MakeRecordSource(TFileFormat Format);
std::unique_ptr<TFormatSink> MakeRecordSink(TFileFormat Format);
