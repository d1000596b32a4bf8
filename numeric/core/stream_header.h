// The pieces every numeric object's binary stream shares: the header block of
// single-precision values, the rules for reading its words back as integers, the
// version of the last header read, and the checks that keep a stream readable (counts
// that a header value holds exactly, counts that the stream can still deliver).
//
// Stream layout: header values (4 bytes each, reversed for boBigEndian), then the
// caption as a length-prefixed ANSI string (always little-endian count), then the values.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "numeric/core/types.h"
#include "platform/streams.h"

// The version written into every header, and the last version without identifier, tag
// and caption; vector streams up to LegacyCountVersion carry extra values. A recorded
// version of -1 stands for none (no header read since the last values).
inline constexpr int StreamVersion = 510;
inline constexpr int LastUntaggedVersion = 104;
inline constexpr int LegacyCountVersion = 103;
inline constexpr int NoRecordedVersion = -1;
inline constexpr bool IsLegacyCountVersion(int Version) {
    return Version != NoRecordedVersion && Version <= LegacyCountVersion;
}
// The largest count a single-precision header value holds exactly together with every
// smaller count.
inline constexpr int MaxHeaderCount = 16777216;

// Writes every value of Values (each reversed for boBigEndian; Values is restored
// afterwards) and reports whether the stream took every byte.
bool WriteHeaderFloats(TStream& Stream, TSingleArray& Values, TEndianness Endian);
// Values := Count zeros, then 4 x Count bytes are read into them; they are reversed for
// boBigEndian when every byte came. Reports whether every byte came.
bool ReadHeaderFloats(TStream& Stream, int Count, TSingleArray& Values, TEndianness Endian);

// A header value as an integer: nearest, halves to even; NaN, infinities and values
// beyond 32 bits give the lowest integer.
int32_t HeaderInt(float Value);
// The stored precision of a header value, or -1 when the value names none.
int HeaderPrecision(float Value);

// The version of the last header read on the calling thread (-1 when none is pending).
int RecordedHeaderVersion();
void SetRecordedHeaderVersion(int Version);

// Refusals of the header writers, made before anything is written: a precision outside
// the eleven formats, and counts above MaxHeaderCount (Name names the count in the
// message). The value writers refuse prDouble samples in the single-precision build
// themselves, after the header and the caption are written.
void CheckStreamPrecision(TPrecision Precision);
void CheckHeaderCount(int64_t Count, const char* Name);

// Reads the caption that follows a header; a stream that ends inside its count or its
// bytes raises the platform's read error (EReadError).
std::string ReadStreamCaption(TStream& Stream);
// The same, but a stream that cannot hold even the count is refused with
// EKorvaneException Message (the integer vector's header).
std::string ReadStreamCaption(TStream& Stream, const char* Message);

// Whether Count values of Precision (Complex doubles them) fit in what the stream still
// holds; a negative Count never fits.
bool StreamHolds(TStream& Stream, int64_t Count, TPrecision Precision, bool Complex);

// Opens FileName for writing, at its end when Append (the file must exist) and created
// afresh otherwise, and lets Save write into it.
void SaveToFileStream(const std::string& FileName, bool Append, const std::function<void(TStream&)>& Save);
