/*
 * Moves header values between arrays and a stream, turns header words back into integers, and
 * refuses precisions and counts that a header cannot carry. Bytes are reversed in place in the
 * caller's array, before a write and after a complete read. The recorded version is kept per
 * thread, and the functions here only store and return it: the code that reads a header has to set
 * it.
 */
#include "numeric/core/stream_header.h"

#include "numeric/core/errors.h"
#include "numeric/kernels/convert.h"
#include "numeric/math/sample_conversions.h"
#include "platform/float_int.h"

#include <type_traits>

namespace {

// Per thread, so that loads on several threads at once do not see each other's header.
thread_local int RecordedVersion = NoRecordedVersion;

}  // namespace

bool WriteHeaderFloats(TStream& Stream, TSingleArray& Values, TEndianness Endian) {
    const int n = ArrayLength(Values);
    if (n == 0) return true;
    if (Endian == boBigEndian) kernels::SwapBytes(Values.data(), n);
    int64_t written = 0;
    try {
        written = Stream.Write(Values.data(), int64_t{n} * 4);
    } catch (...) {
        // Reversing twice gives the original values back, so the caller's array is restored also
        // when the write throws.
        if (Endian == boBigEndian) kernels::SwapBytes(Values.data(), n);
        throw;
    }
    if (Endian == boBigEndian) kernels::SwapBytes(Values.data(), n);
    return written == int64_t{n} * 4;
}

bool ReadHeaderFloats(TStream& Stream, int Count, TSingleArray& Values, TEndianness Endian) {
    Values.assign(static_cast<size_t>(Count > 0 ? Count : 0), 0.0f);
    if (Count <= 0) return true;
    const int64_t wanted = int64_t{Count} * 4;
    const bool complete = Stream.Read(Values.data(), wanted) == wanted;
    // After a short read the array keeps the stream's byte order, so the result must be tested
    // before the values are used.
    if (complete && Endian == boBigEndian) kernels::SwapBytes(Values.data(), Count);
    return complete;
}

int32_t HeaderInt(float Value) { return FloatToIntIndefinite<int32_t>(Value, TIntRounding::Round); }

int HeaderPrecision(float Value) {
    const int32_t p = HeaderInt(Value);
    // The range test relies on the ordinals running without a gap from prDouble = 0 to prInt24 =
    // 10: 10.4 rounds to 10 and is accepted, 11 gives -1. A NaN has become the lowest integer and
    // fails the lower bound.
    return p >= prDouble && p <= prInt24 ? p : -1;
}

int RecordedHeaderVersion() { return RecordedVersion; }
void SetRecordedHeaderVersion(int Version) { RecordedVersion = Version; }

void CheckStreamPrecision(TPrecision Precision) {
    if (PrecisionBytes(Precision) == 0)
        throw EKorvaneInvalidArgument("WriteHeader: unknown precision " + std::to_string(static_cast<int>(Precision)));
}

void CheckHeaderCount(int64_t Count, const char* Name) {
    // The limit is 2^24. The next count, 16777217, has no single-precision form and would be
    // stored as 16777216.
    if (Count > MaxHeaderCount)
        throw EKorvaneInvalidArgument(std::string(Name) + " > 16777216 can not be stored in a stream header!");
}

std::string ReadStreamCaption(TStream& Stream) {
    std::string caption;
    ReadAnsiString(Stream, caption);
    return caption;
}

std::string ReadStreamCaption(TStream& Stream, const char* Message) {
    if (Stream.Remaining() < 4) throw EKorvaneException(Message);
    return ReadStreamCaption(Stream);
}

bool StreamHolds(TStream& Stream, int64_t Count, TPrecision Precision, bool Complex) {
    if (Count < 0) return false;
    // Formed in 64 bits: 1000 complex prInt24 values need 1000 x 6 = 6000 bytes.
    const int64_t bytes = Count * PrecisionBytes(Precision, Complex);
    return bytes <= Stream.Remaining();
}

void SaveToFileStream(const std::string& FileName, bool Append, const std::function<void(TStream&)>& Save) {
    if (Append) {
        TFileStream stream(FileName, fmOpenReadWrite);
        // Without the seek the new data would overwrite the start of the file.
        stream.Seek(0, TSeekOrigin::soEnd);
        Save(stream);
    } else {
        TFileStream stream(FileName, fmCreate);
        Save(stream);
    }
}
